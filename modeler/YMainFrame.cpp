/*
 * Runs the shell's main window: builds its bars, shows them by document type, keeps the layout in
 * the profile, and supplies prompts and help. Symbol toolbars are windows created at once and
 * listed in m_listToolBars; plug-in toolbars are just defined with the toolbar manager and
 * described in m_listTBInfo. m_listBarStates remembers for a document type and bar id whether the
 * bar was shown. OnCreate reads these records and OnClose writes them, after plug-ins and
 * documents have agreed to close.
 */
#include "YMainFrame.h"

#include <YRegistry.h>
#include <YSymbol.h>
#include <afxarchive.h>
#include <afxfile.h>
#include <afxstdres.h>
#include <modeldb.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>
#include <view/IBaseView.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "YAtrium.h"
#include "YSplashWnd.h"
#include "res/resource.h"

namespace {
constexpr const char* kSettings = "Settings";
constexpr const char* kWindowPos = "WindowPos";
constexpr const char* kBarSection = "General-ToolBarManager";
// Two values share one section: the visibility records and, under the next name, the dock state.
constexpr const char* kRecordsValue = "1";
constexpr const char* kDockValue = "0";
// Three DWORDs make a record: bar id, document type and visible flag. This has to match what
// Serialize writes, because LoadToolBarRecords checks the count with it.
constexpr UINT kRecordBytes = 12;
constexpr UINT kLastBarToggle = 59422;
constexpr UINT kLastSymbolCommand = 3000;

CString ProfileName() {
  CString app;
  YRegistry::GetAppName(app);
  return app;
}
}  // namespace

IMPLEMENT_DYNCREATE(YMainFrame, SECMDIFrameWnd)

BEGIN_MESSAGE_MAP(YMainFrame, SECMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_COMMAND(ID_VIEW_OUTPUT, OnViewOutput)
  ON_COMMAND(ID_METHOD_HELP, OnMethodHelp)
  ON_COMMAND(ID_CLOSE_ALL, OnCloseAll)
  ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateWindowTile)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateNotMinimised)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateNotMinimised)
  ON_UPDATE_COMMAND_UI(ID_VIEW_OUTPUT, OnUpdateViewOutput)
  ON_COMMAND(ID_CUSTOMIZE_TOOLBARS, OnCustomize)
  ON_UPDATE_COMMAND_UI(ID_CUSTOMIZE_TOOLBARS, OnUpdateCustomize)
  ON_COMMAND_EX_RANGE(ID_FIRST_BAR_TOGGLE, AFX_IDW_DOCKBAR_BOTTOM, OnBarCheck)
  ON_UPDATE_COMMAND_UI_RANGE(ID_FIRST_BAR_TOGGLE, AFX_IDW_DOCKBAR_BOTTOM, OnUpdateControlBarMenu)
  ON_COMMAND_EX_RANGE(ID_FIRST_USER_BAR_TOGGLE, ID_LAST_BAR_TOGGLE, OnBarCheck)
  ON_UPDATE_COMMAND_UI_RANGE(ID_FIRST_USER_BAR_TOGGLE, ID_LAST_BAR_TOGGLE, OnUpdateControlBarMenu)
  ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
  ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

YMainFrame::YMainFrame() {
  // Set before the window exists, because OnCreate already defines toolbars through the manager.
  m_pControlBarManager = new YToolBarManager(this);
  m_strArrangeIcons.LoadString(IDS_ARRANGE_ICONS);
  m_strTile.LoadString(IDS_TILE);
}

YMainFrame::~YMainFrame() {
  // The frame owns these descriptions. The symbol toolbars are not deleted here, as each deletes
  // itself with its window.
  for (TBInfo* info : m_listTBInfo) delete info;
}

