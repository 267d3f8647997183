/*
 * Shows a search form and its results, while the searching itself is left to the controller. Start
 * and Stop send it notifications; it reads the criteria through IFindView, and progress and hits
 * come back as the WM_FIND_ messages, which fill one of two lists. m_lSearchKind picks the visible
 * list, m_bRunning and m_bScopeAllowed decide which buttons work, and UpdateButtons must follow a
 * change to either flag. OnInitialUpdate attaches and prepares the controls before it asks the
 * lists for their selection interfaces, and OnDestroy gives these back while the controls still
 * have windows.
 */
#include "YFindView.h"

#include <hostviews/HostViewPlugin.h>
#include <afxres.h>
#include <afxwnd.h>
#include <commctrl.h>
#include <controls/ControlIds.h>
#include <controls/IExplorerItem.h>
#include <hostviews/HostViewNotify.h>
#include <modeldb.h>
#include <select/ISelectObject.h>

#include <YRegistry.h>

#include <list>

IMPLEMENT_DYNCREATE(YFindView, CFormView)

BEGIN_MESSAGE_MAP(YFindView, CFormView)
  ON_WM_DESTROY()
  ON_COMMAND(IDC_FIND_START, OnStart)
  ON_COMMAND(IDC_FIND_STOP, OnStop)
  ON_CBN_SELCHANGE(IDC_FIND_KIND, OnSelchangeCombo)
  ON_MESSAGE(WM_FIND_START, OnFindStart)
  ON_MESSAGE(WM_FIND_FINISH, OnFindFinish)
  ON_MESSAGE(WM_FIND_ADDRESULT, OnFindAddResult)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(YFindView, CFormView)
  ON_EVENT(YFindView, IDC_FIND_SCOPE, eventComboSelChange, OnSelChange, VTS_I4 VTS_UNKNOWN)
  ON_EVENT(YFindView, IDC_FIND_MODELS, eventPageContextMenu, OnContextMenu, VTS_I4 VTS_I4 VTS_BSTR)
  ON_EVENT(YFindView, IDC_FIND_MODELS, eventPageExplorer, OnExplorerEvent, VTS_I4 VTS_I4)
  ON_EVENT(YFindView, IDC_FIND_OBJECTS, eventPageContextMenu, OnContextMenu, VTS_I4 VTS_I4 VTS_BSTR)
  ON_EVENT(YFindView, IDC_FIND_OBJECTS, eventPageExplorer, OnExplorerEvent, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

BEGIN_INTERFACE_MAP(YFindView, CFormView)
  INTERFACE_PART(YFindView, IID_IBaseView, BaseView)
  INTERFACE_PART(YFindView, IID_IViewSelection, ViewSelection)
  INTERFACE_PART(YFindView, IID_IFindView, FindView)
END_INTERFACE_MAP()

namespace {

constexpr long kHelpFind = 134272;
// Both lists load and save their column layout under this one name.
constexpr char kLayoutName[] = "NavSearchCols";
// Every type code: the range a delete asks the active list for.
constexpr long kAllTypesLo = -2147483647L - 1;
constexpr long kAllTypesHi = 2147483647L;

}  // namespace

KEST_VIEW_PLUGIN(YFindView)

YFindView::YFindView()
    : CFormView(IDD_FINDVIEW),
      m_lSearchKind(kExplObjDef),
      m_bRunning(0),
      m_bScopeAllowed(0),
      m_pObjectSelection(nullptr),
      m_pModelSelection(nullptr) {}

YFindView::~YFindView() = default;

void YFindView::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FIND_ANIMATION, m_animation);
  DDX_Control(pDX, IDC_FIND_KIND, m_searchKindBox);
  DDX_Control(pDX, IDC_FIND_TEXT, m_searchText);
  DDX_Control(pDX, IDC_FIND_MODELS, m_modelList);
  DDX_Control(pDX, IDC_FIND_OBJECTS, m_objectList);
  DDX_Control(pDX, IDC_FIND_SCOPE, m_scopeBox);
}

