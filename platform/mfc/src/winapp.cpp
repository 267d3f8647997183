/*
 * Holds the application object's life and its settings store. The constructor registers the object
 * with its module state, AfxWinInit later fills in the instance handles, command line and name,
 * and the destructor takes the registration back. The profile methods read and write settings:
 * without a registry key the integer and string ones use a private profile file, and after
 * SetRegistryKey they go to the current user's part of the registry. The binary pair works with
 * the registry alone. Archive operators for sizes, points and rectangles close the file.
 */
#include <afxwin.h>

#include <cstdlib>
#include <cstring>

#include <winbase.h>
#include <winreg.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
// The application's strings are held as malloc copies, so strdup goes with free; FreeString also
// clears the pointer, which makes a second call do nothing.
char* Dup(const char* s) { return s ? strdup(s) : nullptr; }
void FreeString(LPCTSTR& s) {
  free(const_cast<char*>(s));
  s = nullptr;
}
}  // namespace

CWinThread::CWinThread()
    : m_msgCur(), m_pMainWnd(NULL), m_pActiveWnd(NULL), m_bAutoDelete(TRUE), m_hThread(NULL), m_nThreadID(0),
      m_nMsgFilterCode(-1) {}
CWinThread::~CWinThread() = default;
BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return 0; }

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(Dup(lpszAppName)), m_pszRegistryKey(NULL), m_pszProfileName(NULL), m_pszHelpFilePath(NULL),
      m_pszExeName(NULL), m_hInstance(NULL), m_hPrevInstance(NULL), m_lpCmdLine(NULL), m_nCmdShow(0) {
  m_pDocManager = NULL;
  m_hDevMode = NULL;
  m_hDevNames = NULL;
  // The object belongs to the module that holds it (the program, or a
  // library whose global application object is being constructed).
  m_nWaitCursorCount = 0;
  m_hcurWaitCursorRestore = NULL;
  AFX_MODULE_STATE* s = kest::afx::ModuleStateOf(this);
  s->m_pCurrentWinApp = this;
  m_pModuleState = s;
  if (m_pszAppName) s->m_lpszCurrentAppName = m_pszAppName;
}

CWinApp::~CWinApp() {
  delete m_pDocManager;
  m_pDocManager = NULL;
  if (m_hDevMode != NULL) ::GlobalFree(m_hDevMode);
  if (m_hDevNames != NULL) ::GlobalFree(m_hDevNames);
  AFX_MODULE_STATE* s = m_pModuleState;
  // Another application object may have registered since; its entry is left alone.
  if (s && s->m_pCurrentWinApp == this) {
    s->m_pCurrentWinApp = NULL;
    s->m_lpszCurrentAppName = NULL;
  }
  FreeString(m_pszAppName);
  FreeString(m_pszRegistryKey);
  FreeString(m_pszProfileName);
  FreeString(m_pszHelpFilePath);
  FreeString(m_pszExeName);
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
int CWinApp::Run() { return CWinThread::Run(); }

// Calling this switches the profile methods from the private profile file to the registry. The
// profile name is reset to the application name, so a name set earlier is lost.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  FreeString(m_pszRegistryKey);
  m_pszRegistryKey = Dup(lpszRegistryKey);
  FreeString(m_pszProfileName);
  m_pszProfileName = Dup(m_pszAppName ? m_pszAppName : "");
}
void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key);
}