// A result of -1 makes the framework give up the window. The toolbar records are read before the
// toolbars are defined, so they are at hand when states are first applied.
int YMainFrame::OnCreate(LPCREATESTRUCT create) {
  if (SECMDIFrameWnd::OnCreate(create) == -1) return -1;
  EnableCustomCaption(TRUE, FALSE);
  LoadToolBarRecords();
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(indicators, 4))
    return -1;
  {
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(IDR_BAR_CONTEXT_MENU), RT_MENU);
    const HMENU menu = module != NULL ? ::LoadMenuA(module, MAKEINTRESOURCE(IDR_BAR_CONTEXT_MENU)) : NULL;
    // A missing menu resource does not stop the start; m_menuBarContext then stays empty.
    if (menu != NULL) {
      m_menuBarContext.Attach(::GetSubMenu(menu, 0));
      // The popup outlives its menu bar: taken out before the bar goes.
      ::RemoveMenu(menu, 0, MF_BYPOSITION);
      ::DestroyMenu(menu);
    }
  }
  EnableDocking(CBRS_ALIGN_ANY);
  YToolBarManager* manager = GetToolBarManager();
  manager->AppendToolBarResource(IDR_GENERAL_TOOLBAR);
  m_strGeneralTitle.LoadString(IDS_GENERAL_TOOLBAR);
  // The button commands in order, with 0 (ID_SEPARATOR) as a gap between groups. The count of 22
  // passed below has to match the number of entries.
  static const UINT general[] = {57600, 57601, 57603, 0,     33235, 32871, 0,     57607, 57609, 0, 57635,
                                 57634, 57637, 0,     57643, 57644, 0,     32869, 0,     32868, 0, 10004};
  manager->DefineDefaultToolBar(kGeneralBarID, m_strGeneralTitle, 22, general, CBRS_ALIGN_ANY,
                                AFX_IDW_DOCKBAR_TOP, 0, TRUE, TRUE);
  m_outputWnd.CreateBar(this);
  YSplashWnd::ShowSplashScreen(this);
  return 0;
}

void YMainFrame::OnViewOutput() {
  // The output window may not have been created, or may be gone already.
  if (m_outputWnd.m_hWnd == NULL) return;
  ShowControlBar(&m_outputWnd, (m_outputWnd.GetStyle() & WS_VISIBLE) == 0, FALSE);
}

void YMainFrame::OnUpdateViewOutput(CCmdUI* cmdUI) {
  cmdUI->SetCheck(m_outputWnd.m_hWnd != NULL && (m_outputWnd.GetStyle() & WS_VISIBLE) != 0);
}

// Meant to run after the symbol toolbars are added, since it docks just those already in the list.
// The right side is a starting place that the saved dock state, or the default one, then
// overrides.
void YMainFrame::RestoreBars() {
  for (YToolBar* bar : m_listToolBars) DockControlBar(bar, AFX_IDW_DOCKBAR_RIGHT);
  if (!LoadDockState()) GetToolBarManager()->SetDefaultDockState();
  GetToolBarManager()->LoadState("General");
  // Copied after LoadState, which may have changed the manager's setting.
  m_bToolTips = GetToolBarManager()->m_bToolTips;
}

void YMainFrame::HideToolBars(BOOL hide) {
  GetToolBarManager()->HideCustomToolBars(hide);
  RecalcLayout(TRUE);
}

// --- dock state ------------------------------------------------------------------------

void YMainFrame::SaveDockState() {
  CMemFile file(10240);
  {
    CArchive ar(&file, CArchive::store, 4096);
    SECDockState state(GetToolBarManager());
    GetDockState(state);
    state.CleanUp();
    state.Serialize(ar);
    ar.Close();
  }
  // Measured after the archive is closed, because the archive holds back up to 4096 bytes in its
  // own buffer.
  const UINT bytes = static_cast<UINT>(file.GetLength());
  BYTE* data = file.Detach();
  YRegistry::WriteProfileBinary(ProfileName(), kBarSection, kDockValue, data, bytes);
  // Detach made the buffer this method's own; CMemFile allocates it with malloc, hence free.
  free(data);
}

BOOL YMainFrame::LoadDockState() {
  BYTE* data = nullptr;
  UINT bytes = 0;
  if (!YRegistry::GetProfileBinary(ProfileName(), kBarSection, kDockValue, &data, &bytes)) return FALSE;
  BOOL read = FALSE;
  SECDockState state(GetToolBarManager());
  // Only a clean close rewrites the value, so a damaged one would fail every
  // later start: it is dropped and the default layout is used.
  try {
    // The file works on data without copying or owning it, so data is freed after this block.
    CMemFile file(data, bytes);
    CArchive ar(&file, CArchive::load, 4096);
    state.Serialize(ar);
    ar.Close();
    read = TRUE;
  } catch (CException* e) {
    e->Delete();
  }
  ::operator delete(data);
  // Applied after the whole state was read, so a damaged value moves no bar.
  if (read) SetDockState(state);
  return read;
}

