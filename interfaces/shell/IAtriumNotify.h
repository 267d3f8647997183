// The shell interface handed to plug-ins, documents and views. Operations that
// hand out a component or a window add no reference to it.
#pragma once

#include <afxwin.h>
#include <ostk/containers.h>
#include <shell/ShellIds.h>

interface IBaseDoc;
interface IBaseDocKey;
interface IBaseView;
interface IDocManager;
class CComboBox;

// What GetViewMenu fills: the view menu and the resource id of the view's template.
struct ViewMenuInfo {
  HMENU menu;
  UINT resourceId;
};

interface IAtriumNotify : public IUnknown {
  STDMETHOD_(long, OpenDocument)(long docType, IBaseDocKey* key, BOOL open, BOOL makeVisible, IBaseDoc** doc,
                                 IBaseView** view, BOOL* created) PURE;                        // 3
  STDMETHOD_(IBaseDoc*, OpenBaseDoc)(long docType, IBaseDocKey* key, BOOL open, BOOL makeVisible) PURE;  // 4
  STDMETHOD_(BOOL, OpenNewView)(long docType, BOOL makeVisible) PURE;                           // 5
  STDMETHOD_(IBaseDoc*, GetActiveBaseDoc)() PURE;                                               // 6
  STDMETHOD_(IDocManager*, GetDocManager)() PURE;                                               // 7
  STDMETHOD_(long, GetRegistryRoot)(BSTR* root) PURE;                                           // 8
  STDMETHOD_(HKEY, GetSectionKey)(const char16_t* section) PURE;                               // 9
  STDMETHOD_(IBaseView*, GetActiveBaseView)() PURE;                                             // 10
  STDMETHOD_(CComboBox*, AddToolBarCombo)(CWnd* toolBar, int position, UINT id, int width, int listHeight) PURE;  // 11
  STDMETHOD_(BOOL, ShowPropertySheet)(CString title, long sheetKind, long context) PURE;       // 12
  STDMETHOD_(void, GetViewsOfDocType)(long docType, ostk::list<IBaseView*>* views) PURE;       // 13
  STDMETHOD_(void, PumpIdle)() PURE;                                                            // 14
  STDMETHOD_(void, HideToolBars)(BOOL hide) PURE;                                               // 15
  // 0 found, 1 no template uses the object's class (the record is left alone).
  STDMETHOD_(long, GetViewMenu)(CObject* view, ViewMenuInfo* info) PURE;                       // 16
  STDMETHOD_(IUnknown*, GetControler)() PURE;                                                   // 17
};
