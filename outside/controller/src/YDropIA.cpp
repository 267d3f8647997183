/*
 * Turns the objects of a running drag into new occurrences in this view's model. Enter and over
 * just answer with an effect; Drop does the work in a fixed order. Collect reads the dragged
 * occurrences into plain copies, Admitted and MayChange decide on them, Arrange moves their
 * positions, and Write creates the occurrences inside a change scope. Announcements wait until
 * that scope has closed with success, so other views do not hear of occurrences that were refused.
 */
#include "YDropIA.h"

#include <method/IModel2.h>
#include <modeldoc/IDocContext.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "YChangeScope.h"
#include "YDragSource.h"
#include "YRef.h"
#include "YViewAccess.h"

namespace {

// One attribute text of an occurrence. The font style sheet is kept as an id and looked up again
// at writing time, when it may no longer exist.
struct Text {
  long type;
  long flags;
  short port, alignment, order;
  B_OID fss;
};

// What a dragged occurrence gives its copy, read before anything is written.
struct Copy {
  B_OID def;
  long symbol;
  bPosition_t at, size;
  bBrush_t brush;
  bPen_t pen;
  int shaded;
  std::vector<Text> texts;
};

// Two different handles count as one database when server and database names both match exactly.
// Write looks up the copied ids in the target database, so ids from elsewhere must not get that
// far. A null handle matches nothing.
bool SameDatabase(B_Database* a, B_Database* b) {
  return a && b &&
         (a == b || (std::strcmp(a->SrvName(), b->SrvName()) == 0 && std::strcmp(a->DbName(), b->DbName()) == 0));
}

// False when an item is no object occurrence of the target's database.
bool Collect(const std::list<ISelectObject*>& items, B_Database* db, std::vector<Copy>& out) {
  for (ISelectObject* item : items) {
    B_DbObject obj;
    B_ObjOcc occ;
    // The transform doubles as the type test. One unsuitable item refuses the whole drop, even if
    // earlier items are already in the output.
    if (!ctrl::DbObjectOf(item, obj) || !occ.transform(obj) || !SameDatabase(occ.GetDb(), db)) return false;
    Copy copy{occ.Definition(0).GetOID(), occ.SymbolNum(), occ.Position(), occ.Size(), occ.Brush(), occ.Pen(),
              occ.Shaded(), {}};
    std::list<B_AttrOcc> attrs;
    occ.GetAttrOccs(attrs, 0);
    for (const B_AttrOcc& a : attrs)
      copy.texts.push_back({a.AttrTypeNum(), a.Flags(), a.Port(), a.Alignment(), a.OrderNum(),
                            a.FontStyleSheet(0).GetOID()});
    out.push_back(std::move(copy));
  }
  // Arrange takes the front copy without asking, so an empty list has to fail here.
  return !out.empty();
}

// The method's symbol rules of the model type; without them nothing is admitted.
bool Admitted(IDocContext* context, long modelType, const std::vector<Copy>& copies) {
  YRef<IModel2> rules(context->GetMethodUnknown(), IID_IModel2);
  if (!rules) return false;
  return std::all_of(copies.begin(), copies.end(),
                     [&](const Copy& c) { return rules->IsSymbolInModelType(c.symbol, modelType) == S_OK; });
}

bool MayChange(IDocContext* context, const B_Model& model) {
  B_User user;
  if (context->GetUser(user) != 0 || !user.IsValid()) return false;
  // A system user passes without a look at the model's group; anyone else needs a valid group and
  // its change bit.
  if (user.isSystem()) return true;
  B_Group group = model.Group(0);
  return group.IsValid() && (group.GetAbsolutRight(user) & B_Group::kRightChange) != 0;
}

// The first centred on the point, the others at their distances from it, all
// kept on the canvas (no negative coordinates).
void Arrange(std::vector<Copy>& copies, CPoint point) {
  const bPosition_t first = copies.front().at;
  // Worked example: a drop at (100,80) with a first object of size (40,20) gives its corner
  // (80,70). If the first stood at (300,200) and another at (200,200), the other lands at
  // (-20,70).
  bPosition_t to{point.x - copies.front().size.x / 2, point.y - copies.front().size.y / 2};
  int32_t minX = 0, minY = 0;
  for (Copy& c : copies) {
    c.at = {to.x + c.at.x - first.x, to.y + c.at.y - first.y};
    minX = std::min(minX, c.at.x);
    minY = std::min(minY, c.at.y);
  }
  // The minima start at 0, so a shift happens just for negative coordinates. In the example minX
  // is -20: the first moves to (100,70), the other to (0,70), and their distance stays 100.
  for (Copy& c : copies) c.at = {c.at.x - minX, c.at.y - minY};
}

bool Write(B_Database* db, const B_Model& model, std::vector<Copy>& copies, std::list<B_DbObject>& created) {
  const B_FontStyleSheet standard = B_KestRoot::GetKestRoot(*db, 0).GetDefaultFontStyleSheet(0);
  for (Copy& c : copies) {
    B_ObjDef def;
    // Returning here may leave earlier copies already created; the caller closes the change with
    // false for that.
    if (!def.transform(db->GetObject(c.def))) return false;  // gone since the drag began
    B_ObjOcc occ = db->CreateObjOcc(model, def, c.symbol, c.at, c.size);
    occ.Brush(c.brush);
    occ.Pen(c.pen);
    occ.Shaded(c.shaded);
    for (const Text& t : c.texts) {
      B_FontStyleSheet fss;
      // A vanished style sheet does not stop the drop: the text gets the database's default one.
      if (!fss.transform(db->GetObject(t.fss))) fss = standard;
      db->CreateAttrOcc(occ, t.type, fss, t.flags, t.port, t.alignment, t.order);
    }
    created.push_back(occ);
  }
  return true;
}

}  // namespace

YDropIA::YDropIA(YBaseIAStack* stack, YTools* tools, IModelView* view)
    : YNonBlockIA(stack), m_pTools(tools), m_pView(view) {}

YDropIA::YDropIA(YDropIA& source, YBaseIAStack* stack)
    : YNonBlockIA(source, stack), m_pTools(source.m_pTools), m_pView(source.m_pView) {}

YAbsIA* YDropIA::CopyIntoStack(YBaseIAStack* stack) { return new YDropIA(*this, stack); }

DWORD YDropIA::Offered(COleDataObject* data) {
  // Asked afresh on enter, on over and again in Drop, because the selection behind the drag can
  // change while it runs.
  return m_pTools->m_pDrag && !m_pTools->m_pDrag->Items(data).empty() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

int YDropIA::IADragEnter(COleDataObject* data, DWORD, POINT&, DWORD& effect) {
  effect = Offered(data);
  return 1;
}

int YDropIA::IADragOver(COleDataObject* data, DWORD, POINT&, DWORD& effect) {
  effect = Offered(data);
  return 1;
}

int YDropIA::IADrop(COleDataObject* data, DWORD, POINT& point, int& result) {
  result = Drop(data, point) ? TRUE : FALSE;
  return 1;
}

bool YDropIA::Drop(COleDataObject* data, CPoint client) {
  if (!m_pTools->m_pDrag) return false;
  const std::list<ISelectObject*> items = m_pTools->m_pDrag->Items(data);
  if (items.empty()) return false;
  IBaseView* view = GetBaseViewIface();
  YRef<IModelDoc> doc(ctrl::BaseDocOf(view), IID_IModelDoc);
  YRef<IDocContext> context(ctrl::BaseDocOf(view), IID_IDocContext);
  B_Database* db = nullptr;
  if (!doc || !context || !doc->GetModel() || context->GetDatabase(&db) != 0 || !db) return false;
  const B_Model model = *doc->GetModel();
  std::vector<Copy> copies;
  // A database error while reading counts as a refusal. Nothing has been written yet, so there is
  // no change to close.
  try {
    if (!Collect(items, db, copies) || !Admitted(context.Get(), doc->GetModelTypeNum(), copies) ||
        !MayChange(context.Get(), model))
      return false;
  } catch (const ex_Db&) {
    return false;
  }
  Arrange(copies, ctrl::ToModel(m_pView, client));

  YChangeScope change(m_pView, doc.Get());
  if (!change.Ok()) return false;
  std::list<B_DbObject> created;
  bool written = false;
  try {
    written = Write(db, model, copies, created);
  } catch (const ex_Db&) {
    written = false;
  }
  // Close is called for failure as well as success, and its own answer counts too: a write that
  // went well but could not be closed is no drop.
  if (!change.Close(written)) return false;
  // A null sender: this view shows them through the same hint as the others.
  for (B_DbObject& occ : created) ctrl::AnnounceItem(view, kHintItemNew, occ);
  return true;
}
