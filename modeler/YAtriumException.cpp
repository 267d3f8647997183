/*
 * Turns a failure code and a text into one finished message at construction, so that reporting
 * later only copies it out. Both throw helpers allocate the exception with new, which is the
 * framework's way: a handler catches a pointer and ends it with Delete().
 */
#include "YAtriumException.h"

#include "res/resource.h"

IMPLEMENT_DYNAMIC(YAtriumException, CException)

YAtriumException::YAtriumException(int code, const CString& text) : m_nCode(code) { Build(text); }

YAtriumException::YAtriumException(int code, UINT textId) : m_nCode(code) {
  CString text;
  if (!text.LoadString(textId)) text.LoadString(IDS_UNKNOWN_ERROR);
  Build(text);
}

void YAtriumException::Build(const CString& text) {
  CString inserted = text;
  if (inserted.IsEmpty()) inserted.LoadString(IDS_UNKNOWN_ERROR);
  AfxFormatString1(m_strMessage, IDS_ATRIUM_ERROR_BASE + m_nCode, inserted);
}

// The help context is set before the buffer is looked at, so a caller can ask for it alone. With
// maxChars 10, up to 8 characters are copied; with 1, only the ending zero is written.
BOOL YAtriumException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) {
  if (helpContext != NULL) *helpContext = IDS_ATRIUM_ERROR_BASE + m_nCode;
  if (buffer == NULL || maxChars == 0) return TRUE;
  // At most maxChars - 2 characters, and the last place always ends the text.
  const UINT room = maxChars >= 2 ? maxChars - 2 : 0;
  const UINT n = static_cast<UINT>(m_strMessage.GetLength()) < room ? static_cast<UINT>(m_strMessage.GetLength()) : room;
  memcpy(buffer, static_cast<LPCTSTR>(m_strMessage), n);
  buffer[n] = 0;
  buffer[maxChars - 1] = 0;
  return TRUE;
}

void ThrowAtriumException(int code, const CString& text) { throw new YAtriumException(code, text); }

void ThrowAtriumExceptionId(int code, UINT textId) { throw new YAtriumException(code, textId); }
