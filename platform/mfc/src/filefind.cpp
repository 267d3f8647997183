// CFileFind over FindFirstFile/FindNextFile, one match ahead so FindNextFile
// can tell whether the match it steps to is the last.
#include <afx.h>

#include <cstring>

CFileFind::CFileFind() : m_hFind(INVALID_HANDLE_VALUE), m_bFound(FALSE), m_bHaveNext(FALSE) {
  std::memset(&m_found, 0, sizeof m_found);
  std::memset(&m_next, 0, sizeof m_next);
}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
  if (m_hFind != INVALID_HANDLE_VALUE) FindClose(m_hFind);
  m_hFind = INVALID_HANDLE_VALUE;
  m_bFound = m_bHaveNext = FALSE;
  m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCSTR name, DWORD) {
  Close();
  CString pattern = name && *name ? CString(name) : CString("*.*");
  // The search for the last separator below looks only for '/', so backslashes are converted
  // first.
  pattern.Replace('\\', '/');
  m_hFind = FindFirstFileA(pattern, &m_next);
  if (m_hFind == INVALID_HANDLE_VALUE) return FALSE;
  // The first match waits in m_next, so the getters stay empty until FindNextFile is called.
  m_bHaveNext = TRUE;
  int slash = pattern.ReverseFind('/');
  if (slash == 0) m_strRoot = "/";
  else if (slash > 0) m_strRoot = pattern.Left(slash);
  else {
    char cwd[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, cwd);
    // GetCurrentDirectoryA returns 0 on failure and the needed size when the buffer is too small;
    // both cases fall back to ".".
    m_strRoot = n > 0 && n < MAX_PATH ? CString(cwd) : CString(".");
  }
  return TRUE;
}

// With two matches the first call returns TRUE and the second FALSE, yet both leave a match in
// m_found, so a caller must use the match before stopping on FALSE.
BOOL CFileFind::FindNextFile() {
  if (!m_bHaveNext) return FALSE;
  m_found = m_next;
  m_bFound = TRUE;
  m_bHaveNext = FindNextFileA(m_hFind, &m_next);
  return m_bHaveNext;
}

CString CFileFind::GetFileName() const { return m_bFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetRoot() const { return m_bFound ? m_strRoot : CString(); }

CString CFileFind::GetFilePath() const {
  if (!m_bFound) return CString();
  CString root = m_strRoot;
  if (root.IsEmpty() || root[root.GetLength() - 1] != '/') root += '/';
  return root + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const {
  CString n = GetFileName();
  int dot = n.ReverseFind('.');
  // "a.tar.gz" gives "a.tar", while ".profile" has its only dot at 0 and stays whole.
  return dot > 0 ? n.Left(dot) : n;
}

ULONGLONG CFileFind::GetLength() const {
  return m_bFound ? (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow : 0;
}

BOOL CFileFind::IsDots() const {
  return m_bFound && IsDirectory() && (std::strcmp(m_found.cFileName, ".") == 0 || std::strcmp(m_found.cFileName, "..") == 0);
}

BOOL CFileFind::MatchesMask(DWORD mask) const { return m_bFound && (m_found.dwFileAttributes & mask) != 0; }
