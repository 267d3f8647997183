// A text placed at a parent representation: its place code (the 3 x 3 grid
// around a node, or a connection's codes), its order in that place's stack
// and its alignment in the place's block.
#pragma once

#include "YRepresentation.h"

class YHasPlacingRep;

class YPlaceableRep : public YRepresentation {
  DECLARE_DYNAMIC(YPlaceableRep)
 public:
  explicit YPlaceableRep(CView* view) : YRepresentation(view) {}

  void* GetGraphElem(short& kind) override {
    kind = 2;
    return nullptr;
  }
  UINT IsClicked(CPoint const& p, int tolerance, YRepresentation*, YRepresentation*) override;
  virtual void SetNewRect(CRect& rect) { SetBoundingRect(rect); }
  virtual short GetAlign() { return m_nAlign; }
  // The device context is for subclasses that measure their text in it.
  virtual CSize GetSize(CDC* pDC);

  short GetPlace() const { return m_nPlace; }
  short GetOrderNum() const { return m_nOrderNum; }
  void SetPlace(short& place) { m_nPlace = place; }
  void SetOrderNum(short& order) { m_nOrderNum = order; }
  YHasPlacingRep* GetParentRep() const { return m_pParent; }
  void SetParent(YHasPlacingRep* parent);

 protected:
  short m_nPlace = 5;
  short m_nOrderNum = 0;
  short m_nAlign = 0;  // 0 left, 1 centred, 2 right
  YHasPlacingRep* m_pParent = nullptr;
};
