// The shell's own failure: a code and a finished message, reported through the
// framework's ReportError with help context 10240 + code.
#pragma once

#include <afxwin.h>

class YAtriumException : public CException {
  DECLARE_DYNAMIC(YAtriumException)
 public:
  // The codes and the text each inserts into message 10240 + code.
  enum Code {
    kNoResourceFile = 1,  // a plug-in's resource file: its base name
    kNoPlugIn = 2,        // a view or document plug-in file: its name
    kNoComponent = 4,     // a COM component: its ProgID or name
    kNoDocClass = 5,      // a document plug-in without GetDocClass: its name
  };

  // An empty text stands for string 10009.
  YAtriumException(int code, const CString& text);
  // A string that cannot be loaded stands for string 10009.
  YAtriumException(int code, UINT textId);

  BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = NULL) override;

  CString m_strMessage;
  int m_nCode;

 private:
  void Build(const CString& text);
};

[[noreturn]] void ThrowAtriumException(int code, const CString& text);
[[noreturn]] void ThrowAtriumExceptionId(int code, UINT textId);
