#include "YNewCxnIA.h"

#include <method/ICxn.h>
#include <modeldoc/IDocContext.h>
#include <YAbsNotifyIA.h>
#include <view/NotifyCodes.h>

#include "YChangeScope.h"
#include "YRef.h"
#include "YViewAccess.h"

YNewCxnIA::YNewCxnIA(YBaseIAStack* stack, YTools* tools, IModelView* view, ISelectObject* source, POINT start)
    : YGestureIA(stack, tools, view), m_pSource(source) {
  CPoint port = ctrl::ToModel(m_pView, start);
  m_pView->GetNearestPort(m_pSource, start, port, 0, 0, 0, 0);
  m_route.push_back(port);
  m_pView->GetValidDestSymbolNums(m_pSource, m_validSymbols);
  m_pView->SetInteractionMode(kModeRubberLines);
  m_pView->CaptureMouse();
}

int YNewCxnIA::IAMouseMove(UINT, POINT& point) {
  const CPoint at = ctrl::ToModel(m_pView, point);
  IModelView::PointList lines = m_route;
  if (lines.size() == 1) {
    m_pView->LeaveObject(m_pSource, lines, at);
  } else {
    m_pView->AddPoint(lines, at);
  }
  ShowRubberLines(lines);

  UINT hit = 0;
  ISelectObject* over = m_pView->GetSafeOccHit(point, hit);
  if (over != m_pLastTarget) {
    m_pLastTarget = over;
    const bool valid = over && over != m_pSource && ctrl::ClassOf(over) == kSelObjOcc &&
                       m_pView->IsDestObjectValid(over, m_validSymbols);
    HICON old = m_pView->ChangeCursor(LoadCursor(NULL, !over || valid ? IDC_CROSS : IDC_NO));
    if (!m_hOldCursor) m_hOldCursor = old;
  }
  return 1;
}

int YNewCxnIA::IALButtonUp(UINT, POINT& point) {
  UINT hit = 0;
  ISelectObject* over = m_pView->GetSafeOccHit(point, hit);
  if (over == m_pSource && m_route.size() == 1) return 1;  // released on the start object: go on
  if (over && ctrl::ClassOf(over) == kSelObjOcc && over != m_pSource) {
    Finish(over, point);
    return -2;
  }
  if (over) {  // not a place to end or bend
    Cancel();
    return -2;
  }
  const CPoint at = ctrl::ToModel(m_pView, point);
  if (m_route.size() == 1) {
    m_pView->LeaveObject(m_pSource, m_route, at);
  } else {
    m_pView->AddPoint(m_route, at);
  }
  return 1;
}

int YNewCxnIA::IANotify(YAbsNotifyIA* notify) {
  if (notify && notify->GetNotifyType() == kNotifyNewCxnEnd) {
    Cancel();
    return -1;
  }
  return YGestureIA::IANotify(notify);
}

void YNewCxnIA::Cancel() {
  ShowRubberLines({});
  m_pView->SetInteractionMode(kModeNormal);
  if (m_hOldCursor) m_pView->ChangeCursor(m_hOldCursor);
  m_hOldCursor = nullptr;
  ReleaseCapture();
}

void YNewCxnIA::Finish(ISelectObject* target, CPoint client) {
  // The view holds the capture while the connection is drawn: it owns the type popup.
  HWND owner = GetCapture();
  Cancel();
  if (!m_pView->IsDestObjectValid(target, m_validSymbols)) return;
  std::list<long> types;
  long sourceSymbol = 0, targetSymbol = 0;
  const bool reverse = m_pView->GetCxnStyleFromMethod(m_pSource, target, types, sourceSymbol, targetSymbol) == 1;
  if (types.empty()) return;  // the method allows no connection between the two
  const long type = ChooseType(types, owner);
  if (!type) return;
  ISelectObject* from = reverse ? target : m_pSource;
  ISelectObject* to = reverse ? m_pSource : target;
  const BOOL orthogonal = m_pView->IsOrthogonalCxns();
  IModelView::PointList route;
  if (!reverse && m_route.size() > 1) {
    route = m_route;
    m_pView->AddLastPoint(route, from, to, ctrl::ToModel(m_pView, client), orthogonal);
  } else {
    // The bends were drawn from the other end: the reversed connection is routed anew.
    m_pView->ComputeEdgeNew(from, to, route, orthogonal);
  }
  if (m_pView->GetUseGrid()) {
    IModelView::PointList snapped;
    if (m_pView->SetEdgeInGrid(route, snapped, orthogonal, from, to) == 0 && snapped.size() > 1) route = snapped;
  }
  Create(from, to, type, route);
}

