// The step between the editor framework and the model representations: one
// abstract class per occurrence kind. Each keeps its own copy of the
// occurrence handle and makes it the held database object, so selection and
// the other views reach the occurrence through ISelectDbObject. Objects and
// connections also keep the (borrowed) method object and ask its filter once,
// at construction, whether their type is shown.
#pragma once

#include <YEdgeRepresentation.h>
#include <YNodeRepresentation.h>
#include <YPlaceableRep.h>
#include <modeldb.h>

class COleClientItem;

class YObjOccRepresentation : public YNodeRepresentation {
  DECLARE_DYNAMIC(YObjOccRepresentation)
 public:
  YObjOccRepresentation(CView* view, IUnknown* method, B_ObjOcc const& occ);
  YObjOccRepresentation(CView* view, IUnknown* method);

  void UpdateFromDb(long mask) override = 0;
  int StoreToDb(long mask) override = 0;
  virtual B_ObjOcc& GetOcc() { return m_occ; }
  void MovePlaceRectToPosition(CRect& rect, short place) override;
  int IsShaded() const { return m_bShaded; }
  int HasLinkedModels() const { return m_bLinkedModels; }

 protected:
  int m_bLinkedModels = 0;
  B_ObjOcc m_occ;
  CBrush* m_pLastBrush = nullptr;  // from the resource cache, not owned
  CPen* m_pLastPen = nullptr;
  bBrush_t m_brush;
  bPen_t m_pen;
  int m_bShaded = 0;
  IUnknown* m_pMethod = nullptr;  // borrowed from the view
};

class YCxnOccRepresentation : public YEdgeRepresentation {
  DECLARE_DYNAMIC(YCxnOccRepresentation)
 public:
  YCxnOccRepresentation(CView* view, IUnknown* method, B_CxnOcc const& occ);
  YCxnOccRepresentation(CView* view, IUnknown* method);

  void UpdateFromDb(long mask) override = 0;
  int StoreToDb(long mask) override = 0;
  // The placed text showing an attribute of that type, by place then order; null when none.
  virtual YRepresentation* FindAttrItem(long attrTypeNum);
  virtual B_CxnOcc& GetOcc() { return m_occ; }
  // The ids of the end occurrences as read at construction; false when they were not read.
  bool GetEndIds(uint32_t& source, uint32_t& target) const {
    source = m_nSourceId;
    target = m_nTargetId;
    return m_bKindRead != 0;
  }

 protected:
  B_CxnOcc m_occ;
  CPen* m_pLastPen = nullptr;
  bPen_t m_pen;
  IUnknown* m_pMethod = nullptr;
  // What the filter was asked with, kept for the end symbols so a connection
  // reads its definition and ends once; m_bKindRead is 0 when they were not read.
  int m_bKindRead = 0;
  long m_lCxnType = 0, m_lSourceSymbol = 0, m_lTargetSymbol = 0;
  uint32_t m_nSourceId = 0, m_nTargetId = 0;
};

class YComObjOccRepresentation : public YNodeRepresentation {
  DECLARE_DYNAMIC(YComObjOccRepresentation)
 public:
  YComObjOccRepresentation(CView* view, B_ComObjOcc const& occ);
  explicit YComObjOccRepresentation(CView* view);

  void UpdateFromDb(long mask) override = 0;
  int StoreToDb(long mask) override = 0;
  virtual B_ComObjOcc& GetOcc() { return m_occ; }

 protected:
  // Set and owned by the concrete class. Its own class lives in the OLE
  // document plug-in, which is not linked here: only the framework's item
  // operations are used.
  COleClientItem* m_pClientItem = nullptr;
  B_ComObjOcc m_occ;
};

class YTxtOccRepresentation : public YPlaceableRep {
  DECLARE_DYNAMIC(YTxtOccRepresentation)
 public:
  YTxtOccRepresentation(CView* view, B_AttrOcc const& occ);
  explicit YTxtOccRepresentation(CView* view);

  void Draw(CDC* pDC, ZNVDrawParam* param) override = 0;
  void UpdateFromDb(long mask) override = 0;
  int StoreToDb(long mask) override = 0;
  using YPlaceableRep::GetSize;
  virtual B_AttrOcc& GetOcc() { return m_occ; }

 protected:
  B_AttrOcc m_occ;
};

class YFreeTextOccRepresentation : public YNodeRepresentation {
  DECLARE_DYNAMIC(YFreeTextOccRepresentation)
 public:
  YFreeTextOccRepresentation(CView* view, B_TextOcc const& occ);
  explicit YFreeTextOccRepresentation(CView* view);

  void UpdateFromDb(long mask) override = 0;
  int StoreToDb(long mask) override = 0;
  virtual B_TextOcc& GetOcc() { return m_occ; }

 protected:
  B_TextOcc m_occ;
};