// --- plug-in toolbars ------------------------------------------------------------------

UINT YMainFrame::NextResourceToolBarID() {
  // The counter keeps its value between calls, so an id is not offered twice. The saved records
  // name bars by id, so they fit the next run only if the toolbars are added in the same order
  // again.
  for (;;) {
    const UINT id = AFX_IDW_TOOLBAR + static_cast<UINT>(++m_nToolBarCounter);
    // The dock bars have ids in the same range: counter values 27 to 31 would give 0xE81B to
    // 0xE81F and are stepped over.
    if (id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_FLOAT) continue;
    if (GetControlBar(id) != nullptr) continue;
    // A defined toolbar may have no window yet, so GetControlBar alone would not find its id
    // taken.
    const bool defined = std::any_of(m_listTBInfo.begin(), m_listTBInfo.end(), [id](const TBInfo* info) {
      return info->nID == id;
    });
    if (defined || id == kGeneralBarID) continue;
    return id;
  }
}

// Defines the toolbar without making a window, hence the null result. ShowDocTypeToolBars later
// looks the bar up by its id and passes over it while it has no window.
CControlBar* YMainFrame::AddResourceToolBar(UINT resID, long docType, const UINT* buttonIDs, int count) {
  const UINT id = NextResourceToolBarID();
  CString title;
  title.LoadString(resID);
  // Keeps the part before the first line break: "Edges\nEdge tools" becomes "Edges".
  if (title.Find('\n') >= 0) title = title.Left(title.Find('\n'));
  // Without its resource the toolbar is still defined; its buttons then find no images.
  GetToolBarManager()->AppendToolBarResource(resID);
  GetToolBarManager()->DefineDefaultToolBar(id, title, static_cast<UINT>(count), buttonIDs, CBRS_ALIGN_ANY,
                                            AFX_IDW_DOCKBAR_TOP, id - 1, FALSE, FALSE);
  m_listTBInfo.push_back(new TBInfo(id, title, buttonIDs, count, docType));
  return nullptr;
}

// Creates the toolbar window at once, with the resource id as its control id. The result is null
// when that id is in use or when the window or its buttons cannot be made; a bar enters the list
// after the last of these steps.
YToolBar* YMainFrame::AddSymbolToolBar(UINT resID, long docType) {
  // Two bars of one id would make the frame and the dock state bind to the wrong one.
  if (GetControlBar(resID) != nullptr) return nullptr;
  CString title;
  title.LoadString(resID);
  if (title.Find('\n') >= 0) title = title.Left(title.Find('\n'));
  auto* bar = new YToolBar(docType);
  DWORD style = WS_CHILD | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
  // Type 0 means the bar serves every document type, so it is visible from the start. The others
  // wait for ShowDocTypeToolBars.
  if (docType == 0) style |= WS_VISIBLE;
  if (!bar->Create(this, title, style, 0, resID)) {
    // Without a window nothing else would delete the object; once the window exists, DestroyWindow
    // does it.
    delete bar;
    return nullptr;
  }
  if (!bar->LoadToolBar(resID)) {
    bar->DestroyWindow();  // deletes it
    return nullptr;
  }
  bar->SetWindowText(title);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  m_listToolBars.push_back(bar);
  return bar;
}

// Refreshes the buttons without showing or hiding a bar, which is left to ShowDocTypeToolBars.
// OnClose files the final visibility records under the type set here.
void YMainFrame::SetCurrentDocType(long docType) {
  if (docType == m_nDocType) return;
  m_nDocType = docType;
  for (YToolBar* bar : m_listToolBars) bar->RefreshSymbolButtons();
}

BOOL YMainFrame::IsToolBarOfFrame(CWnd* wnd) const {
  return std::find(m_listToolBars.begin(), m_listToolBars.end(), wnd) != m_listToolBars.end();
}

// --- window placement ------------------------------------------------------------------

