/*
 * Moves bytes between callers and a CFile through one buffer, and builds strings, counts, classes
 * and object graphs on top of that stream. While loading, the bytes from m_nBufPos to m_nBufLen
 * are still unread; while storing, m_nBufLen counts the bytes waiting to be written. Classes and
 * objects share one running index, given at first sight, and a later mention is stored as that
 * index. The loading side rebuilds the same numbering, so it must read in exactly the order of the
 * store.
 */
#include <afx.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "textutil.h"

namespace {
// A one-word tag is 0 for NULL, 1 to 0x7FFE for a known object, the same with bit 0x8000 for a
// known class, or 0xFFFF for a new class whose description follows. 0x7FFF announces a DWORD tag,
// where the class bit is 0x80000000.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// Counts the terminator, so CRuntimeClass::Load accepts names of 1 to 63 bytes.
constexpr UINT kMaxClassName = 64;
}  // namespace

// Tags of the classes and objects seen so far; index 0 stands for NULL.
struct CArchive::ObjectMaps {
  // Keyed by address, so an object must stay alive until the store is over; another one created at
  // its address would be taken for it.
  std::unordered_map<const void*, DWORD> stored;
  struct Loaded {
    void* p;
    bool isClass;
  };
  // The entry for NULL fills slot 0, so the first class pushed gets index 1, as nextStoreIndex
  // gives it when storing.
  std::vector<Loaded> loaded{{nullptr, false}};
  DWORD nextStoreIndex = 1;
};

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_nObjectSchema(static_cast<UINT>(-1)),
      m_pFile(pFile),
      m_nMode(nMode),
      m_lpBuf(static_cast<BYTE*>(lpBuf)),
      m_nBufSize(nBufSize < 128 ? 128 : static_cast<UINT>(nBufSize)),
      m_nBufPos(0),
      m_nBufLen(0),
      m_bUserBuf(lpBuf != NULL),
      m_bClosed(FALSE),
      m_pMaps(nullptr) {
  if (pFile) m_strFileName = pFile->GetFilePath();
  // A buffer allocated here has at least 128 bytes. A caller's buffer keeps its real size, since
  // the rounded-up size would run past its end.
  if (!m_lpBuf) m_lpBuf = new BYTE[m_nBufSize];
  else if (nBufSize < 128) m_nBufSize = static_cast<UINT>(nBufSize > 0 ? nBufSize : 1);
}

// A CException from the last flush is swallowed here, so a caller who must know whether the data
// was written calls Close first.
CArchive::~CArchive() {
  if (!m_bClosed) {
    if (IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
      try {
        FlushBuffer();
      } catch (CException* e) {
        e->Delete();
      }
    }
    Abort();
  }
  if (!m_bUserBuf) delete[] m_lpBuf;
  delete m_pMaps;
}

// Works once per object: the value falls back to -1 on reading, so a Serialize that needs it twice
// has to keep it.
UINT CArchive::GetObjectSchema() {
  UINT n = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return n;
}

