// The base of everything the editor view keeps and draws: rectangles in
// logical units (0.1 mm, y downwards), the selection state, two drawing
// switches, the owning view and the database object shown. It is also the
// item's COM identity: ISelectObject, ISelectDbObject and
// IRepresentationSelect through the interface map, cached on first use.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>
#include <select/IRepresentationSelect.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>
#include <view/ZNVDrawParam.h>

#include <cstdint>

class B_DbObject;
class YRepList;

class YRepresentation : public CCmdTarget {
  DECLARE_DYNAMIC(YRepresentation)
 public:
  explicit YRepresentation(CView* view);
  ~YRepresentation() override = 0;

  virtual void InitInterfacePtr();
  virtual void* GetGraphElem(short& kind) = 0;
  virtual void Draw(CDC* pDC, ZNVDrawParam* param) = 0;
  virtual UINT IsClicked(CPoint const& p, int tolerance, YRepresentation* a, YRepresentation* b) = 0;
  virtual void UpdateFromDb(long mask) = 0;
  virtual int StoreToDb(long mask) = 0;
  virtual CRect const& GetBoundingRect() const { return m_rcBounding; }
  virtual CRect const& GetUpdateRect() const { return m_rcUpdate; }
  virtual CPoint const& GetPosition() const { return m_rcBounding.TopLeft(); }
  virtual int GetWidth() { return m_rcBounding.Width(); }
  virtual int GetHeight() { return m_rcBounding.Height(); }
  virtual void Move(CSize offset);
  virtual void SetBaseState(BaseState state) { m_eBaseState = state; }
  virtual void SetBlackWhite() { m_bBlackWhite = TRUE; }
  virtual void ResetBlackWhite() { m_bBlackWhite = FALSE; }
  virtual void SetHideAttribs() { m_bHideAttribs = TRUE; }
  virtual void ResetHideAttribs() { m_bHideAttribs = FALSE; }

  ISelectObject* GetSafeSelectObject();
  ISelectDbObject* GetSafeSelectDbObject();
  IRepresentationSelect* GetSafeRepresentationSelect();
  int IsBlackWhite() const { return m_bBlackWhite; }
  int IsHideAttribs() const { return m_bHideAttribs; }
  BaseState GetBaseState() const { return m_eBaseState; }
  CView* GetView() const { return m_pView; }
  B_DbObject* GetDbObject() const { return m_pDbObject; }
  // Neither 3 (filtered out) nor 4 (deleted by another view): can be hit and selected.
  bool IsSelectable() const { return m_eBaseState != bsInert && m_eBaseState != bsDeleted; }

  // Direction from centre to p in degrees, [0, 360), clockwise on the screen.
  static double CompAngle(CPoint centre, CPoint p);

  // The rectangles; each tells the view's spatial index.
  void SetBoundingRect(CRect const& rect);
  void SetUpdateRect(CRect const& rect);

  int32_t m_nPrefWidth = -1;
  int32_t m_nPrefHeight = -1;

 protected:
  // Subclasses that write the rectangles directly call this afterwards, so
  // hit tests and redraws find the item where it now is.
  void BoundsChanged();

  CRect m_rcBounding;
  CRect m_rcUpdate;
  BaseState m_eBaseState = bsNormal;
  BOOL m_bBlackWhite = FALSE;
  BOOL m_bHideAttribs = FALSE;
  CView* m_pView;
  B_DbObject* m_pDbObject = nullptr;
  ISelectObject* m_pSelectObject = nullptr;
  ISelectDbObject* m_pSelectDbObject = nullptr;
  IRepresentationSelect* m_pRepSelect = nullptr;
  BOOL m_bInterfacesCached = FALSE;

 public:
  BEGIN_INTERFACE_PART(SelectObject, ISelectObject)
    STDMETHOD_(long, GetClassID)();
  END_INTERFACE_PART(SelectObject)
  BEGIN_INTERFACE_PART(SelectDbObject, ISelectDbObject)
    STDMETHOD_(long, GetDbObject)(B_DbObject& out);
  END_INTERFACE_PART(SelectDbObject)
  BEGIN_INTERFACE_PART(RepresentationSelect, IRepresentationSelect)
    STDMETHOD_(long, SetBaseState)(BaseState state);
    STDMETHOD_(BaseState, GetBaseState)();
    STDMETHOD_(YRepresentation*, GetRepresentation)();
    STDMETHOD_(void*, GetGraphElem)(short& kind);
  END_INTERFACE_PART(RepresentationSelect)
  DECLARE_INTERFACE_MAP()

 private:
  friend class YRepList;
  friend class YRepIndex;
  YRepList* m_pRepList = nullptr;  // the view's list that indexes this item, if any
  void* m_pIndexCell = nullptr;    // the cell of that list's index that holds it
  int64_t m_nZKey = 0;             // drawing order within that list
  bool m_bIndexPending = false;    // its index entry is brought up to date at the list's next query
};