// Looks for the clip beside the running program: "C:\app\host.exe" has its last separator at index
// 6, so Left(7) gives "C:\app\" and the result is "C:\app\search.avi". Without any separator the
// index is -1, Left(0) is empty and the bare file name remains.
CString YFindView::AnimationPath() {
  char path[MAX_PATH] = {};
  DWORD n = ::GetModuleFileNameA(NULL, path, sizeof path);
  CString file(path, static_cast<int>(n));
  // Returned paths are native: the separator may be either kind.
  int cut = std::max(file.ReverseFind('\\'), file.ReverseFind('/'));
  return file.Left(cut + 1) + "search.avi";
}

void YFindView::OnInitialUpdate() {
  if (m_pBaseView == nullptr) m_pBaseView = static_cast<IBaseView*>(GetInterface(&IID_IBaseView));
  // GetInterface hands out the pointer without counting it, so the reference is taken here.
  if (m_pBaseView != nullptr) m_pBaseView->AddRef();
  Init(GetDocument(), "ZNVFnd");
  ResizeView();
  CString caption;
  caption.LoadString(IDS_FIND_CAPTION);
  if (CFrameWnd* frame = GetParentFrame()) {
    // Without FWS_ADDTOTITLE, MFC no longer builds the frame's title from the document's, so the
    // caption set next stays. Removing WS_SYSMENU takes the close box away; the form's own button
    // closes the frame when no search runs.
    frame->ModifyStyle(WS_SYSMENU | FWS_ADDTOTITLE, 0);
    frame->SetWindowText(caption);
  }
  // The base class runs DoDataExchange, which ties the control members to their windows.
  // Everything below that uses m_searchKindBox, the lists or the scope box depends on this having
  // happened.
  CFormView::OnInitialUpdate();

  CString text;
  text.LoadString(IDS_FIND_OBJDEFS);
  // The kind is stored with the entry, so OnSelchangeCombo reads it from there and need not know
  // the order of the entries or their translated text.
  m_searchKindBox.SetItemData(m_searchKindBox.AddString(text), kExplObjDef);
  text.LoadString(IDS_FIND_MODELS);
  m_searchKindBox.SetItemData(m_searchKindBox.AddString(text), kExplModel);
  m_searchKindBox.SetCurSel(0);
  m_lSearchKind = kExplObjDef;

  CString clip = AnimationPath();
  m_animation.SendMessage(ACM_OPEN, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(clip)));

  m_scopeBox.Init(m_pBaseDoc, m_pViewInteraction);
  for (long kind : {long{kExplWorkspace}, long{kExplServer}, long{kExplDatabase}}) m_scopeBox.AddKind(kind);
  SetScopeFont();

  // Each list gets its document and controller before it is told to load a layout. The layout name
  // goes through an untyped pointer, hence the cast.
  for (YResultList* list : {static_cast<YResultList*>(&m_modelList), static_cast<YResultList*>(&m_objectList)}) {
    list->Init(m_pBaseDoc, m_pViewInteraction);
    list->Refresh(kListLoadLayout, const_cast<char*>(kLayoutName));
    list->SetSortable(TRUE);
  }
  m_modelList.ShowWindow(SW_HIDE);
  m_objectList.ShowWindow(SW_SHOW);
  m_searchText.SetFocus();
  QuerySelectionInterfaces();
  m_bRunning = 0;
  UpdateButtons();
}

// Strips the frame of its sizing and scrolling styles and gives it the size the dialog template
// asks for. If the template cannot be found or loaded, the styles are changed but the size stays.
void YFindView::ResizeView() {
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr) return;
  frame->ModifyStyle(WS_VSCROLL | WS_HSCROLL | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0);
  frame->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  HINSTANCE inst = AfxFindResourceHandle(MAKEINTRESOURCE(IDD_FINDVIEW), RT_DIALOG);
  HRSRC found = ::FindResourceA(inst, MAKEINTRESOURCE(IDD_FINDVIEW), RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? ::LoadResource(inst, found) : nullptr;
  const void* block = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (block == nullptr) return;
  // DLGTEMPLATE or DLGTEMPLATEEX: cx and cy sit at the same place after the header.
  const auto* words = static_cast<const WORD*>(block);
  // An extended template starts with version 1 and the signature 0xFFFF. Its header puts 22 bytes
  // before cx; the plain one has 14, made of two 4-byte styles, the item count, x and y.
  bool extended = words[0] == 1 && words[1] == 0xFFFF;
  const BYTE* base = static_cast<const BYTE*>(block) + (extended ? 22 : 14);
  short cx = 0, cy = 0;
  memcpy(&cx, base, sizeof cx);
  memcpy(&cy, base + 2, sizeof cy);
  LONG units = ::GetDialogBaseUnits();
  // Dialog units are a quarter of the base width and an eighth of the base height. With base units
  // of 8 by 16, a template of 200 by 100 becomes 400 by 200 pixels.
  int width = cx * LOWORD(units) / 4;
  int height = cy * HIWORD(units) / 8;
  frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  ResizeParentToFit(TRUE);
}

