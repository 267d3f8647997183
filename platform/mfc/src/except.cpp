/*
 * Builds, throws, describes and disposes of the framework's exceptions, which travel as pointers
 * to heap objects. Each CException enters a process-wide set on construction and leaves it on
 * destruction, and Delete() consults that set before freeing. The AfxThrow functions create the
 * objects; the static mappers turn Win32 or errno codes into causes and exceptions into SCODEs.
 * ReportError() shows whatever text the virtual GetErrorMessage() supplies. For the CATCH macros,
 * a per-thread chain of links holds the caught exceptions and deletes them as the links unwind.
 */
#include <afx.h>
#include <kest/msgboxhook.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {
// Exceptions alive now, so a CATCH block that already deleted its exception
// (or a second Delete) does not free it twice.
struct LiveSet {
  // Guards live, because exceptions are created and deleted on any thread. It is not recursive, so
  // it must not be held across a delete: the destructor takes it again.
  std::mutex lock;
  std::unordered_set<const CException*> live;
};
// The set is allocated once and never destroyed, so an exception that is created or deleted while
// static objects are being torn down still finds it.
LiveSet& Live() {
  static LiveSet* s = new LiveSet;
  return *s;
}
// Compares the address only and never dereferences e, so a pointer to an object already freed can
// be asked about.
bool IsLive(const CException* e) {
  auto& s = Live();
  std::lock_guard<std::mutex> g(s.lock);
  return s.live.count(e) != 0;
}

// The innermost link of this thread's chain; m_pLinkPrev leads outwards. Links must die in the
// reverse order of their construction, as stack objects do, or the chain breaks.
thread_local AFX_EXCEPTION_LINK* t_topLink = nullptr;

// nMax counts the terminator, so longer text is cut and still terminated: with nMax 4, "hello"
// becomes "hel". A null or zero-sized buffer is left alone.
void CopyMessage(LPTSTR out, UINT nMax, const char* text) {
  if (!out || nMax == 0) return;
  size_t n = strlen(text);
  if (n >= nMax) n = nMax - 1;
  memcpy(out, text, n);
  out[n] = '\0';
}
}  // namespace

// These entries form the class chain that IsKindOf() walks, and COleException::Process() depends
// on it. The second name must be the direct base, or the tests for that base fail.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {
  // Registration happens in the base constructor, before the derived parts exist. If a derived
  // constructor then throws, the base destructor still takes the entry out.
  auto& s = Live();
  std::lock_guard<std::mutex> g(s.lock);
  s.live.insert(this);
}
CException::~CException() {
  // The address must leave the set before the memory is released, since a later exception may be
  // allocated at the same place.
  auto& s = Live();
  std::lock_guard<std::mutex> g(s.lock);
  s.live.erase(this);
}

void CException::Delete() {
  // Exceptions built with FALSE, such as the shared memory exception, are left alone here.
  // IsLive() has released the lock by the time delete runs, which the destructor needs.
  if (m_bAutoDelete > 0 && IsLive(this)) delete this;
}

// The base class has no text of its own; returning FALSE sends ReportError() on to its fallback
// message.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  if (lpszError && nMaxError) *lpszError = '\0';
  return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  char buf[512];
  UINT help = 0;
  // The exception's own text wins, then the caller's nMessageID, then a fixed sentence. An empty
  // text counts as none even when GetErrorMessage() returns TRUE.
  if (GetErrorMessage(buf, sizeof buf, &help) && buf[0]) return AfxMessageBox(buf, nType, help);
  if (nMessageID) return AfxMessageBox(nMessageID, nType, help);
  return AfxMessageBox("No error message is available.", nType, help);
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  CopyMessage(lpszError, nMaxError, DefaultMessage());
  return TRUE;
}

// Shows no box and ignores even a given nMessageID, so the operation ends silently.
int CUserException::ReportError(UINT, UINT) { return 0; }

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  // Indexed directly by m_cause, so the order must follow the cause enumeration from none to
  // endOfFile. A new cause needs its text at the same position and a new upper bound in the check
  // below.
  static const char* const kText[] = {
      "No error occurred.",
      "An unexpected error occurred while accessing %1.",
      "%1 was not found.",
      "%1 contains an incorrect path.",
      "%1 could not be opened because there are too many open files.",
      "Access to %1 was denied.",
      "An incorrect file handle was associated with %1.",
      "%1 could not be removed because it is the current directory.",
      "%1 could not be created because the directory is full.",
      "Seek failed on %1.",
      "A hardware I/O error was reported while accessing %1.",
      "A sharing violation occurred while accessing %1.",
      "A locking violation occurred while accessing %1.",
      "Disk full while accessing %1.",
      "An attempt was made to access %1 past its end.",
  };
  if (pnHelpContext) *pnHelpContext = 0;
  // A cause outside the table falls back to the generic text instead of indexing past the end.
  int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : generic;
  CString name = m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName;
  CString text;
  // arg points into name's buffer, so name has to stay alive and unchanged until
  // AfxFormatStrings() has replaced %1.
  LPCTSTR arg = name;
  AfxFormatStrings(text, kText[cause], &arg, 1);
  CopyMessage(lpszError, nMaxError, text);
  return TRUE;
}

