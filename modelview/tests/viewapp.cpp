/*
 * Runs a small MDI program around the view class that modelview.dll supplies. InitInstance builds
 * the document template from that class, and OpenView uses the template, so it must have succeeded
 * first.
 */
#include "viewapp.h"

namespace viewapp {

IMPLEMENT_DYNCREATE(MainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(ModelDoc, CDocument)

IBaseDoc* OpenWith::baseDoc = nullptr;
IAtriumNotify* OpenWith::shell = nullptr;

ModelDoc::ModelDoc() {
  m_bAutoDelete = TRUE;  // closed with its last frame, as in the program
  // The framework creates documents through the default constructor, which takes no arguments, so
  // OpenWith must be filled in before the document is created.
  baseDoc = OpenWith::baseDoc;
  shell = OpenWith::shell;
}

BOOL App::InitInstance() {
  plugin = LoadLibraryA("modelview.dll");
  if (plugin == nullptr) return FALSE;
  auto getViewClass =
      reinterpret_cast<CRuntimeClass* (*)()>(reinterpret_cast<void*>(GetProcAddress(plugin, "GetViewClass")));
  if (getViewClass == nullptr) return FALSE;
  models = new CMultiDocTemplate(IDR_MODELTYPE, RUNTIME_CLASS(ModelDoc), RUNTIME_CLASS(CMDIChildWnd), getViewClass());
  AddDocTemplate(models);
  auto* frame = new MainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME)) {
    delete frame;
    return FALSE;
  }
  m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOWNORMAL);
  frame->UpdateWindow();
  return TRUE;
}

int App::ExitInstance() { return CWinApp::ExitInstance(); }

CView* App::OpenView(CDocument* doc) {
  if (doc == nullptr) doc = models->CreateNewDocument();
  if (doc == nullptr) return nullptr;
  CFrameWnd* frame = models->CreateNewFrame(doc, nullptr);
  if (frame == nullptr) return nullptr;
  models->InitialUpdateFrame(frame, doc, TRUE);
  POSITION pos = doc->GetFirstViewPosition();
  // A document adds new views at the end of its list, so the last one is the view just opened,
  // also when doc already had others.
  CView* last = nullptr;
  while (pos != nullptr) last = doc->GetNextView(pos);
  return last;
}

}  // namespace viewapp