// Gives the scope box the dialog font from the registry settings. The control's own font object is
// changed in place and then set again; a control that hands out no font is left as it is.
void YFindView::SetScopeFont() {
  CString app;
  YRegistry::GetAppName(app);
  CString name = YRegistry::GetProfileString(app, "International", "DialogFontName", "MS Sans Serif");
  int size = static_cast<int>(YRegistry::GetProfileInt(app, "International", "DialogFontSize", 8));
  DWORD charset = YRegistry::GetProfileDWord(app, "International", "CharSet", 0);
  LPDISPATCH raw = m_scopeBox.GetFont();
  if (raw == nullptr) return;
  // TRUE makes the driver release the font when the function ends, so raw stays valid until
  // SetFont has been called.
  COleDispatchDriver font(raw, TRUE);
  CClientDC dc(this);
  int dpi = dc.GetDeviceCaps(LOGPIXELSY);
  CY points = {};
  // CY counts ten-thousandths, so pixels become points as size * 72 * 10000 / dpi: 8 at 96 dpi
  // gives 60000, which is 6 points. The product is formed in 64 bits because a large size from the
  // registry could overflow 32, and a dpi of 0 must not be divided by.
  points.Lo = dpi > 0 ? static_cast<ULONG>(static_cast<LONGLONG>(size) * 720000 / dpi) : 0;
  font.SetProperty(0, VT_BSTR, static_cast<LPCTSTR>(name));
  font.SetProperty(2, VT_CY, points);
  // The numbers are the standard font dispatch ids: 3 to 6 are bold, italic, underline and
  // strikethrough, then 7 is the weight, with 400 for normal, and 8 the character set.
  for (DISPID flag : {3, 4, 5, 6}) font.SetProperty(flag, VT_BOOL, FALSE);
  font.SetProperty(7, VT_I2, static_cast<short>(400));
  font.SetProperty(8, VT_I2, static_cast<short>(charset));
  m_scopeBox.SetFont(raw);
}

// Fetches each list's selection interface once and keeps it, with one reference, until
// ReleaseSelectionInterfaces. A list that offers none leaves its pointer null, which the callers
// treat as no selection.
void YFindView::QuerySelectionInterfaces() {
  auto query = [](YResultList& list, IViewSelection** out) {
    IUnknown* object = nullptr;
    if (!list.GetSelection(1, &object) || object == nullptr) return;
    if (FAILED(object->QueryInterface(IID_IViewSelection, reinterpret_cast<void**>(out)))) *out = nullptr;
    object->Release();
  };
  query(m_modelList, &m_pModelSelection);
  query(m_objectList, &m_pObjectSelection);
}

void YFindView::ReleaseSelectionInterfaces() {
  for (IViewSelection** s : {&m_pModelSelection, &m_pObjectSelection}) {
    if (*s != nullptr) (*s)->Release();
    *s = nullptr;
  }
}

// Brings the buttons in line with the two flags. The stop button stays enabled and changes its
// label instead, matching OnStop: it stops a running search and otherwise closes the frame. Start
// needs both an idle view and a database as scope, so with a server chosen it is disabled even
// when nothing runs.
void YFindView::UpdateButtons() {
  CString stop;
  stop.LoadString(m_bRunning ? IDS_FIND_STOP : IDS_FIND_CLOSE);
  SetDlgItemText(IDC_FIND_STOP, stop);
  BOOL idle = !m_bRunning;
  for (UINT id : {IDC_FIND_SCOPECHECK, IDC_FIND_OPTION1, IDC_FIND_OPTION2, IDC_FIND_TEXT, IDC_FIND_KIND})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(idle);
  if (CWnd* start = GetDlgItem(IDC_FIND_START)) start->EnableWindow(idle && m_bScopeAllowed);
}

