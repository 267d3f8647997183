/*
 * Implements files on disk and files in memory behind one interface. CFile passes its handle to
 * the fileio functions, which return a success flag and an error code, and turns failures into
 * CFileException; Open() instead returns FALSE and fills the caller's exception object. CMemFile
 * keeps a position, a file size and a buffer size over one block of memory, which GrowFile()
 * enlarges on demand. In both classes a flag records ownership: of the handle in m_bCloseOnDelete,
 * of the block in m_bAutoDelete.
 */
#include <afx.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "fileio.h"

using namespace kest::afx;

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

const UINT CFile::hFileNull = static_cast<UINT>(-1);

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}
// The handle stays the caller's: the destructor leaves it open, though an explicit Close() or
// Abort() closes it.
CFile::CFile(UINT hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
  // e only collects the error and dies with this constructor; the throw creates a new exception on
  // the heap from its fields.
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}
CFile::~CFile() {
  // Abort() rather than Close(), because Close() can throw and an exception leaving a destructor
  // ends the program.
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // Opening again drops the handle now held, even one the object does not own, and ignores any
  // error from closing it.
  if (m_hFile != hFileNull) Abort();
  m_bCloseOnDelete = FALSE;
  m_strFileName = fileio::FullPath(lpszFileName).c_str();
  LONG err = 0;
  UINT h = hFileNull;
  // A null or empty name never reaches fileio::Open(); it is reported as ERROR_INVALID_NAME, which
  // maps to badPath.
  if (!lpszFileName || !*lpszFileName || !fileio::Open(lpszFileName, nOpenFlags, h, err)) {
    if (!lpszFileName || !*lpszFileName) err = ERROR_INVALID_NAME;
    if (pError) {
      pError->m_lOsError = err;
      pError->m_cause = CFileException::OsErrorToException(err);
      pError->m_strFileName = lpszFileName;
    }
    m_strFileName.Empty();
    return FALSE;
  }
  // The handle is stored only on success, so after a failed Open() the object is in the closed
  // state.
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

namespace {
// Never returns. A missing error code is replaced by a nonzero one, since ThrowOsError() returns
// on 0; the second throw backs up the noreturn promise.
[[noreturn]] void Fail(LONG err, const CString& name) { CFileException::ThrowOsError(err ? err : ERROR_INVALID_FUNCTION, name); AfxThrowFileException(CFileException::generic, err, name); }
}  // namespace

DWORD CFile::GetPosition() const {
  LONG err = 0;
  // A move of zero bytes from the current position reports the position without changing it.
  long long p = fileio::Seek(m_hFile, 0, current, err);
  if (p < 0) Fail(err, m_strFileName);
  return static_cast<DWORD>(p);
}
LONG CFile::Seek(LONG lOff, UINT nFrom) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  LONG err = 0;
  long long p = fileio::Seek(m_hFile, lOff, nFrom, err);
  // The cause is badSeek whatever the system reported; the system's code is kept in m_lOsError.
  if (p < 0) AfxThrowFileException(CFileException::badSeek, err, m_strFileName);
  return static_cast<LONG>(p);
}
DWORD CFile::GetLength() const {
  LONG err = 0;
  long long n = fileio::Length(m_hFile, err);
  if (n < 0) Fail(err, m_strFileName);
  return static_cast<DWORD>(n);
}
void CFile::SetLength(DWORD dwNewLen) {
  LONG err = 0;
  if (!fileio::SetLength(m_hFile, dwNewLen, err)) Fail(err, m_strFileName);
}
UINT CFile::Read(void* lpBuf, UINT nCount) {
  // A count of zero returns before the handle is checked, so it does not throw even on a closed
  // file. Write() does the same.
  if (nCount == 0) return 0;
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  UINT got = 0;
  LONG err = 0;
  if (!fileio::Read(m_hFile, lpBuf, nCount, got, err)) Fail(err, m_strFileName);
  return got;
}
void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  LONG err = 0;
  if (!fileio::Write(m_hFile, lpBuf, nCount, err)) Fail(err, m_strFileName);
}
void CFile::LockRange(DWORD, DWORD) {}
void CFile::UnlockRange(DWORD, DWORD) {}
void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  LONG err = 0;
  if (!fileio::Flush(m_hFile, err)) Fail(err, m_strFileName);
}
void CFile::Close() {
  LONG err = 0;
  bool ok = true;
  if (m_hFile != hFileNull) ok = fileio::Close(m_hFile, err);
  // The object is reset before a failure is thrown, so it counts as closed either way and the
  // handle is not closed twice. The name is copied first for the exception.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  CString name = m_strFileName;
  m_strFileName.Empty();
  if (!ok) Fail(err, name);
}
// Closes like Close() but discards the error, which lets the destructor and Open() use it.
void CFile::Abort() {
  LONG err = 0;
  if (m_hFile != hFileNull) fileio::Close(m_hFile, err);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}
CFile* CFile::Duplicate() const {
  AfxThrowNotSupportedException();
}

CString CFile::GetFilePath() const { return m_strFileName; }
CString CFile::GetFileName() const {
  int slash = m_strFileName.ReverseFind('/');
  int back = m_strFileName.ReverseFind('\\');
  // Either separator may come last. With neither, both searches give -1 and Mid(0) returns the
  // whole name.
  int cut = slash > back ? slash : back;
  return m_strFileName.Mid(cut + 1);
}
CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
  // gives "a.tar".
  return dot > 0 ? name.Left(dot) : name;
}
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  LONG err = 0;
  if (!fileio::Rename(lpszOldName, lpszNewName, err)) CFileException::ThrowOsError(err, lpszOldName);
}
void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
  LONG err = 0;
  if (!fileio::Remove(lpszFileName, err)) CFileException::ThrowOsError(err, lpszFileName);
}

