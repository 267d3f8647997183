/*
 * Turns a link text into something the shell can open, and picks icons for it. SetTarget tries one
 * reading after another, from address scheme through existing path and registered document type to
 * mail address, and stores target, parameters, kind and icons of the first that fits; if none
 * does, the kind stays kNone. Open works on that stored state, so it needs an earlier SetTarget.
 * The constructor and destructor bracket the use of COM and of the value checker.
 */
#include "YLinkTarget.h"

#include <kest/shell.h>
#include <objbase.h>
#include <plausi/IPlausi.h>
#include <shellapi.h>
#include <winreg.h>

#include <sys/stat.h>

#include <cctype>

namespace {

constexpr LONG kRegBuffer = 260;
constexpr long kMailLinkAccepted = 10000;  // ConvertMailLink's answer for a mail address

const char* const kSchemes[] = {"https", "http", "news", "telnet", "ftp", "gopher", "wais", "mailto", "file"};

// The default value of a key of the class registrations; false when missing
// or longer than the buffer.
bool ClassValue(const CString& key, CString& out) {
  char buf[kRegBuffer] = {};
  LONG size = kRegBuffer;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key, buf, &size) != ERROR_SUCCESS || size <= 0 || size > kRegBuffer)
    return false;
  buf[kRegBuffer - 1] = 0;
  out = buf;
  return !out.IsEmpty();
}

CString ExtensionOf(const CString& text) {
  int slash = std::max(text.ReverseFind('/'), text.ReverseFind('\\'));
  int dot = text.ReverseFind('.');
  // The dot must follow at least one character of the file name: docs/plan.txt gives .txt, while
  // docs/.txt and my.dir/plan give nothing.
  return dot > slash + 1 ? text.Mid(dot) : CString();
}

}  // namespace

// Expands a variable only at the very start of the text: %ROOT%\app.exe /n with the cut loses /n,
// then ROOT is looked up. If the value is unset, empty or too long for the buffer, the text stays
// as it is after the cut.
int ExpandLeadingEnvVar(CString& text, BOOL cutAtLastBlank) {
  if (cutAtLastBlank) {
    int blank = text.ReverseFind(' ');
    if (blank >= 0) text = text.Left(blank);
  }
  if (text.GetLength() < 2 || text[0] != '%') return 1;
  int second = text.Find('%', 1);
  if (second < 0) return 1;
  char value[kRegBuffer];
  DWORD n = GetEnvironmentVariableA(text.Mid(1, second - 1), value, kRegBuffer);
  if (n == 0 || n >= static_cast<DWORD>(kRegBuffer)) return 1;
  text = CString(value) + text.Mid(second + 1);
  return 1;
}

YLinkTarget::YLinkTarget() {
  AfxOleLockApp();
  // S_FALSE, for a thread already initialized, also counts as success and needs its own
  // CoUninitialize; a failed call must not be paired with one.
  m_bComInit = SUCCEEDED(CoInitialize(nullptr));
  CLSID clsid;
  if (SUCCEEDED(CLSIDFromProgID(u"" KEST_PLAUSICHECK_PROGID, &clsid)))
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPlausi, reinterpret_cast<void**>(&m_pPlausi))))
      m_pPlausi = nullptr;
}

YLinkTarget::~YLinkTarget() {
  FreeIcons();
  // The checker must be released while COM is still up.
  if (m_pPlausi) m_pPlausi->Release();
  if (m_bComInit) CoUninitialize();
  AfxOleUnlockApp();
}

void YLinkTarget::FreeIcons() {
  // Icons from LoadIcon are shared and must not be destroyed, so only those from KindIcons are
  // marked as owned.
  if (m_bOwnIcons) {
    if (m_hIcon) DestroyIcon(m_hIcon);
    if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
  }
  m_hIcon = m_hSmallIcon = nullptr;
  m_bOwnIcons = FALSE;
}

void YLinkTarget::SetDefaultIcon() {
  FreeIcons();
  m_hIcon = m_hSmallIcon = LoadIconA(nullptr, IDI_WINLOGO);
}

void YLinkTarget::SetIcons(int kind, const CString& extension) {
  FreeIcons();
  HICON large = nullptr, small = nullptr;
  if (!kest::shell::KindIcons(static_cast<kest::shell::IconKind>(kind), std::string(extension), &large, &small)) {
    SetDefaultIcon();
    return;
  }
  m_hIcon = large, m_hSmallIcon = small, m_bOwnIcons = TRUE;
}

