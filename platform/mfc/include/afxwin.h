// The framework with command targets (message maps, interface maps, reference
// counts), command UI, module state and the application classes. Window
// classes join this header later.
#pragma once

#include "afx.h"
#include "afxcoll.h"
#include "afxgdi.h"

#include <oaidl.h>
#include <unknwn.h>

#include <cstddef>
#include <cstring>

#ifndef WM_COMMAND
#define WM_COMMAND 0x0111
#endif
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define AFX_IDS_APP_TITLE 0xE000

class CCmdTarget;
class CCmdUI;
class CWinThread;
class CWinApp;
class CWnd;
class CMenu;
class COleObjectFactory;
class CDynLinkLibrary;
class CDocManager;
class CDocTemplate;
class CPrintDialog;
class CDocument;
struct AFX_MODULE_STATE;

// --- message maps ---------------------------------------------------------------

typedef void (CCmdTarget::*AFX_PMSG)(void);

// Handler signatures; window-message signatures join these later.
enum AfxSig : UINT_PTR {
  AfxSig_end = 0,
  AfxSigCmd_v = 1,      // void ()
  AfxSigCmd_RANGE = 2,  // void (UINT)
  AfxSigCmd_EX = 3,     // BOOL (UINT)
  AfxSigCmdUI = 4,      // void (CCmdUI*)
  AfxSig_vv = AfxSigCmd_v,
  AfxSig_Window = 100,  // first value of the window-message signatures
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  UINT_PTR nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Reports the handler OnCmdMsg would call, without calling it.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AFX_PMSG pmf;
};

#define DECLARE_MESSAGE_MAP()                              \
 protected:                                                \
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();     \
  virtual const AFX_MSGMAP* GetMessageMap() const;         \
                                                           \
 public:

// Handlers are named without their class: ON_COMMAND(ID_X, OnX). The entries
// live inside GetThisMessageMap, where ThisClass names the class.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }  \
  const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                           \
    typedef theClass ThisClass;                                                      \
    typedef baseClass TheBaseClass;                                                  \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                            \
  {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}                                              \
  }                                                                                  \
  ;                                                                                  \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                \
  }

// Type-checked handler pointers of the map entries.
namespace kest::afx {
template <class T>
inline AFX_PMSG ToPmsg(T pfn) {
  static_assert(sizeof(T) == sizeof(AFX_PMSG));
  AFX_PMSG out;
  memcpy(&out, &pfn, sizeof out);
  return out;
}
template <class T>
inline T FromPmsg(AFX_PMSG pfn) {
  static_assert(sizeof(T) == sizeof(AFX_PMSG));
  T out;
  memcpy(&out, &pfn, sizeof out);
  return out;
}
}  // namespace kest::afx
#define KEST_AFX_PMSG(T, fn) (::kest::afx::ToPmsg<T>(static_cast<T>(&ThisClass::fn)))

#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSigCmd_v, KEST_AFX_PMSG(void (CCmdTarget::*)(), memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                             \
  {WM_COMMAND, CN_COMMAND, (UINT)(WORD)(id), (UINT)(WORD)(idLast), AfxSigCmd_RANGE, \
   KEST_AFX_PMSG(void (CCmdTarget::*)(UINT), memberFxn)},
