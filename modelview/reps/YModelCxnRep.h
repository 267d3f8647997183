// A connection occurrence: its stored route drawn with the occurrence's pen,
// the end symbols its line style names, and its attribute texts along it.
#pragma once

#include <modeldoc/IModelDoc.h>

#include "YOccRepresentation.h"

class YSymbol;

class YModelCxnRep : public YCxnOccRepresentation {
  DECLARE_DYNAMIC(YModelCxnRep)
 public:
  YModelCxnRep(CView* view, B_CxnOcc const& occ, IUnknown* method, IModelDoc* model);
  YModelCxnRep(CView* view, IUnknown* method, IModelDoc* model);
  ~YModelCxnRep() override;

  virtual YModelCxnRep* CreateFromPrototype(B_CxnOcc const& occ);
  void Draw(CDC* pDC, ZNVDrawParam* param) override;
  void UpdateFromDb(long mask) override;
  int StoreToDb(long mask) override;

  YSymbol* GetSourceSymbol() const { return m_pSourceSymbol; }
  YSymbol* GetTargetSymbol() const { return m_pTargetSymbol; }
  bPen_t const& GetPen() const { return m_pen; }
  void SetPen(bPen_t const& p) { m_pen = p; }

 protected:
  void MovePlaceRectToPosition(CRect& rect, short place) override;
  void InitEndSymbols();
  void DrawEndSymbols(CDC* pDC, CPen* arrowPen);

  IModelDoc* m_pModelDoc = nullptr;  // borrowed
  YSymbol* m_pSourceSymbol = nullptr;
  YSymbol* m_pTargetSymbol = nullptr;
};