void CArchive::CheckMode(bool wantLoad) {
  if (m_bClosed || !m_pFile) AfxThrowArchiveException(CArchiveException::generic, m_strFileName);
  if (wantLoad && !IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
  if (!wantLoad && IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

// Overwrites the buffer, so it may run only when no unread bytes are left. A length of 0
// afterwards means the end of the file.
void CArchive::FillBuffer() {
  m_nBufPos = 0;
  m_nBufLen = m_pFile->Read(m_lpBuf, m_nBufSize);
}

void CArchive::FlushBuffer() {
  if (m_nBufLen > 0 && m_pFile) {
    UINT n = m_nBufLen;
    // Cleared before the write: if Write throws, the destructor's flush does not send the same
    // bytes again.
    m_nBufLen = 0;
    m_pFile->Write(m_lpBuf, n);
  }
}

// Returns a short count at the end of the data instead of throwing; ReadExact turns that into an
// exception. With a 4096-byte buffer holding 100 unread bytes, a read of 5000 copies those 100 and
// takes the other 4900 directly from the file.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckMode(true);
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    if (m_nBufPos >= m_nBufLen) {
      // Large reads go straight to the file.
      if (nMax - done >= m_nBufSize) {
        UINT n = m_pFile->Read(out + done, nMax - done);
        done += n;
        break;
      }
      FillBuffer();
      if (m_nBufLen == 0) break;
    }
    UINT n = m_nBufLen - m_nBufPos;
    if (n > nMax - done) n = nMax - done;
    memcpy(out + done, m_lpBuf + m_nBufPos, n);
    m_nBufPos += n;
    done += n;
  }
  return done;
}

void CArchive::ReadExact(void* p, UINT n) {
  if (Read(p, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  CheckMode(false);
  const BYTE* in = static_cast<const BYTE*>(lpBuf);
  while (nMax > 0) {
    if (m_nBufLen == m_nBufSize) FlushBuffer();
    // Bypasses the buffer only when it is empty, or the new bytes would overtake older ones. With
    // 4000 of 4096 bytes used, a write of 5000 first adds 96, flushes, then sends 4904 directly.
    if (m_nBufLen == 0 && nMax >= m_nBufSize) {
      m_pFile->Write(in, nMax);
      return;
    }
    UINT n = m_nBufSize - m_nBufLen;
    if (n > nMax) n = nMax;
    memcpy(m_lpBuf + m_nBufLen, in, n);
    m_nBufLen += n;
    in += n;
    nMax -= n;
  }
}

void CArchive::Flush() {
  if (m_bClosed) return;
  if (IsStoring()) {
    FlushBuffer();
    m_pFile->Flush();
  } else if (m_nBufPos < m_nBufLen && m_pFile) {
    // Give back what was read ahead, so the file position follows the archive.
    LONG unread = static_cast<LONG>(m_nBufLen - m_nBufPos);
    m_pFile->Seek(-unread, CFile::current);
    m_nBufPos = m_nBufLen = 0;
  }
}

void CArchive::Close() {
  if (m_bClosed) return;
  // Runs before the archive is marked closed, so if it throws, the archive still counts as open
  // and the destructor cleans up.
  Flush();
  m_bClosed = TRUE;
  m_pFile = NULL;
}

// Drops buffered bytes unwritten. Like Close, it only lets go of the CFile, which stays open and
// belongs to the caller.
void CArchive::Abort() {
  m_bClosed = TRUE;
  m_pFile = NULL;
  m_nBufPos = m_nBufLen = 0;
}

// The bit pattern travels as an integer of the same size, so floating-point values share the
// integers' path; memcpy avoids breaking the aliasing rules.
CArchive& CArchive::operator<<(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return PutLE(u);
}
CArchive& CArchive::operator<<(double d) {
  uint64_t u;
  memcpy(&u, &d, 8);
  return PutLE(u);
}
CArchive& CArchive::operator>>(float& f) {
  uint32_t u;
  GetLE(u);
  memcpy(&f, &u, 4);
  return *this;
}
CArchive& CArchive::operator>>(double& d) {
  uint64_t u;
  GetLE(u);
  memcpy(&d, &u, 8);
  return *this;
}

// --- strings ------------------------------------------------------------------

CArchive& AFXAPI operator<<(CArchive& ar, const CString& string) {
  // A length of 5 is stored as the byte 05, 300 as FF and the word 0x012C, 70000 as FF, 0xFFFF and
  // a DWORD. 0xFFFE as a word marks UTF-16 text, so a string of exactly that length needs the
  // DWORD form.
  DWORD n = static_cast<DWORD>(string.GetLength());
  if (n < 255) {
    ar << static_cast<BYTE>(n);
  } else if (n < 0xFFFE) {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
  } else {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << n;
  }
  ar.Write(static_cast<LPCTSTR>(string), n);
  return ar;
}

namespace {
// The length prefix; wide is set by the 0xFF 0xFFFE marker of UTF-16 text.
DWORD ReadStringLength(CArchive& ar, bool& wide) {
  wide = false;
  // The second pass reads the real length after a UTF-16 marker: FF, 0xFFFE, 05 gives wide and 5.
  for (int marker = 0; marker < 2; ++marker) {
    BYTE b;
    ar >> b;
    if (b < 0xFF) return b;
    WORD w;
    ar >> w;
    if (w == 0xFFFE) {
      if (wide) AfxThrowArchiveException(CArchiveException::generic);
      wide = true;
      continue;
    }
    if (w < 0xFFFF) return w;
    DWORD dw;
    ar >> dw;
    return dw;
  }
  AfxThrowArchiveException(CArchiveException::generic);
}
}  // namespace

CArchive& AFXAPI operator>>(CArchive& ar, CString& string) {
  bool wide;
  DWORD n = ReadStringLength(ar, wide);
  // Read in chunks: a forged length runs into the end of the data, not into a
  // huge allocation.
  std::string bytes;
  // For wide text n counts 16-bit units. The sum is done in 64 bits because doubling a large DWORD
  // would wrap.
  unsigned long long total = wide ? static_cast<unsigned long long>(n) * 2 : n;
  if (total > 0x7FFFFFFFull) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  char chunk[4096];
  while (total > 0) {
    UINT want = total > sizeof chunk ? static_cast<UINT>(sizeof chunk) : static_cast<UINT>(total);
    ar.ReadExact(chunk, want);
    bytes.append(chunk, want);
    total -= want;
  }
  if (wide) {
    std::u16string w(n, u'\0');
    memcpy(w.data(), bytes.data(), bytes.size());
    std::string utf8 = kest::afx::FromUtf16(w.data(), static_cast<long>(w.size()));
    string = CString(utf8.data(), static_cast<int>(utf8.size()));
  } else {
    string = CString(bytes.data(), static_cast<int>(bytes.size()));
  }
  return ar;
}

// Adds neither a length nor a line end; ReadString finds the end of the line only if the caller
// wrote a '\n'.
void CArchive::WriteString(LPCTSTR lpsz) {
  if (lpsz) Write(lpsz, static_cast<UINT>(strlen(lpsz)));
}

// Keeps the '\n', unlike the CString overload. With nMax 4, "abcd" yields "abc" and leaves "d" for
// the next call. NULL means that no byte was read.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) return NULL;
  UINT n = 0;
  BYTE ch;
  bool any = false;
  while (n + 1 < nMax) {
    if (Read(&ch, 1) != 1) break;
    any = true;
    if (ch == '\n') {
      lpsz[n++] = '\n';
      break;
    }
    lpsz[n++] = static_cast<char>(ch);
  }
  lpsz[n] = '\0';
  return any ? lpsz : NULL;
}

// An empty line gives TRUE and an empty string; FALSE means the data had already ended. The '\n'
// and one '\r' before it are dropped.
BOOL CArchive::ReadString(CString& rString) {
  std::string line;
  BYTE ch;
  bool any = false;
  while (Read(&ch, 1) == 1) {
    any = true;
    if (ch == '\n') break;
    line += static_cast<char>(ch);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = CString(line.data(), static_cast<int>(line.size()));
  return any;
}

// --- counts, classes and objects ---------------------------------------------

void CArchive::WriteCount(DWORD dwCount) {
  // 0xFFFF is the escape for a DWORD count, so a count of 65535 already takes the long form.
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    *this << static_cast<WORD>(0xFFFF) << dwCount;
  }
}
DWORD CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD dw;
  *this >> dw;
  return dw;
}

// Writes the low 16 bits of the schema, so a flag above them is not stored, and the name without
// its terminator.
void CRuntimeClass::Store(CArchive& ar) const {
  WORD len = static_cast<WORD>(strlen(m_lpszClassName));
  ar << static_cast<WORD>(m_wSchema & 0xFFFF) << len;
  ar.Write(m_lpszClassName, len);
}

CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD schema, len;
  ar >> schema >> len;
  if (pwSchemaNum) *pwSchemaNum = schema;
  if (len == 0 || len >= kMaxClassName) return NULL;
  char name[kMaxClassName];
  if (ar.Read(name, len) != len) return NULL;
  name[len] = '\0';
  return FromName(name);
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  if (!pClassRef || pClassRef->m_wSchema == 0xFFFF)
    AfxThrowNotSupportedException();  // the class was not declared serialisable
  if (!m_pMaps) m_pMaps = new ObjectMaps;
  auto it = m_pMaps->stored.find(pClassRef);
  if (it != m_pMaps->stored.end()) {
    DWORD idx = it->second;
    // Index 3 is written as 0x8003. Index 0x7FFF must take the long form: with the class bit it
    // would become 0xFFFF, the tag of a new class.
    if (idx < kBigObjectTag) {
      *this << static_cast<WORD>(kClassTag | idx);
    } else {
      *this << kBigObjectTag << (kBigClassTag | idx);
    }
    return;
  }
  *this << kNewClassTag;
  pClassRef->Store(*this);
  if (m_pMaps->nextStoreIndex >= kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
  m_pMaps->stored[pClassRef] = m_pMaps->nextStoreIndex++;
}

void CArchive::WriteObject(const CObject* pOb) {
  if (!pOb) {
    *this << kNullTag;
    return;
  }
  if (!m_pMaps) m_pMaps = new ObjectMaps;
  auto it = m_pMaps->stored.find(pOb);
  if (it != m_pMaps->stored.end()) {
    DWORD idx = it->second;
    if (idx < kBigObjectTag) {
      *this << static_cast<WORD>(idx);
    } else {
      *this << kBigObjectTag << idx;
    }
    return;
  }
  // The class goes first and takes its index before the object: for the first object of all, the
  // class is 1 and the object 2.
  WriteClass(pOb->GetRuntimeClass());
  if (m_pMaps->nextStoreIndex >= kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
  // Registered before Serialize, so a pointer leading back to this object is written as its index
  // instead of recursing without end.
  m_pMaps->stored[pOb] = m_pMaps->nextStoreIndex++;
  const_cast<CObject*>(pOb)->Serialize(*this);
}

// Returns NULL for an object tag and leaves that tag in pObTag, from which ReadObject looks the
// object up.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  if (!m_pMaps) m_pMaps = new ObjectMaps;
  WORD tag;
  *this >> tag;
  DWORD obTag;
  if (tag == kBigObjectTag) {
    *this >> obTag;
  } else {
    // Widens a word tag to the DWORD form: 0x8003 becomes 0x80000003, and 5 stays 5.
    obTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
  }
  if (pObTag) *pObTag = obTag;
  if (tag != kNewClassTag && !(obTag & kBigClassTag)) return NULL;  // an object tag

  CRuntimeClass* pClassRef;
  UINT schema;
  if (tag == kNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &schema);
    if (!pClassRef) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    // A versionable class accepts a different stored schema and can adapt to it through
    // GetObjectSchema; any other class must match exactly.
    bool versionable = (pClassRef->m_wSchema & VERSIONABLE_SCHEMA) != 0;
    if (!versionable && (pClassRef->m_wSchema & 0xFFFF) != schema) AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
    if (m_pMaps->loaded.size() >= kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    m_pMaps->loaded.push_back({pClassRef, true});
  } else {
    DWORD idx = obTag & ~kBigClassTag;
    // The isClass test keeps an object's index from being cast to a class pointer.
    if (idx == 0 || idx >= m_pMaps->loaded.size() || !m_pMaps->loaded[idx].isClass)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    pClassRef = static_cast<CRuntimeClass*>(m_pMaps->loaded[idx].p);
    schema = pClassRef->m_wSchema & 0xFFFF;
  }
  if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
    AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  if (pSchema) *pSchema = schema;
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) WriteClass(pClassRef);
  else ReadClass(pClassRef);
}