// The notification lives on the stack, so the receiver can use it only during the call. Without a
// controller nothing is sent and the caller goes on as usual.
void YFindView::SendFindNotify(int code) {
  if (m_pViewInteraction == nullptr) return;
  YFindNotify notify(code);
  m_pViewInteraction->NotifyIA(m_pBaseView, &notify);
}

// DM_SETDEFID changes what the Enter key presses; the style bits change which button is drawn as
// the default. Both are needed for the two to agree.
void YFindView::SetDefaultButton(UINT from, UINT to) {
  SendMessage(DM_SETDEFID, to, 0);
  if (CWnd* w = GetDlgItem(from)) w->ModifyStyle(BS_DEFPUSHBUTTON, 0);
  if (CWnd* w = GetDlgItem(to)) w->ModifyStyle(0, BS_DEFPUSHBUTTON);
}

void YFindView::BackToIdle() {
  m_bRunning = 0;
  m_animation.SendMessage(ACM_STOP, 0, 0);
  // Plays only frame 0, once, so the stopped clip rests on its first picture and not wherever it
  // was halted.
  m_animation.SendMessage(ACM_PLAY, 1, MAKELPARAM(0, 0));
  SetDefaultButton(IDC_FIND_STOP, IDC_FIND_START);
  UpdateButtons();
}

void YFindView::OnStart() {
  // Set before the notification, so code that is reached from inside the controller's call already
  // sees a running search.
  m_bRunning = 1;
  SendFindNotify(kNotifyFindStart);
  // A repeat count of -1 loops the clip until it is stopped, and an end frame of 0xFFFF means its
  // last one.
  m_animation.SendMessage(ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF));
  SetDefaultButton(IDC_FIND_START, IDC_FIND_STOP);
  UpdateButtons();
}

// One button with two meanings: while idle it closes the frame, while running it tells the
// controller to stop and returns the form to idle without waiting for WM_FIND_FINISH.
void YFindView::OnStop() {
  if (!m_bRunning) {
    if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_CLOSE);
    return;
  }
  m_bRunning = 0;
  SendFindNotify(kNotifyFindStop);
  BackToIdle();
}

void YFindView::OnDestroy() {
  // A search still running would go on sending its results to a window that is gone.
  if (m_bRunning) {
    m_bRunning = 0;
    SendFindNotify(kNotifyFindStop);
  }
  // The selection interfaces belong to the lists, so they are given back before the base class
  // handles the destruction. The layouts are saved here too, while the controls can still answer;
  // the handle checks cover a view whose controls were never attached.
  ReleaseSelectionInterfaces();
  if (m_objectList.m_hWnd != nullptr) m_objectList.Refresh(kListSaveLayout, const_cast<char*>(kLayoutName));
  if (m_modelList.m_hWnd != nullptr) m_modelList.Refresh(kListSaveLayout, const_cast<char*>(kLayoutName));
  CFormView::OnDestroy();
  Done();
}

void YFindView::OnSelChange(long kind, LPUNKNOWN) {
  // Events arrive in the control's module state; strings and menus are found through ours.
  AFX_MANAGE_STATE(m_pModuleState)
  m_bScopeAllowed = kind == kExplDatabase ? 1 : 0;
  UpdateButtons();
}

