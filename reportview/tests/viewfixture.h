// A test application for the report views: a main window that counts
// ID_REPORT_RUN_ENDED, a shell, a controller, and a document whose base
// document answers IReportDocument with a real report definition.
#pragma once

#include <afxdisp.h>
#include <gtest/gtest.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>
#include <modeldoc/IReportDocument.h>
#include <report/IReportGenerator.h>
#include <reportview/IReportRun.h>
#include <reportview/IReportView.h>

#include <string>
#include <vector>

#include "../../outside/reportgen/tests/comhelpers.h"
#include "../../viewbase/tests/doubles.h"
#include "mainwindow.h"

namespace reportviewtest {

using viewtest::CoreDoc;
using viewtest::Counted;

// The report document's interface: a definition, or null when told.
class ReportDoc : public Counted<IReportDocument> {
 public:
  ReportDoc() : Counted(IID_IReportDocument) {}
  IReportDefinition* definition = nullptr;
  STDMETHOD_(long, GetDefinition)(IReportDefinition** out) override {
    *out = definition;
    return definition ? 0 : 1;
  }
};

// A base document that answers IReportDocument unless told not to.
class ReportBaseDoc : public viewtest::FakeBaseDoc {
 public:
  explicit ReportBaseDoc(std::vector<std::string>* log) : FakeBaseDoc(log) {}
  ReportDoc* report = nullptr;
  STDMETHOD(QueryInterface)(REFIID riid, void** out) override {
    if (report && IsEqualGUID(riid, IID_IReportDocument)) {
      report->AddRef();
      *out = static_cast<IReportDocument*>(report);
      return S_OK;
    }
    return FakeBaseDoc::QueryInterface(riid, out);
  }
};

class ReportViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnableControlContainer();
    CoInitialize(nullptr);
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    app_.m_pMainWnd = &main_;
    shell_.controller = &controller_;
    baseDoc_.report = &reportDoc_;
    definition_ = reporttest::Create<IReportDefinition>(u"" KEST_REPORTDEFINITION_PROGID, IID_IReportDefinition);
    ASSERT_NE(definition_, nullptr);
    reportDoc_.definition = definition_;
  }
  void TearDown() override {
    for (HWND f : frames_)
      if (::IsWindow(f)) ::DestroyWindow(f);
    for (CoreDoc* d : docs_) delete d;
    main_.DestroyWindow();
    app_.m_pMainWnd = nullptr;
    if (definition_) definition_->Release();
    kest::wm::ResetForTest();
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  // A frame with a view of the class on the report document.
  CView* OpenClass(CRuntimeClass* viewClass, CRect rect = CRect(0, 0, 640, 480)) {
    auto* doc = new CoreDoc;
    doc->baseDoc = &baseDoc_;
    doc->shell = docShell_ ? docShell_ : &shell_;
    docs_.push_back(doc);
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc;
    auto* frame = new CFrameWnd;
    EXPECT_TRUE(frame->Create(NULL, "report", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, NULL, NULL, 0, &context));
    frames_.push_back(frame->m_hWnd);
    frame->InitialUpdateFrame(doc, TRUE);
    return dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
  }
  template <class I>
  static I* Part(CCmdTarget* view, REFIID iid) {
    I* out = nullptr;
    view->ExternalQueryInterface(&iid, reinterpret_cast<void**>(&out));
    if (out) out->Release();  // the view's own count keeps it
    return out;
  }
  std::string Script() {
    CString s;
    definition_->GetScript(&s);
    return static_cast<LPCTSTR>(s);
  }

  CWinApp app_{"Report View Test"};
  MainWindow main_;
  std::vector<std::string> log_;
  viewtest::FakeShell shell_;
  IAtriumNotify* docShell_ = nullptr;  // the documents' shell when not shell_
  viewtest::FakeController controller_{&log_};
  ReportBaseDoc baseDoc_{&log_};
  ReportDoc reportDoc_;
  IReportDefinition* definition_ = nullptr;
  std::vector<CoreDoc*> docs_;
  std::vector<HWND> frames_;
};

}  // namespace reportviewtest
