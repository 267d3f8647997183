// CString: a narrow string of UTF-8 bytes with the framework's members.
// The object is one pointer wide; the length and capacity sit in a header
// before the characters. Copies are deep, so buffers are never shared.
#pragma once

#include "afxver.h"

#ifndef KEST_BSTR_DEFINED
#define KEST_BSTR_DEFINED
typedef OLECHAR* BSTR;
#endif

class CString {
 public:
  CString();
  CString(const CString& s);
  CString(CString&& s) noexcept;
  CString(TCHAR ch, int nRepeat = 1);
  // A value made with MAKEINTRESOURCE loads that string resource.
  CString(LPCTSTR psz);
  CString(LPCTSTR pch, int nLength);
  CString(const unsigned char* psz);
  CString(LPCWSTR pwsz);
  CString(LPCWSTR pwch, int nLength);
  ~CString();

  int GetLength() const { return GetData()->nDataLength; }
  BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
  void Empty();
  TCHAR GetAt(int nIndex) const;
  TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
  void SetAt(int nIndex, TCHAR ch);
  operator LPCTSTR() const { return m_pchData; }
  LPCTSTR GetString() const { return m_pchData; }

  const CString& operator=(const CString& s);
  const CString& operator=(CString&& s) noexcept;
  const CString& operator=(TCHAR ch);
  const CString& operator=(LPCTSTR psz);
  const CString& operator=(const unsigned char* psz);
  const CString& operator=(LPCWSTR pwsz);

  const CString& operator+=(const CString& s);
  const CString& operator+=(TCHAR ch);
  const CString& operator+=(LPCTSTR psz);

  friend CString AFXAPI operator+(const CString& a, const CString& b);
  friend CString AFXAPI operator+(const CString& a, TCHAR ch);
  friend CString AFXAPI operator+(TCHAR ch, const CString& b);
  friend CString AFXAPI operator+(const CString& a, LPCTSTR psz);
  friend CString AFXAPI operator+(LPCTSTR psz, const CString& b);

  // Byte order, as strcmp.
  int Compare(LPCTSTR psz) const;
  // Case folded by the ASCII rules and, for UTF-8 letters, by their code points.
  int CompareNoCase(LPCTSTR psz) const;
  int Collate(LPCTSTR psz) const;
  int CollateNoCase(LPCTSTR psz) const;

  CString Mid(int nFirst, int nCount) const;
  CString Mid(int nFirst) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCTSTR pszCharSet) const;
  CString SpanExcluding(LPCTSTR pszCharSet) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();

  int Replace(TCHAR chOld, TCHAR chNew);
  int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
  int Remove(TCHAR ch);
  int Insert(int nIndex, TCHAR ch);
  int Insert(int nIndex, LPCTSTR psz);
  int Delete(int nIndex, int nCount = 1);

  void TrimRight();
  void TrimRight(TCHAR chTarget);
  void TrimRight(LPCTSTR pszTargets);
  void TrimLeft();
  void TrimLeft(TCHAR chTarget);
  void TrimLeft(LPCTSTR pszTargets);
  void Trim() { TrimRight(); TrimLeft(); }

  int Find(TCHAR ch) const { return Find(ch, 0); }
  int Find(TCHAR ch, int nStart) const;
  int Find(LPCTSTR pszSub) const { return Find(pszSub, 0); }
  int Find(LPCTSTR pszSub, int nStart) const;
  int ReverseFind(TCHAR ch) const;
  int FindOneOf(LPCTSTR pszCharSet) const;

  // printf conversions; "%p" gives upper-case hex, zero-padded, without prefix.
  // The sizes are the C++ ones: "%ld" takes a long (64 bits here), so a LONG
  // or DWORD goes with "%d"/"%u"/"%x"; the compiler checks every literal format.
  void AFX_CDECL Format(LPCTSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void AFX_CDECL Format(UINT nFormatID, ...);
  void FormatV(LPCTSTR pszFormat, va_list args) __attribute__((format(printf, 2, 0)));
  void AFX_CDECL AppendFormat(LPCTSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormatV(LPCTSTR pszFormat, va_list args) __attribute__((format(printf, 2, 0)));

  // Searches the module's resources, then the extension-module chain.
  BOOL LoadString(UINT nID);

  LPTSTR GetBuffer(int nMinBufLength);
  void ReleaseBuffer(int nNewLength = -1);
  LPTSTR GetBufferSetLength(int nNewLength);
  void FreeExtra();
  LPTSTR LockBuffer();
  void UnlockBuffer();
  int GetAllocLength() const { return GetData()->nAllocLength; }

  // A BSTR of the text converted to UTF-16 (the caller frees it with SysFreeString).
  BSTR AllocSysString() const;
  BSTR SetSysString(BSTR* pbstr) const;

 protected:
  struct Data {
    int nDataLength;
    int nAllocLength;
    char* data() { return reinterpret_cast<char*>(this + 1); }
  };
  LPTSTR m_pchData;

  Data* GetData() const { return reinterpret_cast<Data*>(m_pchData) - 1; }
  bool IsNil() const;
  void AllocBuffer(int nLen);
  void Release();
  void AssignCopy(const char* p, int nLen);
  void Append(const char* p, int nLen);
  void SetLength(int nLen);  // keeps content up to nLen; capacity as needed
  void Reserve(int nLen);
};

bool AFXAPI operator==(const CString& a, const CString& b);
bool AFXAPI operator==(const CString& a, LPCTSTR b);
bool AFXAPI operator==(LPCTSTR a, const CString& b);
bool AFXAPI operator!=(const CString& a, const CString& b);
bool AFXAPI operator!=(const CString& a, LPCTSTR b);
bool AFXAPI operator!=(LPCTSTR a, const CString& b);
bool AFXAPI operator<(const CString& a, const CString& b);
bool AFXAPI operator<(const CString& a, LPCTSTR b);
bool AFXAPI operator<(LPCTSTR a, const CString& b);
bool AFXAPI operator>(const CString& a, const CString& b);
bool AFXAPI operator>(const CString& a, LPCTSTR b);
bool AFXAPI operator>(LPCTSTR a, const CString& b);
bool AFXAPI operator<=(const CString& a, const CString& b);
bool AFXAPI operator<=(const CString& a, LPCTSTR b);
bool AFXAPI operator<=(LPCTSTR a, const CString& b);
bool AFXAPI operator>=(const CString& a, const CString& b);
bool AFXAPI operator>=(const CString& a, LPCTSTR b);
bool AFXAPI operator>=(LPCTSTR a, const CString& b);

// String resource nID with "%1" (and "%2") replaced.
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR psz1);
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR psz1, LPCTSTR psz2);
void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR pszFormat, LPCTSTR const* rgpsz, int nString);
// The iSubString-th field of a chSep-separated text; FALSE past the last field.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR pszFullString, int iSubString, TCHAR chSep = '\n');
// Loads string resource nID into a buffer (terminated); the length, 0 when missing.
int AFXAPI AfxLoadString(UINT nID, LPTSTR pszBuf, UINT nMaxBuf = 256);