#define ON_COMMAND_EX(id, memberFxn)                                                    \
  {WM_COMMAND, CN_COMMAND, (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSigCmd_EX, \
   KEST_AFX_PMSG(BOOL (CCmdTarget::*)(UINT), memberFxn)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                          \
  {WM_COMMAND, CN_COMMAND, (UINT)(WORD)(id), (UINT)(WORD)(idLast), AfxSigCmd_EX, \
   KEST_AFX_PMSG(BOOL (CCmdTarget::*)(UINT), memberFxn)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                  \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSigCmdUI, \
   KEST_AFX_PMSG(void (CCmdTarget::*)(CCmdUI*), memberFxn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                        \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(WORD)(id), (UINT)(WORD)(idLast), AfxSigCmdUI, \
   KEST_AFX_PMSG(void (CCmdTarget::*)(CCmdUI*), memberFxn)},

// --- interface maps --------------------------------------------------------------

struct AFX_INTERFACEMAP_ENTRY {
  const void* piid;  // NULL ends the map
  size_t nOffset;    // of the nested interface part in the object
};

struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP* pBaseMap;
  const AFX_INTERFACEMAP_ENTRY* pEntry;
};

#define DECLARE_INTERFACE_MAP()                           \
 private:                                                 \
  static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[]; \
                                                          \
 protected:                                               \
  static const AFX_INTERFACEMAP interfaceMap;             \
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const; \
                                                          \
 public:

// The parts' offsets are offsetof of a class that is not standard-layout,
// which both compilers support.
#define KEST_OFFSETOF_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define KEST_OFFSETOF_END _Pragma("GCC diagnostic pop")

#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                              \
  KEST_OFFSETOF_BEGIN                                                                                       \
  const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return &theClass::interfaceMap; }             \
  const AFX_INTERFACEMAP theClass::interfaceMap = {&theBase::interfaceMap, &theClass::_interfaceEntries[0]}; \
  const AFX_INTERFACEMAP_ENTRY theClass::_interfaceEntries[] = {
#define INTERFACE_PART(theClass, iid, localClass) {&iid, offsetof(theClass, m_x##localClass)},
#define END_INTERFACE_MAP() \
  { NULL, (size_t)-1 }      \
  }                         \
  ;                         \
  KEST_OFFSETOF_END

// The nested X<Name> class of one interface; its IUnknown methods delegate to
// the object (METHOD_PROLOGUE), so every part shares one identity and count.
#define BEGIN_INTERFACE_PART(localClass, baseClass)              \
  class X##localClass : public baseClass {                       \
   public:                                                       \
    STDMETHOD_(ULONG, AddRef)();                                 \
    STDMETHOD_(ULONG, Release)();                                \
    STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj);
#define END_INTERFACE_PART(localClass) \
  }                                    \
  m_x##localClass;                     \
  friend class X##localClass;
#define INIT_INTERFACE_PART(theClass, localClass) ((void)0)

