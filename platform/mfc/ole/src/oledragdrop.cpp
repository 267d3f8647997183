// Drag and drop in the framework: a data source dragged through the platform's
// drag loop, the default drop source, and drop targets that hand the loop's
// calls to a window's handlers.
#include <afxoledata.h>
#include <afxwin.h>

// --- the drop source ---------------------------------------------------------

BEGIN_INTERFACE_MAP(COleDropSource, CCmdTarget)
  INTERFACE_PART(COleDropSource, IID_IDropSource, DropSource)
END_INTERFACE_MAP()

COleDropSource::COleDropSource() = default;

// Escape is tested first, so it cancels even when the buttons are released at the same moment. The
// drop comes when neither the left nor the right button is down: MK_LBUTTON | MK_SHIFT (1 | 4 = 5)
// keeps dragging, MK_SHIFT alone (4) drops.
SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
  if (bEscapePressed) return DRAGDROP_S_CANCEL;
  if (!(dwKeyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
  return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

STDMETHODIMP_(ULONG) COleDropSource::XDropSource::AddRef() {
  METHOD_PROLOGUE(COleDropSource, DropSource)
  return pThis->ExternalAddRef();
}
STDMETHODIMP_(ULONG) COleDropSource::XDropSource::Release() {
  METHOD_PROLOGUE(COleDropSource, DropSource)
  return pThis->ExternalRelease();
}
STDMETHODIMP COleDropSource::XDropSource::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(COleDropSource, DropSource)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}
STDMETHODIMP COleDropSource::XDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
  METHOD_PROLOGUE(COleDropSource, DropSource)
  return pThis->QueryContinueDrag(fEscapePressed, grfKeyState);
}
STDMETHODIMP COleDropSource::XDropSource::GiveFeedback(DWORD dwEffect) {
  METHOD_PROLOGUE(COleDropSource, DropSource)
  return pThis->GiveFeedback(dwEffect);
}

