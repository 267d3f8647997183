// A free-text occurrence: a small anchor whose visible content is its first
// placed text, centred on the anchor; the text's extent becomes its own.
#pragma once

#include <modeldoc/IModelDoc.h>

#include "YOccRepresentation.h"

class YModelFFTRep : public YFreeTextOccRepresentation {
  DECLARE_DYNAMIC(YModelFFTRep)
 public:
  YModelFFTRep(CView* view, B_TextOcc const& occ, IModelDoc* model);
  YModelFFTRep(CView* view, IModelDoc* model);
  ~YModelFFTRep() override;

  virtual YModelFFTRep* CreateFromPrototype(B_TextOcc const& occ);
  void Draw(CDC* pDC, ZNVDrawParam* param) override;
  void UpdateFromDb(long mask) override;
  int StoreToDb(long) override { return 1; }
  void UpdatePlacedItems(short mode, int fit, CDC* pDC) override;

 protected:
  IModelDoc* m_pModelDoc = nullptr;  // borrowed
};
