// The shell interfaces IAtriumNotify and IOutputWnd. Each operation works in
// the program's own module state, whichever plug-in module calls it.
#include <afxserver.h>
#include <docmanager/IDocManager.h>
#include <oleauto.h>
#include <shell/ShellIds.h>

#include "YAtrium.h"
#include "YKestDocTemplate.h"
#include "YMainFrame.h"

// A query for either interface leads to a small object nested in YAtrium. METHOD_PROLOGUE in its
// methods works out pThis from that object's place in the shell and switches the module state
// until the method returns, so it has to come before any use of the framework.
BEGIN_INTERFACE_MAP(YAtrium, CWinApp)
  INTERFACE_PART(YAtrium, IID_IAtriumNotify, AtriumNotify)
  INTERFACE_PART(YAtrium, IID_IOutputWnd, OutputWnd)
END_INTERFACE_MAP()

IMPLEMENT_SERVER_IUNKNOWN(YAtrium, AtriumNotify)
IMPLEMENT_SERVER_IUNKNOWN(YAtrium, OutputWnd)

namespace {
// The active MDI child's document, or null.
CDocument* ActiveDocument(CWnd* mainWnd, CFrameWnd** activeFrame) {
  *activeFrame = nullptr;
  auto* main = dynamic_cast<CFrameWnd*>(mainWnd);
  if (main == nullptr || main->m_hWnd == NULL) return nullptr;
  *activeFrame = main->GetActiveFrame();
  // When no child is open, GetActiveFrame returns the main frame itself, so the frame can be set
  // although the document is null.
  return *activeFrame != nullptr ? (*activeFrame)->GetActiveDocument() : nullptr;
}
}  // namespace

// --- IAtriumNotify ---------------------------------------------------------------------

STDMETHODIMP_(long) YAtrium::XAtriumNotify::OpenDocument(long docType, IBaseDocKey* key, BOOL open, BOOL makeVisible,
                                                         IBaseDoc** doc, IBaseView** view, BOOL* created) {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  IBaseDoc* d = nullptr;
  // Local variables take the results so that the document manager always gets real addresses,
  // while a caller may pass null for whatever it does not need. What they hold is handed over even
  // when the result is not 0.
  IBaseView* v = nullptr;
  BOOL c = FALSE;
  const long result = pThis->m_docManager.OpenDocument(docType, key, open, makeVisible, &d, &v, &c);
  if (doc != nullptr) *doc = d;
  if (view != nullptr) *view = v;
  if (created != nullptr) *created = c;
  return result;
}

// This only forwards to OpenDocument, which switches the module state itself, so no prologue is
// needed here. A result other than 0 is reported as a null document.
STDMETHODIMP_(IBaseDoc*) YAtrium::XAtriumNotify::OpenBaseDoc(long docType, IBaseDocKey* key, BOOL open,
                                                             BOOL makeVisible) {
  IBaseDoc* doc = nullptr;
  IBaseView* view = nullptr;
  BOOL created = FALSE;
  return OpenDocument(docType, key, open, makeVisible, &doc, &view, &created) == 0 ? doc : nullptr;
}

STDMETHODIMP_(BOOL) YAtrium::XAtriumNotify::OpenNewView(long docType, BOOL makeVisible) {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  CFrameWnd* active = nullptr;
  CDocument* doc = ActiveDocument(pThis->GetMainFrame(), &active);
  if (doc == nullptr) return FALSE;
  // The template comes from docType but the document is the active one, so a document can be shown
  // through the frame and view of another type.
  YKestDocTemplate* t = pThis->FindTemplate(static_cast<UINT>(docType));
  if (t == nullptr || active == nullptr) return FALSE;
  CFrameWnd* frame = t->CreateNewFrame(doc, active);
  if (frame == nullptr) return FALSE;
  // Creating the frame does not finish it: this call sends the views their initial update and
  // activates the frame, showing it if makeVisible is set.
  t->InitialUpdateFrame(frame, doc, makeVisible);
  return TRUE;
}

STDMETHODIMP_(IBaseDoc*) YAtrium::XAtriumNotify::GetActiveBaseDoc() {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  CFrameWnd* active = nullptr;
  CDocument* doc = ActiveDocument(pThis->m_pMainWnd, &active);
  return doc != nullptr ? BaseDocOf(doc) : nullptr;
}

STDMETHODIMP_(IDocManager*) YAtrium::XAtriumNotify::GetDocManager() {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  return pThis->m_docManager.GetDocManager();
}

// Returns 0 for success and 1 for a null pointer. The string is newly allocated, and the caller
// has to release it with SysFreeString.
STDMETHODIMP_(long) YAtrium::XAtriumNotify::GetRegistryRoot(BSTR* root) {
  if (root == nullptr) return 1;
  *root = SysAllocString(u"KEST-Atrium\\");
  return 0;
}

STDMETHODIMP_(HKEY) YAtrium::XAtriumNotify::GetSectionKey(const char16_t* section) {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  if (section == nullptr) return NULL;
  // The first call only measures. The length -1 makes the count include the ending zero, so n is
  // at least 1 for a valid text and 0 means that the conversion failed.
  const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(section), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return NULL;
  CString narrow;
  LPSTR buffer = narrow.GetBuffer(n);
  WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(section), -1, buffer, n, nullptr, nullptr);
  // ReleaseBuffer finds the length from the ending zero that the conversion wrote.
  narrow.ReleaseBuffer();
  // The framework's version is named explicitly. It creates the key when it is missing, and the
  // caller has to close the key it receives.
  return pThis->CWinApp::GetSectionKey(narrow);
}

STDMETHODIMP_(IBaseView*) YAtrium::XAtriumNotify::GetActiveBaseView() {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  auto* main = dynamic_cast<CFrameWnd*>(pThis->m_pMainWnd);
  if (main == nullptr || main->m_hWnd == NULL) return nullptr;
  CFrameWnd* frame = main->GetActiveFrame();
  CView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
  // The result is null both when no view is active and when BaseViewOf finds no plug-in view
  // behind the active one.
  return view != nullptr ? BaseViewOf(view) : nullptr;
}

STDMETHODIMP_(CComboBox*) YAtrium::XAtriumNotify::AddToolBarCombo(CWnd* toolBar, int position, UINT id, int width,
                                                                  int listHeight) {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  // Only a symbol toolbar of the live main frame takes a combo box.
  YMainFrame* frame = pThis->GetMainFrame();
  if (frame == nullptr || frame->m_hWnd == NULL || toolBar == nullptr || !frame->IsToolBarOfFrame(toolBar))
    return nullptr;
  // The cast checks nothing at run time, so it relies on the IsToolBarOfFrame test before it.
  return static_cast<YToolBar*>(toolBar)->AddCombo(position, id, width, listHeight);
}

STDMETHODIMP_(BOOL) YAtrium::XAtriumNotify::ShowPropertySheet(CString title, long sheetKind, long context) {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  return pThis->ShowOptionSheet(title, sheetKind, context);
}

// Views are appended in the order of templates, documents and views. The list is not cleared
// first, so a caller can collect several types in one list. Views for which BaseViewOf gives null
// are left out.
STDMETHODIMP_(void) YAtrium::XAtriumNotify::GetViewsOfDocType(long docType, ostk::list<IBaseView*>* views) {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  if (views == nullptr) return;
  POSITION tpos = pThis->GetFirstDocTemplatePosition();
  while (tpos != NULL) {
    auto* t = dynamic_cast<YKestDocTemplate*>(pThis->GetNextDocTemplate(tpos));
    if (t == nullptr || t->GetResourceId() != static_cast<UINT>(docType)) continue;
    POSITION dpos = t->GetFirstDocPosition();
    while (dpos != NULL) {
      CDocument* doc = t->GetNextDoc(dpos);
      POSITION vpos = doc->GetFirstViewPosition();
      while (vpos != NULL)
        if (IBaseView* view = BaseViewOf(doc->GetNextView(vpos))) views->push_back(view);
    }
  }
}

STDMETHODIMP_(void) YAtrium::XAtriumNotify::PumpIdle() {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  MSG msg;
  // Peeking without removing makes sure that a message is waiting, because PumpMessage would
  // otherwise block until one arrives. PumpMessage returns FALSE when it has taken the quit
  // message.
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
    if (!pThis->PumpMessage()) {
      // The quit belongs to the main loop: put it back for it.
      ::PostQuitMessage(0);
      break;
    }
  }
  // OnIdle is called with a rising count until it reports that no idle work is left. This also
  // runs after a quit has been put back.
  for (LONG count = 0; pThis->OnIdle(count); ++count) {
  }
}

STDMETHODIMP_(void) YAtrium::XAtriumNotify::HideToolBars(BOOL hide) {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  YMainFrame* frame = pThis->GetMainFrame();
  if (frame != nullptr && frame->m_hWnd != NULL) frame->HideToolBars(hide);
}

// The first template that recognises the view answers. Returns 0 when one is found and 1 when none
// is; a null info turns the call into a plain test.
STDMETHODIMP_(long) YAtrium::XAtriumNotify::GetViewMenu(CObject* view, ViewMenuInfo* info) {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  POSITION pos = pThis->GetFirstDocTemplatePosition();
  while (pos != NULL) {
    auto* t = dynamic_cast<YKestDocTemplate*>(pThis->GetNextDocTemplate(pos));
    if (t == nullptr || !t->IsViewOf(view)) continue;
    if (info != nullptr) t->GetViewMenu(&info->menu, &info->resourceId);
    return 0;
  }
  return 1;
}

STDMETHODIMP_(IUnknown*) YAtrium::XAtriumNotify::GetControler() {
  METHOD_PROLOGUE(YAtrium, AtriumNotify)
  return pThis->m_controler.GetUnknown();
}

// --- IOutputWnd: nothing reaches the output window before the main frame has
// made it or after the frame has gone. --------------------------------------------------

STDMETHODIMP_(long) YAtrium::XOutputWnd::AddPage(CString label, CString helpFile) {
  // Without an output window the page number is -1.
  METHOD_PROLOGUE(YAtrium, OutputWnd)
  return pThis->m_pOutputWnd != nullptr ? pThis->m_pOutputWnd->AddPage(label, helpFile) : -1;
}

STDMETHODIMP_(void) YAtrium::XOutputWnd::RemovePage(long page) {
  METHOD_PROLOGUE(YAtrium, OutputWnd)
  if (pThis->m_pOutputWnd != nullptr) pThis->m_pOutputWnd->RemovePage(page);
}

STDMETHODIMP_(long) YAtrium::XOutputWnd::AddLine(long page, long kind, long number, CString prefix, CString text2,
                                                 CString text3) {
  METHOD_PROLOGUE(YAtrium, OutputWnd)
  if (pThis->m_pOutputWnd == nullptr) return 0;
  // The line goes to the output window unchanged and its result is passed back; without a window
  // the caller gets 0.
  return pThis->m_pOutputWnd->AddLine(page, kind, number, prefix, text2, text3);
}

STDMETHODIMP_(void) YAtrium::XOutputWnd::ClearPage(long page) {
  METHOD_PROLOGUE(YAtrium, OutputWnd)
  if (pThis->m_pOutputWnd != nullptr) pThis->m_pOutputWnd->ClearPage(page);
}

STDMETHODIMP_(void) YAtrium::XOutputWnd::ShowPage(long page) {
  METHOD_PROLOGUE(YAtrium, OutputWnd)
  if (pThis->m_pOutputWnd != nullptr) pThis->m_pOutputWnd->ShowPage(page);
}
