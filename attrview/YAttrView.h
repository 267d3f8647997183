// The attribute view: the attributes of the document's items in hosted
// attribute controls, one control per item kind and type number, each in a
// tab. It keeps which tab shows which key, turns the controls' events into
// notifications for the controller and keeps its frame's placement.
#pragma once

#include <afxwin.h>

#include <hostviews/IAttrView.h>
#include <modelview/IViewSelection.h>
#include <hostviews/HostViewPlugin.h>
#include <view/IBaseView.h>

#include <set>

#include "YAttrCtrlCont.h"
#include "YItemKey.h"
#include "YTabView.h"
#include "YViewMixin.h"

// Joins a tabbed view and three COM interfaces in one object, so that the window on screen is also
// what other components call. Calls arrive at nested interface parts, which forward to the public
// methods or to the active tab's control. The key set is the shared state: each key names a kind
// and type number and points to the container hosting the control for that pair. Selection queries
// start from the active key, so they have to cope with there being none.
interface IItemContainer;
interface IObj;
interface IModel;
interface ICxn;
interface ISelectObject;
class COleDataSource;

class YAttrView : public YTabView, public YViewMixin {
  DECLARE_DYNCREATE(YAttrView)

 protected:
  YAttrView();

 public:
  ~YAttrView() override;

  // Returns TRUE for success, as the other BOOL methods here do, while the interface answers 0 for
  // success. The interface parts invert the result, so a new caller must not mix up the two
  // conventions.
  BOOL AddItem(IItem* item, int flag, int activate);
  BOOL RemoveItem(IItem* item);
  BOOL UpdateItem(IItem* item);
  // The attribute may be null: the interface slot names only an item and passes null for it.
  BOOL ShowItem(IItem* item, IAttribute* attribute);
  BOOL UpdateAttribute(IItem* item, IAttribute* attribute);
  BOOL FindAttrCtrl(IItem* item, YItemKey& key);
  // Null while no tab has a control, for instance after the last item was removed, so callers test
  // the result before using it.
  CZNCAttr* GetActiveAttrCtrl();
  void EnableRedraw(BOOL enable);
  // The hint decides what data really points to. For 1001 and 1002, which add and remove items, it
  // is a list of pairs of an item and a number.
  void Update(unsigned hint, void* data);
  CString BuildItemString(long kind, long typeNum);
  // Unlike the BOOL methods this already follows the interface's convention, 0 for success, and
  // the parts return its answer unchanged.
  long QuerySelectedItems(ostk::list<ISelectObject*>& items);
  long QuerySelectedAttrDef(ostk::list<ISelectObject*>& items);
  BOOL QuerySelectedTabItems(ostk::list<IItem*>& items);
  BOOL OnAttrCtrlRButtonClk(CWnd* container, int flag, long number, IUnknown* item, long fourth, CPoint point);
  void OnAttrCtrlEvent(CWnd* container, long code, long value, IUnknown* item, void* inOut, void* result);
  void OnAttrCtrlDnD(CWnd* container, long code, IUnknown* item, COleDataSource* source, long* first, long* second,
                     BSTR* text, void* result);
  void SetWindowPosition();
  void StoreWindowPosition();
  // Overriding only the pane overload would hide the base's index overload. SwitchTab(0) would
  // then compile as a switch to a null pane, and SwitchTab(1) would not compile at all.
  void SwitchTab(int index) override { YTabView::SwitchTab(index); }
  void SwitchTab(CWnd* pane) override;
  // Wraps at both ends: with two tabs, going forwards from tab 1 leads to tab 0, and going
  // backwards from tab 0 leads to tab 1.
  void NextTab(BOOL backwards);
  // The active tab's key, or null without an active control.
  const YItemKey* ActiveKey();

  BOOL m_bHasCtrls;
  BOOL m_bRemovingTab;
  // The order compares kind and type number only, so a key without a container is enough for a
  // lookup, and a second key for the same pair is not inserted even if its container differs.
  // Elements of a set are const: to change a key's container, erase the key and insert it again.
  std::set<YItemKey> m_keys;
  IItemContainer* m_pItemContainer;
  IUnknown* m_pMethod;
  IObj* m_pObj;
  IModel* m_pModel;
  ICxn* m_pCxn;
  // WM_SETREDRAW FALSE went to the tab bar and is still to be undone.
  BOOL m_bBeamFrozen = FALSE;

