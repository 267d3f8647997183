/*
 * Keeps texts attached to a representation, grouped by place and sorted by order number, and turns
 * them into stacked blocks of rectangles. NewPlacedItem and ChangePlacedItemPort alter the maps,
 * UpdatePlacedItems measures and stacks what they hold, and hit-testing and moving work on the
 * resulting rectangles. A layout measured on a device other than the screen leaves a pending flag,
 * which Draw answers by laying out again. The texts belong to this object until DeletePlacedItems
 * frees them.
 */
#include "YHasPlacingRep.h"

#include <modeldb.h>

#include <algorithm>

#include "YEditorView.h"

IMPLEMENT_DYNAMIC(YHasPlacingRep, YRepresentation)

YHasPlacingRep::~YHasPlacingRep() = default;

void YHasPlacingRep::Draw(CDC*, ZNVDrawParam*) {
  // Passing no context makes the layout measure in the window's own, and fit is 0, so drawing does
  // not resize the node.
  if (m_bRelayoutPending) {
    UpdatePlacedItems(m_nPendingMode, 0, nullptr);
    m_bRelayoutPending = FALSE;
  }
}

void YHasPlacingRep::Move(CSize offset) {
  YRepresentation::Move(offset);
  for (auto& place : m_placed)
    for (auto& item : place.second) item.second->Move(offset);
  for (auto& r : m_placingRects) r.second.OffsetRect(offset);
}

void YHasPlacingRep::NewPlacedItem(YPlaceableRep* item) {
  item->SetParent(this);
  item->UpdateFromDb(-1);
  short p = item->GetPlace(), o = item->GetOrderNum();
  OrderMap& place = m_placed[p];
  // A taken order number would drop the text already there, so the newcomer goes to the end and
  // its new number is stored: with 0, 1 and 4 in use, a second 1 becomes 5.
  if (place.find(o) != place.end()) {
    o = static_cast<short>(place.rbegin()->first + 1);
    item->SetOrderNum(o);
    item->StoreToDb(0x400);
  }
  place[o] = item;
}

void YHasPlacingRep::UpdatePlacedItems(short mode, int fit, CDC* pDC) {
  m_rcUpdate = m_rcBounding;
  if (m_placed.empty()) {
    BoundsChanged();
    return;
  }
  CDC* dc = pDC;
  CClientDC* own = nullptr;
  if (dc != nullptr) {
    // Another device (a printer, a metafile) measures otherwise: the screen's
    // layout follows at the first draw. One of the view's own window is the
    // screen's already.
    const bool screen = m_pView != nullptr && m_pView->m_hWnd != NULL && !dc->IsPrinting() &&
                        ::WindowFromDC(dc->m_hDC) == m_pView->m_hWnd;
    m_nPendingMode = mode;
    m_bRelayoutPending = screen ? FALSE : TRUE;
  } else {
    if (m_pView == nullptr || m_pView->m_hWnd == NULL) {
      BoundsChanged();
      return;
    }
    own = new CClientDC(m_pView);
    // The view prepares the fresh context, so the texts are measured under the mapping it draws
    // with.
    m_pView->OnPrepareDC(own, nullptr);
    dc = own;
  }
  m_placingRects.clear();
  for (auto& [p, items] : m_placed) {
    CRect block(0, 0, 0, 0);
    int remaining = GetHeight();
    for (auto& [o, item] : items) {
      CSize s = item->GetSize(dc);
      int w = s.cx, h = std::abs(s.cy);
      // In mode 2 the centre stack is cut to the node: with a height of 50, three texts of 30 get
      // 30, 20 and 0.
      if (p == 5 && mode == 2) {
        w = std::min(w, GetWidth());
        if (remaining < 1) {
          h = 0;
        } else if (remaining < h) {
          h = remaining;
          remaining = 0;
        } else {
          remaining -= h;
        }
      }
      CRect r(0, 0, w, h);
      item->SetNewRect(r);
      block.right = std::max<int>(block.right, w);
      block.bottom += h;
    }
    // The node grows or shrinks to its centre block, or to the preferred size where the block fits
    // inside that. Block 70, preferred 80 and node 60 give dW 20, so each side moves out by 10.
    if (mode == 1 && fit && p == 5) {
      short dW = static_cast<short>(block.Width() - GetWidth());
      if (m_nPrefWidth > 0 && block.Width() <= m_nPrefWidth) dW = static_cast<short>(m_nPrefWidth - GetWidth());
      short dH = static_cast<short>(block.Height() - GetHeight());
      if (m_nPrefHeight > 0 && block.Height() <= m_nPrefHeight) dH = static_cast<short>(m_nPrefHeight - GetHeight());
      if (dW != 0) {
        m_rcBounding.left -= dW / 2;
        m_rcBounding.right += dW - dW / 2;
      }
      if (dH != 0) {
        m_rcBounding.top -= dH / 2;
        m_rcBounding.bottom += dH - dH / 2;
      }
      if (dW != 0 || dH != 0) StoreToDb(3);
    }
    // The subclass positions the block only now, after the centre block may have resized the node;
    // the second pass then replaces the provisional rectangles, which only carried sizes.
    MovePlaceRectToPosition(block, p);
    m_placingRects[p] = block;
    int y = block.top;
    for (auto& [o, item] : items) {
      CRect r = ComputePlacedItemRect(block, item->GetBoundingRect(), item->GetAlign(), y);
      item->SetNewRect(r);
      m_rcUpdate.UnionRect(&m_rcUpdate, &item->GetUpdateRect());
      y += item->GetHeight();
    }
  }
  if (own != nullptr) delete own;
  UpdateFromDb(0x4000);
  BoundsChanged();
}