// --- CMemFile ---------------------------------------------------------------------

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(NULL),
      m_bAutoDelete(TRUE) {}
// The delegated constructor must run first, because Attach() reads m_lpBuffer and m_bAutoDelete to
// decide whether to free an old block.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}
CMemFile::~CMemFile() {
  // A call from a destructor runs CMemFile's own versions, so overrides of Close() or Free() in a
  // derived class take no part here.
  if (m_lpBuffer) Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_nBufferSize = lpBuffer ? nBufferSize : 0;
  // With nGrowBytes 0 the buffer's bytes are the file's content; otherwise the buffer is only room
  // to write in. Attaching 100 bytes gives length 100 with growth 0, but length 0 with growth 32.
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_lpBuffer = lpBuffer;
  m_bAutoDelete = FALSE;
}
// Hands the block to the caller, who must now release it, and leaves an empty file. The result is
// NULL if there was no buffer.
BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = NULL;
  m_nFileSize = m_nBufferSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return p;
}

// Zero bytes are asked for as one, because malloc(0) may return NULL, which GrowFile() would take
// for lack of memory.
BYTE* CMemFile::Alloc(DWORD nBytes) { return static_cast<BYTE*>(malloc(nBytes ? nBytes : 1)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, DWORD nBytes) { return static_cast<BYTE*>(realloc(lpMem, nBytes ? nBytes : 1)); }
BYTE* CMemFile::Memcpy(BYTE* t, const BYTE* s, UINT n) { return static_cast<BYTE*>(memcpy(t, s, n)); }
void CMemFile::Free(BYTE* lpMem) { free(lpMem); }

void CMemFile::GrowFile(DWORD dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  // A caller's fixed buffer cannot grow.
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // Grows in whole steps from the present size: 100 bytes with a step of 32 reach 164 when 150 are
  // needed. The 64-bit sum cannot wrap, and beyond the 32-bit range the exact length is used.
  unsigned long long want = m_nBufferSize;
  while (want < dwNewLen) want += m_nGrowBytes;
  if (want > 0xFFFFFFFFull) want = dwNewLen;
  BYTE* p;
  if (m_lpBuffer && m_bAutoDelete) {
    p = Realloc(m_lpBuffer, static_cast<DWORD>(want));
  } else {
    // Memory the file does not own is copied, never reallocated.
    p = Alloc(static_cast<DWORD>(want));
    if (p && m_lpBuffer) Memcpy(p, m_lpBuffer, m_nFileSize);
  }
  // No member has changed yet, so a failed allocation leaves the old block and the file's content
  // in place.
  if (!p) AfxThrowMemoryException();
  m_lpBuffer = p;
  m_nBufferSize = static_cast<DWORD>(want);
  // The new block belongs to the file. A caller's buffer that was copied from stays with the
  // caller and sees no later writes.
  m_bAutoDelete = TRUE;
}

DWORD CMemFile::GetPosition() const { return m_nPosition; }
LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
  long long base = nFrom == begin ? 0 : nFrom == current ? m_nPosition : m_nFileSize;
  long long pos = base + lOff;
  // The upper limit is what the LONG result can hold. A position past the file's end is accepted
  // and allocates nothing until a write.
  if (nFrom > end || pos < 0 || pos > LONG_MAX) AfxThrowFileException(CFileException::badSeek);
  m_nPosition = static_cast<DWORD>(pos);
  return static_cast<LONG>(pos);
}
DWORD CMemFile::GetLength() const { return m_nFileSize; }
void CMemFile::SetLength(DWORD dwNewLen) {
  if (dwNewLen > m_nBufferSize) GrowFile(dwNewLen);
  // Bytes beyond the old size may be stale or uninitialized, so they are cleared before they
  // become part of the file. Shrinking keeps the block at its size.
  if (dwNewLen > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
  m_nFileSize = dwNewLen;
  if (m_nPosition > dwNewLen) m_nPosition = dwNewLen;
}
UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
  // Takes the smaller of the rest and nCount: at position 7 of 10, a request for 8 yields 3. The
  // test above keeps the unsigned subtraction from wrapping.
  UINT n = m_nFileSize - m_nPosition < nCount ? m_nFileSize - m_nPosition : nCount;
  Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return n;
}
void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  // Added in 64 bits so that an end beyond the 32-bit range is detected instead of wrapping to a
  // small number.
  unsigned long long endPos = static_cast<unsigned long long>(m_nPosition) + nCount;
  if (endPos > 0xFFFFFFFFull) AfxThrowFileException(CFileException::diskFull);
  if (endPos > m_nBufferSize) GrowFile(static_cast<DWORD>(endPos));
  // A seek past the end leaves a gap of zeros.
  if (m_nPosition > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
  m_nPosition = static_cast<DWORD>(endPos);
  // Only a write past the old end lengthens the file. With length 10, writing 4 bytes at position
  // 15 clears bytes 10 to 14 and gives length 19.
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}
void CMemFile::LockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }
void CMemFile::UnlockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }
void CMemFile::Flush() {}
void CMemFile::Close() {
  m_nPosition = m_nBufferSize = m_nFileSize = 0;
  // An attached buffer is only forgotten, not freed; it remains the caller's.
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = NULL;
}
void CMemFile::Abort() { Close(); }
CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }
