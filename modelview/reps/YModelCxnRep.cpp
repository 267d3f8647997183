/*
 * Draws a connection as a polyline with an optional mark at either end and texts beside it. The
 * marks are settled in the constructor, from the line style the method gives for this model type,
 * pair of symbols and connection type. Route, pen and active flag come through UpdateFromDb by
 * mask bit, and a new route also lays the texts out again. Draw picks one colour from the state
 * and uses it for the line and the marks, then draws the texts.
 */
#include "YModelCxnRep.h"

#include "RepDrawing.h"

#include <YResourceCache.h>
#include <YSymbol.h>
#include <method/Method.h>
#include <method/MethodIds.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "CxnStyleCache.h"

IMPLEMENT_DYNAMIC(YModelCxnRep, YCxnOccRepresentation)

namespace {
constexpr COLORREF kGrey = 0x7D7D7D;
// A COLORREF holds its bytes as 0x00bbggrr, so the lowest byte is the red one.
constexpr COLORREF kRed = 0x0000FF;
constexpr int kTextGap = 20;
}  // namespace

YModelCxnRep::YModelCxnRep(CView* view, B_CxnOcc const& occ, IUnknown* method, IModelDoc* model)
    : YCxnOccRepresentation(view, method, occ), m_pModelDoc(model) {
  InitEndSymbols();
}

YModelCxnRep::YModelCxnRep(CView* view, IUnknown* method, IModelDoc* model)
    : YCxnOccRepresentation(view, method), m_pModelDoc(model) {}

YModelCxnRep::~YModelCxnRep() { DeletePlacedItems(); }

YModelCxnRep* YModelCxnRep::CreateFromPrototype(B_CxnOcc const& occ) {
  auto* rep = new YModelCxnRep(m_pView, occ, m_pMethod, m_pModelDoc);
  // The mask -1 sets every bit, so route, pen and flags are read at once; the end symbols were
  // already found by the constructor.
  rep->UpdateFromDb(-1);
  return rep;
}

// The kind of connection was read when the filter was asked (the base class).
void YModelCxnRep::InitEndSymbols() {
  if (!m_bKindRead) return;
  ICxn* cxn = nullptr;
  if (m_pMethod == nullptr || FAILED(m_pMethod->QueryInterface(IID_ICxn, reinterpret_cast<void**>(&cxn)))) return;
  const CxnStyleCache::Key key{m_pModelDoc ? m_pModelDoc->GetModelTypeNum() : 0, m_lSourceSymbol, m_lTargetSymbol,
                               m_lCxnType};
  long style = 0;
  LineStyleRecord record{};
  bool known = CxnStyleCache::Lookup(key, style);
  // The method is asked only when the cache has no answer, and a good answer is entered for later
  // connections with the same key. A failure is not entered, so the next such connection asks
  // again. S_FALSE also counts as no style.
  if (!known && cxn->GetCxnRuleStyle(key.modelType, key.sourceSymbol, key.targetSymbol, key.cxnType, &style) == S_OK) {
    CxnStyleCache::Enter(key, style);
    known = true;
  }
  if (known && cxn->GetLineStyle(style, &record) == S_OK) {
    // A mark number below 1 means that this end carries no mark, and its pointer stays null.
    if (record.sourceMark >= 1) m_pSourceSymbol = YSymbol::GetSymbolStatic(record.sourceMark, m_pMethod);
    if (record.targetMark >= 1) m_pTargetSymbol = YSymbol::GetSymbolStatic(record.targetMark, m_pMethod);
  }
  // This balances the QueryInterface above; the early returns leave before an interface is held.
  cxn->Release();
}

void YModelCxnRep::UpdateFromDb(long mask) {
  if (mask & 0x2000) m_nOrthogonal = m_occ.Diagonal();
  if (mask & 0x1000) m_pen = m_occ.Pen();
  if (mask & 0x800) {
    std::list<bPosition_t> points;
    m_occ.GetPoints(points);
    SetEdgeListAndUpdateBoundingRect(points);
    // The texts stand along the route, so they are laid out after the new points are in.
    UpdatePlacedItems(-1, 0, nullptr);
  }
  if (mask & 0x8000) m_bActive = m_occ.Active();
  for (YSymbol* end : {m_pSourceSymbol, m_pTargetSymbol}) {
    if (end == nullptr || end->IsPlaceholder()) continue;
    const int grow = std::max(end->m_nDefaultWidth, end->m_nDefaultHeight) / 2;
    CRect r = m_rcUpdate;
    r.InflateRect(grow, grow);
    SetUpdateRect(r);
  }
}

int YModelCxnRep::StoreToDb(long mask) {
  if (mask & 0x800) {
    ostk::list<CPoint> points(m_points.begin(), m_points.end());
    if (m_pModelDoc->SetCxnOccPoints(m_occ, points) != 0) return 0;
  }
  if ((mask & 0x1000) && m_pModelDoc->SetCxnOccPen(m_occ, &m_pen) != 0) return 0;
  return 1;
}

