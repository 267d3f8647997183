// An object occurrence: the method's symbol drawn into the occurrence's
// rectangle with its fill and outline pen, a shadow when shaded, a marker when
// its definition has linked models, and its attribute texts as placed items.
#pragma once

#include <modeldoc/IModelDoc.h>

#include "YOccRepresentation.h"

class YSymbol;

class YModelObjRep : public YObjOccRepresentation {
  DECLARE_DYNAMIC(YModelObjRep)
 public:
  YModelObjRep(CView* view, B_ObjOcc const& occ, IUnknown* method, IModelDoc* model);
  YModelObjRep(CView* view, IUnknown* method, IModelDoc* model);
  ~YModelObjRep() override;

  virtual YModelObjRep* CreateFromPrototype(B_ObjOcc const& occ);
  void Draw(CDC* pDC, ZNVDrawParam* param) override;
  UINT IsClicked(CPoint const& p, int tolerance, YRepresentation* a, YRepresentation* b) override;
  void UpdateFromDb(long mask) override;
  int StoreToDb(long mask) override;
  int GetNearestPort(CPoint const& point, CPoint& port, int alignToGrid, int methodPorts, long cxnType,
                     int sourceEnd) override;

  YSymbol* GetSymbol() const { return m_pSymbol; }
  bBrush_t const& GetBrush() const { return m_brush; }
  bPen_t const& GetPen() const { return m_pen; }
  void SetBrush(bBrush_t const& b) { m_brush = b; }
  void SetPen(bPen_t const& p) { m_pen = p; }
  void SetShaded(int on) { m_bShaded = on; }
  void SetSymbol(YSymbol* symbol) { m_pSymbol = symbol; }

 protected:
  // Draws the shared symbol with the given pen and brush, leaving its own switches at 1.
  static void DrawSymbol(YSymbol* symbol, CDC* pDC, CRect const& rect, CPen* pen, CBrush* brush);

  IModelDoc* m_pModelDoc = nullptr;  // borrowed
  YSymbol* m_pSymbol = nullptr;
  YSymbol* m_pMarker = nullptr;
};
