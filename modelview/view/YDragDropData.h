// The drag payload of the model view (a list of pointers of this process) and
// the functions that move a serialisable object or raw bytes into and out of
// OLE data objects as global memory blocks.
//
// "ObjDef" is registered system-wide, so any program can offer a block under
// it: every reader bounds what it finds by the memory block really present,
// and a payload written by another process (or an earlier run) is refused, so
// no foreign address ever reaches a caller.
#pragma once

#include <afxarchive.h>
#include <afxoledata.h>

#include <list>

class YDragDropData : public CObject {
  DECLARE_SERIAL(YDragDropData)
 public:
  YDragDropData() = default;
  YDragDropData(const YDragDropData& other) : CObject(), m_list(other.m_list) {}
  YDragDropData& operator=(const YDragDropData& other);
  ~YDragDropData() override = default;
  bool operator==(const YDragDropData& other) const { return m_list == other.m_list; }

  // Store: the count, then per pointer its text as a 4-byte length and the
  // characters. Load replaces the list only when every entry was written by
  // this process in this run; otherwise it throws CArchiveException and the
  // list stays as it was.
  void Serialize(CArchive& ar) override;

  std::list<void*> m_list;
};

// The object block (4-byte total size, then the object's serialised form)
// under `format` on a new data source that the caller owns.
COleDataSource* PutObjectData(CObject* object, CLIPFORMAT format);
// FALSE when the format is not offered, the block is shorter than 4 bytes or
// than its size field says, or the object refuses what it reads.
BOOL GetObjectData(CObject* object, COleDataObject* data, CLIPFORMAT format);
// The raw block (4-byte total size, then the bytes; under CF_TEXT a zero byte
// is added unless the last given byte is one) offered on `source`.
void PutRawData(COleDataSource* source, CLIPFORMAT format, const void* bytes, UINT length);
// The block's bytes in a new buffer the caller frees with delete[]; FALSE,
// with the outputs untouched, when the format is missing or the block broken.
BOOL GetRawData(COleDataObject* data, CLIPFORMAT format, BYTE** bytes, UINT* length);