BOOL YMainFrame::ReadWindowPlacement(WINDOWPLACEMENT* placement) {
  const CString text = YRegistry::GetProfileString(ProfileName(), kSettings, kWindowPos, "");
  if (text.IsEmpty()) return FALSE;
  WINDOWPLACEMENT read = {};
  unsigned flags = 0;
  unsigned show = 0;
  int minX, minY, maxX, maxY, left, top, right, bottom;
  // Ten numbers are required. A shorter or damaged text leaves *placement untouched, and the
  // caller shows the window without it.
  if (std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &show, &minX, &minY, &maxX, &maxY, &left, &top,
                  &right, &bottom) != 10)
    return FALSE;
  // Windows requires the length to be set before the structure is used.
  read.length = sizeof(WINDOWPLACEMENT);
  read.flags = flags;
  read.showCmd = show;
  read.ptMinPosition = {minX, minY};
  read.ptMaxPosition = {maxX, maxY};
  read.rcNormalPosition = {left, top, right, bottom};
  *placement = read;
  return TRUE;
}

void YMainFrame::WriteWindowPlacement(const WINDOWPLACEMENT& placement) {
  CString text;
  // The order must match the sscanf in ReadWindowPlacement: flags, show command, two points, then
  // the rectangle. "0,1,-1,-1,-1,-1,100,50,900,650" is a normal window of 800 by 600.
  text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", static_cast<unsigned>(placement.flags),
              static_cast<unsigned>(placement.showCmd), static_cast<int>(placement.ptMinPosition.x),
              static_cast<int>(placement.ptMinPosition.y), static_cast<int>(placement.ptMaxPosition.x),
              static_cast<int>(placement.ptMaxPosition.y), static_cast<int>(placement.rcNormalPosition.left),
              static_cast<int>(placement.rcNormalPosition.top), static_cast<int>(placement.rcNormalPosition.right),
              static_cast<int>(placement.rcNormalPosition.bottom));
  YRegistry::WriteProfileString(ProfileName(), kSettings, kWindowPos, text);
}

// Leaves a rectangle alone while it has a size and still overlaps the screen. Otherwise it is
// moved inside: on a screen of 1024 by 768, {1200, 100, 2000, 700} keeps its 800 by 600, its left
// edge goes to 1024 - 800 = 224, and the result is {224, 100, 1024, 700}.
void YMainFrame::BringOnScreen(RECT* rect, const RECT& screen) {
  const LONG width = rect->right - rect->left;
  const LONG height = rect->bottom - rect->top;
  const bool offScreen = rect->right <= screen.left || rect->left >= screen.right || rect->bottom <= screen.top ||
                         rect->top >= screen.bottom;
  // A screen that shrank since the last run, or a rectangle from another one.
  if (!offScreen && width > 0 && height > 0) return;
  // A size that is not positive or exceeds the screen becomes three quarters of it, such as 768
  // for a width of 1024. The result therefore fits when the edges are adjusted below.
  const LONG w = width > 0 && width <= screen.right - screen.left ? width : (screen.right - screen.left) * 3 / 4;
  const LONG h = height > 0 && height <= screen.bottom - screen.top ? height : (screen.bottom - screen.top) * 3 / 4;
  LONG left = rect->left;
  LONG top = rect->top;
  if (left + w > screen.right) left = screen.right - w;
  if (left < screen.left) left = screen.left;
  if (top + h > screen.bottom) top = screen.bottom - h;
  if (top < screen.top) top = screen.top;
  *rect = {left, top, left + w, top + h};
}

void YMainFrame::RestoreWindowPlacement(int showCommand) {
  WINDOWPLACEMENT placement = {};
  if (!ReadWindowPlacement(&placement)) {
    ShowWindow(showCommand);
    return;
  }
  // A start mode other than normal, such as maximised from a shortcut, wins over the saved one.
  if (showCommand != SW_SHOWNORMAL) placement.showCmd = static_cast<UINT>(showCommand);
  // SW_SHOWMINIMIZED, saved or asked for, is replaced so that the program does not start as an
  // icon.
  if (placement.showCmd == SW_SHOWMINIMIZED) placement.showCmd = SW_SHOW;
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // GetSystemMetrics answers 0 on failure, and a screen without a size gives nothing to fit the
  // window into.
  if (screen.right > 0 && screen.bottom > 0) BringOnScreen(&placement.rcNormalPosition, screen);
  SetWindowPlacement(&placement);
  ShowWindow(static_cast<int>(placement.showCmd));
}