#define METHOD_PROLOGUE(theClass, localClass)                                                    \
  KEST_OFFSETOF_BEGIN                                                                            \
  theClass* pThis = reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) -                  \
                                                offsetof(theClass, m_x##localClass));            \
  KEST_OFFSETOF_END                                                                              \
  AFX_MANAGE_STATE(pThis->m_pModuleState);                                                       \
  (void)pThis;
#define METHOD_PROLOGUE_EX(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)
#define METHOD_PROLOGUE_EX_(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)

// --- dispatch and event sink maps (the macros are in afxdisp.h) -------------------

struct AFX_DISPMAP_ENTRY;
struct AFX_EVENTSINKMAP_ENTRY;

// Calls one handler: args are the caller's arguments in declaration order,
// each already coerced to the entry's parameter type; result (may be NULL)
// receives the return value as the entry's result type.
typedef void (*AFX_DISPTHUNK)(CCmdTarget* pTarget, VARIANT* args, VARTYPE vtResult, VARIANT* result);

struct AFX_DISPMAP {
  const AFX_DISPMAP* (PASCAL* pfnGetBaseMap)();
  const AFX_DISPMAP_ENTRY* lpEntries;
};

struct AFX_EVENTSINKMAP {
  const AFX_EVENTSINKMAP* (PASCAL* pfnGetBaseMap)();
  const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

// --- module state ------------------------------------------------------------------

// The state of one module: its instance and resource handles, its application
// object, its class factories and its lock count.
struct AFX_MODULE_STATE {
  // Constant-initialised, so a module's state exists before any of its
  // static objects is constructed.
  constexpr explicit AFX_MODULE_STATE(BOOL bDLL = FALSE)
      : m_pCurrentWinApp(NULL), m_hCurrentInstanceHandle(NULL), m_hCurrentResourceHandle(NULL),
        m_lpszCurrentAppName(NULL), m_bDLL(bDLL), m_bSystem(FALSE), m_pFactoryFirst(NULL), m_nObjectCount(0),
        m_pModuleBase(NULL) {}
  ~AFX_MODULE_STATE() = default;
  AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
  void operator=(const AFX_MODULE_STATE&) = delete;

  CWinApp* m_pCurrentWinApp;
  HINSTANCE m_hCurrentInstanceHandle;
  HINSTANCE m_hCurrentResourceHandle;
  LPCTSTR m_lpszCurrentAppName;
  BOOL m_bDLL;
  BOOL m_bSystem;
  COleObjectFactory* m_pFactoryFirst;  // chained by m_pNextFactory
  long m_nObjectCount;                 // AfxOleLockApp and LockServer locks
  const void* m_pModuleBase;           // the module this state belongs to
};

// Switches the current module for a scope and restores it on exit.
struct AFX_MAINTAIN_STATE2 {
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  void operator=(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MODULE_STATE* m_pPrevModuleState;
};
typedef AFX_MAINTAIN_STATE2 AFX_MAINTAIN_STATE;
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p);

AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
// The program's state (the default when nothing switched).
AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState();
// Each plug-in and COM server links the mfcmodule object library, which gives
// it a state of its own; a module without it (the program) gets the program's.
extern AFX_MODULE_STATE kest_afxModuleState __attribute__((weak, visibility("hidden")));
__attribute__((visibility("hidden"))) inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  AFX_MODULE_STATE* own = &kest_afxModuleState;
  return own ? own : AfxGetAppModuleState();
}
namespace kest::afx {
// The state a module's static objects belong to (found by their address).
AFX_MODULE_STATE* ModuleStateOf(const void* anyAddressInModule);
void RegisterModuleState(AFX_MODULE_STATE* pState);
void UnregisterModuleState(AFX_MODULE_STATE* pState);
}  // namespace kest::afx

CWinApp* AFXAPI AfxGetApp();
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
LPCTSTR AFXAPI AfxGetAppName();
// The first module holding the resource: the current module's resources, then
// the extension-module chain.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
HINSTANCE AFXAPI AfxFindStringResourceHandle(UINT nID);
HINSTANCE AFXAPI AfxLoadLibrary(LPCTSTR lpszModuleName);
BOOL AFXAPI AfxFreeLibrary(HINSTANCE hInstLibrary);
void AFXAPI AfxLockTempMaps();
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);
void AFXAPI AfxOleLockApp();
void AFXAPI AfxOleUnlockApp();
BOOL AFXAPI AfxOleCanExitApp();

