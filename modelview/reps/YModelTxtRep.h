// An attribute value placed as a text at its owner: the value as text (or as
// the symbol of an enumerated value), optionally preceded by the attribute's
// name. It measures itself for its owner's layout, is hit only while its owner
// is selected, and writes its place, alignment and order number back.
#pragma once

#include <modeldoc/IModelDoc.h>

#include "YOccRepresentation.h"

#include <memory>

class YSymbol;
class YLinkTarget;
struct IDocContext;

class YModelTxtRep : public YTxtOccRepresentation {
  DECLARE_DYNAMIC(YModelTxtRep)
 public:
  YModelTxtRep(CView* view, B_AttrOcc const& occ, IUnknown* method, IModelDoc* model, float screenFactor,
               B_Model modelCopy);
  YModelTxtRep(CView* view, IUnknown* method, IModelDoc* model, float screenFactor, B_Model modelCopy);
  ~YModelTxtRep() override;

  virtual YModelTxtRep* CreateFromPrototype(B_AttrOcc* occ);
  void Draw(CDC* pDC, ZNVDrawParam* param) override;
  UINT IsClicked(CPoint const& p, int tolerance, YRepresentation* a, YRepresentation* b) override;
  void UpdateFromDb(long mask) override;
  int StoreToDb(long mask) override;
  CSize GetSize(CDC* pDC) override;
  void SetNewRect(CRect& rect) override;
  short GetAlign() override { return m_nAlign; }

  CString const& GetValueText() const { return m_strValue; }
  CString const& GetNameText() const { return m_strName; }
  int HasValue() const { return m_bValue; }
  int ShowsName() const { return m_bName; }
  CFont* GetFont() const { return m_pFont; }
  COLORREF GetTextColor() const { return m_crText; }
  void SetAlign(short align) { m_nAlign = align; }
  HICON GetLinkIcon() const { return m_hLinkIcon; }
  int ShowsLinkIcon() const { return m_bLinkIcon; }

 protected:
  bool Wraps() const;
  UINT Format(bool wrap) const;
  bool ReadValue();
  // A link's target icon, and its title in place of the stored link text.
  void ReadLink(long type, B_AttrDef& value, IDocContext* ctx);
  void ReadFont();

  IModelDoc* m_pModelDoc = nullptr;  // borrowed
  IUnknown* m_pMethod = nullptr;     // borrowed
  CFont* m_pFont = nullptr;          // from the resource cache
  CString m_strValue;
  COLORREF m_crText = 0;
  float m_fScreenFactor = 1.0f;
  YSymbol* m_pValueSymbol = nullptr;
  int m_bSymbol = 0;
  int m_bName = 0;
  int m_bLinkIcon = 0;
  int m_bValue = 0;
  B_Model m_model;
  HICON m_hLinkIcon = nullptr;  // the link target's, valid while it lives
  // Kept with the text, so its icon lives as long as the text shows it, and
  // each new reading replaces (and frees) the icons of the one before.
  std::unique_ptr<YLinkTarget> m_pLinkTarget;
  CString m_strName;
  int m_nIconSize = 0;
  int m_nIconGap = 0;
  int m_nTextOffset = 0;
};
