/*
 * Carries serialisable objects and raw bytes through OLE data objects as global memory blocks
 * headed by a 4-byte size. Storing runs from PutObjectData through the object's Serialize into a
 * memory file and then Offer; PutRawData reaches Offer directly. Loading runs the other way
 * through ReadBlock, which locks the block for a callback that checks the size before using the
 * bytes. YDragDropData serialises pointers as text stamped with the process id and RunTag, and
 * ParseEntry must find the same stamp again before an address is accepted.
 */
#include "YDragDropData.h"

#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "../../dragdata/src/blocks.h"

IMPLEMENT_SERIAL(YDragDropData, CObject, 1)

namespace {

// Made once per run: a payload of an earlier run of this process id carries
// another tag, so its addresses are refused like a foreign process's.
uint64_t RunTag() {
  // A function-local static is initialised on the first call and then kept, so EntryText and
  // ParseEntry compare against the same value for the life of the process.
  static const uint64_t tag = [] {
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
  }();
  return tag;
}

// An entry's text: writer's process id, run tag, then the "%p" address.
CString EntryText(const void* p) {
  // The part before the address takes 8 + 1 + 16 + 1 = 26 characters, so a 16-digit address makes
  // 42, well within both this buffer and kMaxEntryText.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%08" PRIX32 ".%016" PRIX64 ".%p", static_cast<uint32_t>(GetCurrentProcessId()),
                RunTag(), p);
  return CString(buf);
}

constexpr uint32_t kMaxEntryText = 80;

bool ParseEntry(const std::string& text, void** out) {
  uint32_t pid = 0;
  uint64_t tag = 0;
  void* p = nullptr;
  int used = 0;
  // %n is not counted in sscanf's result, so 3 means that process id, tag and address were all
  // read.
  if (std::sscanf(text.c_str(), "%8" SCNx32 ".%16" SCNx64 ".%p%n", &pid, &tag, &p, &used) != 3) return false;
  // Refuses trailing characters, and also a zero byte inside the text: sscanf stops there, so
  // `used` falls short of the size.
  if (static_cast<size_t>(used) != text.size()) return false;
  if (pid != static_cast<uint32_t>(GetCurrentProcessId()) || tag != RunTag()) return false;
  *out = p;
  return true;
}

// A movable block with the bytes, cached on the source, which owns it then.
void Offer(COleDataSource* source, CLIPFORMAT format, const std::vector<uint8_t>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (h == NULL) AfxThrowMemoryException();
  void* p = GlobalLock(h);
  // Until CacheGlobalData takes the handle it still belongs to this function, so a failed lock has
  // to free it before throwing.
  if (p == NULL) {
    GlobalFree(h);
    AfxThrowMemoryException();
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(h);
  source->CacheGlobalData(format, h, NULL);
}

// The offered block, locked, handed to `read` with the bytes really there;
// the copy the data object gave is freed here.
template <typename Read>
BOOL ReadBlock(COleDataObject* data, CLIPFORMAT format, Read read) {
  if (data == nullptr || !data->IsDataAvailable(format)) return FALSE;
  HGLOBAL h = data->GetGlobalData(format);
  if (h == NULL) return FALSE;
  BOOL ok = FALSE;
  if (auto* p = static_cast<BYTE*>(GlobalLock(h))) {
    // GlobalSize may be larger than what was asked for when the block was made, so the callback
    // must take the true length from the size field.
    ok = read(p, static_cast<size_t>(GlobalSize(h)));
    GlobalUnlock(h);
  }
  GlobalFree(h);
  return ok;
}

}  // namespace

YDragDropData& YDragDropData::operator=(const YDragDropData& other) {
  if (this != &other) m_list = other.m_list;
  return *this;
}