// --- CCmdTarget ------------------------------------------------------------------

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  ~CCmdTarget() override;

  // Command dispatch: nCode CN_COMMAND or CN_UPDATE_COMMAND_UI (pExtra the
  // CCmdUI). With pHandlerInfo it only reports whether a handler exists.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // One reference count for the object and all its interface parts; it starts
  // at 1 and OnFinalRelease runs when it reaches 0.
  DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);
  DWORD InternalAddRef();
  DWORD InternalRelease();
  DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj);
  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  LPUNKNOWN GetControllingUnknown();
  // The part for iid without adding a reference; IUnknown is the first entry.
  LPUNKNOWN GetInterface(const void* iid);
  virtual LPUNKNOWN GetInterfaceHook(const void* iid);
  virtual void OnFinalRelease();
  virtual BOOL OnCreateAggregates() { return TRUE; }

  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // Automation: the object answers IDispatch from its dispatch map once enabled.
  void EnableAutomation();
  BOOL IsAutomationEnabled() const { return m_bAutomation; }
  // NULL unless automation is enabled.
  LPDISPATCH GetIDispatch(BOOL bAddRef);
  // The object behind an IDispatch this framework handed out, else NULL.
  static CCmdTarget* PASCAL FromIDispatch(LPDISPATCH lpDispatch);
  // Map entries for properties that cannot be read or written: they throw
  // COleDispatchException with CTL_E_GETNOTSUPPORTED / CTL_E_SETNOTSUPPORTED.
  void GetNotSupported();
  void SetNotSupported();
  // FALSE while a dispatch call runs whose caller discards the result.
  BOOL IsResultExpected() const { return m_bResultExpected; }
  virtual const AFX_DISPMAP* GetDispatchMap() const;
  static const AFX_DISPMAP* PASCAL GetThisDispatchMap();
  virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;
  static const AFX_EVENTSINKMAP* PASCAL GetThisEventSinkMap();

  // The object's IDispatch; its IUnknown methods share the object's count.
  class XDispatch : public IDispatch {
   public:
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  } m_xDispatch;
  friend class XDispatch;
  BOOL m_bAutomation;
  BOOL m_bResultExpected;

  long m_dwRef;
  LPUNKNOWN m_pOuterUnknown;
  AFX_MODULE_STATE* m_pModuleState;

 protected:
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const AFX_INTERFACEMAP interfaceMap;
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

 private:
  static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];
};

// The state of one user-interface item during an update pass. The state a
// handler sets last is the one that counts.
class CCmdUI {
 public:
  CCmdUI();
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 off, 1 on, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks pTarget's handlers; with bDisableIfNoHndler an item nobody handles is disabled.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID;
  UINT m_nIndex;
  CMenu* m_pMenu;
  CMenu* m_pSubMenu;
  CMenu* m_pParentMenu;
  CWnd* m_pOther;
  BOOL m_bEnableChanged;
  BOOL m_bContinueRouting;
  UINT m_nIndexMax;

  // What the handlers set (the item's resulting state).
  BOOL m_bEnabled;
  int m_nCheck;
  BOOL m_bRadio;
  CString m_strText;
  BOOL m_bTextChanged;
};

// --- threads and the application ----------------------------------------------------

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  ~CWinThread() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop: idle processing (OnIdle(0), OnIdle(1), ... while it
  // answers TRUE) whenever the queue is empty, then PumpMessage; ends with
  // ExitInstance when WM_QUIT arrives.
  virtual int Run();
  // Offers the message to the windows from its target up to the main window,
  // then the main window itself. Every modal loop of the platform calls it too.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Takes one message: PreTranslateMessage, then translate and dispatch.
  // FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // Count 0 updates the main window's bars and menus; count 1 frees the
  // temporary objects. TRUE asks for more idle time.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // The window system's modal loops (dialogs, menus, boxes) call this; code is MSGF_*.
  virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
  CWnd* GetMainWnd();

  MSG m_msgCur;

  CWnd* m_pMainWnd;
  CWnd* m_pActiveWnd;
  BOOL m_bAutoDelete;
  HANDLE m_hThread;
  DWORD m_nThreadID;
  int m_nMsgFilterCode;  // MSGF_* of the window system's modal loop running, else -1
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCTSTR lpszAppName = NULL);
  ~CWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  int Run() override;
  virtual BOOL InitApplication();

  // Profile settings go to HKEY_CURRENT_USER\Software\<key>\<profile>\<section>.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCTSTR lpszSection);
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  // *ppData is new[] memory the caller deletes with delete[].
  BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes);
  BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
  void LoadStdProfileSettings(UINT nMaxMRU = 4) { (void)nMaxMRU; }
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnIdle(LONG lCount) override;
  // Opens help file m_pszHelpFilePath through WinHelp (the help hook when set).
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  // The box of AfxMessageBox: owned by the main window, the application's name as caption.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
  HCURSOR LoadCursor(UINT nIDResource) const;
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
  HICON LoadIcon(LPCTSTR lpszResourceName) const;
  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
  virtual void DoWaitCursor(int nCode);  // 1 begin, -1 end, 0 restore
  int m_nWaitCursorCount;
  HCURSOR m_hcurWaitCursorRestore;
  BOOL Enable3dControls() { return TRUE; }

  // Documents: the manager is made by the first AddDocTemplate and deleted
  // with the application, its templates with it.
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  int GetOpenDocumentCount();
  // The printer the user chose with Print Setup, kept for every later print
  // and preview (null blocks: the default printer). An application maps
  // ID_FILE_PRINT_SETUP to OnFilePrintSetup.
  void OnFilePrintSetup();
  virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);
  BOOL GetPrinterDeviceDefaults(struct tagPDA* pPrintDlg);
  // The application takes the blocks over; bFreeOld frees the ones it held.
  void SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld = TRUE);
  HGLOBAL m_hDevMode;
  HGLOBAL m_hDevNames;
  // Command handlers an application maps to ID_FILE_NEW and ID_FILE_OPEN.
  void OnFileNew();
  // The file dialog of the first template's filter, then OpenDocumentFile.
  void OnFileOpen();
  CDocManager* m_pDocManager;

  BOOL Enable3dControlsStatic() { return TRUE; }

  // Heap strings (malloc); the application may free and replace them.
  LPCTSTR m_pszAppName;
  LPCTSTR m_pszRegistryKey;
  LPCTSTR m_pszProfileName;
  LPCTSTR m_pszHelpFilePath;
  LPCTSTR m_pszExeName;
  HINSTANCE m_hInstance;
  HINSTANCE m_hPrevInstance;
  LPTSTR m_lpCmdLine;
  int m_nCmdShow;
};

