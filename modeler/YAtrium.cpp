/*
 * Starts the shell in numbered steps, shuts it down again, and between the two serves option
 * sheets, help and language settings. InitInstance puts the language file in place before it loads
 * strings, then reads ProgIDs from the registry and keeps the plug-ins in m_appList, ordered by
 * priority. Option pages, document templates and notifications come from walks over that list, so
 * its order decides who is asked first. ExitInstance takes things down by dependency: page
 * entries, plug-ins, controller, document manager, and the language file near the end. Language
 * changes wait in members until exit and are read from the registry at the next start.
 */
#include "YAtrium.h"

#include <YRegistry.h>
#include <afxdisp.h>
#include <select/ISelectObject.h>
#include <view/IBaseView.h>
#include <shell/ShellIds.h>

#include <cstdlib>
#include <cstring>

#include "YAboutDlg.h"
#include "YAtriumException.h"
#include "YAtriumOptionPage.h"
#include "YCommandLine.h"
#include "YKestDocTemplate.h"
#include "YMainFrame.h"
#include "YPropertySheet.h"
#include "YSplashWnd.h"
#include "YTipDlg.h"
#include "res/resource.h"

namespace {
// The profile name and the company key the shell's settings live under.
constexpr const char* kCompanyKey = "Brennic";
// The main frame's style: WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE.
constexpr DWORD kMainFrameStyle = 0xCF8000;
// VARIABLE_PITCH (0x02) plus FF_SWISS (0x20) gives 0x22.
constexpr BYTE kSwissVariablePitch = 0x22;

// The old string must come from malloc or strdup, because it is freed here. The value must not
// point into the field's own string, which is gone before the copy is made.
void ReplaceHeapString(LPCTSTR& field, const char* value) {
  free(const_cast<char*>(field));
  field = strdup(value);
}
}  // namespace

// The hash table size has to be set while the map is still empty, so it is done here, before
// RegisterOptionPages puts in the first title.
YAtrium::YAtrium() : CWinApp(NULL), m_menuPosMap(10), m_optionTitles(10), m_appList(10), m_optionPages(10) {
  m_optionTitles.InitHashTable(17);
}

// Gives back the reference InitInstance obtained at step 2; the pointer is still null if start-up
// did not get that far.
YAtrium::~YAtrium() {
  if (m_pAtriumNotify != nullptr) m_pAtriumNotify->Release();
  m_pAtriumNotify = nullptr;
}