// --- toolbar records -------------------------------------------------------------------

void YMainFrame::Serialize(CArchive& ar) {
  // The format is a count followed by three DWORDs for each record, so two records take 4 + 2 * 12
  // = 28 bytes. A change here needs the same change in the reading half and in kRecordBytes.
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_listBarStates.size());
    for (const ToolBarState& state : m_listBarStates)
      ar << static_cast<DWORD>(state.nBarID) << static_cast<DWORD>(state.nDocType)
         << static_cast<DWORD>(state.bVisible);
    return;
  }
  DWORD count = 0;
  ar >> count;
  // Collected aside first: when the archive throws halfway, m_listBarStates has not been touched.
  std::vector<ToolBarState> read;
  for (DWORD i = 0; i < count; ++i) {
    DWORD id = 0;
    DWORD docType = 0;
    DWORD visible = 0;
    ar >> id >> docType >> visible;
    // The type goes back through the 32-bit LONG, so a negative one keeps its sign where long is
    // wider.
    read.push_back({static_cast<UINT>(id), static_cast<long>(static_cast<LONG>(docType)), static_cast<BOOL>(visible)});
  }
  // Merging through SetToolBarState keeps one record for a type and bar; of duplicates in the data
  // the last one counts.
  for (const ToolBarState& state : read) SetToolBarState(state.nDocType, state.nBarID, state.bVisible);
}

BOOL YMainFrame::LoadToolBarRecords() {
  BYTE* data = nullptr;
  UINT bytes = 0;
  if (!YRegistry::GetProfileBinary(ProfileName(), kBarSection, kRecordsValue, &data, &bytes)) return FALSE;
  BOOL loaded = FALSE;
  // The count is checked before anything is read: a damaged value must not
  // make every later start fail, since only a clean close rewrites it.
  DWORD count = 0;
  if (bytes >= 4) std::memcpy(&count, data, 4);
  // Dividing the bytes instead of multiplying the count avoids an overflow with a huge count. With
  // 28 bytes, (28 - 4) / 12 = 2 is the largest count accepted.
  if (bytes >= 4 && count <= (bytes - 4) / kRecordBytes) {
    // Kept so that a failure puts back exactly the records held before.
    const std::vector<ToolBarState> before = m_listBarStates;
    try {
      CMemFile file(data, bytes);
      CArchive ar(&file, CArchive::load, 4096);
      Serialize(ar);
      ar.Close();
      loaded = TRUE;
    } catch (CException* e) {
      e->Delete();
      m_listBarStates = before;
    }
  }
  ::operator delete(data);
  return loaded;
}

void YMainFrame::SaveToolBarRecords() {
  CMemFile file(10240);
  {
    CArchive ar(&file, CArchive::store, 4096);
    Serialize(ar);
    ar.Close();
  }
  const UINT bytes = static_cast<UINT>(file.GetLength());
  BYTE* data = file.Detach();
  YRegistry::WriteProfileBinary(ProfileName(), kBarSection, kRecordsValue, data, bytes);
  free(data);
}

// The pointer leads into a vector, so it holds just until the next record is added.
ToolBarState* YMainFrame::FindToolBarState(long docType, UINT barID) {
  for (ToolBarState& state : m_listBarStates)
    if (state.nDocType == docType && state.nBarID == barID) return &state;
  return nullptr;
}

// Updates the record in place when there is one, so a document type and bar id occur together at
// most once.
void YMainFrame::SetToolBarState(long docType, UINT barID, BOOL visible) {
  ToolBarState* state = FindToolBarState(docType, barID);
  if (state != nullptr) {
    state->bVisible = visible;
    return;
  }
  m_listBarStates.push_back({barID, docType, visible});
}

// --- toolbars per document type ------------------------------------------------------

namespace {
template <typename F>
void ForEachCustomToolBar(CFrameWnd* frame, F f) {
  // Visits the customisable toolbars and passes over other control bars, such as the status bar.
  POSITION pos = frame->m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    auto* bar = static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos));
    if (bar->IsKindOf(RUNTIME_CLASS(SECCustomToolBar))) f(bar);
  }
}

