/*
 * A small MDI application that puts a working editor view on screen with fake nodes and edges. The
 * view owns the items, while the graph and the representation list hold plain pointers to them, so
 * DeleteAll must undo those links before it frees anything. Mouse clicks select single items, and
 * a drag begun on empty ground selects by rectangle.
 */
#include "editapp.h"

namespace editapp {

// The document template creates these classes at run time through RUNTIME_CLASS, which needs the
// dynamic creation support.
IMPLEMENT_DYNCREATE(MainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(DiagramDoc, CDocument)
IMPLEMENT_DYNCREATE(DiagramView, YEditorView)

// An OLE client item tells its view this when an update ends (the model view reselects then).
constexpr UINT kDecrementUpdateCount = 2135;

BEGIN_MESSAGE_MAP(DiagramView, YEditorView)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(kDecrementUpdateCount, OnDecrementUpdateCount)
END_MESSAGE_MAP()

DiagramView::DiagramView() {
  m_nMode = 1;
  m_pGraph = new YRepGraph;
}

// Runs while the base class and its m_reps are still whole.
DiagramView::~DiagramView() { DeleteAll(); }

fakes::Node* DiagramView::AddNode(CRect r) {
  nodes.push_back(std::make_unique<fakes::Node>(r, std::vector<CPoint>{}, this));
  fakes::Node* n = nodes.back().get();
  n->SetGraphElem(m_pGraph->AddNode(n));
  m_reps.push_back(n);
  return n;
}

// Both ends should come from AddNode, which gives them the graph elements joined here.
fakes::Edge* DiagramView::AddEdge(fakes::Node* from, fakes::Node* to, std::list<CPoint> route) {
  edges.push_back(std::make_unique<fakes::Edge>(route, 1, this));
  fakes::Edge* e = edges.back().get();
  e->SetGraphElem(m_pGraph->AddEdge(e, from->GetGraphNode(), to->GetGraphNode()));
  m_reps.push_back(e);
  return e;
}

void DiagramView::DeleteAll() {
  for (auto& n : nodes) {
    n->DeletePlacedItems();
    ForgetRepresentation(n.get());
  }
  for (auto& e : edges) ForgetRepresentation(e.get());
  // The graph was given pointers to the items, so it is emptied before they are freed.
  if (m_pGraph != nullptr) m_pGraph->DeleteAll();
  nodes.clear();
  edges.clear();
}

void DiagramView::OnLButtonDown(UINT nFlags, CPoint point) {
  UINT hit = 0;
  ISelectObject* item = GetSafeOccHit(point, hit);
  if (item == nullptr) {
    if (!(nFlags & MK_SHIFT)) ClearSelectedReps();
    m_bBand = true;
    m_ptBand = point;
    // Capture brings the button release here even if the pointer has left the window.
    SetCapture();
    return;
  }
  if (nFlags & MK_SHIFT) {
    // Shift toggles: an item that could not be removed from the selection is added.
    if (!RemoveSelectedRep(item)) AddSelectedRep(item);
  } else {
    ClearSelectedReps();
    AddSelectedRep(item);
  }
}

void DiagramView::OnLButtonUp(UINT, CPoint point) {
  // No band was started if the press hit an item.
  if (!m_bBand) return;
  m_bBand = false;
  ReleaseCapture();
  CRect band(m_ptBand, point);
  // A drag up and left from (200, 150) to (50, 40) becomes (50, 40, 200, 150). It is put in order
  // again below in case the conversion swaps sides.
  band.NormalizeRect();
  TransformToModelKoords(band);
  band.NormalizeRect();
  GroupSelect(band);
}

LRESULT DiagramView::OnDecrementUpdateCount(WPARAM, LPARAM) {
  ++reselects;
  UpdateSelectionRect();
  return 1;
}

BOOL App::InitInstance() {
  diagrams = new CMultiDocTemplate(IDR_EDITTYPE, RUNTIME_CLASS(DiagramDoc), RUNTIME_CLASS(CMDIChildWnd),
                                   RUNTIME_CLASS(DiagramView));
  AddDocTemplate(diagrams);
  auto* frame = new MainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME)) {
    delete frame;
    return FALSE;
  }
  // MFC ends the application when this window closes.
  m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOWNORMAL);
  frame->UpdateWindow();
  return TRUE;
}

}  // namespace editapp
