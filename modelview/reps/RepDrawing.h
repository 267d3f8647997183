// Small pieces every model representation shares.
#pragma once

#include <YHasPlacingRep.h>
#include <unknwn.h>

namespace reps {

template <class I>
I* QueryFrom(IUnknown* from, REFIID iid) {
  void* out = nullptr;
  if (from == nullptr || FAILED(from->QueryInterface(iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

// An all-zero limit leaves the decision to the DC's clipping.
inline bool IsVisible(CDC* pDC, ZNVDrawParam const* param, CRect const& rect) {
  const CRect& limit = param->limit;
  if (limit.left == 0 && limit.top == 0 && limit.right == 0 && limit.bottom == 0) return pDC->RectVisible(&rect) != 0;
  CRect meet;
  return meet.IntersectRect(&limit, &rect) != 0;
}

// Every placed text, in place-code order and within a place by order number.
template <class F>
void ForEachPlaced(YHasPlacingRep::PlaceMap const& placed, F f) {
  for (auto& [place, orders] : placed)
    for (auto& [order, item] : orders) f(item);
}

// Runs f with a device context of the view's window prepared by the view (a
// view without a window: a memory DC); nothing when none can be had.
template <class F>
bool WithViewDC(CView* view, F f) {
  CWnd* wnd = view && view->GetSafeHwnd() ? view : nullptr;
  CDC memory;
  CDC* dc = wnd ? wnd->GetDC() : (memory.CreateCompatibleDC(nullptr) ? &memory : nullptr);
  if (dc == nullptr) return false;
  if (view) view->OnPrepareDC(dc, nullptr);
  f(dc);
  if (wnd) wnd->ReleaseDC(dc);
  return true;
}

}  // namespace reps