BOOL YAtrium::InitInstance() {
  // 1. The program directory and the company key.
  Step('I', 1);
  // The buffer is zeroed and one byte longer than the size passed on, so even a path cut off at
  // MAX_PATH ends in a zero.
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(NULL, path, MAX_PATH);
  m_strProgramDir = path;
  // The separator stays in the result, so names can be appended directly: "C:\App\modeler.exe"
  // gives "C:\App\". Without a separator cut is -1, and Left(0) gives an empty directory.
  int cut = m_strProgramDir.ReverseFind('\\');
  if (cut < 0) cut = m_strProgramDir.ReverseFind('/');
  m_strProgramDir = m_strProgramDir.Left(cut + 1);
  SetRegistryKey(kCompanyKey);

  // 2. The shell's own interface, held until the object goes.
  Step('I', 2);
  // The null test keeps this to one reference, matching the single Release in the destructor. If
  // the query fails the pointer stays null, which the methods that call through it check for.
  if (m_pAtriumNotify == nullptr) {
    void* notify = nullptr;
    if (SUCCEEDED(static_cast<HRESULT>(ExternalQueryInterface(&IID_IAtriumNotify, &notify))))
      m_pAtriumNotify = static_cast<IAtriumNotify*>(notify);
  }

  // 3. The dialog font.
  Step('I', 3);
  CreateDialogFont();

  // 4. The profile name.
  Step('I', 4);
  // This has to follow SetRegistryKey, which sets the profile name itself, from the application
  // name.
  ReplaceHeapString(m_pszProfileName, kShellProfileName);

  // 5. The language resource file; without it the program ends silently.
  Step('I', 5);
  HINSTANCE program = m_hInstance != NULL ? m_hInstance : GetModuleHandleA(NULL);
  CString startAppKey;
  YRegistry::GetAppName(startAppKey);
  // The code becomes part of a file name: anything but two letters counts as a missing file.
  if (IsLanguageCode(YRegistry::GetProfileString(startAppKey, "International", "InitialLanguage", "xx")))
    m_hLanguageDll = YRegistry::LoadResourceDll("KELD", program);
  if (m_hLanguageDll == NULL) return FALSE;

  // 6. Every later resource lookup goes to the language file first.
  Step('I', 6);
  AfxSetResourceHandle(m_hLanguageDll);
  CString appName;
  // If the string is missing, the name set so far stays in use.
  if (appName.LoadString(AFX_IDS_APP_TITLE)) {
    ReplaceHeapString(m_pszAppName, appName);
    // The module state still points at the name that was just freed, so it must be aimed at the
    // new copy.
    AfxGetModuleState()->m_lpszCurrentAppName = m_pszAppName;
  }

  // 7. The help file path; help calls resolve it against the program directory.
  Step('I', 7);
  CString appKey;
  YRegistry::GetAppName(appKey);
  const CString language = YRegistry::GetProfileString(appKey, "International", "InitialLanguage", "xx");
  // With language "de" this is "help\modelerde", which ResolveHelpPath later completes with the
  // program directory.
  ReplaceHeapString(m_pszHelpFilePath, CString("help\\modeler") + language);
  kest::SetWinHelpHook(&YAtrium::HelpHook, this);

  // 8. Where plug-in items go into the shell's menus.
  Step('I', 8);
  // The map is keyed by translated captions, so this must come after the language file became the
  // resource handle.
  FillMenuPositions();

  // 9. The command line: only its splash flag is used.
  Step('I', 9);
  YCommandLine commandLine;
  commandLine.Parse(m_lpCmdLine);
  YSplashWnd::SetSplashRequested(commandLine.m_bShowSplash);

  // 10. OLE.
  Step('I', 10);
  if (!AfxOleInit()) {
    AfxMessageBox(IDS_OLE_INIT_FAILED, MB_OK);
    return FALSE;
  }

  // 11. Control containment, class factories, the standard settings.
  Step('I', 11);
  AfxEnableControlContainer();
  COleObjectFactory::RegisterAll();
  Enable3dControls();
  LoadStdProfileSettings(0);

  // 12. The document manager, then the controller.
  Step('I', 12);
  // The plug-ins created in the next step are handed the controller, so it has to exist by then.
  try {
    m_docManager.Create();
    m_controler.Create();
  } catch (CException* e) {
    e->ReportError(MB_OK);
    e->Delete();
    return FALSE;
  }

  // 13-15. The plug-ins, their option pages and their document types.
  Step('I', 13);
  CreateApplications();
  Step('I', 14);
  RegisterOptionPages();
  Step('I', 15);
  AddPlugInDocTemplates();

  // 16. The main frame.
  Step('I', 16);
  auto* frame = new YMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, kMainFrameStyle, NULL, NULL)) {
    delete frame;
    return FALSE;
  }
  m_pMainWnd = frame;

  // 17. Shown only at step 24.
  Step('I', 17);
  // While m_nCmdShow is SW_HIDE, command processing cannot bring up the half-built frame. The real
  // value is put back on the failure path as well as at step 24.
  const int showCommand = m_nCmdShow;
  m_nCmdShow = SW_HIDE;

  Step('I', 18);
  m_pOutputWnd = frame->GetOutputWindow();

  Step('I', 19);
  MergeMenus();
  Step('I', 20);
  MergeAccelerators();
  Step('I', 21);
  frame->RestoreBars();
  // 22. The toolbar list: the custom toolbars in the bar context menu, which
  // every toolbar command of the menus opens.
  Step('I', 22);
  frame->BuildToolBarMenu();
  // An MDI frame shows the active document's shared menu in place of its default one, so the
  // templates' menus need the same treatment. MergeMenus has to run before this so that toolbar
  // commands it brought in are covered.
  frame->ReplaceToolBarItems(frame->m_hMenuDefault);
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != NULL;)
    if (auto* docTemplate = dynamic_cast<CMultiDocTemplate*>(GetNextDocTemplate(pos)))
      frame->ReplaceToolBarItems(docTemplate->m_hMenuShared);

  // 23. No document is opened at start.
  Step('I', 23);
  commandLine.m_nShellCommand = YCommandLine::FileNothing;
  if (!commandLine.Process()) {
    // The window is destroyed, not deleted: a frame deletes its own object once its window has
    // gone.
    frame->DestroyWindow();
    m_nCmdShow = showCommand;
    return FALSE;
  }

  Step('I', 24);
  m_nCmdShow = showCommand;
  frame->RestoreWindowPlacement(showCommand);
  frame->UpdateWindow();

  // 25. The user's keyboard shortcuts come with the toolbars.
  Step('I', 25);

  Step('I', 26);
  // Sent after the frame has its placement, so plug-ins hear of it with menus, bars and window in
  // place.
  NotifyStartupDone();
  Step('I', 27);
  return TRUE;
}