// The caller must close the key. Reading settings comes here too, and since RegCreateKeyEx creates
// what is not there, a first read can already leave an empty key behind. Names Vendor and Editor
// give Software\Vendor\Editor under HKEY_CURRENT_USER.
HKEY CWinApp::GetAppRegistryKey() {
  if (!m_pszRegistryKey || !m_pszProfileName) return NULL;
  CString path;
  path.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
  HKEY key = NULL;
  DWORD disp = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, &disp) != ERROR_SUCCESS)
    return NULL;
  return key;
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
  if (!lpszSection) return NULL;
  HKEY app = GetAppRegistryKey();
  if (!app) return NULL;
  HKEY key = NULL;
  DWORD disp = 0;
  LONG rc = RegCreateKeyExA(app, lpszSection, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, &disp);
  // The section's handle stays valid on its own, so the parent can be closed whether or not the
  // call succeeded.
  RegCloseKey(app);
  return rc == ERROR_SUCCESS ? key : NULL;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (!m_pszRegistryKey)
    return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName ? m_pszProfileName : "");
  HKEY key = GetSectionKey(lpszSection);
  if (!key) return static_cast<UINT>(nDefault);
  DWORD type = 0, value = 0, size = sizeof value;
  LONG rc = RegQueryValueExA(key, lpszEntry, NULL, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  // Another type or size counts as missing. A stored -1 comes back as 4294967295 and is -1 again
  // when cast to int.
  if (rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value) return value;
  return static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  if (!m_pszRegistryKey) {
    CString text;
    text.Format("%d", nValue);
    return WritePrivateProfileStringA(lpszSection, lpszEntry, text, m_pszProfileName ? m_pszProfileName : "");
  }
  HKEY key = GetSectionKey(lpszSection);
  if (!key) return FALSE;
  DWORD value = static_cast<DWORD>(nValue);
  LONG rc = RegSetValueExA(key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  if (!m_pszRegistryKey) {
    char buf[4096];
    GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buf, sizeof buf,
                             m_pszProfileName ? m_pszProfileName : "");
    return buf;
  }
  CString def(lpszDefault);
  HKEY key = GetSectionKey(lpszSection);
  if (!key) return def;
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExA(key, lpszEntry, NULL, &type, NULL, &size);
  CString out = def;
  if (rc == ERROR_SUCCESS && type == REG_SZ) {
    // One byte more than the registry reports, as REG_SZ data may have been stored without a
    // terminator. For "abc" stored with one, size and got are 4, buf[4] is cleared and
    // ReleaseBuffer measures 3.
    char* buf = out.GetBuffer(static_cast<int>(size) + 1);
    DWORD got = size;
    rc = RegQueryValueExA(key, lpszEntry, NULL, &type, reinterpret_cast<LPBYTE>(buf), &got);
    if (rc == ERROR_SUCCESS) {
      buf[got < size + 1 ? got : size] = '\0';
      out.ReleaseBuffer();
    } else {
      out.ReleaseBuffer(0);
      // The buffer no longer holds the default text, so it is copied back.
      out = def;
    }
  }
  RegCloseKey(key);
  return out;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (!m_pszRegistryKey)
    return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName ? m_pszProfileName : "");
  if (!lpszEntry) {
    // No entry: the whole section goes.
    HKEY app = GetAppRegistryKey();
    if (!app) return FALSE;
    // RegDeleteKey refuses a key that still has subkeys, so such a section stays and FALSE is
    // returned.
    LONG rc = RegDeleteKeyA(app, lpszSection);
    RegCloseKey(app);
    return rc == ERROR_SUCCESS;
  }
  HKEY key = GetSectionKey(lpszSection);
  if (!key) return FALSE;
  LONG rc;
  if (!lpszValue) {
    rc = RegDeleteValueA(key, lpszEntry);
  } else {
    // The length includes the terminator, as REG_SZ expects.
    rc = RegSetValueExA(key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                        static_cast<DWORD>(strlen(lpszValue) + 1));
  }
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// On success the caller owns the array and frees it with delete[]. An empty value still gives a
// non-null pointer, with a count of 0. Without a registry key, GetSectionKey returns NULL and the
// result is FALSE.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes) {
  if (!ppData || !pBytes) return FALSE;
  *ppData = NULL;
  *pBytes = 0;
  HKEY key = GetSectionKey(lpszSection);
  if (!key) return FALSE;
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExA(key, lpszEntry, NULL, &type, NULL, &size);
  BOOL ok = FALSE;
  if (rc == ERROR_SUCCESS && type == REG_BINARY) {
    BYTE* data = new BYTE[size ? size : 1];
    DWORD got = size;
    if (RegQueryValueExA(key, lpszEntry, NULL, &type, data, &got) == ERROR_SUCCESS) {
      *ppData = data;
      *pBytes = got;
      ok = TRUE;
    } else {
      delete[] data;
    }
  }
  RegCloseKey(key);
  return ok;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  HKEY key = GetSectionKey(lpszSection);
  if (!key) return FALSE;
  LONG rc = RegSetValueExA(key, lpszEntry, 0, REG_BINARY, pData, nBytes);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}


BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
  AFX_MODULE_STATE* s = AfxGetModuleState();
  s->m_hCurrentInstanceHandle = hInstance;
  // A resource handle set before this call is kept.
  if (!s->m_hCurrentResourceHandle) s->m_hCurrentResourceHandle = hInstance;
  CWinApp* app = s->m_pCurrentWinApp;
  // A module without an application object is no failure.
  if (!app) return TRUE;
  app->m_hInstance = hInstance;
  app->m_hPrevInstance = hPrevInstance;
  app->m_lpCmdLine = lpCmdLine;
  app->m_nCmdShow = nCmdShow;
  if (!app->m_pszAppName) {
    CString title;
    // The name given to the constructor wins over the title resource. strdup is needed because the
    // destructor releases the name with free.
    if (title.LoadString(AFX_IDS_APP_TITLE)) app->m_pszAppName = strdup(title);
  }
  if (app->m_pszAppName) s->m_lpszCurrentAppName = app->m_pszAppName;
  return TRUE;
}

// --- geometry in archives ------------------------------------------------------------

CArchive& AFXAPI operator<<(CArchive& ar, SIZE size) { return ar << size.cx << size.cy; }
CArchive& AFXAPI operator<<(CArchive& ar, POINT point) { return ar << point.x << point.y; }
// The reading operator must take the fields in this same order.
CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rect) {
  return ar << rect.left << rect.top << rect.right << rect.bottom;
}
CArchive& AFXAPI operator>>(CArchive& ar, SIZE& size) { return ar >> size.cx >> size.cy; }
CArchive& AFXAPI operator>>(CArchive& ar, POINT& point) { return ar >> point.x >> point.y; }
CArchive& AFXAPI operator>>(CArchive& ar, RECT& rect) {
  return ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}