// Swaps the visible list to the chosen kind. The focus is noted first and put back at the end, so
// the swap does not take the user out of the control in use. Finally the scope box is raised above
// its siblings, with its place and size unchanged.
void YFindView::OnSelchangeCombo() {
  HWND focus = ::GetFocus();
  int sel = m_searchKindBox.GetCurSel();
  if (sel >= 0) m_lSearchKind = static_cast<long>(m_searchKindBox.GetItemData(sel));
  if (m_lSearchKind == kExplModel) {
    m_modelList.ShowWindow(SW_SHOW);
    m_objectList.ShowWindow(SW_HIDE);
  } else if (m_lSearchKind == kExplObjDef) {
    m_objectList.ShowWindow(SW_SHOW);
    m_modelList.ShowWindow(SW_HIDE);
  }
  UpdateButtons();
  if (focus != nullptr) ::SetFocus(focus);
  ::SetWindowPos(m_scopeBox.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Replacing the content with an empty list clears it. The element type of that list must suit the
// control, since SetObjects takes an untyped pointer; a kind other than these two changes nothing.
void YFindView::EmptyList(long kind) {
  if (kind == kExplModel) {
    std::list<B_Model> none;
    m_modelList.SetObjects(&none, TRUE, TRUE);
    m_modelList.ShowWindow(SW_SHOW);
    m_objectList.ShowWindow(SW_HIDE);
  } else if (kind == kExplObjDef) {
    std::list<B_ObjDef> none;
    m_objectList.SetObjects(&none, TRUE, TRUE);
    m_objectList.ShowWindow(SW_SHOW);
    m_modelList.ShowWindow(SW_HIDE);
  }
}

// Clears only the list of the current kind, so the other keeps its earlier hits. Nothing is sent
// to the controller from here, unlike OnStart.
LRESULT YFindView::OnFindStart(WPARAM, LPARAM) {
  m_bRunning = 1;
  UpdateButtons();
  EmptyList(m_lSearchKind);
  return 0;
}

LRESULT YFindView::OnFindFinish(WPARAM, LPARAM) {
  BackToIdle();
  return 0;
}

// Appends one hit per message, since replace is FALSE. The pointer is read while the message is
// handled, so the sender must keep the object alive until then; the handle is copied before use. A
// hit announced as a model that does not convert to one is tried as an object definition, and if
// that fails too it is dropped.
LRESULT YFindView::OnFindAddResult(WPARAM kind, LPARAM object) {
  if (object == 0) return 0;
  B_DbObject copy = *reinterpret_cast<const B_DbObject*>(object);
  if (kind == static_cast<WPARAM>(kExplModel)) {
    B_Model model;
    if (model.transform(copy)) {
      std::list<B_Model> one{model};
      m_modelList.SetObjects(&one, FALSE, TRUE);
      return 0;
    }
  }
  if (kind == static_cast<WPARAM>(kExplModel) || kind == static_cast<WPARAM>(kExplObjDef)) {
    B_ObjDef def;
    if (def.transform(copy)) {
      std::list<B_ObjDef> one{def};
      m_objectList.SetObjects(&one, FALSE, TRUE);
    }
  }
  return 0;
}

// Goes by the search kind and not by the focus, so the edit commands reach the visible list even
// while the user is in the text field. GetActiveSelectionInterface is stricter and needs the focus
// inside a list.
YResultList* YFindView::ListOfKind() {
  if (m_lSearchKind == kExplModel) return &m_modelList;
  if (m_lSearchKind == kExplObjDef) return &m_objectList;
  return nullptr;
}

void YFindView::OnEditCopy() {
  if (YResultList* list = ListOfKind()) list->Command(kCmdCopy);
}
void YFindView::OnUpdateEditCopy(CCmdUI* cmd) {
  YResultList* list = ListOfKind();
  cmd->Enable(list != nullptr && list->CommandState(kCmdCopy) != 0);
}
void YFindView::OnEditCut() {
  if (YResultList* list = ListOfKind()) list->Command(kCmdCut);
}
void YFindView::OnUpdateEditCut(CCmdUI* cmd) {
  YResultList* list = ListOfKind();
  cmd->Enable(list != nullptr && list->CommandState(kCmdCut) != 0);
}
void YFindView::OnEditSelectAll() {
  if (YResultList* list = ListOfKind()) list->Command(kCmdSelectAll);
}

LRESULT YFindView::OnCommandHelp(WPARAM, LPARAM lParam) {
  return CommandHelp(lParam == 0 ? kHelpFind : static_cast<LONG>(lParam));
}

// The focus usually sits in a child window of the control, so the search climbs the parents until
// it meets one of the lists. The pointer returned carries no reference of its own; null means that
// neither list has the focus or that the list has no selection interface.
IViewSelection* YFindView::GetActiveSelectionInterface() {
  auto inside = [](HWND from, HWND target) {
    for (HWND w = from; w != nullptr; w = ::GetParent(w))
      if (w == target) return true;
    return false;
  };
  HWND focus = ::GetFocus();
  if (focus == nullptr) return nullptr;
  if (m_modelList.m_hWnd != nullptr && inside(focus, m_modelList.m_hWnd)) return m_pModelSelection;
  if (m_objectList.m_hWnd != nullptr && inside(focus, m_objectList.m_hWnd)) return m_pObjectSelection;
  return nullptr;
}

void YFindView::OnExplorerEvent(long code, long value) {
  AFX_MANAGE_STATE(m_pModuleState)
  if (code == kExplEvRename) {
    YExplorerRename notify(value);
    NotifyIA(&notify);
  } else if (code == kExplEvDelete) {
    // The query fills the notification with the selected items of any type, each with a reference.
    // These are released once NotifyIA returns, so a receiver that keeps an item needs its own
    // reference. If no list has the focus, or the query does not return 0, no delete is announced.
    YExplorerDelete notify;
    IViewSelection* selection = GetActiveSelectionInterface();
    if (selection != nullptr && selection->QuerySelectedObjects(kAllTypesLo, kAllTypesHi, notify.m_items) == 0) {
      NotifyIA(&notify);
      for (ISelectObject* item : notify.m_items)
        if (item != nullptr) item->Release();
    }
  }
}

void YFindView::OnContextMenu(long x, long y, LPCTSTR menuName) {
  AFX_MANAGE_STATE(m_pModuleState)
  CString name(menuName);
  ContextMenu(name, CPoint(static_cast<int>(x), static_cast<int>(y)), TRUE, nullptr);
}

void YFindView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // A deactivation that names no next view is not passed to ActivateView; the base class still
  // hears of every change.
  if (activate || activated != nullptr) ActivateView(activate);
  CFormView::OnActivateView(activate, activated, deactivated);
}

// --- interface parts -----------------------------------------------------------------------------

#define KEST_FIND_IUNKNOWN(part)                                                  \
  STDMETHODIMP_(ULONG) YFindView::X##part::AddRef() {                             \
    METHOD_PROLOGUE(YFindView, part)                                              \
    return pThis->ExternalAddRef();                                               \
  }                                                                               \
  STDMETHODIMP_(ULONG) YFindView::X##part::Release() {                            \
    METHOD_PROLOGUE(YFindView, part)                                              \
    return pThis->ExternalRelease();                                              \
  }                                                                               \
  STDMETHODIMP YFindView::X##part::QueryInterface(REFIID iid, LPVOID* ppvObj) {   \
    METHOD_PROLOGUE(YFindView, part)                                              \
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));    \
  }

