// An application plug-in as the shell calls it: its document types, menus,
// accelerators, toolbars, key dialogs and commands. A document type is the
// resource id of a document template; a type number the record's nTypeNumber.
#pragma once

#include <afxwin.h>
#include <ostk/containers.h>
#include <shell/DocTypeInfo.h>
#include <shell/ShellIds.h>

interface IAtriumNotify;
interface IBaseDocKey;
interface IBaseView;
class YSymbol;

interface IApplication : public IUnknown {
  // The ordering key, asked again at each later insertion: it must be stable.
  STDMETHOD_(unsigned, GetPriority)() PURE;                                                  // 3
  STDMETHOD_(void, SetControler)(IUnknown* controler) PURE;                                 // 4
  STDMETHOD_(void, SetAtriumNotify)(IAtriumNotify* notify) PURE;                            // 5
  // Fills a zero-terminated base name into a buffer of 260 characters.
  STDMETHOD_(void, GetResourceDllName)(char* name) PURE;                                    // 6
  STDMETHOD_(BOOL, CanCloseFrame)() PURE;                                                   // 7
  STDMETHOD_(int, GetDocTypeCount)() PURE;                                                  // 8
  STDMETHOD_(void, GetDocTypeInfo)(int index, DocTypeInfo* info) PURE;                     // 9
  STDMETHOD_(unsigned, GetToolBarCount)(UINT docType) PURE;                                 // 10
  // The toolbar's resource id (0 none); the button array is kept, not copied,
  // so it must stay valid for the run.
  STDMETHOD_(UINT, GetToolBarInfo)(UINT docType, unsigned index, const UINT** buttonIds, int* count) PURE;  // 11
  STDMETHOD_(void, SetToolBar)(UINT docType, unsigned index, CWnd* toolBar) PURE;          // 12
  STDMETHOD_(void, OnViewActivated)(IBaseView* view) PURE;                                  // 13
  STDMETHOD_(void, OnStartupDone)() PURE;                                                   // 14
  // Nonzero when the toolbar is a symbol toolbar whose symbols it put into the list.
  STDMETHOD_(BOOL, GetToolBarButtons)(unsigned index, ostk::list<YSymbol*>* symbols) PURE;  // 15
  STDMETHOD_(UINT, GetAcceleratorId)(UINT docType) PURE;                                    // 16
  // docType 0 is the main menu; the low 16 bits are the menu id, 0 none.
  STDMETHOD_(UINT, GetMenuId)(UINT docType, BOOL viewMenu) PURE;                            // 17
  // 1 cancelled; otherwise the key holds one reference for the caller.
  STDMETHOD_(int, NewDocKeyDialog)(IBaseDocKey** key, long typeNumber) PURE;               // 18
  STDMETHOD_(int, OpenDocKeyDialog)(IBaseDocKey** key, long typeNumber) PURE;              // 19
  STDMETHOD_(BOOL, EditName)(char* name, long typeNumber) PURE;                             // 20
  // The framework's command routing, update pass included; nonzero handled.
  STDMETHOD_(BOOL, OnCmdMsg)(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) PURE;  // 21
};
