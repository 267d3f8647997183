// The report runner: a small form with an animation and a Cancel button that
// runs a report's script on the generator without showing the script or its
// output. Serves the same interfaces as the report view, the layout
// operations with fixed answers.
#pragma once

#include <afxdisp.h>
#include <afxdocview.h>

#include "ReportViewParts.h"
#include "YReportRunProtocol.h"
#include "YScriptEdit.h"
#include "YViewMixin.h"

interface IReportDocument;

// The runner's editor: as the report view's; the end of a run reaches the
// runner's own (empty) OnBasicEnd.
class YScriptEdit2 : public YScriptEdit {};

class YReportView2 : public CFormView, public YViewMixin, public YReportRunOwner, public YScriptEditOwner {
  DECLARE_DYNCREATE(YReportView2)

 public:
  static constexpr UINT kFormId = 1877;
  static constexpr UINT kAnimationId = 1036;

  YReportView2();
  ~YReportView2() override;

  void OnInitialUpdate() override;
  // Fits the child frame to the form.
  void ResizeView();

  // YScriptEditOwner, YReportRunOwner
  KEST_REPORT_RUN_OWNER()
  void OnRunStarting() override;

  YScriptEdit2& GetScriptEdit() { return m_scriptEdit; }
  CWnd& GetAnimation() { return m_animation; }
  const CString& GetAnimationFile() const { return m_strAnimationFile; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;

  KEST_REPORT_VIEW_HANDLERS()
  afx_msg void OnCancel();
  DECLARE_MESSAGE_MAP()
  DECLARE_INTERFACE_MAP()

 public:
  KEST_REPORT_VIEW_INTERFACE_PARTS()

 private:
  CWnd m_animation;
  IReportDocument* m_pReportDoc = nullptr;
  IReportGenerator* m_pGenerator = nullptr;
  IDispatch* m_pGeneratorDispatch = nullptr;
  IReportDefinition* m_pDefinition = nullptr;  // borrowed from the document
  YScriptEdit2 m_scriptEdit;
  CString m_strAnimationFile;
  YReportRunProtocol m_run{*this, true, false};
};
