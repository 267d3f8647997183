/*
 * Draws an object occurrence as a symbol with optional shadow, linked-models marker and texts, and
 * finds the ports where connections dock. UpdateFromDb copies the fields named by the mask from
 * the database into members, StoreToDb writes members back, and Draw works from the members alone.
 * Ports are kept by the symbol as percentages of its size, so IsClicked and GetNearestPort work
 * them out from the current bounding rectangle.
 */
#include "YModelObjRep.h"

#include "RepDrawing.h"

#include <YResourceCache.h>
#include <YSymbol.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "SnapPointToGrid.h"
#include "YModelView.h"

IMPLEMENT_DYNAMIC(YModelObjRep, YObjOccRepresentation)

namespace {
constexpr long kMarkerSymbol = 405;
constexpr COLORREF kGrey = 0x7D7D7D;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kShadow = 15;
constexpr int kMarkerSize = 64;
// State 2 has no name of its own; it is drawn like a normal object, without the shadow.
constexpr BaseState kState2 = static_cast<BaseState>(2);

// The right and bottom edges do not belong to the rectangle, so a box from 70 to 130 takes 70 but
// not 130.
bool Inside(CRect const& r, CPoint p) { return p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom; }
}  // namespace

YModelObjRep::YModelObjRep(CView* view, B_ObjOcc const& occ, IUnknown* method, IModelDoc* model)
    : YObjOccRepresentation(view, method, occ), m_pModelDoc(model) {
  m_pSymbol = YSymbol::GetSymbolStatic(m_occ.SymbolNum(), method);
  m_pMarker = YSymbol::GetSymbolStatic(kMarkerSymbol, method);
  // The preferred size is the symbol's default size, not the size stored with the occurrence.
  m_nPrefWidth = m_pSymbol->m_nDefaultWidth;
  m_nPrefHeight = m_pSymbol->m_nDefaultHeight;
  m_rcUpdate = m_rcBounding;
}

YModelObjRep::YModelObjRep(CView* view, IUnknown* method, IModelDoc* model)
    : YObjOccRepresentation(view, method), m_pModelDoc(model) {
  m_rcUpdate = m_rcBounding;
}

YModelObjRep::~YModelObjRep() { DeletePlacedItems(); }

YModelObjRep* YModelObjRep::CreateFromPrototype(B_ObjOcc const& occ) {
  auto* rep = new YModelObjRep(m_pView, occ, m_pMethod, m_pModelDoc);
  rep->UpdateFromDb(-1 & ~0x10L);  // the constructor has just taken the symbol
  return rep;
}

void YModelObjRep::UpdateFromDb(long mask) {
  m_bShaded = m_occ.Shaded();
  for (long bit : {0x40L, 0x80L}) {
    if (!(mask & bit)) continue;
    reps::ForEachPlaced(m_placed, [&](YPlaceableRep* item) { item->UpdateFromDb(bit); });
  }
  if (mask & 0x3) {
    const bPosition_t p = m_occ.Position(), s = m_occ.Size();
    // The shift is taken against the old rectangle, so d and sameSize must be worked out before
    // SetRect overwrites it.
    const CPoint d(p.x - m_rcBounding.left, p.y - m_rcBounding.top);
    const bool sameSize = s.x == m_rcBounding.Width() && s.y == m_rcBounding.Height();
    m_rcBounding.SetRect(p.x, p.y, p.x + s.x, p.y + s.y);
    // The texts are laid out anew when the size changed, and also when nothing moved, since an
    // update without a shift may still need a fresh layout. A pure move from left 100 to 140 gives
    // d = (40, 0) and skips the layout.
    if ((d.x == 0 && d.y == 0) || !sameSize) {
      UpdatePlacedItems(-1, 0, nullptr);
    } else {
      // Moved at the same size: the texts keep their layout and move along.
      m_rcUpdate.OffsetRect(d);
      reps::ForEachPlaced(m_placed, [&](YPlaceableRep* item) { item->Move(CSize(d.x, d.y)); });
      for (auto& [place, rect] : m_placingRects) rect.OffsetRect(d);
    }
    // Texts may stand outside the symbol, so the update rectangle is widened until it holds their
    // rectangles too.
    for (auto& [place, rect] : m_placingRects) m_rcUpdate.UnionRect(m_rcUpdate, rect);
    if (m_bShaded) {
      m_rcUpdate.right += kShadow;
      m_rcUpdate.bottom += kShadow;
    }
    BoundsChanged();
  }
  if (mask & 0x4) m_brush = m_occ.Brush();
  if (mask & 0x8) m_pen = m_occ.Pen();
  if (mask & 0x10) m_pSymbol = YSymbol::GetSymbolStatic(m_occ.SymbolNum(), m_pMethod);
  if (mask & 0x8000) m_bActive = m_occ.Active();
  if (mask & 0x4000) {
    try {
      B_ObjDef def;
      // The links belong to the object's definition, not to the occurrence. If the definition
      // cannot be had as a B_ObjDef, the flag keeps its earlier value.
      if (def.transform(m_occ.Definition(0))) {
        std::list<B_Model> linked;
        m_bLinkedModels = def.GetLinkedModels(linked, 0) > 0 || !linked.empty() ? 1 : 0;
        if (m_bLinkedModels) {
          // Draw puts the marker outside the lower right corner, so the area to repaint reaches 64
          // units further right and down. This uses m_rcBounding and therefore comes after the
          // position branch.
          CRect marker(m_rcBounding.left, m_rcBounding.top, m_rcBounding.right + kMarkerSize,
                       m_rcBounding.bottom + kMarkerSize);
          m_rcUpdate.UnionRect(m_rcUpdate, marker);
          BoundsChanged();
        }
      }
    } catch (const ex_Db&) {
      // the marker is only a hint: an unreadable definition ends the update quietly
    }
  }
}

int YModelObjRep::StoreToDb(long mask) {
  // The shadow flag is written whatever the mask says, just as UpdateFromDb reads it each time.
  // The first write that fails ends the method with 0, and writes made before it are not taken
  // back here.
  if (m_pModelDoc->SetObjOccShaded(m_occ, m_bShaded) != 0) return 0;
  if ((mask & 0x1) && m_pModelDoc->SetObjOccPosition(m_occ, m_rcBounding.TopLeft()) != 0) return 0;
  if ((mask & 0x2) && m_pModelDoc->SetObjOccSize(m_occ, CSize(m_rcBounding.Width(), m_rcBounding.Height())) != 0)
    return 0;
  if ((mask & 0x4) && m_pModelDoc->SetObjOccBrush(m_occ, &m_brush) != 0) return 0;
  if ((mask & 0x8) && m_pModelDoc->SetObjOccPen(m_occ, &m_pen) != 0) return 0;
  if ((mask & 0x10) && m_pSymbol && m_pModelDoc->SetObjOccSymbol(m_occ, m_pSymbol->m_lSymbolNum) != 0) return 0;
  if (mask & 0x4000) m_occ.Active(m_bActive);
  return 1;
}

// Draws a symbol with a lent pen and brush; a null pen or brush leaves the symbol to its own. Both
// own flags are set back to 1 afterwards, so that the loan does not reach the next drawing of the
// same symbol.
void YModelObjRep::DrawSymbol(YSymbol* symbol, CDC* pDC, CRect const& rect, CPen* pen, CBrush* brush) {
  if (symbol == nullptr) return;
  if (pen) {
    symbol->m_pPen = pen;
    symbol->m_bOwnPen = 0;
  }
  if (brush) {
    symbol->m_pBrush = brush;
    symbol->m_bOwnBrush = 0;
  }
  symbol->Draw(pDC, &rect);
  symbol->m_bOwnPen = 1;
  symbol->m_bOwnBrush = 1;
}