// All three parts forward to the view's own count and interface map, so a reference taken through
// one keeps the whole view alive and each can be asked for the others.
KEST_FIND_IUNKNOWN(BaseView)
KEST_FIND_IUNKNOWN(ViewSelection)
KEST_FIND_IUNKNOWN(FindView)

STDMETHODIMP_(IBaseDoc*) YFindView::XBaseView::GetBaseDoc() {
  METHOD_PROLOGUE(YFindView, BaseView)
  return pThis->m_pBaseDoc;
}

// Only hint 1 has an effect, on the scope box; the results stay as the search left them.
STDMETHODIMP_(long) YFindView::XBaseView::Update(IBaseView*, long hint, void* data) {
  METHOD_PROLOGUE(YFindView, BaseView)
  if (hint == 1 && pThis->m_scopeBox.m_hWnd != nullptr) pThis->m_scopeBox.Refresh(1, data);
  return 0;
}

STDMETHODIMP_(UINT) YFindView::XBaseView::GetResourceID() {
  METHOD_PROLOGUE(YFindView, BaseView)
  return pThis->m_nResourceID;
}

STDMETHODIMP_(long) YFindView::XBaseView::Close() {
  METHOD_PROLOGUE(YFindView, BaseView)
  pThis->YViewMixin::Close();
  return 0;
}

namespace {
// The one type code selected in a list; FALSE without a list or with several codes.
BOOL SingleSelectedType(IViewSelection* selection, long* kind) {
  if (selection == nullptr) return FALSE;
  ostk::set<long> types;
  selection->QuerySelectedTypes(types);
  // With types {5} the answer is 5; an empty set or {5, 7} gives FALSE and leaves kind unwritten.
  if (types.size() != 1) return FALSE;
  *kind = *types.begin();
  return TRUE;
}
}  // namespace

// Returns 1 when the focused list has nothing selected or a mix of types; otherwise the result is
// whatever the list's own query returns.
STDMETHODIMP_(long) YFindView::XBaseView::QuerySelection(long* kind, ostk::list<ISelectObject*>* items) {
  METHOD_PROLOGUE(YFindView, BaseView)
  IViewSelection* selection = pThis->GetActiveSelectionInterface();
  if (!SingleSelectedType(selection, kind)) return 1;
  return selection->QuerySelectedObjectsOfType(*kind, *items);
}