// Several codes share one cause: an already existing file, for example, is reported as
// accessDenied. The exact code survives only in m_lOsError; codes not listed become generic.
int PASCAL CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case 0: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_DIR_NOT_EMPTY: return removeCurrentDir;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_WRITE_FAULT: case ERROR_READ_FAULT: return hardIO;
    default: return generic;
  }
}

// The errno counterpart of OsErrorToException(), with the same causes. EINVAL counts as badSeek
// here, so it suits failed seeks better than other calls.
int PASCAL CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EEXIST: case EROFS: case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ENOTEMPTY: case EBUSY: return removeCurrentDir;
    case ENOSPC: case EDQUOT: return diskFull;
    case ESPIPE: case EINVAL: return badSeek;
    case EIO: return hardIO;
    default: return generic;
  }
}

// Zero means no error and returns normally, so code after the call must be prepared to run.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}
// The errno value itself is stored in m_lOsError, so that field holds a Win32 code or an errno
// depending on which function threw.
void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  if (nErrno != 0) AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  // Indexed by m_cause like the table in CFileException, with badSchema as the last entry.
  static const char* const kText[] = {
      "No error occurred.",
      "An unexpected error occurred while reading %1.",
      "An attempt was made to write to %1 while it was opened for reading.",
      "An unexpected end of %1 was reached while reading.",
      "An attempt was made to read from %1 while it was opened for writing.",
      "%1 has an invalid format.",
      "%1 contained an unexpected object.",
      "%1 contains an incorrect schema.",
  };
  if (pnHelpContext) *pnHelpContext = 0;
  int cause = (m_cause >= 0 && m_cause <= badSchema) ? m_cause : generic;
  CString name = m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName;
  CString text;
  LPCTSTR arg = name;
  AfxFormatStrings(text, kText[cause], &arg, 1);
  CopyMessage(lpszError, nMaxError, text);
  return TRUE;
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  CString text;
  // Eight hexadecimal digits, so E_OUTOFMEMORY reads "OLE error 8007000E."
  text.Format("OLE error %08X.", static_cast<unsigned>(m_sc));
  CopyMessage(lpszError, nMaxError, text);
  return TRUE;
}

// Reduces an exception to a status code for a COM caller. Classes not tested here, CFileException
// among them, come out as E_UNEXPECTED, as does a null pointer.
SCODE PASCAL COleException::Process(const CException* e) {
  if (!e) return E_UNEXPECTED;
  if (e->IsKindOf(RUNTIME_CLASS(COleException))) return static_cast<const COleException*>(e)->m_sc;
  if (e->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
  if (e->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
  if (e->IsKindOf(RUNTIME_CLASS(COleDispatchException))) {
    SCODE sc = static_cast<const COleDispatchException*>(e)->m_scError;
    // The constructor leaves m_scError at 0, which a caller would read as S_OK, so 0 is replaced
    // by a failure code.
    return sc ? sc : DISP_E_EXCEPTION;
  }
  return E_UNEXPECTED;
}

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_scError(0), m_strDescription(lpszDescription), m_dwHelpContext(nHelpID) {}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = m_dwHelpContext;
  CopyMessage(lpszError, nMaxError, m_strDescription);
  // An empty description returns FALSE, so ReportError() can use the caller's message instead.
  return !m_strDescription.IsEmpty();
}

// Out of memory, a new exception might not be constructible: one static object.
void AFXAPI AfxThrowMemoryException() {
  // Created on the first call and shared by later throws on all threads. FALSE keeps Delete() from
  // freeing it, so handlers can treat it like any other exception.
  static CMemoryException* s = new CMemoryException(FALSE);
  throw s;
}
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AFXAPI AfxThrowResourceException() { throw new CResourceException; }
void AFXAPI AfxThrowUserException() { throw new CUserException; }
void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}
void AFXAPI AfxThrowOleException(SCODE sc) { throw new COleException(sc); }
void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID) {
  throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}
void AFXAPI AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID) {
  CString text;
  text.LoadString(nDescriptionID);
  // A help id of -1 stands for the description's own id: description 101 with -1 gives help
  // context 101, while 0 stays 0.
  throw new COleDispatchException(text, nHelpID == (UINT)-1 ? nDescriptionID : nHelpID, wCode);
}

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK() : m_pLinkPrev(t_topLink), m_pException(nullptr) { t_topLink = this; }
AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK() {
  // The link leaves the chain before its exception is deleted. The IsLive() test covers a handler
  // that has already deleted it.
  t_topLink = m_pLinkPrev;
  if (m_pException && IsLive(m_pException)) m_pException->Delete();
}

namespace kest {
// Clears e from every link of this thread, so that no link destructor deletes it and the caller
// decides how long it lives.
void ReleaseHeld(CException* e) {
  for (AFX_EXCEPTION_LINK* l = t_topLink; l; l = l->m_pLinkPrev)
    if (l->m_pException == e) l->m_pException = nullptr;
}
// Makes only the innermost link let go of its exception, so an exception thrown onwards outlives
// the unwinding of that link.
void AfxThrowLastCleanup() {
  if (t_topLink) t_topLink->m_pException = nullptr;
}
}  // namespace kest
