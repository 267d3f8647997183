/*
 * Carries the selected kSelObjOcc items of a view through an OLE drag as raw pointers. Request
 * packs them into a data source and leaves it pending; RunPending later starts the drag, and
 * DoDragDrop returns only when it is over. Meanwhile Items turns dropped data back into selection
 * items, accepting only pointers that were offered and are still selected. ViewGone makes the
 * source forget a view that closes before or during the drag.
 */
#include "YDragSource.h"

#include <YDragDropData.h>
#include <afxfile.h>
#include <modelview/SelectionCodes.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "YViewAccess.h"

namespace ctrl {

namespace {

CLIPFORMAT ObjDefFormat() {
  static const auto format = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("ObjDef"));
  return format;
}

// The payload goes through its base's virtual destructor: its own, inline in
// the header, would need the class's table, which only the plug-in has.
struct DeleteAsObject {
  void operator()(YDragDropData* p) const { delete static_cast<CObject*>(p); }
};
using Payload = std::unique_ptr<YDragDropData, DeleteAsObject>;

// Made by its class name, since the class lives in the model view's plug-in:
// without it loaded there is no model view to drag from or onto.
Payload NewPayload() {
  CRuntimeClass* cls = CRuntimeClass::FromName("YDragDropData");
  CObject* made = cls ? cls->CreateObject() : nullptr;
  // CreateObject can yield an object of another run-time class, for which the static_cast below
  // would be invalid.
  if (made && made->GetRuntimeClass() != cls) {
    delete made;
    made = nullptr;
  }
  return Payload(static_cast<YDragDropData*>(made));
}

struct FreeBytes {
  void operator()(BYTE* p) const { std::free(p); }
};

}  // namespace

YDragSource::~YDragSource() {
  if (m_pPending) m_pPending->InternalRelease();
}

// Created on first use. A failed attempt leaves m_service empty, so the next call tries again.
IDataSource* YDragSource::Service() {
  if (!m_service &&
      CoCreateInstance(CLSID_DataSource, NULL, CLSCTX_INPROC_SERVER, IID_IDataSource,
                       reinterpret_cast<void**>(m_service.Out())) != S_OK)
    m_service.Reset();
  return m_service.Get();
}

COleDataSource* YDragSource::Pack(const std::vector<void*>& items) {
  Payload payload = NewPayload();
  if (!payload) return nullptr;
  IDataSource* service = Service();
  if (!service) return nullptr;
  payload->m_list.assign(items.begin(), items.end());
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store, 4096);
    payload->Serialize(ar);
    // Close flushes the archive's buffer into the file; a length read before it could be too
    // short.
    ar.Close();
  }
  const auto length = static_cast<UINT>(file.GetLength());
  std::vector<BYTE> bytes(length);
  file.SeekToBegin();
  file.Read(bytes.data(), length);
  auto* source = new COleDataSource;
  if (service->PutRawData(source, ObjDefFormat(), bytes.data(), static_cast<long>(length)) != S_OK) {
    source->InternalRelease();
    return nullptr;
  }
  return source;
}

bool YDragSource::Unpack(COleDataObject* data, std::list<void*>& out) {
  IDataSource* service = Service();
  if (!data || !service) return false;
  BYTE* raw = nullptr;
  long length = 0;
  // The service bounds the block by the memory really there.
  if (service->GetRawData(data, ObjDefFormat(), &raw, &length) != S_OK || !raw) return false;
  std::unique_ptr<BYTE, FreeBytes> bytes(raw);
  Payload payload = NewPayload();
  if (!payload) return false;
  try {
    CMemFile file(bytes.get(), static_cast<UINT>(length));
    CArchive ar(&file, CArchive::load, 4096);
    // Refuses another process's or run's entries and a short or damaged list.
    payload->Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  out.swap(payload->m_list);
  return true;
}

bool YDragSource::Request(IBaseView* view, POINT client) {
  if (m_pPending || m_bRunning || !view) return false;
  HWND window = GetCapture();
  RECT inside;
  // A drag begins only outside the client area of the capturing window. PtInRect leaves out the
  // right and bottom edges: with a width of 200, x = 199 is inside and x = 200 is outside.
  if (!window || !GetClientRect(window, &inside) || PtInRect(&inside, client)) return false;
  std::vector<void*> items;
  for (ISelectObject* item : SelectionOf(view))
    if (ClassOf(item) == kSelObjOcc) items.push_back(item);
  if (items.empty()) return false;
  m_pPending = Pack(items);
  if (!m_pPending) return false;
  m_pView = view;
  m_items = std::move(items);
  return true;
}

void YDragSource::RunPending() {
  if (!m_pPending || m_bRunning) return;
  // The reference moves from m_pPending to the End guard, so ViewGone, called during the drag,
  // cannot release it a second time. The guard also clears the state when DoDragDrop throws.
  COleDataSource* source = m_pPending;
  m_pPending = nullptr;
  m_bRunning = true;
  struct End {
    YDragSource* self;
    COleDataSource* source;
    ~End() {
      self->m_bRunning = false;
      self->m_pView = nullptr;
      self->m_items.clear();
      source->InternalRelease();
    }
  } end{this, source};
  source->DoDragDrop(DROPEFFECT_COPY);
}

std::list<ISelectObject*> YDragSource::Items(COleDataObject* data) {
  std::list<ISelectObject*> out;
  std::list<void*> carried;
  if (!m_bRunning || !m_pView || !Unpack(data, carried) || carried.empty()) return out;
  const std::list<ISelectObject*> selected = SelectionOf(m_pView);
  // Carried pointers are only compared by address until one is found in the current selection,
  // since an item may have gone during the drag. One mismatch refuses the whole drop: with three
  // carried and one deselected, the answer is empty, not two items.
  for (void* p : carried) {
    auto offered = std::find(m_items.begin(), m_items.end(), p);
    auto item = std::find_if(selected.begin(), selected.end(),
                             [p](ISelectObject* s) { return static_cast<void*>(s) == p; });
    if (offered == m_items.end() || item == selected.end() || ClassOf(*item) != kSelObjOcc) return {};
    out.push_back(*item);
  }
  return out;
}

void YDragSource::ViewGone(IBaseView* view) {
  if (view != m_pView) return;
  m_pView = nullptr;
  m_items.clear();
  if (m_pPending) m_pPending->InternalRelease();
  m_pPending = nullptr;
}

}  // namespace ctrl
