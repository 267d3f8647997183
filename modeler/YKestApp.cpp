/*
 * Wraps one plug-in: Create makes the component, keeps its IApplication and links its resource
 * file into the framework's chain. The plain forwarding methods use that interface directly, so
 * Create must have succeeded before they are called. The options interface is separate and
 * optional: QueryOptions fetches it, the page methods do nothing without it, and ReleaseOptions
 * drops it. Templates built by GetDocTypeInfo keep borrowed pointers to this object, so it has to
 * live as long as they use them.
 */
#include "YKestApp.h"

#include <YRegistry.h>

#include "YAtriumException.h"
#include "YComCreate.h"
#include "YKestDocTemplate.h"

YKestApp::~YKestApp() {
  if (m_pOptions != nullptr) m_pOptions->Release();
  if (m_pApp != nullptr) m_pApp->Release();
  // Out of the resource chain first: a later resource search must not walk a
  // freed module. A plug-in dropped before its file was loaded frees nothing.
  AfxTermExtensionModule(m_extModule);
  if (m_hResDll != nullptr) AfxFreeLibrary(m_hResDll);
}

void YKestApp::Create(const CString& progId) {
  IUnknown* unknown = nullptr;
  if (FAILED(CreateInProcByProgId(progId, &unknown))) ThrowAtriumException(YAtriumException::kNoComponent, progId);
  void* app = nullptr;
  HRESULT hr = unknown->QueryInterface(IID_IApplication, &app);
  // A successful query added its own reference, so the creating one is dropped here, whether the
  // query succeeded or not.
  unknown->Release();
  if (FAILED(hr) || app == nullptr) ThrowAtriumException(YAtriumException::kNoComponent, progId);
  m_pApp = static_cast<IApplication*>(app);

  char name[260] = {};
  m_pApp->GetResourceDllName(name);
  // Forces an end to the name within the buffer, whatever the plug-in wrote into its last byte.
  name[sizeof name - 1] = 0;
  m_hResDll = YRegistry::LoadResourceDll(name, NULL);
  if (m_hResDll == nullptr) ThrowAtriumException(YAtriumException::kNoResourceFile, name);
  AfxInitExtensionModule(m_extModule, m_hResDll);
  // The object is not stored: it links itself into the resource chain, and AfxTermExtensionModule
  // deletes it in the destructor.
  new CDynLinkLibrary(m_extModule, FALSE);
}

unsigned YKestApp::GetPriority() { return m_pApp->GetPriority(); }
void YKestApp::SetControler(IUnknown* controler) { m_pApp->SetControler(controler); }
void YKestApp::SetAtriumNotify(IAtriumNotify* notify) { m_pApp->SetAtriumNotify(notify); }
BOOL YKestApp::CanCloseFrame() { return m_pApp->CanCloseFrame(); }
int YKestApp::GetDocTypeCount() { return m_pApp->GetDocTypeCount(); }
unsigned YKestApp::GetToolBarCount(UINT docType) { return m_pApp->GetToolBarCount(docType); }
UINT YKestApp::GetToolBarInfo(UINT docType, unsigned index, const UINT** buttonIds, int* count) {
  return m_pApp->GetToolBarInfo(docType, index, buttonIds, count);
}
void YKestApp::SetToolBar(UINT docType, unsigned index, CWnd* toolBar) { m_pApp->SetToolBar(docType, index, toolBar); }
void YKestApp::OnViewActivated(IBaseView* view) { m_pApp->OnViewActivated(view); }
void YKestApp::OnStartupDone() { m_pApp->OnStartupDone(); }
BOOL YKestApp::GetToolBarButtons(unsigned index, ostk::list<YSymbol*>* symbols) {
  return m_pApp->GetToolBarButtons(index, symbols);
}
UINT YKestApp::GetAcceleratorId(UINT docType) { return m_pApp->GetAcceleratorId(docType); }
UINT YKestApp::GetMenuId(UINT docType, BOOL viewMenu) { return m_pApp->GetMenuId(docType, viewMenu); }
int YKestApp::NewDocKeyDialog(IBaseDocKey** key, long typeNumber) { return m_pApp->NewDocKeyDialog(key, typeNumber); }
int YKestApp::OpenDocKeyDialog(IBaseDocKey** key, long typeNumber) { return m_pApp->OpenDocKeyDialog(key, typeNumber); }

YKestDocTemplate* YKestApp::GetDocTypeInfo(int index) {
  DocTypeInfo info;
  // Fields the plug-in leaves alone then read as zero, so a service it does not mention counts as
  // not offered.
  memset(&info, 0, sizeof info);
  m_pApp->GetDocTypeInfo(index, &info);
  YKestDocTemplate* t = LoadDocTemplate(info);
  // The flags decide which services this plug-in gives the new template. A pointer left null can
  // be filled later by MergeFrom from another template.
  if (info.bOpenKeyDialog) t->m_pOpenKeyApp = this;
  if (info.bNewKeyDialog) t->m_pNewKeyApp = this;
  if (info.bNameEdit) t->m_pNameEditApp = this;
  return t;
}

unsigned YKestApp::QueryOptions() {
  // A repeated call would otherwise overwrite the pointer and lose its reference.
  ReleaseOptions();
  void* options = nullptr;
  if (FAILED(m_pApp->QueryInterface(IID_IApplicationOptions, &options)) || options == nullptr) return 0;
  m_pOptions = static_cast<IApplicationOptions*>(options);
  return m_pOptions->GetPageCount();
}

void YKestApp::ReleaseOptions() {
  if (m_pOptions == nullptr) return;
  m_pOptions->Release();
  m_pOptions = nullptr;
}

void YKestApp::GetPageInfo(unsigned index, long* sheetKind, CString* title) {
  if (m_pOptions != nullptr) m_pOptions->GetPageInfo(index, sheetKind, title);
}
CPropertyPage* YKestApp::CreatePage(unsigned index, long context) {
  return m_pOptions != nullptr ? m_pOptions->CreatePage(index, context) : nullptr;
}
void YKestApp::DestroyPage(CPropertyPage* page, long sheetKind) {
  if (m_pOptions != nullptr) m_pOptions->DestroyPage(page, sheetKind);
}

BOOL YKestApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Before Create the answer is FALSE, which tells the framework that the command was not handled.
  return m_pApp != nullptr && m_pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) != 0;
}
