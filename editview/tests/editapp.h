// The test application of the editor framework: an MDI frame whose diagram
// view is an editor view over a few stand-in nodes and edges. The view selects
// as the controller's interactions do: a click selects what it hits (Shift
// adds or removes), a drag over empty canvas selects what the band encloses.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>
#include <afxframe.h>

#include <memory>
#include <vector>

#include "YEditorView.h"
#include "editapp_res.h"
#include "fakes.h"

namespace editapp {

class MainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(MainFrame)
};

class DiagramDoc : public CDocument {
  DECLARE_DYNCREATE(DiagramDoc)
};

class DiagramView : public YEditorView {
  DECLARE_DYNCREATE(DiagramView)
 public:
  DiagramView();
  ~DiagramView() override;

  // Adds a node (and its graph node) at a logical rectangle, drawn on top.
  fakes::Node* AddNode(CRect r);
  fakes::Edge* AddEdge(fakes::Node* from, fakes::Node* to, std::list<CPoint> route);
  // Deletes every representation, as a rebuild of the whole picture does.
  void DeleteAll();
  using YEditorView::InvalidateLogical;

  std::vector<std::unique_ptr<fakes::Node>> nodes;
  std::vector<std::unique_ptr<fakes::Edge>> edges;
  int reselects = 0;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg LRESULT OnDecrementUpdateCount(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bBand = false;
  CPoint m_ptBand;
};

class App : public CWinApp {
 public:
  App() : CWinApp("Editor framework") {}
  BOOL InitInstance() override;
  CMultiDocTemplate* diagrams = nullptr;
};

}  // namespace editapp