// A new object belongs to the caller. A repeated tag returns the same pointer as before, so
// callers must not delete it once per mention.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT schema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &schema, &obTag);
  if (!pClassRef) {
    if (obTag == 0) return NULL;
    if (obTag >= m_pMaps->loaded.size() || m_pMaps->loaded[obTag].isClass || !m_pMaps->loaded[obTag].p)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    CObject* pOb = static_cast<CObject*>(m_pMaps->loaded[obTag].p);
    if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return pOb;
  }
  CObject* pOb = pClassRef->CreateObject();
  if (!pOb) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  if (m_pMaps->loaded.size() >= kMaxMapCount) {
    delete pOb;
    AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
  }
  // Kept as an index because nested loads may grow the vector and move its entries.
  size_t slot = m_pMaps->loaded.size();
  // Added before Serialize, matching WriteObject, so references back to the object resolve while
  // it is still being read.
  m_pMaps->loaded.push_back({pOb, false});
  // Nested ReadObject calls made by Serialize set their own schema, so the outer value is put back
  // afterwards.
  UINT saved = m_nObjectSchema;
  m_nObjectSchema = schema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // A half-read object is not handed out; later tags to it are bad.
    m_pMaps->loaded[slot].p = nullptr;
    delete pOb;
    m_nObjectSchema = saved;
    throw;
  }
  m_nObjectSchema = saved;
  return pOb;
}