STDMETHODIMP_(long) YFindView::XBaseView::QuerySelectionType(long* kind) {
  METHOD_PROLOGUE(YFindView, BaseView)
  return SingleSelectedType(pThis->GetActiveSelectionInterface(), kind) ? 0 : 1;
}

STDMETHODIMP_(long) YFindView::XViewSelection::QuerySelectedTypes(ostk::set<long>& types) {
  METHOD_PROLOGUE(YFindView, ViewSelection)
  IViewSelection* selection = pThis->GetActiveSelectionInterface();
  return selection != nullptr ? selection->QuerySelectedTypes(types) : 1;
}

STDMETHODIMP_(long) YFindView::XViewSelection::QuerySelectedObjects(long lo, long hi,
                                                                    ostk::list<ISelectObject*>& items) {
  METHOD_PROLOGUE(YFindView, ViewSelection)
  IViewSelection* selection = pThis->GetActiveSelectionInterface();
  return selection != nullptr ? selection->QuerySelectedObjects(lo, hi, items) : 1;
}

STDMETHODIMP_(long) YFindView::XViewSelection::QuerySelectedObjectsOfType(long type,
                                                                          ostk::list<ISelectObject*>& items) {
  METHOD_PROLOGUE(YFindView, ViewSelection)
  IViewSelection* selection = pThis->GetActiveSelectionInterface();
  return selection != nullptr ? selection->QuerySelectedObjectsOfType(type, items) : 1;
}

// The first option is inverted: a checked box gives 0, an unchecked one 1. The second passes on
// the button's raw state. The text is also kept in m_strSearchText.
STDMETHODIMP_(long) YFindView::XFindView::GetCriteria(CString& text, long* option1, long* option2) {
  METHOD_PROLOGUE(YFindView, FindView)
  pThis->m_searchText.GetWindowText(pThis->m_strSearchText);
  text = pThis->m_strSearchText;
  *option1 = pThis->IsDlgButtonChecked(IDC_FIND_OPTION1) == BST_CHECKED ? 0 : 1;
  *option2 = static_cast<long>(pThis->SendDlgItemMessage(IDC_FIND_OPTION2, BM_GETCHECK, 0, 0));
  return 0;
}

STDMETHODIMP_(long) YFindView::XFindView::GetSearchKind(long* kind) {
  METHOD_PROLOGUE(YFindView, FindView)
  *kind = pThis->m_lSearchKind;
  return 0;
}

// On success the caller owns a reference to the item, the one QueryInterface added; the box's own
// reference is released here. The option is written only when 0 is returned.
STDMETHODIMP_(long) YFindView::XFindView::GetScope(IExplorerItem** item, long* option) {
  METHOD_PROLOGUE(YFindView, FindView)
  IUnknown* current = nullptr;
  if (!pThis->m_scopeBox.GetCurrentItem(&current)) return 1;
  IExplorerItem* found = nullptr;
  if (current == nullptr || FAILED(current->QueryInterface(IID_IExplorerItem, reinterpret_cast<void**>(&found))))
    found = nullptr;
  // The box hands the item out with a reference of ours, on every path.
  if (current != nullptr) current->Release();
  *item = found;
  if (found == nullptr) return 1;
  *option = pThis->IsDlgButtonChecked(IDC_FIND_SCOPECHECK);
  return 0;
}

// Sets the path and the check box but leaves m_bScopeAllowed alone; that flag changes only when
// the box reports a selection to OnSelChange.
STDMETHODIMP_(long) YFindView::XFindView::SetScope(const CString& path, long option) {
  METHOD_PROLOGUE(YFindView, FindView)
  pThis->m_scopeBox.SetPath(path);
  pThis->CheckDlgButton(IDC_FIND_SCOPECHECK, option != 0 ? BST_CHECKED : BST_UNCHECKED);
  return 1;
}

STDMETHODIMP_(long) YFindView::XFindView::GetViewWindow(HWND* window) {
  METHOD_PROLOGUE(YFindView, FindView)
  *window = pThis->m_hWnd;
  return 0;
}