void YModelObjRep::Draw(CDC* pDC, ZNVDrawParam* param) {
  const BOOL bw = param->blackWhite || IsBlackWhite();
  // The test takes the update rectangle rather than the bounding one, because shadow, marker and
  // texts reach beyond the symbol.
  const bool visible = reps::IsVisible(pDC, param, m_rcUpdate);
  if (visible) {
    const int saved = pDC->SaveDC();
    // An inactive object is drawn grey on white with its texts, and the return leaves out shadow,
    // marker and the base class's drawing.
    if (!m_bActive) {
      DrawSymbol(m_pSymbol, pDC, m_rcBounding, YResourceCache::GetPenPtr(bw ? 0 : kGrey, m_pen[2], m_pen[3]),
                 YResourceCache::GetBrushPtr(kWhite, 0, 4));
      pDC->RestoreDC(saved);
      reps::ForEachPlaced(m_placed, [&](YPlaceableRep* item) { item->Draw(pDC, param); });
      return;
    }
    if (m_bShaded && m_eBaseState != kState2) {
      CRect shadow = m_rcBounding;
      // The shadow is the same symbol in black, 15 units to the right and down. It is drawn first
      // so that the symbol then lies over it.
      shadow.OffsetRect(kShadow, kShadow);
      DrawSymbol(m_pSymbol, pDC, shadow, YResourceCache::GetPenPtr(0, 0, 1), YResourceCache::GetBrushPtr(0, 0, 4));
    }
    switch (static_cast<int>(m_eBaseState)) {
      case bsNormal:
      case bsSelected:
      case kState2: {
        // Red for a marked selection goes before the occurrence's own pen. If neither applies and
        // the output is in colour, the pen stays null and the symbol uses its own; the brush
        // follows the same rule. Black-and-white output forces a black pen and a white brush.
        CPen* pen = nullptr;
        if (m_eBaseState == bsSelected && param->markSelection)
          pen = YResourceCache::GetPenPtr(bw ? 0 : kRed, m_pen[2], m_pen[3]);
        else if (m_pen[0] != 0 || bw)
          pen = YResourceCache::GetPenPtr(bw ? 0 : static_cast<DWORD>(m_pen[1]), m_pen[2], m_pen[3]);
        CBrush* brush = nullptr;
        if (m_brush[0] > 0 || bw) brush = YResourceCache::GetBrushPtr(bw ? kWhite : static_cast<DWORD>(m_brush[1]), 0, 4);
        m_pLastPen = pen;
        m_pLastBrush = brush;
        DrawSymbol(m_pSymbol, pDC, m_rcBounding, pen, brush);
        if (m_bLinkedModels) {
          CRect marker(m_rcBounding.right, m_rcBounding.bottom, m_rcBounding.right + kMarkerSize,
                       m_rcBounding.bottom + kMarkerSize);
          DrawSymbol(m_pMarker, pDC, marker, nullptr, bw ? YResourceCache::GetBrushPtr(kWhite, 0, 4) : nullptr);
        }
        break;
      }
      case bsInert:
        // An inert object is a dashed grey shape; the return keeps its texts and the base class's
        // drawing away.
        DrawSymbol(m_pSymbol, pDC, m_rcBounding, YResourceCache::GetPenPtr(kGrey, PS_DASH, m_pen[3]),
                   YResourceCache::GetBrushPtr(kWhite, 0, 4));
        pDC->RestoreDC(saved);
        return;
      default:  // deleted by another view, or unknown: nothing of it is drawn
        pDC->RestoreDC(saved);
        return;
    }
    pDC->RestoreDC(saved);
  }
  // This is reached for an object outside the visible area as well, so each text is still given
  // the chance to draw itself.
  reps::ForEachPlaced(m_placed, [&](YPlaceableRep* item) { item->Draw(pDC, param); });
  YObjOccRepresentation::Draw(pDC, param);
}