int YAtrium::ExitInstance() {
  Step('X', 1);
  // Page entries point at plug-ins, and ReleaseOptions is called on each plug-in, so this must run
  // while m_appList is still filled. The plug-ins in turn go before the controller they were
  // given.
  FreeOptionPages();
  Step('X', 2);
  while (!m_appList.IsEmpty()) delete m_appList.RemoveHead();
  Step('X', 3);
  m_controler.Release();
  m_docManager.Release();
  Step('X', 4);
  COleObjectFactory::RevokeAll();
  Step('X', 5);
  if (m_bLanguageChanged) WritePendingLanguage();
  Step('X', 6);
  const int result = CWinApp::ExitInstance();
  // The templates, with their menus and plug-in modules, and the dialog font go
  // now, while the window system is still there: the application object itself
  // outlives it at the program's end.
  delete m_pDocManager;
  // The CWinApp destructor deletes this pointer too if it is not null.
  m_pDocManager = NULL;
  if (m_dialogFont.GetSafeHandle() != NULL) m_dialogFont.DeleteObject();
  Step('X', 7);
  // The hook carries a pointer to this object, so it is removed before the object can go.
  kest::SetWinHelpHook(nullptr, nullptr);
  if (m_hLanguageDll != NULL) {
    // No later lookup may search the freed file.
    if (AfxGetResourceHandle() == m_hLanguageDll)
      AfxSetResourceHandle(m_hInstance != NULL ? m_hInstance : GetModuleHandleA(NULL));
    // Freed after the templates, whose menus and strings may come from this file.
    AfxFreeLibrary(m_hLanguageDll);
    m_hLanguageDll = NULL;
  }
  Step('X', 8);
  return result;
}

// A message the splash window takes is finished here and reaches neither the accelerators nor the
// dialogs.
BOOL YAtrium::PreTranslateMessage(MSG* pMsg) {
  if (YSplashWnd::FilterSplashMessage(pMsg)) return TRUE;
  return CWinApp::PreTranslateMessage(pMsg);
}

// Double-byte systems get the stock system font, and the registry settings are not consulted.
// Elsewhere the face and size come from "International", with MS Sans Serif and 8 as defaults. An
// existing font is deleted first because a CFont can hold just one handle.
void YAtrium::CreateDialogFont() {
  if (m_dialogFont.GetSafeHandle() != NULL) m_dialogFont.DeleteObject();
  if (GetSystemMetrics(SM_DBCSENABLED)) {
    m_dialogFont.CreateStockObject(SYSTEM_FONT);
    return;
  }
  CString app;
  YRegistry::GetAppName(app);
  LOGFONT lf;
  memset(&lf, 0, sizeof lf);
  // A positive lfHeight is a cell height in logical units, not a point size: the default 8 asks
  // for cells 8 units high.
  lf.lfHeight = static_cast<LONG>(YRegistry::GetProfileInt(app, "International", "DialogFontSize", 8));
  lf.lfWeight = FW_DONTCARE;
  lf.lfPitchAndFamily = kSwissVariablePitch;
  const CString face = YRegistry::GetProfileString(app, "International", "DialogFontName", "MS Sans Serif");
  // Copies at most LF_FACESIZE - 1 = 31 characters and ends them with a zero, so a longer registry
  // value is cut short.
  lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
  m_dialogFont.CreateFontIndirect(&lf);
}