// Tests the bar's own style bit. IsWindowVisible would also call a bar hidden while the main
// window itself is not shown.
bool IsShown(const CWnd* bar) { return (bar->GetStyle() & WS_VISIBLE) != 0; }
}  // namespace

void YMainFrame::RecordToolBarStates(long docType) {
  ForEachCustomToolBar(this, [&](CControlBar* bar) {
    SetToolBarState(docType, static_cast<UINT>(bar->GetDlgCtrlID()), IsShown(bar));
  });
}

// Gives each bar the visibility recorded for the type. A bar without a record stays as it is and
// makes the result FALSE, which tells the caller that the records do not cover all bars.
BOOL YMainFrame::ApplyToolBarStates(long docType) {
  BOOL all = TRUE;
  // Hidden ones first, so the shown ones find their places free.
  for (BOOL pass : {FALSE, TRUE}) {
    ForEachCustomToolBar(this, [&](CControlBar* bar) {
      const ToolBarState* state = FindToolBarState(docType, static_cast<UINT>(bar->GetDlgCtrlID()));
      if (state == nullptr) {
        all = FALSE;
        return;
      }
      // With A recorded as hidden and B as shown, the first pass hides A and leaves B, and the
      // second shows B.
      if (state->bVisible == pass) ShowControlBar(bar, pass, FALSE);
    });
  }
  return all;
}

// Symbol toolbars go by their document type whatever was recorded. Plug-in toolbars follow their
// type just when allRecorded is FALSE, so a user's recorded choice is not overridden.
void YMainFrame::ShowDocTypeToolBars(long docType, BOOL allRecorded) {
  for (YToolBar* bar : m_listToolBars) {
    bar->RefreshSymbolButtons();
    const BOOL show = bar->GetDocType() == docType || bar->GetDocType() == 0;
    ShowControlBar(bar, show, FALSE);
  }
  RecalcLayout();
  if (allRecorded) return;
  for (BOOL pass : {FALSE, TRUE}) {
    for (const TBInfo* info : m_listTBInfo) {
      // A defined toolbar may have no window at the moment; there is nothing to show then.
      CControlBar* bar = GetControlBar(info->nID);
      if (bar == nullptr) continue;
      const BOOL show = info->nDocType == docType || info->nDocType == 0;
      if (show == pass) ShowControlBar(bar, pass, FALSE);
    }
  }
}

// --- status-bar prompts ------------------------------------------------------------------

BOOL YMainFrame::GetSymbolName(long symbolNum, CString& out) const {
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  if (shell == nullptr) return FALSE;
  // The list can hold null entries. When no symbol matches, the output text is left as it was.
  for (YSymbol* symbol : shell->GetSymbolList())
    if (symbol != nullptr && symbol->m_lSymbolNum == symbolNum) {
      symbol->GetName(out);
      return TRUE;
    }
  return FALSE;
}

// Builds prompts for two groups of commands whose text depends on run-time data: toolbar toggles
// use the bar's title, symbol commands the symbol's name. Other commands go to the framework's
// string lookup.
void YMainFrame::GetMessageString(UINT nID, CString& rMessage) const {
  if ((nID >= ID_FIRST_BAR_TOGGLE && nID <= kLastBarToggle) || (nID >= ID_FIRST_USER_BAR_TOGGLE && nID <= ID_LAST_BAR_TOGGLE)) {
    // The toggle's text in the toolbar list is the toolbar's title.
    CString title;
    if (CControlBar* bar = const_cast<YMainFrame*>(this)->GetControlBar(nID)) bar->GetWindowText(title);
    AfxFormatString1(rMessage, IDS_PROMPT_TOOLBAR, title.Left(256));
    return;
  }
  if (nID >= YToolBar::kSymbolCommandBase && nID <= kLastSymbolCommand) {
    CString name;
    // The command id is the base plus the symbol number, so the subtraction gives the number back.
    // An unknown symbol leaves the name empty and the prompt is still formed.
    GetSymbolName(static_cast<long>(nID - YToolBar::kSymbolCommandBase), name);
    AfxFormatString1(rMessage, IDS_PROMPT_SYMBOL, name);
    return;
  }
  SECMDIFrameWnd::GetMessageString(nID, rMessage);
}

