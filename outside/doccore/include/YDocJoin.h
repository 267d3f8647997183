// What the document classes share: a framework document joined to the
// document core. CanCloseFrame, DoFileSave, DoSave and OnCloseDocument have
// the same signatures in both bases, so each override here serves both, and a
// call through either runs the core's own implementation once.
#pragma once

#include <afxdllx.h>
#include <afxdocview.h>
#include <doccore/IBaseDoc.h>
#include <doccore/YKESTDocCore.h>

template <class FrameworkDoc>
class YDocJoin : public FrameworkDoc, public YKESTDocCore {
 public:
  YDocJoin() { YKESTDocCore::Init(this); }
  ~YDocJoin() override = default;

  BOOL IsModified() override { return m_pBaseDoc != nullptr && m_pBaseDoc->IsModified(); }
  void SetModifiedFlag(BOOL modified = TRUE) override { FrameworkDoc::SetModifiedFlag(modified); }
  // The path is kept as given and is the whole title.
  void SetPathName(LPCTSTR path, BOOL addToRecentList = TRUE) override {
    (void)addToRecentList;  // the framework keeps no recent-file list
    this->m_strPathName = path ? path : "";
    this->m_bEmbedded = FALSE;
    this->SetTitle(this->m_strPathName);
  }
  BOOL CanCloseFrame(CFrameWnd* frame) override { return YKESTDocCore::CanCloseFrame(frame); }
  BOOL DoFileSave() override { return YKESTDocCore::DoFileSave(); }
  BOOL DoSave(LPCTSTR path, BOOL replace = TRUE) override { return YKESTDocCore::DoSave(path, replace); }
  void OnCloseDocument() override {
    YKESTDocCore::OnCloseDocument();
    FrameworkDoc::OnCloseDocument();
  }
  using FrameworkDoc::OnNewDocument;
  using FrameworkDoc::OnOpenDocument;
  using YKESTDocCore::OnNewDocument;
  using YKESTDocCore::OnOpenDocument;

 protected:
  // File Save (and, where a class routes it here, Save As) follow the save permission.
  void UpdateBySavePermission(CCmdUI* cmd) { cmd->Enable(m_bSavePermission); }
};

// The entry of a document plug-in: on load it joins the framework as an
// extension module; GetDocClass hands out its creatable document class.
#define KEST_DOC_PLUGIN(docClass)                                                    \
  static AFX_EXTENSION_MODULE kest_docPluginModule = {};                             \
  extern "C" BOOL DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {               \
    if (reason == DLL_PROCESS_ATTACH) {                                              \
      if (!AfxInitExtensionModule(kest_docPluginModule, hInstance)) return FALSE;    \
      new CDynLinkLibrary(kest_docPluginModule);                                     \
    } else if (reason == DLL_PROCESS_DETACH) {                                       \
      AfxTermExtensionModule(kest_docPluginModule);                                  \
    }                                                                                \
    return TRUE;                                                                     \
  }                                                                                  \
  extern "C" CRuntimeClass* GetDocClass() { return RUNTIME_CLASS(docClass); }