void YAtrium::FillMenuPositions() {
  static const struct {
    UINT id;
    INT_PTR position;
  } kPositions[] = {{IDS_MENU_FILE, 13}, {IDS_MENU_EDIT, 2}, {IDS_MENU_VIEW, 9}, {IDS_MENU_EXTRAS, 4}};
  // The position itself is stored in the pointer value, 13 for the File caption, so there is
  // nothing to free. A caption that cannot be loaded gets no entry.
  for (const auto& p : kPositions) {
    CString caption;
    if (caption.LoadString(p.id)) m_menuPosMap.SetAt(caption, reinterpret_cast<void*>(p.position));
  }
}

// --- language settings -----------------------------------------------------------------

void YAtrium::SetInternational(int languageId, CString language, CString commonFont, int commonFontSize,
                               CString dialogFont, int dialogFontSize, int charSet, int codePage) {
  m_nLanguageID = languageId;
  m_strInitialLanguage = language;
  m_strCommonFontName = commonFont;
  m_nCommonFontSize = commonFontSize;
  m_strDialogFontName = dialogFont;
  m_nDialogFontSize = dialogFontSize;
  m_nCharSet = charSet;
  m_nInitialCodePage = codePage;
  // From here on GetCurrentLanguageFonts answers from these members instead of the registry, and
  // ExitInstance writes them out. A second call replaces the whole set.
  m_bLanguageChanged = TRUE;
}

// Before any SetInternational call this gives 0 and an empty string, not the language in use;
// IsLanguageChanged tells the two cases apart.
void YAtrium::GetPendingLanguage(int* languageId, CString* language) const {
  *languageId = m_nLanguageID;
  *language = m_strInitialLanguage;
}

void YAtrium::GetCurrentLanguageFonts(LanguageFonts* fonts) const {
  if (m_bLanguageChanged) {
    fonts->commonFontName = m_strCommonFontName;
    fonts->commonFontSize = m_nCommonFontSize;
    fonts->dialogFontName = m_strDialogFontName;
    fonts->dialogFontSize = m_nDialogFontSize;
    fonts->charSet = m_nCharSet;
    fonts->codePage = m_nInitialCodePage;
    return;
  }
  // Nothing is pending, so the stored values are read. An empty name or a 0 here means that no
  // value is stored; the defaults of CreateDialogFont are not filled in.
  CString app;
  YRegistry::GetAppName(app);
  const char* section = "International";
  fonts->commonFontName = YRegistry::GetProfileString(app, section, "CommonFontName", "");
  fonts->commonFontSize = static_cast<int>(YRegistry::GetProfileInt(app, section, "CommonFontSize", 0));
  fonts->dialogFontName = YRegistry::GetProfileString(app, section, "DialogFontName", "");
  fonts->dialogFontSize = static_cast<int>(YRegistry::GetProfileInt(app, section, "DialogFontSize", 0));
  fonts->charSet = static_cast<int>(YRegistry::GetProfileInt(app, section, "CharSet", 0));
  // The code page is stored as text, unlike the other numbers: WritePendingLanguage turns 1252
  // into "1252" and atoi turns it back. Text that is not a number gives 0.
  fonts->codePage = std::atoi(YRegistry::GetProfileString(app, section, "InitialCodePage", "0"));
}

// The value names must match those read by InitInstance, CreateDialogFont and
// GetCurrentLanguageFonts, or a change is lost at the next start.
void YAtrium::WritePendingLanguage() {
  CString app;
  YRegistry::GetAppName(app);
  const char* section = "International";
  YRegistry::WriteProfileString(app, section, "InitialLanguage", m_strInitialLanguage);
  YRegistry::WriteProfileInt(app, section, "LanguageID", m_nLanguageID);
  YRegistry::WriteProfileInt(app, section, "CharSet", m_nCharSet);
  YRegistry::WriteProfileString(app, section, "CommonFontName", m_strCommonFontName);
  CString codePage;
  codePage.Format("%ld", static_cast<long>(m_nInitialCodePage));
  YRegistry::WriteProfileString(app, section, "InitialCodePage", codePage);
  YRegistry::WriteProfileInt(app, section, "CommonFontSize", m_nCommonFontSize);
  YRegistry::WriteProfileString(app, section, "DialogFontName", m_strDialogFontName);
  YRegistry::WriteProfileInt(app, section, "DialogFontSize", m_nDialogFontSize);
}