// Blocks in OLE's drag loop until the drag ends, which is why a drop source on the stack will do
// when the caller passes none.
DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, COleDropSource* pDropSource) {
  COleDropSource standard;
  COleDropSource* source = pDropSource ? pDropSource : &standard;
  DWORD effect = DROPEFFECT_NONE;
  HRESULT hr = ::DoDragDrop(&m_xDataObject, &source->m_xDropSource, dwEffects, &effect);
  // Only a completed drop has an effect to report. A cancelled or failed drag returns
  // DROPEFFECT_NONE, so a caller that deletes its data after a move keeps it.
  return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

// --- the drop target ---------------------------------------------------------

BEGIN_INTERFACE_MAP(COleDropTarget, CCmdTarget)
  INTERFACE_PART(COleDropTarget, IID_IDropTarget, DropTarget)
END_INTERFACE_MAP()

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

// A target serves one window at a time: a second Register fails until Revoke has cleared m_hWnd.
// The window must already have its handle.
BOOL COleDropTarget::Register(CWnd* pWnd) {
  if (m_hWnd != NULL || pWnd == NULL || pWnd->GetSafeHwnd() == NULL) return FALSE;
  if (FAILED(RegisterDragDrop(pWnd->GetSafeHwnd(), &m_xDropTarget))) return FALSE;
  // Stored only after OLE accepted the registration, since a set m_hWnd is what makes Revoke call
  // RevokeDragDrop.
  m_hWnd = pWnd->GetSafeHwnd();
  return TRUE;
}

// May be called repeatedly and without a registration: each part is undone only if its member is
// set, and the member is then cleared. The destructor relies on this.
void COleDropTarget::Revoke() {
  if (m_lpDataObject) {
    m_lpDataObject->Release();
    m_lpDataObject = NULL;
  }
  if (m_hWnd == NULL) return;
  RevokeDragDrop(m_hWnd);
  m_hWnd = NULL;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  // -1 tells Drop that the extended handler did not deal with the drop, so that OnDrop is asked
  // instead.
  return static_cast<DROPEFFECT>(-1);
}

namespace {

CPoint ClientPoint(HWND hwnd, POINTL pt) {
  CPoint p(static_cast<int>(pt.x), static_cast<int>(pt.y));
  ScreenToClient(hwnd, &p);
  return p;
}

// A wrapper of the drag's data object for one handler call; the target keeps
// its own reference.
struct Wrapped {
  // FALSE keeps the wrapper from releasing the object when it goes out of scope. The reference
  // belongs to the target or, in Drop, to OLE's caller.
  explicit Wrapped(LPDATAOBJECT d) { obj.Attach(d, FALSE); }
  COleDataObject obj;
};

}  // namespace

STDMETHODIMP_(ULONG) COleDropTarget::XDropTarget::AddRef() {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  return pThis->ExternalAddRef();
}
STDMETHODIMP_(ULONG) COleDropTarget::XDropTarget::Release() {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  return pThis->ExternalRelease();
}
STDMETHODIMP COleDropTarget::XDropTarget::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP COleDropTarget::XDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                   DWORD* pdwEffect) {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  if (pDataObj == NULL || pdwEffect == NULL) return E_INVALIDARG;
  CWnd* wnd = CWnd::FromHandle(pThis->m_hWnd);
  // A data object left from a drag that ended without DragLeave or Drop is let go here;
  // overwriting the pointer would leak it.
  if (pThis->m_lpDataObject) pThis->m_lpDataObject->Release();
  pDataObj->AddRef();
  pThis->m_lpDataObject = pDataObj;
  // The effects the source allows are kept before *pdwEffect is overwritten with the answer. The
  // handler's choice is masked with them: with copy and link allowed (1 | 4 = 5), an answer of
  // move (2) becomes 0, DROPEFFECT_NONE.
  pThis->m_dwEffects = *pdwEffect;
  Wrapped data(pDataObj);
  *pdwEffect = pThis->OnDragEnter(wnd, &data.obj, grfKeyState, ClientPoint(pThis->m_hWnd, pt)) & pThis->m_dwEffects;
  return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  if (pdwEffect == NULL) return E_INVALIDARG;
  // The data object arrives only with DragEnter, so without it there is nothing to show the
  // handler.
  if (pThis->m_lpDataObject == NULL) {
    *pdwEffect = DROPEFFECT_NONE;
    return E_UNEXPECTED;
  }
  pThis->m_dwEffects = *pdwEffect;
  Wrapped data(pThis->m_lpDataObject);
  *pdwEffect = pThis->OnDragOver(CWnd::FromHandle(pThis->m_hWnd), &data.obj, grfKeyState,
                                 ClientPoint(pThis->m_hWnd, pt)) &
               pThis->m_dwEffects;
  return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::DragLeave() {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  if (pThis->m_lpDataObject == NULL) return S_OK;
  // The handler runs before the reference is dropped, while the drag's data object is still held.
  pThis->OnDragLeave(CWnd::FromHandle(pThis->m_hWnd));
  pThis->m_lpDataObject->Release();
  pThis->m_lpDataObject = NULL;
  return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                              DWORD* pdwEffect) {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  if (pDataObj == NULL || pdwEffect == NULL) return E_INVALIDARG;
  (void)grfKeyState;
  CWnd* wnd = CWnd::FromHandle(pThis->m_hWnd);
  CPoint point = ClientPoint(pThis->m_hWnd, pt);
  // The remembered effects limit the drop; if they are 0 the caller's set is used instead. With 1
  // remembered and 3 passed in, allowed and chosen are both 1.
  DROPEFFECT allowed = pThis->m_dwEffects ? pThis->m_dwEffects : *pdwEffect;
  DROPEFFECT chosen = *pdwEffect & allowed;
  Wrapped data(pDataObj);
  DROPEFFECT done = pThis->OnDropEx(wnd, &data.obj, chosen, allowed, point);
  // OnDrop answers only yes or no, so a yes is reported as the chosen effect. An OnDropEx result
  // other than -1, DROPEFFECT_NONE included, is final.
  if (done == static_cast<DROPEFFECT>(-1)) done = pThis->OnDrop(wnd, &data.obj, chosen, point) ? chosen : DROPEFFECT_NONE;
  *pdwEffect = done & allowed;
  // A drop ends the drag and no DragLeave follows it, so the reference taken in DragEnter is given
  // back here.
  if (pThis->m_lpDataObject) {
    pThis->m_lpDataObject->Release();
    pThis->m_lpDataObject = NULL;
  }
  return S_OK;
}
