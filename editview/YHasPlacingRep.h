// A representation that owns placed texts: kept per place code in order-number
// order, laid out as a stack per place, hit-tested, one of them selected, and
// moved with their owner. Where a place's block goes is the subclass's choice
// (MovePlaceRectToPosition); this class stacks and aligns inside the block.
#pragma once

#include <map>

#include "YPlaceableRep.h"

class YHasPlacingRep : public YRepresentation {
  DECLARE_DYNAMIC(YHasPlacingRep)
 public:
  using OrderMap = std::map<short, YPlaceableRep*>;
  using PlaceMap = std::map<short, OrderMap>;

  explicit YHasPlacingRep(CView* view) : YRepresentation(view) {}
  ~YHasPlacingRep() override;

  void Draw(CDC* pDC, ZNVDrawParam* param) override;
  void Move(CSize offset) override;

  virtual void NewPlacedItem(YPlaceableRep* item);
  // mode 1: the node fits its centred texts (with fit), 2: the centred texts fit the node.
  virtual void UpdatePlacedItems(short mode, int fit, CDC* pDC);
  virtual void DeletePlacedItems();
  virtual YPlaceableRep* PlacedItemHit(CPoint const& point, UINT& hitCode);
  virtual YPlaceableRep* SelectPlacedRep(YPlaceableRep* item);
  virtual void DeselectPlacedRep();
  virtual short GetNearestItemPort(CPoint p) = 0;
  virtual void DrawItemPort(CDC* pDC, short place) = 0;
  // 1 done; 0 when the item is not placed here, or when a write of its new
  // place or order was refused (the maps are still brought up to date).
  virtual int ChangePlacedItemPort(YPlaceableRep* item, short newPlace, short mode);
  virtual YRepresentation* FindTxtItem(long attrTypeNum);

  CRect GetPlacingRect(short place) const;
  const PlaceMap& GetPlacedItems() const { return m_placed; }
  YPlaceableRep* GetSelectedPlacedRep() const { return m_pSelectedPlaced; }
  BOOL m_bActive = TRUE;

 protected:
  virtual void MovePlaceRectToPosition(CRect& block, short place) = 0;
  CRect ComputePlacedItemRect(CRect const& block, CRect const& item, short const& align, int const& top);

  PlaceMap m_placed;
  std::map<short, CRect> m_placingRects;
  YPlaceableRep* m_pSelectedPlaced = nullptr;
  BOOL m_bRelayoutPending = FALSE;
  short m_nPendingMode = 0;
};