// --- help --------------------------------------------------------------------------------

CString YAtrium::ResolveHelpPath(const CString& path) const {
  // A leading slash or backslash, or a colon in second place, counts as absolute. With program
  // directory "C:\App\", "help\modelerde" becomes "C:/App/help/modelerde", while "D:\x.hlp" just
  // has its slashes turned. An empty path stays empty.
  CString resolved = path;
  const bool absolute = !resolved.IsEmpty() && (resolved[0] == '/' || resolved[0] == '\\' ||
                                                (resolved.GetLength() > 1 && resolved[1] == ':'));
  if (!absolute && !resolved.IsEmpty()) resolved = m_strProgramDir + resolved;
  resolved.Replace('\\', '/');
  return resolved;
}

// A weak symbol lets the program link without a WinHelpA; its address is then null, which OpenHelp
// tests before the call.
BOOL WINAPI WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) __attribute__((weak));

BOOL YAtrium::OpenHelp(HWND window, const char* path, UINT command, ULONG_PTR data) {
  if (&WinHelpA != nullptr) return WinHelpA(window, path, command, data);
  return FALSE;
}

// Static because the hook is a plain function pointer; the context is the object InitInstance
// registered. A null path is passed on as an empty string.
BOOL YAtrium::HelpHook(HWND window, const char* path, UINT command, ULONG_PTR data, void* context) {
  auto* self = static_cast<YAtrium*>(context);
  const CString resolved = self->ResolveHelpPath(path != nullptr ? path : "");
  return self->OpenHelp(window, resolved, command, data);
}

// Null until step 16 has set the main window, so callers that may run earlier must check.
YMainFrame* YAtrium::GetMainFrame() const { return dynamic_cast<YMainFrame*>(m_pMainWnd); }

// --- application plug-ins ------------------------------------------------------------

void YAtrium::CreateApplications() {
  HKEY key = CWinApp::GetSectionKey(kApplicationsSection);
  // Without the section the shell runs with no plug-ins, and the walks over m_appList do nothing.
  if (key == NULL) return;
  DWORD index = 0;
  CString progId;
  while (ReadNextProgID(key, &index, &progId)) {
    if (!progId.IsEmpty()) CreateApplication(progId, m_pAtriumNotify);
  }
  RegCloseKey(key);
}

