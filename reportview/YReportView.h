// The view of a report document: a tabbed view with the report's script in
// the tab "Script" and its generated output in the layout control of the tab
// "Layout". Serves IBaseView, IReportView and the run protocol IReportRun.
#pragma once

#include <afxdisp.h>
#include <report/IReportGenerator.h>
#include <reportview/IReportRun.h>
#include <reportview/IReportView.h>
#include <view/IBaseView.h>

#include "ReportViewParts.h"
#include "YReportRunProtocol.h"
#include "YReportViewObjectCollection.h"
#include "YScriptEdit.h"
#include "YTabView.h"
#include "YViewMixin.h"
#include "ZNCRtf.h"

#include <vector>

interface IReportDocument;

class YReportView : public YTabView, public YViewMixin, public YReportRunOwner, public YScriptEditOwner {
  DECLARE_DYNCREATE(YReportView)

 public:
  static constexpr int kScriptTab = 0;
  static constexpr int kLayoutTab = 1;
  static constexpr UINT kLayoutId = 1;
  static constexpr LONG kDefaultHelpContext = 0x20065;

  YReportView();
  ~YReportView() override;

  void OnInitialUpdate() override;
  // On screen the panes draw themselves; printed, the page of what the
  // active tab shows: the output of "Layout", the script of "Script".
  void OnDraw(CDC* dc) override;

  // Hands the editor's text to the definition and rebuilds the output objects.
  void OnScriptChanged();
  // Reloads the editor from the definition and shows the objects again.
  void OnObjectsChanged();
  void OnEndSelection();

  // YScriptEditOwner, YReportRunOwner
  KEST_REPORT_RUN_OWNER()

  // For tests and the interface parts.
  YScriptEdit& GetScriptEdit() { return m_scriptEdit; }
  ZNCRtf& GetLayout() { return m_layout; }
  YReportViewObjectCollection* GetObjects() const { return m_pObjects; }
  const YRepViewSelection& GetSelectionList() const { return m_selection; }
  IReportDefinition* GetDefinition() const { return m_pDefinition; }
  YReportRunProtocol& GetRunProtocol() { return m_run; }
  bool IsModified() { return EngineMessage(EM_GETMODIFY, 0, 0) != 0; }

  // IReportView operations on the selection.
  long SetActiveTab(long index);
  long FlagQuery(BOOL (STDMETHODCALLTYPE IReportText::*query)());
  void Setter(void (STDMETHODCALLTYPE IReportText::*set)(BOOL), BOOL value);
  void SetAlignment(long flags);
  long GetSelAlignment();
  long GetSelCharFormat(IRtfCharacter** out);
  long SetSelCharFormat(IRtfCharacter* format);
  long EditorCommand(int code);

 protected:
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;

  KEST_REPORT_VIEW_HANDLERS()
  afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTabChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSourceModified(WPARAM wParam, LPARAM lParam);
  void OnLayoutSelectionEnd() { OnEndSelection(); }
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
  DECLARE_INTERFACE_MAP()

 public:
  KEST_REPORT_VIEW_INTERFACE_PARTS()

 private:
  void DeleteObjects();
  void BuildObjects();
  CString EditorText();
  // Paints printed page `page` (from 0) of the active tab when in range;
  // the number of pages.
  int PrintPage(CDC* dc, int page);
  int PrintScriptPage(CDC* dc, int page, const CRect& area);
  // The definition's header, body and footer objects, in order.
  std::vector<IReportObject*> DefinitionObjects() const;

  IReportDocument* m_pReportDoc = nullptr;
  IReportGenerator* m_pGenerator = nullptr;
  IDispatch* m_pGeneratorDispatch = nullptr;
  IReportDefinition* m_pDefinition = nullptr;  // borrowed from the document
  YScriptEdit m_scriptEdit;
  ZNCRtf m_layout;
  int m_nLButtonFlag = 0;
  YRepViewSelection m_selection;
  long m_nSelStart = 0;
  long m_nSelEnd = 0;
  YReportViewObjectCollection* m_pObjects = nullptr;
  std::vector<IReportObject*> m_built;  // DefinitionObjects when the collection was built
  YReportRunProtocol m_run{*this, false, true};
  int m_nPrintPage = 0;  // from 0, the page OnDraw prints
  bool m_bTabs = false;
};