void YModelCxnRep::DrawEndSymbols(CDC* pDC, CPen* arrowPen) {
  if (m_pView == nullptr || m_points.size() < 2) return;
  auto draw = [&](YSymbol* symbol, CPoint p, CPoint q) {
    // A mark the method has no picture for would be drawn as the placeholder
    // frame, a filled box over the line's end: the line goes without a mark.
    if (symbol == nullptr || symbol->IsPlaceholder()) return;
    // Half sizes are rounded up: a width of 31 gives hw 16 and a box 32 wide. The box starts at
    // the end point p, lies along the x axis and is centred on it in height; the angle passed to
    // Draw gives the line's direction.
    const int hw = (symbol->m_nDefaultWidth + 1) / 2, hh = (symbol->m_nDefaultHeight + 1) / 2;
    const CRect rect(p.x, p.y - hh, p.x + 2 * hw, p.y + hh);
    if (arrowPen) {
      // The pen is lent to the symbol for this one drawing; m_bOwnPen goes back to 1 right after
      // it.
      symbol->m_pPen = arrowPen;
      symbol->m_bOwnPen = 0;
    }
    symbol->Draw(pDC, &rect, CompAngle(p, q), p, 1);
    if (arrowPen) symbol->m_bOwnPen = 1;
  };
  draw(m_pSourceSymbol, m_points.front(), *std::next(m_points.begin()));
  // The neighbour of the last point is the last but one, which the size check above guarantees.
  // With two points, each end takes the other as its neighbour.
  draw(m_pTargetSymbol, m_points.back(), *std::next(m_points.rbegin()));
}

void YModelCxnRep::Draw(CDC* pDC, ZNVDrawParam* param) {
  if (!reps::IsVisible(pDC, param, m_rcBounding)) return;
  const BOOL bw = param->blackWhite || IsBlackWhite();
  const int saved = pDC->SaveDC();
  pDC->SelectStockObject(NULL_BRUSH);
  if (m_eBaseState == bsDeleted) {
    pDC->RestoreDC(saved);
    return;
  }
  COLORREF colour = static_cast<COLORREF>(m_pen[1]);
  // The first match decides. Black-and-white output goes before any state, and grey goes before
  // red, so a selected but inactive connection stays grey and still gets its squares below.
  if (bw)
    colour = 0;
  else if (m_eBaseState == bsInert || !m_bActive)
    colour = kGrey;
  else if (m_eBaseState == bsSelected && param->markSelection)
    colour = kRed;
  if (m_eBaseState == bsSelected && param->markSelection)
    for (const CPoint& p : m_points) pDC->Rectangle(p.x - 10, p.y - 10, p.x + 10, p.y + 10);
  CPen* line = YResourceCache::GetPenPtr(colour, m_pen[2], m_pen[3]);
  // Style 0 is a solid pen, so a dashed line still ends in marks with solid outlines.
  CPen* arrow = YResourceCache::GetPenPtr(colour, 0, m_pen[3]);
  m_pLastPen = line;
  pDC->SelectObject(line);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  std::vector<POINT> pts;
  for (const CPoint& p : m_points) pts.push_back(POINT{p.x, p.y});
  if (!pts.empty()) pDC->Polyline(pts.data(), static_cast<int>(pts.size()));
  DrawEndSymbols(pDC, arrow);
  pDC->SetBkMode(oldMode);
  // An inert connection shows its line and marks only, without texts or the base class's drawing.
  if (m_eBaseState == bsInert) {
    pDC->RestoreDC(saved);
    return;
  }
  reps::ForEachPlaced(m_placed, [&](YPlaceableRep* item) { item->Draw(pDC, param); });
  pDC->RestoreDC(saved);
  YCxnOccRepresentation::Draw(pDC, param);
}

// Texts stand beside the first (1, 4), middle (2, 5) or last (3, 6) segment,
// above or left of it for 1 to 3 and below or right of it for 4 to 6.
void YModelCxnRep::MovePlaceRectToPosition(CRect& rect, short place) {
  if (m_points.empty()) {
    rect.SetRectEmpty();
    return;
  }
  std::vector<CPoint> pts(m_points.begin(), m_points.end());
  CPoint a = pts.front(), b = pts.front();
  if (pts.size() > 1) {
    switch (place) {
      case 1: case 4: a = pts[0]; b = pts[1]; break;
      case 2: case 5: {
        // With 4 points k is 1, the middle one of three segments. With 3 points k is also 1, the
        // second of two, and with 2 points it is 0, so pts[k + 1] always exists.
        const size_t k = (pts.size() - 1) / 2;
        a = pts[k];
        b = pts[k + 1];
        break;
      }
      case 3: case 6: a = pts[pts.size() - 2]; b = pts.back(); break;
      // An unknown place leaves the rectangle as it came, whereas a segment without length empties
      // it.
      default: return;
    }
  }
  if (a.x == b.x && a.y == b.y) {
    rect.SetRectEmpty();
    return;
  }
  const int w = rect.Width(), h = rect.Height();
  const CPoint m((a.x + b.x) / 2, (a.y + b.y) / 2);
  const bool before = place <= 3;
  const bool vertical = a.x == b.x;
  int x, y;
  // Any segment that is not exactly vertical is treated as horizontal. For a segment from (100,
  // 200) to (300, 200) and a text of 80 by 40, place 1 puts the corner at (160, 140) and place 4
  // at (160, 220).
  if (vertical) {
    x = before ? m.x - kTextGap - w : m.x + kTextGap;
    y = m.y - h / 2;
  } else {
    x = m.x - w / 2;
    y = before ? m.y - kTextGap - h : m.y + kTextGap;
  }
  rect.OffsetRect(x - rect.left, y - rect.top);
}
