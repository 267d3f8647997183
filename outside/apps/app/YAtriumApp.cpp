#include "YAtriumApp.h"

#include <YSymbol.h>
#include <afxserver.h>
#include <afxsheet.h>
#include <dockey/IBaseDocKey.h>
#include <doccore/IBaseDoc.h>
#include <method/IModel.h>
#include <method/MethodIds.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IModelDoc.h>
#include <modelview/IModelView.h>
#include <modelview/IViewSelection.h>
#include <reportview/IReportRun.h>
#include <reportview/IReportView.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>
#include <shell/IAtriumNotify.h>
#include <view/IBaseView.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../res/atriumres.h"
#include "YAppOptionPage.h"
#include "YKeyDialogs.h"

IMPLEMENT_DYNCREATE(YAtriumApp, CCmdTarget)
// {8C2A7E10-3E51-4D0A-9B66-2C187A40D50F}
IMPLEMENT_OLECREATE(YAtriumApp, "Kest.AtriumApp.4", 0x8C2A7E10, 0x3E51, 0x4D0A, 0x9B, 0x66, 0x2C, 0x18, 0x7A, 0x40,
                    0xD5, 0x0F)

BEGIN_INTERFACE_MAP(YAtriumApp, CCmdTarget)
  INTERFACE_PART(YAtriumApp, IID_IApplication, Application)
  INTERFACE_PART(YAtriumApp, IID_IApplicationOptions, Options)
END_INTERFACE_MAP()

