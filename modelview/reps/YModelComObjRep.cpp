/*
 * Shows an embedded OLE object on a model view and carries its data between the database
 * definition and a live client item. A new occurrence goes through CreateClientItem: the item is
 * made, LoadItem fills it from the stored block, RectsFromOcc takes the place from the occurrence,
 * and the item is told its position. Later changes arrive in UpdateFromDb as mask bits (0x1
 * position, 0x2 size, 0x20 data), and StoreToDb writes the same bits back.
 */
#include "YModelComObjRep.h"

#include "RepDrawing.h"

#include <afxext.h>

IMPLEMENT_DYNAMIC(YModelComObjRep, YComObjOccRepresentation)

namespace {
constexpr UINT kArchiveBuffer = 4096;
constexpr UINT kGrowBy = 1024;
}  // namespace

YModelComObjRep::YModelComObjRep(CView* view, B_ComObjOcc const& occ, IModelDoc* model, COleDocument* document)
    : YComObjOccRepresentation(view, occ), m_pModelDoc(model), m_pDocument(document) {
  try {
    m_def = m_occ.ComObjDef(0);
  } catch (const ex_Db&) {
    // an unreadable definition: the object shows as a placeholder
  }
}

YModelComObjRep::YModelComObjRep(CView* view, IModelDoc* model, COleDocument* document)
    : YComObjOccRepresentation(view), m_pModelDoc(model), m_pDocument(document) {}

YModelComObjRep::~YModelComObjRep() {
  // The representation owns the item, so it closes and deletes it; edits that StoreToDb has not
  // written are dropped.
  if (m_pClientItem) {
    m_pClientItem->Release(OLECLOSE_NOSAVE);
    delete m_pClientItem;  // leaves its document
    m_pClientItem = nullptr;
  }
}

YModelComObjRep* YModelComObjRep::CreateFromPrototype(B_ComObjOcc const& occ) {
  auto* rep = new YModelComObjRep(m_pView, occ, m_pModelDoc, m_pDocument);
  // This loads the data and the rectangles in one go, so no UpdateFromDb(-1) follows as it does
  // for the other kinds of occurrence.
  rep->CreateClientItem();
  return rep;
}

bool YModelComObjRep::IsPlaceholder() const {
  return m_pClientItem == nullptr || m_pClientItem->m_lpObject == nullptr || m_pClientItem->m_bBlank;
}

void YModelComObjRep::LoadItem() {
  long n = 0;
  m_data.clear();
  try {
    if (m_def.IsValid()) n = m_def.DataBlobLength();
    if (n > 0) {
      // DataBlob gets a bare pointer and no size, so the buffer must have its full length before
      // the call.
      m_data.resize(static_cast<size_t>(n));
      m_def.DataBlob(reinterpret_cast<char*>(m_data.data()));
    }
  } catch (const ex_Db&) {
    m_data.clear(), n = 0;
  }
  if (m_pClientItem == nullptr) return;
  m_pClientItem->Release(OLECLOSE_NOSAVE);
  // The item is marked blank before any loading, so the return for an empty block already leaves a
  // state that IsPlaceholder recognises.
  m_pClientItem->m_bBlank = TRUE;
  if (n <= 0) return;  // nothing to load
  try {
    // CMemFile reads straight from m_data and neither copies nor owns it, so the vector must not
    // change until the archive is done.
    CMemFile file(m_data.data(), static_cast<UINT>(m_data.size()));
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    m_pClientItem->Serialize(ar);  // bounds-checked: a short block raises
    if (!m_pClientItem->FinishCreate(m_pClientItem->m_bBlank ? E_FAIL : S_OK)) m_pClientItem->m_bBlank = TRUE;
  } catch (CException* e) {
    // MFC exceptions are caught by pointer and must be deleted by the catcher. The Release then
    // drops whatever a half-finished load put into the item.
    e->Delete();
    m_pClientItem->Release(OLECLOSE_NOSAVE);
    m_pClientItem->m_bBlank = TRUE;
  }
}

void YModelComObjRep::RectsFromOcc() {
  try {
    const bPosition_t p = m_occ.Position(), s = m_occ.Size();
    // The position is the top left corner: position (100, 200) with size (300, 150) gives the
    // rectangle (100, 200, 400, 350).
    m_rcBounding.SetRect(p.x, p.y, p.x + s.x, p.y + s.y);
  } catch (const ex_Db&) {
    // the occurrence is gone: the rectangles stay
  }
  m_rcUpdate = m_rcBounding;
  BoundsChanged();
}

// Without a window (off-screen drawing) client and logical units are the
// same, as the client item takes them.
CRect YModelComObjRep::ToClient(CRect r) const {
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return r;
  reps::WithViewDC(m_pView, [&](CDC* dc) { dc->LPtoDP(&r); });
  // Under a mapping whose y axis points up, the conversion leaves top greater than bottom;
  // normalizing turns the rectangle upright again.
  r.NormalizeRect();
  return r;
}