  KEST_DECLARE_BASEVIEW_PART()

  KEST_DECLARE_VIEWSELECTION_PART()

  BEGIN_INTERFACE_PART(AttrView, IAttrView)
    STDMETHOD_(long, AddItem)(IItem* item, BOOL flag);
    STDMETHOD_(long, RemoveItem)(IItem* item);
    STDMETHOD_(long, UpdateItem)(IItem* item);
    STDMETHOD_(long, ShowItem)(IItem* item);
    STDMETHOD_(long, QuerySelectedTabItems)(ostk::list<IItem*>* items);
    STDMETHOD_(long, GetLong2)();
    STDMETHOD_(long, SetLong2)(long value);
    STDMETHOD_(long, GetLong4)();
    STDMETHOD_(long, SetLong4)(long value);
    STDMETHOD_(long, Method7)();
    STDMETHOD_(long, Method8)();
    STDMETHOD_(long, Method13)(long a, long b);
    STDMETHOD_(long, Method14)(long a, long b);
    STDMETHOD_(long, GetSelectedRows)(BSTR* rows, BOOL a, BOOL b);
    STDMETHOD_(long, Method22)(BSTR* rows, BOOL a, BOOL b);
    STDMETHOD_(long, NextPane)(BOOL switchTab, BOOL backwards);
    STDMETHOD_(long, Split)();
    STDMETHOD_(SCODE, GetItem)(long row, IUnknown** item);
    STDMETHOD_(long, Method26)(long value);
    STDMETHOD_(long, GetSelectionState)(long* attrDefSelected, long* rowsSelected);
    STDMETHOD_(SCODE, GetSelectedAttrDef)(long* attrType, IUnknown** item);
    STDMETHOD_(long, Method29)();
    STDMETHOD_(CString, GetText)();
    STDMETHOD_(long, Reserved26)(long value);
    STDMETHOD_(BOOL, IsEditing)();
    STDMETHOD_(long, Reserved28)(long value);
    STDMETHOD_(OLE_COLOR, GetBackColor)();
    STDMETHOD_(long, SetBackColor)(OLE_COLOR color);
    STDMETHOD_(short, GetBorderStyle)();
    STDMETHOD_(long, SetBorderStyle)(short style);
    STDMETHOD_(long, UpdateAttribute)(IItem* item, IAttribute* attribute);
    STDMETHOD_(long, Method31)(BSTR* text, BOOL flag);
    STDMETHOD_(long, Method32)();
    STDMETHOD_(long, Method33)();
    STDMETHOD_(long, Method38)(long value);
    STDMETHOD_(long, Method37)(const char* text);
    STDMETHOD_(long, Save)();
    STDMETHOD_(long, Method39)();
    STDMETHOD_(long, Method40)();
    STDMETHOD_(long, Method41)();
    STDMETHOD_(long, Method42)();
    STDMETHOD_(long, Method43)();
    STDMETHOD_(long, Method47)();
  END_INTERFACE_PART(AttrView)

 protected:
  void OnInitialUpdate() override;
  // The view paints no content of its own, since the hosted controls are windows that paint
  // themselves.
  void OnDraw(CDC*) override {}
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override { return DoPreparePrinting(info); }
  void OnBeginPrinting(CDC*, CPrintInfo*) override {}
  void OnEndPrinting(CDC*, CPrintInfo*) override {}
  BOOL IsOnlyView();
  // Calls fn on every control in key order.
  template <class Fn>
  void ForEachControl(Fn fn) {
    // Keys without a container are skipped. The callback must not remove the key being visited, as
    // that would invalidate the iterator this loop stands on.
    for (const YItemKey& key : m_keys)
      if (key.container != nullptr) fn(key.container->m_ctrl);
  }

  afx_msg LRESULT OnTabSwitch(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMButtonDown(UINT flags, CPoint point);
  afx_msg void OnMButtonUp(UINT flags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT c, UINT r, UINT f);
  afx_msg void OnKeyUp(UINT c, UINT r, UINT f);
  afx_msg void OnChar(UINT c, UINT r, UINT f);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg void OnDestroy();
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM lParam);
  afx_msg BOOL OnWindowSplit(UINT id);
  afx_msg void OnUpdateWindowSplit(CCmdUI* cmd);
  afx_msg void OnFileSave();
  DECLARE_MESSAGE_MAP()
  DECLARE_INTERFACE_MAP()
};