// --- method help ---------------------------------------------------------------------

namespace {
constexpr long kModelKind = 10005;
constexpr long kDefinitionKind = 10009;
constexpr long kOccurrenceKind = 30002;
constexpr long kAttributeKind = -20001;

long TypeNumOf(const B_DbObject& object) {
  B_AttrDefObject holder;
  // 0 stands for "no type"; MethodHelpContext then answers 0 as well.
  return holder.transform(object) ? holder.TypeNum() : 0;
}
}  // namespace

// Turns the first selected item into a help context: a base for its kind plus its type number. A
// definition of type 57 gives 20000 + 57 = 20057, a model adds to 10000 and an attribute to 30000.
// The answer is 0 when there is no view, no usable selection or no type.
DWORD YMainFrame::MethodHelpContext(IBaseView* view) {
  if (view == nullptr) return 0;
  long kind = 0;
  ostk::list<ISelectObject*> items;
  long base = 0;
  long type = 0;
  if (view->QuerySelection(&kind, &items) == 0 && !items.empty() && items.front() != nullptr &&
      (kind == kModelKind || kind == kDefinitionKind || kind == kOccurrenceKind || kind == kAttributeKind)) {
    // An item that is no database object (a free text, say) leaves the finder.
    void* unknown = nullptr;
    if (SUCCEEDED(items.front()->QueryInterface(IID_ISelectDbObject, &unknown)) && unknown != nullptr) {
      auto* selectDb = static_cast<ISelectDbObject*>(unknown);
      B_DbObject object;
      if (selectDb->GetDbObject(object) == 0) {
        if (kind == kModelKind || kind == kDefinitionKind) {
          base = kind == kModelKind ? 10000 : 20000;
          type = TypeNumOf(object);
        } else if (kind == kOccurrenceKind) {
          // An occurrence shares the base of definitions because it shows the help of the
          // definition behind it.
          base = 20000;
          B_HasDefinition occurrence;
          if (occurrence.transform(object)) type = TypeNumOf(occurrence.Definition(0));
        } else {
          base = 30000;
          B_AttrDef attribute;
          if (attribute.transform(object)) type = attribute.AttrTypeNum();
        }
      }
      selectDb->Release();
    }
  }
  // The items of the selection list are released here whichever way the tests above went,
  // including for kinds that have no method help.
  for (ISelectObject* item : items)
    if (item != nullptr) item->Release();
  // Both parts are needed: a base without a type would point to a topic of no particular type.
  return base != 0 && type != 0 ? static_cast<DWORD>(base + type) : 0;
}

CString YMainFrame::MethodHelpFile(const CString& helpPath, const CString& language) {
  int cut = helpPath.ReverseFind('\\');
  if (cut < 0) cut = helpPath.ReverseFind('/');
  // "D:\Prog\Main.hlp" with language "en" gives "D:\Prog\ZNSMthen.hlp". Without a separator cut is
  // -1, Left(0) is empty and the bare file name remains.
  return helpPath.Left(cut + 1) + "ZNSMth" + language + ".hlp";
}

void YMainFrame::OnMethodHelp() {
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  if (shell == nullptr) return;
  CWaitCursor wait;
  IAtriumNotify* notify = shell->GetAtriumNotify();
  // Without an active view the context is 0, and the same help file is then opened at its finder.
  const DWORD context = MethodHelpContext(notify != nullptr ? notify->GetActiveBaseView() : nullptr);
  const CString file = MethodHelpFile(shell->m_pszHelpFilePath != nullptr ? shell->m_pszHelpFilePath : "",
                                      YRegistry::GetProfileString(ProfileName(), "International", "InitialLanguage", "xx"));
  CWnd* top = GetTopLevelParent();
  if (!shell->ShowHelpFile(top != nullptr ? top->m_hWnd : m_hWnd, file, context != 0 ? HELP_CONTEXT : HELP_FINDER,
                           context))
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP, MB_OK);
}

// --- help ------------------------------------------------------------------------------