// Sets up the program's application object (instance handle and names).
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// --- windows, dialogs and controls ---------------------------------------------------------

#include "afxwnd.h"
#include "afxdlg.h"
#include "afxframe.h"
#include "afxdocview.h"
#include "afxprint.h"
#include "afxsheet.h"

// A wait cursor for the lifetime of the object (nestable).
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  void operator=(const CWaitCursor&) = delete;
  void Restore();
};

// A window class with these traits, registered once; the name stays valid.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0, HICON hIcon = 0);
// The procedure of every framework window: routes into CWnd::WindowProc.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
WNDPROC AFXAPI AfxGetAfxWndProc();
void AFXAPI AfxPostQuitMessage(int nExitCode);
// Registers the standard classes (AFX_WND, AFX_WNDFRAMEORVIEW, ...) once.
BOOL AFXAPI AfxEndDeferRegisterClass(LONG fToRegister);
#define AFX_WND_REG 0x00001
#define AFX_WNDCONTROLBAR_REG 0x00002
#define AFX_WNDMDIFRAME_REG 0x00004
#define AFX_WNDFRAMEORVIEW_REG 0x00008
#define AFX_WNDOLECONTROL_REG 0x00020
#define AfxDeferRegisterClass(fClass) AfxEndDeferRegisterClass(fClass)

namespace kest {
// Answers WinHelp calls of the framework (CWinApp::WinHelp, CWnd::WinHelp)
// instead of the window system's WinHelp: (window, file, command, data) ->
// result. NULL restores the window system's call.
using WinHelpHook = BOOL (*)(HWND hWnd, const char* path, UINT cmd, ULONG_PTR data, void* ctx);
void SetWinHelpHook(WinHelpHook hook, void* ctx);
}  // namespace kest

// --- archive operators for the geometry records ------------------------------------------

CArchive& AFXAPI operator<<(CArchive& ar, SIZE size);
CArchive& AFXAPI operator<<(CArchive& ar, POINT point);
CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rect);
CArchive& AFXAPI operator>>(CArchive& ar, SIZE& size);
CArchive& AFXAPI operator>>(CArchive& ar, POINT& point);
CArchive& AFXAPI operator>>(CArchive& ar, RECT& rect);