void YDragDropData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<uint32_t>(m_list.size());
    for (void* p : m_list) {
      CString text = EntryText(p);
      ar << static_cast<uint32_t>(text.GetLength());
      ar.Write(static_cast<LPCTSTR>(text), static_cast<UINT>(text.GetLength()));
    }
    return;
  }
  uint32_t count = 0;
  ar >> count;
  // Entries collect in a local list; a throw halfway drops them and leaves m_list untouched until
  // the swap at the end.
  std::list<void*> read;
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = 0;
    ar >> n;
    // Checked before the string is sized, so a damaged length cannot cause a huge allocation.
    if (n > kMaxEntryText) AfxThrowArchiveException(CArchiveException::badIndex);
    text.assign(n, '\0');
    if (ar.Read(text.data(), n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
    void* p = nullptr;
    if (!ParseEntry(text, &p)) AfxThrowArchiveException(CArchiveException::badIndex);
    read.push_back(p);
  }
  m_list.swap(read);
}

COleDataSource* PutObjectData(CObject* object, CLIPFORMAT format) {
  if (object == nullptr) return nullptr;
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store, 4096);
    ar << static_cast<uint32_t>(0);  // the total size, known once written
    object->Serialize(ar);
    // Close flushes the archive's buffer into the file; the length read below would be too short
    // without it.
    ar.Close();
  }
  std::vector<uint8_t> bytes(file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  const auto total = static_cast<uint32_t>(bytes.size());
  // Overwrites the placeholder, low byte first. One 42-character entry gives 4 (size) + 4 (count)
  // + 4 (length) + 42 = 54, stored as 36 00 00 00 in hex.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(total >> (8 * i));
  auto* source = new COleDataSource;
  try {
    Offer(source, format, bytes);
  } catch (...) {
    // The new source starts with a count of one, so this release deletes it before the exception
    // goes on.
    source->InternalRelease();
    throw;
  }
  return source;
}

BOOL GetObjectData(CObject* object, COleDataObject* data, CLIPFORMAT format) {
  if (object == nullptr) return FALSE;
  return ReadBlock(data, format, [&](BYTE* p, size_t available) -> BOOL {
    if (available < 4) return FALSE;
    uint32_t total = 0;
    for (int i = 0; i < 4; ++i) total |= static_cast<uint32_t>(p[i]) << (8 * i);
    // The size counts its own 4 bytes, so less than 4 is impossible; more than the block holds
    // would read past its end.
    if (total < 4 || total > available) return FALSE;
    try {
      // The file is laid over the locked block without copying and ends at `total`, so Serialize
      // meets end of file and not the padding behind it.
      CMemFile file(p, total);
      CArchive ar(&file, CArchive::load, 4096);
      uint32_t skipped = 0;
      ar >> skipped;
      object->Serialize(ar);
      ar.Close();
      return TRUE;
    } catch (CException* e) {
      // MFC exceptions caught by pointer must be deleted by the catcher; a refusal thrown by
      // Serialize becomes a plain FALSE here.
      e->Delete();
      return FALSE;
    }
  });
}

void PutRawData(COleDataSource* source, CLIPFORMAT format, const void* bytes, UINT length) {
  if (source == nullptr || (bytes == nullptr && length != 0)) return;
  Offer(source, format, dragdata::WriteRawBlock(format, static_cast<const uint8_t*>(bytes), length));
}

BOOL GetRawData(COleDataObject* data, CLIPFORMAT format, BYTE** bytes, UINT* length) {
  if (bytes == nullptr || length == nullptr) return FALSE;
  std::vector<uint8_t> payload;
  if (!ReadBlock(data, format, [&](BYTE* p, size_t available) -> BOOL {
        // The payload is copied out while the block is locked, because ReadBlock frees the block
        // before the caller's buffer is filled.
        return dragdata::ReadRawBlock(p, available, &payload) ? TRUE : FALSE;
      }))
    return FALSE;
  *bytes = new BYTE[payload.size() + 1];  // one more, so an empty block still gives a buffer
  if (!payload.empty()) std::memcpy(*bytes, payload.data(), payload.size());
  *length = static_cast<UINT>(payload.size());
  return TRUE;
}
