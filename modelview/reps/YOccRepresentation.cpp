/*
 * Builds the common part of the representations: each constructor given an occurrence copies its
 * handle and points m_pDbObject at that copy. For objects and connections it also asks the
 * method's filter, and a nonzero answer makes the representation inert. The constructors without
 * an occurrence do neither. Two helpers for placed texts sit alongside: one moves a text's
 * rectangle to its place around an object, the other finds a connection's text by attribute type.
 */
#include "YOccRepresentation.h"

#include "RepDrawing.h"

#include <method/Method.h>
#include <method/MethodIds.h>

IMPLEMENT_DYNAMIC(YObjOccRepresentation, YNodeRepresentation)
IMPLEMENT_DYNAMIC(YCxnOccRepresentation, YEdgeRepresentation)
IMPLEMENT_DYNAMIC(YComObjOccRepresentation, YNodeRepresentation)
IMPLEMENT_DYNAMIC(YTxtOccRepresentation, YPlaceableRep)
IMPLEMENT_DYNAMIC(YFreeTextOccRepresentation, YNodeRepresentation)

namespace {

// The definition's type, or nothing when it cannot be viewed as one with attributes.
bool DefinitionType(const B_Occ& occ, long& type) {
  B_HasAttrDef def;
  if (!def.transform(occ.Definition(0))) return false;
  type = def.TypeNum();
  return true;
}

}  // namespace

YObjOccRepresentation::YObjOccRepresentation(CView* view, IUnknown* method, B_ObjOcc const& occ)
    : YNodeRepresentation(view), m_occ(occ), m_pMethod(method) {
  // Points into this very object, so a bytewise or member copy would still refer to the original's
  // occurrence.
  m_pDbObject = &m_occ;
  IObj* obj = reps::QueryFrom<IObj>(method, IID_IObj);
  if (obj == nullptr) return;
  long type = 0;
  if (DefinitionType(m_occ, type) && obj->IsObjTypeInFilter(type) != 0) m_eBaseState = bsInert;
  obj->Release();
}

YObjOccRepresentation::YObjOccRepresentation(CView* view, IUnknown* method)
    : YNodeRepresentation(view), m_pMethod(method) {}

// Places 1 to 9 run row by row from top left to bottom right, with 5 in the centre. The offsets
// are target coordinates, so rect must come in with its corner at 0,0. For bounds
// (100,100,300,200), a 40x20 rectangle at place 2 lands on (180,70,220,90).
void YObjOccRepresentation::MovePlaceRectToPosition(CRect& rect, short place) {
  const CRect& b = m_rcBounding;
  const int w = rect.Width(), h = rect.Height();
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  const int shade = m_bShaded ? 10 : 0;
  int dx = 0, dy = 0;
  switch (place) {
    case 1: dx = b.left - w - 10; dy = b.top - h - 10; break;
    case 2: dx = cx - w / 2; dy = b.top - h - 10; break;
    case 3: dx = b.right + 10; dy = b.top - h - 10; break;
    case 4: dx = b.left - w - 10; dy = cy - h / 2; break;
    case 5: dx = cx - w / 2; dy = cy - h / 2; break;
    // A shaded object pushes its text further out here: a right edge at 300 gives 324 instead of
    // 310.
    case 6: dx = b.right + 10 + (m_bShaded ? 14 : 0); dy = cy - h / 2; break;
    case 7: dx = b.left - w - 10; dy = b.bottom + 10; break;
    case 8: dx = cx - w / 2; dy = b.bottom + 10 + shade; break;
    case 9: dx = b.right + 10 + shade; dy = b.bottom + 10 + shade; break;
    default: return;  // no place defined: the rectangle stays
  }
  rect.OffsetRect(dx, dy);
}

YCxnOccRepresentation::YCxnOccRepresentation(CView* view, IUnknown* method, B_CxnOcc const& occ)
    : YEdgeRepresentation(view), m_occ(occ), m_pMethod(method) {
  m_pDbObject = &m_occ;
  ICxn* cxn = reps::QueryFrom<ICxn>(method, IID_ICxn);
  if (cxn == nullptr) return;
  B_CxnDef def;
  // If the definition is not a connection's, m_bKindRead stays 0, GetEndIds answers false and the
  // filter is not asked.
  if (def.transform(m_occ.Definition(0))) {
    m_lCxnType = def.TypeNum();
    const B_ObjOcc source = m_occ.Source(0), target = m_occ.Target(0);
    m_lSourceSymbol = source.SymbolNum();
    m_lTargetSymbol = target.SymbolNum();
    m_nSourceId = source.GetOID().Value();
    m_nTargetId = target.GetOID().Value();
    m_bKindRead = 1;
    const long modelType = m_occ.Model(0).TypeNum();
    if (cxn->IsCxnInFilter(modelType, m_lCxnType, m_lSourceSymbol, m_lTargetSymbol) != 0) m_eBaseState = bsInert;
  }
  cxn->Release();
}

YCxnOccRepresentation::YCxnOccRepresentation(CView* view, IUnknown* method)
    : YEdgeRepresentation(view), m_pMethod(method) {}

YRepresentation* YCxnOccRepresentation::FindAttrItem(long attrTypeNum) {
  for (auto& [place, orders] : m_placed) {
    for (auto& [order, item] : orders) {
      if (!item->GetSafeSelectDbObject()) continue;
      try {
        B_DbObject obj;
        // Unreadable items and items of another kind are skipped, and the try block sits inside
        // the loop so that one failure does not end the search.
        if (item->GetSafeSelectDbObject()->GetDbObject(obj) != 0) continue;
        B_AttrOcc attr;
        if (attr.transform(obj) && attr.AttrTypeNum() == attrTypeNum) return item;
      } catch (const ex_Db&) {
        // an item that cannot be read is passed over
      }
    }
  }
  return nullptr;
}

YComObjOccRepresentation::YComObjOccRepresentation(CView* view, B_ComObjOcc const& occ)
    : YNodeRepresentation(view), m_occ(occ) {
  m_pDbObject = &m_occ;
}

YComObjOccRepresentation::YComObjOccRepresentation(CView* view) : YNodeRepresentation(view) {}

YTxtOccRepresentation::YTxtOccRepresentation(CView* view, B_AttrOcc const& occ)
    : YPlaceableRep(view), m_occ(occ) {
  m_pDbObject = &m_occ;
  // Place 5 is the centre in MovePlaceRectToPosition; it holds until a derived class reads the
  // stored place.
  m_nPlace = 5;
  m_nOrderNum = 0;
}

YTxtOccRepresentation::YTxtOccRepresentation(CView* view) : YPlaceableRep(view) {
  m_nPlace = 5;
  m_nOrderNum = 0;
}

YFreeTextOccRepresentation::YFreeTextOccRepresentation(CView* view, B_TextOcc const& occ)
    : YNodeRepresentation(view), m_occ(occ) {
  m_pDbObject = &m_occ;
}

// No occurrence is given, so m_pDbObject is not set here.
YFreeTextOccRepresentation::YFreeTextOccRepresentation(CView* view) : YNodeRepresentation(view) {}