// Returns FALSE, ending the caller's loop, when enumeration fails or runs out, or at a value that
// is not REG_SZ. TRUE with an empty progId means this entry could not be read and the loop goes
// on. The index advances before the data is read, so a bad entry is not met twice.
BOOL YAtrium::ReadNextProgID(HKEY key, DWORD* index, CString* progId) {
  char name[256];
  DWORD nameLength = sizeof name;
  DWORD type = 0;
  if (RegEnumValueA(key, *index, name, &nameLength, NULL, &type, NULL, NULL) != ERROR_SUCCESS) return FALSE;
  if (type != REG_SZ) return FALSE;
  ++*index;
  DWORD bytes = 0;
  if (RegQueryValueExA(key, name, NULL, &type, NULL, &bytes) != ERROR_SUCCESS || type != REG_SZ) {
    progId->Empty();
    return TRUE;
  }
  CString data;
  // The registry may hold a string without its final zero. The extra zeroed byte supplies it:
  // three stored bytes "A.B" get a buffer of four, and ReleaseBuffer finds length 3.
  LPSTR buffer = data.GetBuffer(static_cast<int>(bytes) + 1);
  memset(buffer, 0, bytes + 1);
  if (RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
    buffer[0] = 0;
  data.ReleaseBuffer();
  *progId = data;
  return TRUE;
}

// On success the list owns the plug-in and ExitInstance deletes it; on an exception it is reported
// and deleted here, and the other plug-ins still load.
BOOL YAtrium::CreateApplication(const CString& progId, IAtriumNotify* notify) {
  if (progId.IsEmpty()) return FALSE;
  auto* app = new YKestApp;
  try {
    app->Create(progId);
    const unsigned priority = app->GetPriority();
    POSITION pos = m_appList.GetHeadPosition();
    POSITION before = NULL;
    while (pos != NULL) {
      POSITION here = pos;
      // The test is strict, so equal priorities keep their order of creation: with 10, 20, 30 in
      // the list, a new 20 goes in before 30. GetNext moves pos on, hence the copy of the position
      // in here.
      if (m_appList.GetNext(pos)->GetPriority() > priority) {
        before = here;
        break;
      }
    }
    // Both interfaces are set before the plug-in enters the list, so code walking the list meets
    // it fully connected.
    app->SetAtriumNotify(notify);
    app->SetControler(m_controler.GetUnknown());
    if (before != NULL)
      m_appList.InsertBefore(before, app);
    else
      m_appList.AddTail(app);
    return TRUE;
  } catch (CException* e) {
    e->ReportError(MB_OK);
    e->Delete();
    delete app;
    return FALSE;
  }
}

// The first refusal ends the walk and later plug-ins are not asked. An empty list allows closing.
BOOL YAtrium::CanCloseAll() {
  POSITION pos = m_appList.GetHeadPosition();
  while (pos != NULL)
    if (!m_appList.GetNext(pos)->CanCloseFrame()) return FALSE;
  return TRUE;
}

void YAtrium::NotifyViewActivated(BOOL active) {
  // A null view tells the plug-ins that none is active; they get the same when the shell interface
  // is absent.
  IBaseView* view = active && m_pAtriumNotify != nullptr ? m_pAtriumNotify->GetActiveBaseView() : nullptr;
  POSITION pos = m_appList.GetHeadPosition();
  while (pos != NULL) m_appList.GetNext(pos)->OnViewActivated(view);
}

void YAtrium::NotifyStartupDone() {
  POSITION pos = m_appList.GetHeadPosition();
  while (pos != NULL) m_appList.GetNext(pos)->OnStartupDone();
}

// --- option sheets --------------------------------------------------------------------

INT_PTR YAtrium::RunSheet(YPropertySheet* sheet) { return sheet->DoModal(); }
INT_PTR YAtrium::RunDialog(CDialog* dialog) { return dialog->DoModal(); }

void YAtrium::ShowTipAtStartup() {
  YTipDlg tip;
  if (tip.m_bShowAtStartup) RunDialog(&tip);
}

// The menu command shows the tip even when it is switched off for start-up.
void YAtrium::OnTipOfTheDay() {
  YTipDlg tip;
  RunDialog(&tip);
}

void YAtrium::OnAppAbout() {
  YAboutDlg about;
  RunDialog(&about);
}

BOOL YAtrium::ShowOptionSheet(const CString& title, long kind, long context) {
  CString caption;
  caption.LoadString(IDS_OPTIONS_TITLE);
  caption += " - " + title;
  YPropertySheet sheet(this, caption, kind, context);
  // The sheet gathers its pages on construction, so an empty one can be dropped before it is
  // shown. TRUE means that it was shown, not that the user pressed OK.
  if (sheet.GetPageCount() == 0) return FALSE;
  // Removes the Apply button; the flag must be set before the sheet is run.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  RunSheet(&sheet);
  return TRUE;
}

void YAtrium::OnOptions() {
  CString caption;
  caption.LoadString(IDS_OPTIONS_CAPTION);
  YPropertySheet sheet(this, caption, kGeneralOptionsSheet, 0);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  RunSheet(&sheet);
}

void YAtrium::OnProperties() {
  CWaitCursor wait;
  IBaseView* view = m_pAtriumNotify != nullptr ? m_pAtriumNotify->GetActiveBaseView() : nullptr;
  // A view may answer without setting the kind (a mixed selection): kind 0
  // then matches no page and nothing is shown.
  long kind = 0;
  // The view fills this list with references that this method has to release, after the modal
  // sheet has closed.
  ostk::list<ISelectObject*> items;
  BOOL show = TRUE;
  if (view != nullptr)
    show = view->QuerySelection(&kind, &items) == 0;
  else
    kind = kGeneralOptionsSheet;
  if (show) {
    CString title;
    if (!GetOptionTitle(kind, &title)) title.LoadString(IDS_OPTIONS_TITLE);
    ShowOptionSheet(title, kind, static_cast<long>(reinterpret_cast<intptr_t>(&items)));
  }
  // Whatever a failed query left in the list is released too.
  for (ISelectObject* item : items)
    if (item != nullptr) item->Release();
}

// Asks for the type of selection without fetching items, so there is nothing to release. Without a
// view the general sheet decides, as in OnProperties.
void YAtrium::OnUpdateProperties(CCmdUI* cmdUI) {
  IBaseView* view = m_pAtriumNotify != nullptr ? m_pAtriumNotify->GetActiveBaseView() : nullptr;
  long kind = view != nullptr ? 0 : kGeneralOptionsSheet;
  if (view != nullptr && view->QuerySelectionType(&kind) != 0) {
    cmdUI->Enable(FALSE);
    return;
  }
  cmdUI->Enable(HasOptionPage(kind));
}

// --- option pages --------------------------------------------------------------------

void YAtrium::RegisterOptionPages() {
  POSITION pos = m_appList.GetHeadPosition();
  while (pos != NULL) {
    YKestApp* app = m_appList.GetNext(pos);
    const unsigned count = app->QueryOptions();
    for (unsigned i = 0; i < count; ++i) {
      long kind = 0;
      CString title;
      app->GetPageInfo(i, &kind, &title);
      CString known;
      // Two plug-ins may share a sheet kind. If the first names kind 5 "Class" and the second
      // names it "Type", the title stays "Class", but both pages get an entry.
      if (!m_optionTitles.Lookup(kind, known)) m_optionTitles.SetAt(kind, title);
      m_optionPages.AddTail(new OptionPageEntry{kind, app, i});
    }
  }
}

// The list holds untyped pointers, so the cast is needed for delete to free each entry properly.
void YAtrium::FreeOptionPages() {
  POSITION pos = m_appList.GetHeadPosition();
  while (pos != NULL) m_appList.GetNext(pos)->ReleaseOptions();
  while (!m_optionPages.IsEmpty()) delete static_cast<OptionPageEntry*>(m_optionPages.RemoveHead());
}

BOOL YAtrium::GetOptionTitle(long kind, CString* title) const { return m_optionTitles.Lookup(kind, *title); }

BOOL YAtrium::HasOptionPage(long kind) const {
  POSITION pos = m_optionPages.GetHeadPosition();
  while (pos != NULL)
    if (static_cast<OptionPageEntry*>(m_optionPages.GetNext(pos))->nKind == kind) return TRUE;
  return FALSE;
}

// --- document templates --------------------------------------------------------------

YKestDocTemplate* YAtrium::FindTemplate(UINT docType) const { return m_docManager.FindTemplate(docType); }

void YAtrium::AddPlugInDocTemplates() {
  POSITION pos = m_appList.GetHeadPosition();
  while (pos != NULL) {
    YKestApp* app = m_appList.GetNext(pos);
    const int count = app->GetDocTypeCount();
    for (int i = 0; i < count; ++i) {
      // The try block covers one document type, so a failing one is reported and the rest are
      // still added.
      try {
        YKestDocTemplate* t = app->GetDocTypeInfo(i);
        // Two plug-ins may name the same document type. The first one's template is added and
        // handed to the application; a later one is merged into it and then deleted, leaving one
        // template per resource id.
        if (YKestDocTemplate* existing = FindTemplate(t->GetResourceId())) {
          existing->MergeFrom(*t);
          delete t;
        } else {
          AddDocTemplate(t);
        }
      } catch (CException* e) {
        e->ReportError(MB_OK);
        e->Delete();
      }
    }
  }
  // The call at step 11 came before these templates existed; this one registers the factories
  // created since.
  COleObjectFactory::RegisterAll();
}
