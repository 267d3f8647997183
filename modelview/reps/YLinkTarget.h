// What a link attribute's value names, made something that can be opened: an
// internet address, an existing folder or file, a document of a registered
// type, or a mail address; with the icon of its kind. The text comes from the
// shared database, so it is classified by its text and a status query of the
// path only (nothing is opened or read), icons come from the platform's icons
// of the kind, and opening asks the user first and never starts a program.
#pragma once

#include <afxwin.h>

interface IPlausi;

// Cuts the text at its last blank when asked, then expands a leading %NAME%
// whose value fits in 260 characters; an unknown name leaves the text as it
// was. 1 (0 only without memory).
int ExpandLeadingEnvVar(CString& text, BOOL cutAtLastBlank);

class YLinkTarget {
 public:
  enum Kind { kNone = 0, kWeb, kFolder, kFile, kDocument, kMail, kProgram };

  YLinkTarget();
  // Destroys the icons it made (never the shared default one).
  ~YLinkTarget();
  YLinkTarget(const YLinkTarget&) = delete;
  YLinkTarget& operator=(const YLinkTarget&) = delete;

  // Stores the texts and classifies the text; the icons of an earlier target
  // are destroyed. 1.
  int SetTarget(CString text, CString parameters, CString displayName);
  void SetTargetText(CString text) { SetTarget(text, m_strParameters, CString()); }
  // Valid until the next SetTarget or the destructor.
  HICON GetIcon() const { return m_hIcon; }
  HICON GetSmallIcon() const { return m_hSmallIcon; }
  CString GetTarget() const { return m_strTarget; }
  CString GetParameters() const { return m_strParameters; }
  CString GetDisplayName() const { return m_strDisplayName; }
  void SetParameters(CString p) { m_strParameters = p; }
  void SetDisplayName(CString n) { m_strDisplayName = n; }
  Kind GetKind() const { return m_kind; }

  // Asks the user, showing the target, then opens it with the desktop's
  // default handler. Programs are refused (error SE_ERR_ACCESSDENIED). TRUE
  // when it was started.
  BOOL Open();
  int TakeError() {
    int e = m_nError;
    m_nError = 0;
    return e;
  }

 private:
  void SetIcons(int kind, const CString& extension);
  void SetDefaultIcon();
  void FreeIcons();
  // The program of the type's registered open command, cut at its last blank.
  static BOOL GetAssocCommand(CString& program, const CString& key);

  int m_nError = 0;
  IPlausi* m_pPlausi = nullptr;
  HICON m_hIcon = nullptr;
  HICON m_hSmallIcon = nullptr;
  BOOL m_bOwnIcons = FALSE;  // the default icon is shared and never destroyed
  CString m_strTarget;
  CString m_strParameters;
  CString m_strDisplayName;
  Kind m_kind = kNone;
  BOOL m_bComInit = FALSE;
};
