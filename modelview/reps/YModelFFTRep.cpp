/*
 * Shows a free text by letting its placed texts do the drawing. UpdateFromDb turns the stored
 * position into a small square, and UpdatePlacedItems replaces that square with the measured
 * extent of the first text around the same centre. The texts are refreshed (0x40, 0x80) before the
 * layout, because the layout measures them.
 */
#include "YModelFFTRep.h"

#include "RepDrawing.h"

IMPLEMENT_DYNAMIC(YModelFFTRep, YFreeTextOccRepresentation)

YModelFFTRep::YModelFFTRep(CView* view, B_TextOcc const& occ, IModelDoc* model)
    : YFreeTextOccRepresentation(view, occ), m_pModelDoc(model) {}

YModelFFTRep::YModelFFTRep(CView* view, IModelDoc* model) : YFreeTextOccRepresentation(view), m_pModelDoc(model) {}

YModelFFTRep::~YModelFFTRep() { DeletePlacedItems(); }

YModelFFTRep* YModelFFTRep::CreateFromPrototype(B_TextOcc const& occ) {
  auto* rep = new YModelFFTRep(m_pView, occ, m_pModelDoc);
  rep->UpdateFromDb(-1);
  return rep;
}

void YModelFFTRep::UpdateFromDb(long mask) {
  for (long bit : {0x40L, 0x80L}) {
    if (!(mask & bit)) continue;
    reps::ForEachPlaced(m_placed, [&](YPlaceableRep* item) { item->UpdateFromDb(bit); });
  }
  if (!(mask & 0x1)) return;
  const bPosition_t p = m_occ.Position();
  // Position (100, 100) gives a square up to (110, 110) with its centre at (105, 105). Without a
  // placed text this square stays as the bounds.
  m_rcBounding.SetRect(p.x, p.y, p.x + 10, p.y + 10);
  m_rcUpdate = m_rcBounding;
  BoundsChanged();
  UpdatePlacedItems(0, 0, nullptr);
}

// The first text is centred where the free text's centre is, so repeated
// layouts keep it in place.
void YModelFFTRep::UpdatePlacedItems(short, int, CDC*) {
  if (m_placed.empty() || m_placed.begin()->second.empty()) return;
  const CPoint c((m_rcBounding.left + m_rcBounding.right) / 2, (m_rcBounding.top + m_rcBounding.bottom) / 2);
  m_rcUpdate = m_rcBounding;
  YPlaceableRep* text = m_placed.begin()->second.begin()->second;
  // A view without a window (off-screen drawing) measures in a memory DC.
  reps::WithViewDC(m_pView, [&](CDC* dc) {
    m_placingRects.clear();
    const CSize s = text->GetSize(dc);
    // A text of 60 by 20 around the centre (105, 105) gets the rectangle (75, 95, 135, 115).
    CRect r(c.x - s.cx / 2, c.y - s.cy / 2, c.x + s.cx / 2, c.y + s.cy / 2);
    text->SetNewRect(r);
    m_rcUpdate = text->GetUpdateRect();
    m_rcBounding = text->GetUpdateRect();
  });
  BoundsChanged();
}

void YModelFFTRep::Draw(CDC* pDC, ZNVDrawParam* param) {
  if (!reps::IsVisible(pDC, param, m_rcBounding)) return;
  if (m_eBaseState == bsDeleted) return;
  const int saved = pDC->SaveDC();
  reps::ForEachPlaced(m_placed, [&](YPlaceableRep* item) { item->Draw(pDC, param); });
  if (m_eBaseState == bsSelected && param->markSelection) {
    // The hollow brush keeps the selection frame from covering the text just drawn.
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SelectStockObject(BLACK_PEN);
    pDC->Rectangle(&m_rcUpdate);
  }
  pDC->RestoreDC(saved);
}