UINT YModelObjRep::IsClicked(CPoint const& p, int, YRepresentation* a, YRepresentation* b) {
  if (m_eBaseState == bsInert) return 0;
  CRect grown = m_rcBounding;
  // A port on the edge can be hit from up to 30 units outside the symbol, so the quick test must
  // be wider by the same 30.
  grown.InflateRect(30, 30);
  if (!Inside(grown, p)) return 0;
  if (m_pSymbol) {
    const int w = m_rcBounding.Width(), h = m_rcBounding.Height();
    for (const CPoint& port : m_pSymbol->m_ports) {
      // Adding 0.5 before the cut rounds to the nearest unit: a port at 33 percent of a width of
      // 250 lies at 82.5 and comes out as 83.
      const CPoint c(m_rcBounding.left + static_cast<int>(std::trunc(port.x * w / 100.0 + 0.5)),
                     m_rcBounding.top + static_cast<int>(std::trunc(port.y * h / 100.0 + 0.5)));
      // Ports are tested before the base class is asked, so 8 wins wherever a port box overlaps
      // other clickable parts.
      if (Inside(CRect(c.x - 30, c.y - 30, c.x + 30, c.y + 30), p)) return 8;
    }
  }
  return YObjOccRepresentation::IsClicked(p, 0, a, b);
}

// Finds the port nearest to the pointer and returns 1, or returns 0 and leaves port untouched.
// With alignToGrid it first looks among the ports on the pointer's side; if that gives no result
// it falls back to plain distance over all ports.
int YModelObjRep::GetNearestPort(CPoint const& point, CPoint& port, int alignToGrid, int, long, int) {
  if (m_pSymbol == nullptr) return 0;
  const int w = m_rcBounding.Width(), h = m_rcBounding.Height();
  std::vector<CPoint> ports;
  ports.reserve(m_pSymbol->m_ports.size());
  for (const CPoint& rel : m_pSymbol->m_ports)
    ports.emplace_back(m_rcBounding.left + w * rel.x / 100, m_rcBounding.top + h * rel.y / 100);
  if (alignToGrid) {
    auto* view = dynamic_cast<YModelView*>(m_pView);
    // The grid width comes from the view, so grid alignment in any other kind of view finds no
    // port.
    if (view == nullptr) return 0;
    // Only the ports on the pointer's side take part; each nominates the
    // port nearest to its own grid point, and the nominee nearest to the
    // pointer along that side wins.
    const int grid = static_cast<int>(view->GetGrid());
    const CPoint at = m_rcBounding.TopLeft();
    const CSize size(w, h);
    const PORTSIDE side = CalcPortSide(point, at, size);
    // Along the top and bottom sides ports differ by x, along the other sides by y, and the
    // distance is measured on that axis alone.
    const bool alongX = side == Top || side == Bottom;
    // The first of the candidates nearest to p along the side, null when none is nearer than 32000.
    auto nearestAlong = [alongX](std::vector<CPoint> const& candidates, CPoint const& p) {
      const CPoint* pick = nullptr;
      int best = 32000;
      for (const CPoint& c : candidates) {
        const int d = alongX ? std::abs(c.x - p.x) : std::abs(c.y - p.y);
        // The strict comparison keeps the earlier candidate on a tie. The pointer returned points
        // into the vector passed in, which must stay unchanged while it is used.
        if (d < best) {
          best = d;
          pick = &c;
        }
      }
      return pick;
    };
    std::vector<CPoint> onSide, nominees;
    for (const CPoint& p : ports)
      if (CalcPortSide(p, at, size) == side) onSide.push_back(p);
    for (const CPoint& p : onSide) {
      CPoint snapped;
      SnapPointToGrid(p, snapped, grid);
      const CPoint* pick = nearestAlong(onSide, snapped);
      // Each nominee is entered once. If ports at x 100 and 110 both snap to 100, both nominate
      // the port at 100, and the one at 110 drops out even when the pointer is nearer to it.
      if (pick != nullptr && std::find(nominees.begin(), nominees.end(), *pick) == nominees.end())
        nominees.push_back(*pick);
    }
    // No nominee, for instance when the pointer's side has no ports, leads on to the search below.
    if (const CPoint* chosen = nearestAlong(nominees, point)) {
      port = *chosen;
      return 1;
    }
  }
  double best = 2147483647.0;
  bool found = false;
  for (const CPoint& abs : ports) {
    // The distance is computed in doubles, so squaring large coordinates cannot overflow an int.
    // On a tie the earlier port stays.
    const double d = std::hypot(double(abs.x - point.x), double(abs.y - point.y));
    if (d < best) {
      best = d;
      port = abs;
      found = true;
    }
  }
  return found ? 1 : 0;
}