void YModelComObjRep::CreateClientItem() {
  m_pClientItem =
      AfxMakeClientItem(kOleClientItemClass, m_pDocument, m_pView, static_cast<YOleItemRepresentation*>(this));
  LoadItem();
  RectsFromOcc();
  // The item's logical rectangle becomes the bounding rectangle (by way of
  // the client rectangle, which the item converts back).
  if (m_pClientItem) m_pClientItem->OnChangeItemPosition(ToClient(m_rcBounding));
}

void YModelComObjRep::UpdateFromDb(long mask) {
  // A full refresh (-1) does not reload the object, which CreateClientItem has already loaded; it
  // goes on to the position branch below.
  if ((mask & 0x20) && mask != -1) {
    LoadItem();
    RectsFromOcc();
    if (m_pClientItem) m_pClientItem->OnChangeItemPosition(ToClient(m_rcBounding));
  }
  if (mask & 0x3) {
    RectsFromOcc();
    if (m_pClientItem) m_pClientItem->OnChangeItemPosition(ToClient(m_rcBounding));
  }
  // 0x10000 reads the rectangles again without moving the client item. With 0x1 set, the branch
  // above has already read them.
  if ((mask & 0x10000) && !(mask & 0x1)) RectsFromOcc();
}

int YModelComObjRep::StoreToDb(long mask) {
  if ((mask & 0x1) && m_pModelDoc->SetComObjOccPosition(m_occ, m_rcBounding.TopLeft()) != 0) return 0;
  if ((mask & 0x2) && m_pModelDoc->SetComObjOccSize(m_occ, m_rcBounding.Size()) != 0) return 0;
  if (!(mask & 0x20)) return 1;
  if (m_pClientItem == nullptr || !m_def.IsValid()) return 0;
  CMemFile file(kGrowBy);
  {
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    m_pClientItem->Serialize(ar);
    // Closing flushes the archive's buffer into the file; a length taken before that could fall
    // short.
    ar.Close();
  }
  const DWORD length = file.GetLength();
  // Detach hands the memory over to the caller. CMemFile allocates it with the C runtime, hence
  // the free below.
  BYTE* data = file.Detach();
  bool locked = false, stored = false;
  try {
    // The two flags record how far the write got: after a failed Lock there is nothing to unlock,
    // while a failed Blob or Store must still give the lock back.
    m_def.Lock(1);
    locked = true;
    m_def.Blob(data, static_cast<long>(length));
    m_def.Store();
    stored = true;
  } catch (const ex_Db&) {
    // reported below: the edits are not in the database
  }
  if (locked) {
    try {
      m_def.Unlock(1);
    } catch (const ex_Db&) {
    }
  }
  free(data);
  return stored ? 1 : 0;
}

void YModelComObjRep::Draw(CDC* pDC, ZNVDrawParam* param) {
  if (!reps::IsVisible(pDC, param, m_rcBounding)) return;
  const int saved = pDC->SaveDC();
  const BaseState state = GetBaseState();
  if (state == bsNormal || state == bsSelected) {
    if (IsPlaceholder() || !m_pClientItem->Draw(pDC, m_rcBounding)) {
      // Nothing to show of the object: a crossed frame marks its place.
      pDC->SelectStockObject(NULL_BRUSH);
      pDC->SelectStockObject(BLACK_PEN);
      pDC->Rectangle(m_rcBounding);
      pDC->MoveTo(m_rcBounding.TopLeft());
      pDC->LineTo(m_rcBounding.BottomRight());
      pDC->MoveTo(m_rcBounding.left, m_rcBounding.bottom);
      pDC->LineTo(m_rcBounding.right, m_rcBounding.top);
    } else {
      UINT itemState = m_pClientItem->GetItemState();
      if (itemState == COleClientItem::openState || itemState == COleClientItem::activeState ||
          itemState == COleClientItem::activeUIState) {
        // The tracker draws in device units, so the logical rectangle is converted first. The
        // hatching marks an object that is open or being edited in place.
        CRect device = m_rcBounding;
        pDC->LPtoDP(&device);
        device.NormalizeRect();
        CRectTracker tracker(device, CRectTracker::hatchInside);
        tracker.Draw(pDC);
      }
    }
  } else if (state == 2) {
    // The outline only, inverted with the current pen.
    const int rop = pDC->SetROP2(R2_NOT);
    // The fifth point repeats the first to close the outline. With R2_NOT, drawing the same
    // outline a second time restores the pixels.
    POINT outline[5] = {{m_rcBounding.left, m_rcBounding.top},
                        {m_rcBounding.right, m_rcBounding.top},
                        {m_rcBounding.right, m_rcBounding.bottom},
                        {m_rcBounding.left, m_rcBounding.bottom},
                        {m_rcBounding.left, m_rcBounding.top}};
    pDC->Polyline(outline, 5);
    pDC->SetROP2(rop);
  }
  pDC->RestoreDC(saved);
}