namespace {
// Help contexts of resources start here; the frame's is its resource's.
constexpr DWORD kResourceHelpBase = 0x20000;
}  // namespace

void YMainFrame::OnHelpFinder() { WinHelp(0, HELP_FINDER); }

void YMainFrame::OnHelp() {
  const DWORD context = kResourceHelpBase + IDR_MAINFRAME;
  // Offers the request to the focused window and then to its parents, up to this frame. A nonzero
  // answer means a window has shown its own help; otherwise the frame's topic opens.
  for (HWND window = ::GetFocus(); window != NULL && window != m_hWnd; window = ::GetParent(window))
    if (::SendMessageA(window, WM_COMMANDHELP, 0, static_cast<LPARAM>(context)) != 0) return;
  WinHelp(context, HELP_CONTEXT);
}

BOOL YMainFrame::OnHelpInfo(HELPINFO* info) {
  // Menu items have no help of their own.
  if (info != nullptr && info->iContextType == HELPINFO_MENUITEM) return TRUE;
  return SECMDIFrameWnd::OnHelpInfo(info);
}

// --- child frames --------------------------------------------------------------------

BOOL YMainFrame::CloseAllChildren() {
  for (;;) {
    CMDIChildWnd* child = MDIGetActive();
    if (child == nullptr) return TRUE;
    // The handle is kept because the child object may be deleted by the time the close command
    // returns.
    const HWND before = child->m_hWnd;
    // Sent rather than posted, so the child has closed or refused before the active window is
    // compared.
    child->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    CMDIChildWnd* after = MDIGetActive();
    if (after != nullptr && after->m_hWnd == before) return FALSE;  // it refused
  }
}

void YMainFrame::OnCloseAll() { CloseAllChildren(); }

namespace {
// GetActiveFrame returns the main frame when there is no child, which must not count as a
// minimised child.
bool ActiveIsMinimised(CFrameWnd* active, CFrameWnd* main) { return active != main && active->IsIconic(); }
}  // namespace

void YMainFrame::OnWindowTile() {
  // One command has two meanings: with a minimised active child it arranges the icons, otherwise
  // it tiles. OnUpdateWindowTile uses the same test, so the menu text agrees with the action.
  if (ActiveIsMinimised(GetActiveFrame(), this))
    ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
  else
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
}

void YMainFrame::OnUpdateWindowTile(CCmdUI* cmdUI) {
  cmdUI->SetText(ActiveIsMinimised(GetActiveFrame(), this) ? m_strArrangeIcons : m_strTile);
}

void YMainFrame::OnUpdateNotMinimised(CCmdUI* cmdUI) { cmdUI->Enable(!ActiveIsMinimised(GetActiveFrame(), this)); }

// --- closing ---------------------------------------------------------------------------

void YMainFrame::OnClose() {
  // Every plug-in may refuse, for example while a gesture cannot be cancelled.
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  // The plug-ins are asked before any child closes, so a refusal leaves the documents open. A
  // frame that is not the application's main window skips the question.
  if (shell != nullptr && shell->m_pMainWnd == this && !shell->CanCloseAll()) return;
  // A document that refuses to close keeps the program open, and nothing is saved.
  if (!CloseAllChildren()) return;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (GetWindowPlacement(&placement)) {
    // Of the flags just the maximised state is kept, so that a window closed while maximised
    // returns to it when restored.
    placement.flags = IsZoomed() ? WPF_RESTORETOMAXIMIZED : 0;
    WriteWindowPlacement(placement);
  }
  // Saved while the bars still exist: dock positions, ids and style bits are read from live
  // windows, which the base class destroys at the end.
  SaveDockState();
  // Has to come before SaveToolBarRecords, or the current visibility would be missing from what is
  // written.
  RecordToolBarStates(m_nDocType);
  SaveToolBarRecords();
  GetToolBarManager()->SaveState("General");
  SECMDIFrameWnd::OnClose();
}

void YMainFrame::OnDestroy() {
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  // The output window is a member of this frame, so the shell is told before the frame goes. The
  // comparison limits this to a shell that uses this frame's own output window.
  if (shell != nullptr && shell->GetOutputWindow() == &m_outputWnd) shell->OnMainFrameDestroyed();
  SECMDIFrameWnd::OnDestroy();
}