BOOL YLinkTarget::GetAssocCommand(CString& program, const CString& key) {
  CString type, command;
  // Two steps through the registrations: the default value of the extension's key names a type,
  // and that type's open command names the program.
  if (!ClassValue(key, type) || !ClassValue(type + "\\shell\\open\\command", command)) return FALSE;
  ExpandLeadingEnvVar(command, TRUE);
  program = command;
  return !program.IsEmpty();
}

int YLinkTarget::SetTarget(CString text, CString parameters, CString displayName) {
  using kest::shell::IconKind;
  m_strTarget = text;
  m_strParameters = parameters;
  m_strDisplayName = displayName;
  m_kind = kNone;
  CString lower = text;
  lower.MakeLower();
  // 1. an internet address
  for (const char* scheme : kSchemes) {
    if (lower.Find(scheme) != 0) continue;
    bool mail = CString(scheme) == "mailto";
    m_kind = mail ? kMail : kWeb;
    SetIcons(static_cast<int>(mail ? IconKind::Mail : CString(scheme) == "file" ? IconKind::Document : IconKind::Web),
             CString());
    return 1;
  }
  CString extension = ExtensionOf(text);
  // 2. an existing folder or file: a status query, nothing opened
  // (wildcards would make the query a listing that matches other names)
  if (!text.IsEmpty() && text.GetLength() < MAX_PATH && text.FindOneOf("*?") < 0) {
    CFileFind find;
    if (find.FindFile(text)) {
      // CFileFind gives the details of the first match only after a FindNextFile, even when that
      // call returns 0 because no more follow.
      find.FindNextFile();
      struct stat st;
      bool exec = !find.IsDirectory() && stat(std::string(find.GetFilePath()).c_str(), &st) == 0 &&
                  S_ISREG(st.st_mode) && (st.st_mode & 0111);
      if (find.IsDirectory()) {
        m_kind = kFolder;
        SetIcons(static_cast<int>(IconKind::Folder), CString());
      } else if (exec || extension.CompareNoCase(".exe") == 0) {
        m_kind = kProgram;
        SetIcons(static_cast<int>(IconKind::Program), CString());
      } else {
        m_kind = kFile;
        SetIcons(static_cast<int>(IconKind::Document), extension);
      }
      return 1;
    }
  }
  // 3. a document of a registered type: the type's program opens the text
  // as one argument
  if (!extension.IsEmpty() && extension.CompareNoCase(".exe") != 0) {
    CString program;
    if (GetAssocCommand(program, extension)) {
      CString quoted = text;
      quoted.Replace("\"", "\\\"");
      // The program becomes the target and the link text its argument: plan.doc with parameters /r
      // yields "plan.doc" /r.
      m_strParameters = "\"" + quoted + "\"" + (parameters.IsEmpty() ? CString() : " " + parameters);
      m_strTarget = program;
      m_kind = kDocument;
      SetIcons(static_cast<int>(IconKind::Document), extension);
      return 1;
    }
  }
  // 4. a mail address, as the value checker reads one
  if (m_pPlausi) {
    CString in = text;
    std::string value;
    if (m_pPlausi->ConvertMailLink(&in, &value, FALSE) == kMailLinkAccepted) {
      m_strTarget = "mailto:" + text;
      m_kind = kMail;
      SetIcons(static_cast<int>(IconKind::Mail), CString());
      return 1;
    }
  }
  SetDefaultIcon();
  return 1;
}

BOOL YLinkTarget::Open() {
  if (m_strTarget.IsEmpty() || m_kind == kNone) return FALSE;
  // A program is refused before the user is asked; the other kinds need a Yes. Neither a missing
  // target nor a No touches m_nError.
  if (m_kind == kProgram) {
    m_nError = SE_ERR_ACCESSDENIED;
    return FALSE;
  }
  CString ask = "Open \"" + m_strTarget + (m_strParameters.IsEmpty() ? CString() : " " + m_strParameters) + "\"?";
  if (AfxMessageBox(ask, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
  HINSTANCE h = ShellExecuteA(nullptr, nullptr, m_strTarget, m_strParameters.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strParameters),
                              nullptr, SW_SHOWDEFAULT);
  int rc = static_cast<int>(reinterpret_cast<intptr_t>(h));
  // ShellExecute reports success by a value above 32; the others are error codes.
  if (rc > 32) {
    m_nError = 0;
    return TRUE;
  }
  m_nError = rc;
  return FALSE;
}