namespace {

template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* out = nullptr;
  if (!from || FAILED(from->QueryInterface(iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

struct DocType {
  UINT resourceId;
  const char* viewDll;
  const char* docDll;
  long typeNumber;
  BOOL openKey, newKey, nameEdit;
  UINT menu, viewMenu, accelerator;
  GUID keyValue;
};

// The values of the keys of the database documents that are no model. A
// database key equals every key of its server and database whose value is
// its own, and an attribute document's ids can be a model's: without values
// of their own the explorer would open as a view of an open model, and the
// model's attributes in the model's own document. Model keys keep the null
// value, as the controller makes them when the explorer opens a model.
// {5B0E3C71-2D4A-4F8E-9A61-7C3D2E1B4A01} and the two after it.
constexpr GUID kExplorerKey = {0x5B0E3C71, 0x2D4A, 0x4F8E, {0x9A, 0x61, 0x7C, 0x3D, 0x2E, 0x1B, 0x4A, 0x01}};
constexpr GUID kFindKey = {0x5B0E3C71, 0x2D4A, 0x4F8E, {0x9A, 0x61, 0x7C, 0x3D, 0x2E, 0x1B, 0x4A, 0x02}};
constexpr GUID kAttributesKey = {0x5B0E3C71, 0x2D4A, 0x4F8E, {0x9A, 0x61, 0x7C, 0x3D, 0x2E, 0x1B, 0x4A, 0x03}};

// The explorer's view plug-in is named without its extension: with it the
// name would not fit its field, and the library loader appends ".dll".
const DocType kDocTypes[] = {
    {IDR_MODELTYPE, "modelview.dll", "oledoc.dll", YAtriumApp::kModel, TRUE, TRUE, TRUE, IDR_MODEL_MENU,
     IDR_MODEL_VIEWMENU, IDR_MODEL_ACCEL, GUID_NULL},
    {IDR_EXPLORERTYPE, "explorerview", "stddoc.dll", YAtriumApp::kExplorer, TRUE, FALSE, FALSE,
     IDR_EXPLORER_MENU, IDR_EXPLORER_VIEWMENU, 0, kExplorerKey},
    {IDR_FINDTYPE, "findview.dll", "stddoc.dll", YAtriumApp::kFind, FALSE, FALSE, FALSE, IDR_EXPLORER_MENU,
     IDR_FIND_VIEWMENU, 0, kFindKey},
    {IDR_ATTRTYPE, "attrview.dll", "stddoc.dll", YAtriumApp::kAttributes, FALSE, FALSE, FALSE, IDR_ATTR_MENU,
     IDR_ATTR_VIEWMENU, 0, kAttributesKey},
    {IDR_REPORTTYPE, "reportview.dll", "filedoc.dll", YAtriumApp::kReport, TRUE, TRUE, FALSE, IDR_REPORT_MENU,
     IDR_REPORT_VIEWMENU, IDR_REPORT_ACCEL, GUID_NULL},
    {IDR_REPORTRUNTYPE, "reportview2.dll", "filedoc.dll", YAtriumApp::kReportRun, FALSE, FALSE, FALSE,
     IDR_REPORT_MENU, IDR_REPORTRUN_VIEWMENU, 0, GUID_NULL},
};

const DocType* FindType(UINT docType) {
  for (const DocType& t : kDocTypes)
    if (t.resourceId == docType) return &t;
  return nullptr;
}

// Button arrays of the resource toolbars, kept for the run (the shell keeps
// their addresses); 0 is a separator.
const UINT kMainButtons[] = {ID_APP_LOGIN, ID_APP_LOGOUT, 0, ID_APP_EXPLORER, ID_APP_FIND};
const UINT kModelButtons[] = {ID_TOOL_SELECT,   ID_TOOL_CONNECT, ID_TOOL_TEXT,  ID_TOOL_ZOOM,    0,
                              ID_VIEW_ZOOMIN,   ID_VIEW_ZOOMOUT, 0,             ID_LAYOUT_ALIGN1, 33103,
                              33102,            33104,           ID_LAYOUT_GRID, ID_LAYOUT_FRONT, ID_LAYOUT_BACK};
const UINT kReportButtons[] = {ID_REPORT_RUN};

struct Bar {
  UINT docType;
  UINT id;
  const UINT* buttons;
  int count;
};
// The symbol toolbar is index 1 of the model type; GetToolBarButtons is asked
// by index alone, and no other type has a second toolbar.
constexpr unsigned kSymbolBarIndex = 1;
const Bar kBars[] = {
    {0, IDR_MAINBAR, kMainButtons, static_cast<int>(std::size(kMainButtons))},
    {IDR_MODELTYPE, IDR_MODELBAR, kModelButtons, static_cast<int>(std::size(kModelButtons))},
    {IDR_MODELTYPE, IDR_SYMBOLBAR, nullptr, 0},
    {IDR_REPORTTYPE, IDR_REPORTBAR, kReportButtons, static_cast<int>(std::size(kReportButtons))},
};

const Bar* FindBar(UINT docType, unsigned index) {
  unsigned n = 0;
  for (const Bar& b : kBars)
    if (b.docType == docType && n++ == index) return &b;
  return nullptr;
}

const int kZoomSteps[] = {10, 25, 50, 75, 100, 150, 200};

int NextZoom(int current, bool in) {
  if (in) {
    for (int z : kZoomSteps)
      if (z > current) return z;
    return kZoomSteps[std::size(kZoomSteps) - 1];
  }
  for (size_t i = std::size(kZoomSteps); i-- > 0;)
    if (kZoomSteps[i] < current) return kZoomSteps[i];
  return kZoomSteps[0];
}

bool IsSymbolCommand(UINT id) { return id >= ID_SYMBOL_BASE && id < 10000; }

}  // namespace

YAtriumApp::YAtriumApp() { AfxOleLockApp(); }

YAtriumApp::~YAtriumApp() {
  if (m_pTools) m_pTools->Release();
  AfxOleUnlockApp();
}

CWnd* YAtriumApp::DialogParent() const {
  // Inside the plug-in's own module state there is no main window: the
  // dialogs belong to the shell's window that is active.
  if (CWnd* main = AfxGetMainWnd()) return main;
  HWND active = ::GetActiveWindow();
  return active != NULL ? CWnd::FromHandle(active) : NULL;
}

IModelView* YAtriumApp::ActiveModelView() const {
  IAtriumNotify* shell = m_session.Shell();
  return shell ? Query<IModelView>(shell->GetActiveBaseView(), IID_IModelView) : nullptr;
}

// The script as typed so far goes to the report; a runner view opens on it,
// its generator gets the document's context, and the run starts.
void YAtriumApp::StartReportRun() {
  IAtriumNotify* shell = m_session.Shell();
  IBaseView* report = shell->GetActiveBaseView();
  if (IReportView* view = Query<IReportView>(report, IID_IReportView)) {
    view->ApplyScript();
    view->Release();
  }
  if (!shell->OpenNewView(IDR_REPORTRUNTYPE, TRUE)) return;
  IBaseView* runner = shell->GetActiveBaseView();
  IReportRun* run = runner != report ? Query<IReportRun>(runner, IID_IReportRun) : nullptr;
  if (run == nullptr) return;
  IDocContext* context = Query<IDocContext>(runner->GetBaseDoc(), IID_IDocContext);
  IReportGenerator* generator = run->GetGenerator();
  if (context && generator) {
    B_Database* db = nullptr;
    B_Language language;
    context->GetDatabase(&db);
    long locale = context->GetLanguage(language) == 0 && language.IsValid() ? language.LocaleId() : 0;
    IUnknown* method = nullptr;
    // A report file's document has no database: the report reads the one
    // logged in to, else its first "Database" would stop the run.
    if (db != nullptr || !m_session.LoginContext(&db, &method, &locale)) {
      generator->SetContext(db, locale, context->GetMethodUnknown());
    } else {
      generator->SetContext(db, locale, method);
      if (method) method->Release();
    }
  }
  if (context) context->Release();
  run->Start();
  run->Release();
}

// At a run's end the report views show what their scripts output now.
void YAtriumApp::ShowReportRunResults() {
  IAtriumNotify* shell = m_session.Shell();
  if (shell == nullptr) return;
  ostk::list<IBaseView*> views;
  shell->GetViewsOfDocType(kReport, &views);
  for (IBaseView* v : views)
    if (IReportView* view = Query<IReportView>(v, IID_IReportView)) {
      view->ApplyScript();
      view->Release();
    }
}

UINT YAtriumApp::ActiveDocType() const {
  IAtriumNotify* shell = m_session.Shell();
  IBaseView* view = shell ? shell->GetActiveBaseView() : nullptr;
  return view ? view->GetResourceID() : 0;
}

bool YAtriumApp::EnsureLogin() {
  if (m_session.HasLogin()) return true;
  YLoginDlg login(m_session, DialogParent());
  return login.DoModal() == IDOK && m_session.HasLogin();
}

// The ids of what the active view's selection stands for in the database:
// models and definitions as they are, an occurrence as its definition (its
// attributes are the definition's), each once. The view's IViewSelection is
// asked for every type code first, since a mixture of kinds (all of a
// model: objects, connections, free texts) has no kind of its own and
// IBaseView::QuerySelection then delivers nothing. The menu's update pass
// asks for the first id only: a large selection is not read at every idle.
std::vector<B_OID> YAtriumApp::SelectedIds(bool firstOnly) const {
  std::vector<B_OID> ids;
  IAtriumNotify* shell = m_session.Shell();
  IBaseView* view = shell ? shell->GetActiveBaseView() : nullptr;
  if (!view) return ids;
  ostk::list<ISelectObject*> items;
  if (IViewSelection* selection = Query<IViewSelection>(view, IID_IViewSelection)) {
    selection->QuerySelectedObjects(LONG_MIN, LONG_MAX, items);
    selection->Release();
  }
  if (items.empty()) {
    long kind = 0;
    view->QuerySelection(&kind, &items);
  }
  for (ISelectObject* item : items) {
    if (firstOnly && !ids.empty()) break;
    ISelectDbObject* db = Query<ISelectDbObject>(item, IID_ISelectDbObject);
    if (!db) continue;
    B_DbObject object;
    if (db->GetDbObject(object) == 0 && object.IsValid()) {
      B_Occ occ;
      B_OID id = object.GetOID();
      if (occ.transform(object)) {
        const B_Definition definition = occ.Definition(0);
        id = definition.IsValid() ? definition.GetOID() : B_OID();  // a free text has none
      }
      if (!id.IsNull() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    db->Release();
  }
  for (ISelectObject* item : items)
    if (item) item->Release();
  return ids;
}

void YAtriumApp::OpenDatabaseDocument(UINT docType, const std::vector<B_OID>& ids) {
  IAtriumNotify* shell = m_session.Shell();
  if (!shell || !EnsureLogin()) return;
  const DocType* type = FindType(docType);
  IBaseDocKey* key = m_session.MakeKey(ids, type ? type->keyValue : GUID_NULL);
  if (!key) return;
  IBaseDoc* doc = nullptr;
  IBaseView* view = nullptr;
  BOOL created = FALSE;
  shell->OpenDocument(static_cast<long>(docType), key, TRUE, TRUE, &doc, &view, &created);
  key->Release();
}

// --- key dialogs ----------------------------------------------------------------------

int YAtriumApp::OpenKey(IBaseDocKey** key, long typeNumber) {
  *key = nullptr;
  switch (typeNumber) {
    case kModel: {
      if (!EnsureLogin()) return 1;
      YOpenModelDlg dlg(m_session.Models(), DialogParent());
      if (dlg.DoModal() != IDOK || dlg.m_chosen.IsNull()) return 1;
      *key = m_session.MakeKey({dlg.m_chosen});
      break;
    }
    case kExplorer: {
      // The explorer shows a whole database: the one chosen at the login.
      YLoginDlg login(m_session, DialogParent());
      if (!m_session.HasLogin() && login.DoModal() != IDOK) return 1;
      *key = m_session.MakeKey({}, kExplorerKey);
      break;
    }
    case kReport: {
      CString filter;
      filter.LoadString(IDS_REPORT_FILTER);
      CFileDialog dlg(TRUE, "krp", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, DialogParent());
      if (dlg.DoModal() != IDOK) return 1;
      *key = YAppSession::MakeFileKey(dlg.GetPathName());
      break;
    }
    default:
      return 1;
  }
  return *key ? 0 : 1;
}

// A new model's key carries its model type and group as its two ids, which
// the document core reads when it creates the model.
int YAtriumApp::NewKey(IBaseDocKey** key, long typeNumber) {
  *key = nullptr;
  switch (typeNumber) {
    case kModel: {
      if (!EnsureLogin()) return 1;
      YNewModelDlg dlg(m_session.ModelTypes(), m_session.Groups(), DialogParent());
      if (dlg.DoModal() != IDOK) return 1;
      *key = m_session.MakeKey({B_OID(static_cast<uint32_t>(dlg.m_nType)), B_OID(static_cast<uint32_t>(dlg.m_nGroup))});
      break;
    }
    case kReport: {
      CString filter;
      filter.LoadString(IDS_REPORT_FILTER);
      CFileDialog dlg(FALSE, "krp", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, DialogParent());
      if (dlg.DoModal() != IDOK) return 1;
      *key = YAppSession::MakeFileKey(dlg.GetPathName());
      break;
    }
    default:
      return 1;
  }
  return *key ? 0 : 1;
}

// --- commands ---------------------------------------------------------------------------

YAtriumApp::CommandState YAtriumApp::Command(UINT id, bool run) {
  CommandState s;
  switch (id) {
    case ID_APP_LOGIN:
      // Always asks: the user may log in to another database.
      s = {true, m_session.Connect() != nullptr};
      if (run && s.enabled) {
        YLoginDlg login(m_session, DialogParent());
        login.DoModal();
      }
      return s;
    case ID_APP_LOGOUT:
      s = {true, m_session.HasLogin()};
      if (run && s.enabled) m_session.Logout();
      return s;
    case ID_APP_EXPLORER:
    case ID_APP_FIND:
      s = {true, m_session.Shell() != nullptr};
      if (run && s.enabled) OpenDatabaseDocument(id == ID_APP_EXPLORER ? IDR_EXPLORERTYPE : IDR_FINDTYPE, {});
      return s;
    case ID_APP_NEWDATABASE:
      s = {true, m_session.Connect() != nullptr};
      if (run && s.enabled) {
        YNewDatabaseDlg dlg(m_session, DialogParent());
        dlg.DoModal();
      }
      return s;
    case ID_APP_ATTRIBUTES: {
      s = {true, m_session.HasLogin() && !SelectedIds(true).empty()};
      if (run && s.enabled) OpenDatabaseDocument(IDR_ATTRTYPE, SelectedIds(false));
      return s;
    }
    case ID_REPORT_RUN:
      s = {true, ActiveDocType() == IDR_REPORTTYPE};
      if (run && s.enabled) StartReportRun();
      return s;
    case ID_REPORT_RUN_ENDED:
      // The run's end is this plug-in's: the routing stops here.
      if (run) ShowReportRunResults();
      return {true, true};
    default:
      break;
  }
  s = ToolCommand(id, run);
  return s.handled ? s : ModelViewCommand(id, run);
}

YAtriumApp::CommandState YAtriumApp::ToolCommand(UINT id, bool run) {
  long tool = -1, symbol = 0;
  switch (id) {
    case ID_TOOL_SELECT: tool = kToolSelect; break;
    case ID_TOOL_CONNECT: tool = kToolNewConnection; break;
    case ID_TOOL_TEXT: tool = kToolFreeText; break;
    case ID_TOOL_ZOOM: tool = kToolZoom; break;
    default:
      if (IsSymbolCommand(id) && m_symbols.count(static_cast<long>(id - ID_SYMBOL_BASE))) {
        tool = kToolNewObject;
        symbol = static_cast<long>(id - ID_SYMBOL_BASE);
      }
  }
  if (tool < 0) return {};
  IModelView* view = ActiveModelView();
  CommandState s{true, m_pTools != nullptr && view != nullptr};
  if (view) view->Release();
  if (m_pTools) {
    long currentSymbol = 0;
    long current = m_pTools->GetTool(&currentSymbol);
    s.checked = current == tool && (tool != kToolNewObject || currentSymbol == symbol) ? 1 : 0;
  }
  if (run && s.enabled) m_pTools->SetTool(tool, symbol);
  return s;
}

// Layout and view commands of the active model view. Alignment and grid
// snapping take no document locks of their own, so they run under locks 1
// and 2 here; z-order takes its own.
YAtriumApp::CommandState YAtriumApp::ModelViewCommand(UINT id, bool run) {
  bool ours = (id >= ID_LAYOUT_ALIGN1 && id <= ID_LAYOUT_ALIGN8) || id == ID_LAYOUT_GRID || id == ID_LAYOUT_FRONT ||
              id == ID_LAYOUT_BACK || id == ID_VIEW_ZOOMIN || id == ID_VIEW_ZOOMOUT || id == ID_VIEW_ZOOM100 ||
              id == ID_VIEW_OVERVIEW || id == ID_VIEW_FULLSCREEN || id == ID_INSERT_OLE ||
              id == ID_APP_EXPORT_PICTURE;
  bool common = id == ID_EDIT_CLEAR || id == ID_EDIT_SELECT_ALL || id == ID_EDIT_COPY || id == ID_EDIT_CUT ||
                id == ID_EDIT_PASTE;
  if (!ours && !common) return {};
  IModelView* view = ActiveModelView();
  // A common command belongs to whichever view is active; this plug-in
  // answers it only for model views.
  if (!view) return {ours, false};
  // Model views take nothing to or from the clipboard.
  CommandState s{true, id != ID_EDIT_COPY && id != ID_EDIT_CUT && id != ID_EDIT_PASTE};
  if (run && s.enabled) {
    if ((id >= ID_LAYOUT_ALIGN1 && id <= ID_LAYOUT_ALIGN8) || id == ID_LAYOUT_GRID) {
      if (view->InitLock(kDocLockChange)) {
        if (view->InitLock(kDocLockChangeInner)) {
          if (id == ID_LAYOUT_GRID)
            view->SetInGrid();
          else
            view->AdjustSelNodes(static_cast<int>(id - ID_LAYOUT_ALIGN1 + 1));
          view->ResetLock(kDocLockChangeInner);
        }
        view->ResetLock(kDocLockChange);
      }
    } else {
      switch (id) {
        case ID_EDIT_CLEAR: view->DeleteSelectedItems(); break;
        case ID_EDIT_SELECT_ALL: view->SelectAll(); break;
        case ID_LAYOUT_FRONT: view->ChangeObjHierarchy(2); break;
        case ID_LAYOUT_BACK: view->ChangeObjHierarchy(1); break;
        case ID_VIEW_ZOOMIN: view->SetZoom(NextZoom(static_cast<int>(view->GetAktZoom()), true)); break;
        case ID_VIEW_ZOOMOUT: view->SetZoom(NextZoom(static_cast<int>(view->GetAktZoom()), false)); break;
        case ID_VIEW_ZOOM100: view->SetZoom(100); break;
        case ID_VIEW_OVERVIEW: view->ToggleOverview(); break;
        case ID_VIEW_FULLSCREEN: view->DoFullScreenMode(); break;
        case ID_INSERT_OLE: view->InsertObject(); break;
        case ID_APP_EXPORT_PICTURE: ExportPicture(view); break;
        default: break;
      }
    }
  }
  view->Release();
  return s;
}

namespace {
// The picture as an enhanced metafile of its own size: its frame is the
// model's area from the origin to the picture's right and bottom edge (in
// 0.01 mm), and the Windows metafile, which maps the model's units
// anisotropically, is played onto the device units of that frame. A
// conversion without a frame would give a picture of no size.
BOOL WriteEnhancedMetafile(HMETAFILE wmf, const CRect& himetric, const CString& path) {
  if (himetric.right <= 0 || himetric.bottom <= 0) return FALSE;
  HDC ref = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (ref == nullptr) return FALSE;
  const RECT frame = {0, 0, himetric.right, himetric.bottom};
  HDC dc = CreateEnhMetaFileA(ref, path, &frame, "KEST Atrium\0Model\0");
  BOOL written = FALSE;
  if (dc != nullptr) {
    const int cx = MulDiv(frame.right, GetDeviceCaps(ref, HORZRES), GetDeviceCaps(ref, HORZSIZE) * 100);
    const int cy = MulDiv(frame.bottom, GetDeviceCaps(ref, VERTRES), GetDeviceCaps(ref, VERTSIZE) * 100);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, cx, cy, nullptr);
    SetViewportExtEx(dc, cx, cy, nullptr);
    const BOOL played = PlayMetaFile(dc, wmf);
    if (HENHMETAFILE emf = CloseEnhMetaFile(dc)) {
      written = played;
      DeleteEnhMetaFile(emf);
    }
  }
  DeleteDC(ref);
  return written;
}
}  // namespace

BOOL YAtriumApp::ExportPicture(IModelView* view) {
  CString filter;
  filter.LoadString(IDS_PICTURE_FILTER);
  CFileDialog dlg(FALSE, "emf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, DialogParent());
  if (dlg.DoModal() != IDOK) return FALSE;
  const CString path = dlg.GetPathName();
  CString ending = path.Right(4);
  ending.MakeLower();
  HMETAFILE wmf = nullptr;
  CRect himetric;
  BOOL written = FALSE;
  if (view->GetMetaFileA(wmf, himetric, 0, 100) == 0 && wmf != nullptr) {
    if (ending == ".wmf") {
      HMETAFILE copy = CopyMetaFileA(wmf, path);
      written = copy != nullptr;
      if (copy) DeleteMetaFile(copy);
    } else {
      written = WriteEnhancedMetafile(wmf, himetric, path);
    }
    DeleteMetaFile(wmf);
  }
  if (!written) {
    CString text;
    AfxFormatString1(text, IDS_PICTURE_FAILED, path);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
  return written;
}

// --- IApplication ---------------------------------------------------------------------

IMPLEMENT_SERVER_IUNKNOWN(YAtriumApp, Application)
IMPLEMENT_SERVER_IUNKNOWN(YAtriumApp, Options)

STDMETHODIMP_(unsigned) YAtriumApp::XApplication::GetPriority() { return 10; }

// The controller's tools get the shell and the document types it opens
// models and attribute documents with.
STDMETHODIMP_(void) YAtriumApp::XApplication::SetControler(IUnknown* controler) {
  METHOD_PROLOGUE(YAtriumApp, Application)
  if (pThis->m_pTools) pThis->m_pTools->Release();
  pThis->m_pTools = Query<IInteractionTools>(controler, IID_IInteractionTools);
  if (pThis->m_pTools) pThis->m_pTools->SetShell(pThis->m_session.Shell(), IDR_MODELTYPE, IDR_ATTRTYPE);
}

// The shell tells this before the controller; should it come later, the
// tools hear of the shell again.
STDMETHODIMP_(void) YAtriumApp::XApplication::SetAtriumNotify(IAtriumNotify* notify) {
  METHOD_PROLOGUE(YAtriumApp, Application)
  pThis->m_session.SetShell(notify);
  if (pThis->m_pTools) pThis->m_pTools->SetShell(notify, IDR_MODELTYPE, IDR_ATTRTYPE);
}

STDMETHODIMP_(void) YAtriumApp::XApplication::GetResourceDllName(char* name) {
  std::snprintf(name, 260, "%s", "AtriumApp");
}

// A gesture the controller cannot cancel keeps the main frame open.
STDMETHODIMP_(BOOL) YAtriumApp::XApplication::CanCloseFrame() {
  METHOD_PROLOGUE(YAtriumApp, Application)
  return !pThis->m_pTools || pThis->m_pTools->CancelGesture() == 0;
}

STDMETHODIMP_(int) YAtriumApp::XApplication::GetDocTypeCount() { return static_cast<int>(std::size(kDocTypes)); }

STDMETHODIMP_(void) YAtriumApp::XApplication::GetDocTypeInfo(int index, DocTypeInfo* info) {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
  if (index < 0 || index >= static_cast<int>(std::size(kDocTypes))) return;
  const DocType& t = kDocTypes[index];
  info->nResourceID = t.resourceId;
  std::snprintf(info->szViewDll, sizeof info->szViewDll, "%s", t.viewDll);
  std::snprintf(info->szDocDll, sizeof info->szDocDll, "%s", t.docDll);
  info->nTypeNumber = static_cast<int32_t>(t.typeNumber);
  info->bOpenKeyDialog = t.openKey;
  info->bNewKeyDialog = t.newKey;
  info->bNameEdit = t.nameEdit;
  info->nSplitterStyle = -1;
}

STDMETHODIMP_(unsigned) YAtriumApp::XApplication::GetToolBarCount(UINT docType) {
  unsigned n = 0;
  for (const Bar& b : kBars) n += b.docType == docType;
  return n;
}

STDMETHODIMP_(UINT) YAtriumApp::XApplication::GetToolBarInfo(UINT docType, unsigned index, const UINT** buttonIds,
                                                            int* count) {
  const Bar* bar = FindBar(docType, index);
  if (buttonIds) *buttonIds = bar ? bar->buttons : nullptr;
  if (count) *count = bar ? bar->count : 0;
  return bar ? bar->id : 0;
}

STDMETHODIMP_(void) YAtriumApp::XApplication::SetToolBar(UINT, unsigned, CWnd*) {}

STDMETHODIMP_(void) YAtriumApp::XApplication::OnViewActivated(IBaseView*) {}

STDMETHODIMP_(void) YAtriumApp::XApplication::OnStartupDone() {}

// The symbols of the active model's type, from the login's method.
STDMETHODIMP_(BOOL) YAtriumApp::XApplication::GetToolBarButtons(unsigned index, ostk::list<YSymbol*>* symbols) {
  METHOD_PROLOGUE(YAtriumApp, Application)
  if (index != kSymbolBarIndex) return FALSE;
  pThis->m_symbols.clear();
  IAtriumNotify* shell = pThis->m_session.Shell();
  IBaseDoc* doc = shell ? shell->GetActiveBaseDoc() : nullptr;
  IModelDoc* model = Query<IModelDoc>(doc, IID_IModelDoc);
  IDocContext* context = Query<IDocContext>(doc, IID_IDocContext);
  IUnknown* method = context ? context->GetMethodUnknown() : nullptr;
  IModel* types = Query<IModel>(method, IID_IModel);
  if (model && types && symbols) {
    ostk::list<long> numbers;
    if (types->GetModelSymbols(model->GetModelTypeNum(), &numbers) == S_OK) {
      for (long n : numbers) {
        symbols->push_back(YSymbol::GetSymbolStatic(n, method));
        pThis->m_symbols.insert(n);
      }
    }
  }
  if (types) types->Release();
  if (context) context->Release();
  if (model) model->Release();
  return TRUE;
}

STDMETHODIMP_(UINT) YAtriumApp::XApplication::GetAcceleratorId(UINT docType) {
  const DocType* t = FindType(docType);
  return t ? t->accelerator : 0;
}

STDMETHODIMP_(UINT) YAtriumApp::XApplication::GetMenuId(UINT docType, BOOL viewMenu) {
  if (docType == 0) return viewMenu ? 0 : IDR_APP_MAIN;
  const DocType* t = FindType(docType);
  if (!t) return 0;
  return viewMenu ? t->viewMenu : t->menu;
}

STDMETHODIMP_(int) YAtriumApp::XApplication::NewDocKeyDialog(IBaseDocKey** key, long typeNumber) {
  METHOD_PROLOGUE(YAtriumApp, Application)
  if (!key) return 1;
  *key = nullptr;
  return AfxServerBoundary(AfxServerResults<int>{1, 1}, [&] { return pThis->NewKey(key, typeNumber); });
}

STDMETHODIMP_(int) YAtriumApp::XApplication::OpenDocKeyDialog(IBaseDocKey** key, long typeNumber) {
  METHOD_PROLOGUE(YAtriumApp, Application)
  if (!key) return 1;
  *key = nullptr;
  return AfxServerBoundary(AfxServerResults<int>{1, 1}, [&] { return pThis->OpenKey(key, typeNumber); });
}

STDMETHODIMP_(BOOL) YAtriumApp::XApplication::EditName(char*, long) { return FALSE; }

// The framework's routing: the update pass sets the item's state, a run
// carries the command out; with handler info only whether it is handled.
STDMETHODIMP_(BOOL) YAtriumApp::XApplication::OnCmdMsg(UINT id, int code, void* extra,
                                                      AFX_CMDHANDLERINFO* handlerInfo) {
  METHOD_PROLOGUE(YAtriumApp, Application)
  return AfxServerBoundary(AfxServerResults<BOOL>{FALSE, FALSE}, [&]() -> BOOL {
    bool update = static_cast<UINT>(code) == CN_UPDATE_COMMAND_UI;
    if (!update && code != CN_COMMAND) return FALSE;
    bool run = !update && !handlerInfo;
    CommandState s = pThis->Command(id, false);
    if (!s.handled) return FALSE;
    if (update) {
      if (auto* ui = static_cast<CCmdUI*>(extra)) {
        ui->Enable(s.enabled);
        if (s.checked >= 0) ui->SetCheck(s.checked);
      }
      return TRUE;
    }
    if (!s.enabled) return FALSE;
    if (run) pThis->Command(id, true);
    return TRUE;
  });
}

// --- IApplicationOptions ------------------------------------------------------------------

STDMETHODIMP_(unsigned) YAtriumApp::XOptions::GetPageCount() { return 1; }

STDMETHODIMP_(void) YAtriumApp::XOptions::GetPageInfo(unsigned index, long* sheetKind, CString* title) {
  if (index != 0) return;
  if (sheetKind) *sheetKind = kGeneralOptionsSheet;
  if (title) title->LoadString(IDS_OPTIONS_TITLE);
}

STDMETHODIMP_(CPropertyPage*) YAtriumApp::XOptions::CreatePage(unsigned index, long) {
  METHOD_PROLOGUE(YAtriumApp, Options)
  if (index != 0) return nullptr;
  return AfxServerBoundary(AfxServerResults<CPropertyPage*>{nullptr, nullptr},
                           []() -> CPropertyPage* { return new YAppOptionPage; });
}

STDMETHODIMP_(void) YAtriumApp::XOptions::DestroyPage(CPropertyPage* page, long) {
  METHOD_PROLOGUE(YAtriumApp, Options)
  delete dynamic_cast<YAppOptionPage*>(page);
}

CServerModuleApp theAtriumAppModule("atriumapp");
IMPLEMENT_SERVER_ENTRY_POINTS()