// An unknown align falls back to the left edge; centred, a text 40 wide in a block from 100 to 200
// starts at 130.
CRect YHasPlacingRep::ComputePlacedItemRect(CRect const& block, CRect const& item, short const& align, int const& top) {
  const int w = item.Width(), h = item.Height();
  int left = block.left;
  if (align == 1) left = block.left + (block.Width() - w) / 2;
  else if (align == 2) left = block.right - w;
  return CRect(left, top, left + w, top + h);
}

void YHasPlacingRep::DeletePlacedItems() {
  // The view's last placed-text hit must not outlive the text.
  // The class test of the framework: a cross cast of the model view costs
  // more than the rest of freeing an object.
  if (m_pView != nullptr && m_pView->IsKindOf(RUNTIME_CLASS(YEditorView)))
    static_cast<YEditorView*>(m_pView)->ForgetPlacedItemsOf(this);
  for (auto& place : m_placed) {
    for (auto& item : place.second) delete item.second;
    place.second.clear();
  }
  m_pSelectedPlaced = nullptr;
}

YPlaceableRep* YHasPlacingRep::PlacedItemHit(CPoint const& point, UINT& hitCode) {
  for (auto& place : m_placed)
    for (auto& item : place.second) {
      hitCode = item.second->IsClicked(point, 0, nullptr, nullptr);
      if (hitCode != 0) return item.second;
    }
  return nullptr;
}

// Deselecting comes first, so selecting the same text again still ends selected; null merely
// clears the selection.
YPlaceableRep* YHasPlacingRep::SelectPlacedRep(YPlaceableRep* item) {
  YPlaceableRep* previous = m_pSelectedPlaced;
  DeselectPlacedRep();
  m_pSelectedPlaced = item;
  if (item != nullptr) item->SetBaseState(bsSelected);
  return previous;
}

void YHasPlacingRep::DeselectPlacedRep() {
  if (m_pSelectedPlaced != nullptr) m_pSelectedPlaced->SetBaseState(bsNormal);
  m_pSelectedPlaced = nullptr;
}

// Closes the gap in the old stack, appends the text to the new one and lays out afresh. Orders 0,
// 1, 2 without 1 become 0, 1, while the target is renumbered from 0.
int YHasPlacingRep::ChangePlacedItemPort(YPlaceableRep* item, short newPlace, short mode) {
  const short p = item->GetPlace(), o = item->GetOrderNum();
  OrderMap& old = m_placed[p];
  auto at = old.find(o);
  if (at == old.end() || at->second != item) return 0;
  // Every write is made even after a refusal, so the maps stay consistent;
  // the answer tells the caller that the database does not hold this layout.
  bool refused = false;
  OrderMap shifted;
  for (auto& [n, other] : old) {
    if (n < o) {
      shifted[n] = other;
    } else if (n > o) {
      short m = static_cast<short>(n - 1);
      other->SetOrderNum(m);
      if (other->StoreToDb(0x400) != 0) refused = true;
      shifted[m] = other;
    }
  }
  // The item has left the old map before the target is built, so both may be the same map; the
  // text then simply moves to the end.
  old.swap(shifted);
  short np = newPlace;
  item->SetPlace(np);
  if (item->StoreToDb(0x100) != 0) refused = true;
  OrderMap& target = m_placed[newPlace];
  std::vector<YPlaceableRep*> order;
  for (auto& e : target) order.push_back(e.second);
  order.push_back(item);
  target.clear();
  short n = 0;
  for (YPlaceableRep* r : order) {
    r->SetOrderNum(n);
    if (r->StoreToDb(0x400) != 0) refused = true;
    target[n] = r;
    ++n;
  }
  UpdatePlacedItems(mode, 1, nullptr);
  return refused ? 0 : 1;
}

// Matches on the attribute type of each text's database object; the first match wins, and null is
// returned when none fits.
YRepresentation* YHasPlacingRep::FindTxtItem(long attrTypeNum) {
  for (auto& place : m_placed)
    for (auto& e : place.second) {
      try {
        ISelectDbObject* sel = e.second->GetSafeSelectDbObject();
        if (sel == nullptr) continue;
        B_AttrOcc occ;
        if (sel->GetDbObject(occ) != 0) continue;
        if (occ.AttrTypeNum() == attrTypeNum) return e.second;
      } catch (const ex_Db&) {
        // an item whose object cannot be read is skipped
      }
    }
  return nullptr;
}

CRect YHasPlacingRep::GetPlacingRect(short place) const {
  auto it = m_placingRects.find(place);
  return it == m_placingRects.end() ? CRect(0, 0, 0, 0) : it->second;
}