// With several allowed types the user picks one by its name; none picked, none made.
long YNewCxnIA::ChooseType(const std::list<long>& types, HWND owner) {
  if (types.size() == 1) return types.front();
  YRef<IDocContext> context(ctrl::BaseDocOf(GetBaseViewIface()), IID_IDocContext);
  YRef<ICxn> method(context ? context->GetMethodUnknown() : nullptr, IID_ICxn);
  HMENU menu = CreatePopupMenu();
  UINT id = 1;
  for (long type : types) {
    CxnTypeRecord record{};
    CString name;
    if (method && method->GetCxnType(type, &record) == S_OK && record.name.cell) name = record.name.Text();
    if (name.IsEmpty()) name.Format("%ld", type);
    AppendMenu(menu, MF_STRING, id++, name);
  }
  POINT at{0, 0};
  GetCursorPos(&at);
  if (!owner) owner = GetFocus() ? GetFocus() : GetActiveWindow();
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr);
  DestroyMenu(menu);
  if (chosen <= 0 || chosen > static_cast<int>(types.size())) return 0;
  auto it = types.begin();
  std::advance(it, chosen - 1);
  return *it;
}

void YNewCxnIA::Create(ISelectObject* from, ISelectObject* to, long type, IModelView::PointList& route) {
  B_DbObject fromObj, toObj;
  if (!ctrl::DbObjectOf(from, fromObj) || !ctrl::DbObjectOf(to, toObj)) return;
  B_ObjOcc fromOcc, toOcc;
  fromOcc.transform(fromObj);
  toOcc.transform(toObj);
  YRef<IModelDoc> doc(ctrl::BaseDocOf(GetBaseViewIface()), IID_IModelDoc);
  YChangeScope change(m_pView, doc.Get());
  if (!change.Ok()) return;
  B_CxnOcc occ;
  ostk::list<CPoint> points(route.begin(), route.end());
  if (doc->CreateCxnOcc(occ, type, fromOcc, toOcc, points) != 0) return;
  m_pView->CreateDefaultAttrOccs(occ);
  if (m_pView->NewCxn(from, to, occ) != 0) return;  // not shown: the change is cancelled
  // The view lays the connection out anew between the ports nearest its ends,
  // by the connection's own orthogonal flag and on the view's grid: the route
  // drawn here follows the view's setting, which the connection need not share.
  if (ISelectObject* rep = ShownConnection(occ, route)) m_pView->ComputeNewEdgeRoute(rep);
  GetBaseViewIface()->Update(nullptr, kHintAttrValueChanged, &occ);
  change.Close(true);
}

// The view's representation of the connection just made: it lies on top of
// the drawing order, so a point of its route hits it first. The pixel nearest
// a point can lie up to half a pixel off the route; its neighbours are tried too.
ISelectObject* YNewCxnIA::ShownConnection(const B_CxnOcc& occ, const IModelView::PointList& route) {
  for (auto a = route.begin(); a != route.end() && std::next(a) != route.end(); ++a) {
    const CPoint b = *std::next(a);
    CPoint at((a->x + b.x) / 2, (a->y + b.y) / 2);
    m_pView->TransformToClientKoords(at, nullptr);
    for (int dy = 0; dy <= 2; ++dy) {
      for (int dx = 0; dx <= 2; ++dx) {
        UINT hit = 0;
        const CPoint probe(at.x + (dx == 2 ? -1 : dx), at.y + (dy == 2 ? -1 : dy));
        ISelectObject* item = m_pView->GetSafeOccHit(probe, hit);
        B_DbObject obj;
        if (ctrl::ClassOf(item) == kSelCxnOcc && ctrl::DbObjectOf(item, obj) && obj == occ) return item;
      }
    }
  }
  return nullptr;
}
