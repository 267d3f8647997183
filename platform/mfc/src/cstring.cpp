/*
 * Implements a string that is a single pointer to its text, with length and capacity in a header
 * just ahead of it. Strings with capacity own their block, while those without share one static
 * empty block, so a copy duplicates the bytes and a move hands over the pointer. Most edits end in
 * AssignCopy, Append or SetLength, which keep header and terminator in step; edits that may grow
 * the text build it in a std::string first. Lengths and positions count bytes, not characters. The
 * functions at the end pick fields out of a text and fill in numbered placeholders.
 */
#include <afx.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <kest/casemap.h>

#include "textutil.h"

namespace {
// The shared empty string. Its header says capacity 0, so nothing is ever
// written into it except the terminator it already holds.
struct NilString {
  // The fields must match CString's Data header, because GetData is also called on strings that
  // point at this text.
  int nDataLength = 0;
  int nAllocLength = 0;
  char text[8] = {};
};
NilString g_nil;

inline char* NilData() { return g_nil.text; }

int SafeLen(const char* p) {
  if (!p) return 0;
  size_t n = strlen(p);
  // Two clamped lengths still add up within an int: 1073741823 twice is 2147483646.
  return n > INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(n);
}

// Tests ASCII alone, so the locale has no effect and no byte of a multi-byte UTF-8 character
// matches.
bool IsSpaceAscii(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

// The object has room for the text pointer alone; anything further about a string must go into the
// header.
static_assert(sizeof(CString) == sizeof(char*));

bool CString::IsNil() const { return m_pchData == NilData(); }

// Overwrites m_pchData without freeing it, so the old block must be released first. The length is
// already set, but the text is left for the caller to fill.
void CString::AllocBuffer(int nLen) {
  if (nLen <= 0) {
    m_pchData = NilData();
    return;
  }
  void* block = malloc(sizeof(Data) + static_cast<size_t>(nLen) + 1);
  if (!block) AfxThrowMemoryException();
  Data* d = static_cast<Data*>(block);
  d->nAllocLength = nLen;
  d->nDataLength = nLen;
  d->data()[nLen] = '\0';
  m_pchData = d->data();
}

void CString::Release() {
  if (!IsNil()) free(GetData());
  m_pchData = NilData();
}

void CString::Reserve(int nLen) {
  if (nLen <= GetData()->nAllocLength) return;
  int old = GetLength();
  int cap = nLen;
  // With 100 bytes held, a request for 101 reserves 150, so repeated appends don't reallocate
  // every time.
  if (cap < old + old / 2) cap = old + old / 2;  // amortised growth for appends
  void* block = malloc(sizeof(Data) + static_cast<size_t>(cap) + 1);
  if (!block) AfxThrowMemoryException();
  Data* d = static_cast<Data*>(block);
  d->nAllocLength = cap;
  d->nDataLength = old;
  // The copy includes the terminator, and the old block is freed only afterwards. If malloc fails,
  // the string is unchanged.
  memcpy(d->data(), m_pchData, static_cast<size_t>(old) + 1);
  Release();
  m_pchData = d->data();
}

void CString::SetLength(int nLen) {
  // Length 0 keeps the block for later use, while Empty frees it.
  if (nLen <= 0) {
    if (!IsNil()) {
      GetData()->nDataLength = 0;
      m_pchData[0] = '\0';
    }
    return;
  }
  Reserve(nLen);
  GetData()->nDataLength = nLen;
  m_pchData[nLen] = '\0';
}

void CString::AssignCopy(const char* p, int nLen) {
  if (nLen <= 0) {
    SetLength(0);
    return;
  }
  // The source may lie inside this string.
  if (p >= m_pchData && p <= m_pchData + GetLength()) {
    // Releasing the block or copying over it would destroy the source, as when a string is
    // assigned its own tail. The copy lies outside the string, so the second call goes straight
    // through.
    std::string tmp(p, static_cast<size_t>(nLen));
    AssignCopy(tmp.data(), nLen);
    return;
  }
  // The old text isn't needed, so the block is replaced without copying it. If the allocation then
  // fails, the string is left empty.
  if (nLen > GetData()->nAllocLength) {
    Release();
    AllocBuffer(nLen);
  }
  memcpy(m_pchData, p, static_cast<size_t>(nLen));
  GetData()->nDataLength = nLen;
  m_pchData[nLen] = '\0';
}

void CString::Append(const char* p, int nLen) {
  if (nLen <= 0) return;
  // Covers s += s, where Reserve could free the block that p points into.
  if (p >= m_pchData && p <= m_pchData + GetLength()) {
    std::string tmp(p, static_cast<size_t>(nLen));
    Append(tmp.data(), nLen);
    return;
  }
  int old = GetLength();
  Reserve(old + nLen);
  memcpy(m_pchData + old, p, static_cast<size_t>(nLen));
  GetData()->nDataLength = old + nLen;
  m_pchData[old + nLen] = '\0';
}

CString::CString() : m_pchData(NilData()) {}
CString::CString(const CString& s) : m_pchData(NilData()) { AssignCopy(s.m_pchData, s.GetLength()); }
// The source is left as a valid empty string that can be destroyed or assigned again.
CString::CString(CString&& s) noexcept : m_pchData(s.m_pchData) { s.m_pchData = NilData(); }
CString::CString(TCHAR ch, int nRepeat) : m_pchData(NilData()) {
  if (nRepeat > 0) {
    AllocBuffer(nRepeat);
    memset(m_pchData, ch, static_cast<size_t>(nRepeat));
  }
}
CString::CString(LPCTSTR psz) : m_pchData(NilData()) {
  // A pointer value below 0x10000 is a resource ID made with MAKEINTRESOURCE. It must be caught
  // before SafeLen would read from it as an address.
  if (psz && IS_INTRESOURCE(psz)) {
    LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
    return;
  }
  AssignCopy(psz, SafeLen(psz));
}
CString::CString(LPCTSTR pch, int nLength) : m_pchData(NilData()) {
  // Takes nLength bytes as they come, zeros included, so the caller must have that many readable.
  if (pch && nLength > 0) AssignCopy(pch, nLength);
}
CString::CString(const unsigned char* psz) : CString(reinterpret_cast<const char*>(psz)) {}
CString::CString(LPCWSTR pwsz) : m_pchData(NilData()) {
  std::string s = kest::afx::FromUtf16(pwsz, -1);
  AssignCopy(s.data(), static_cast<int>(s.size()));
}
CString::CString(LPCWSTR pwch, int nLength) : m_pchData(NilData()) {
  if (pwch && nLength > 0) {
    std::string s = kest::afx::FromUtf16(pwch, nLength);
    AssignCopy(s.data(), static_cast<int>(s.size()));
  }
}
CString::~CString() { Release(); }

void CString::Empty() { Release(); }

TCHAR CString::GetAt(int nIndex) const {
  // Out of range reads the terminator rather than foreign memory.
  if (nIndex < 0 || nIndex >= GetLength()) return '\0';
  return m_pchData[nIndex];
}
// Storing '\0' does not shorten the string; GetLength stays as it was.
void CString::SetAt(int nIndex, TCHAR ch) {
  if (nIndex < 0 || nIndex >= GetLength()) return;
  m_pchData[nIndex] = ch;
}

const CString& CString::operator=(const CString& s) {
  if (this != &s) AssignCopy(s.m_pchData, s.GetLength());
  return *this;
}
const CString& CString::operator=(CString&& s) noexcept {
  if (this != &s) {
    Release();
    m_pchData = s.m_pchData;
    s.m_pchData = NilData();
  }
  return *this;
}
const CString& CString::operator=(TCHAR ch) {
  AssignCopy(&ch, 1);
  return *this;
}
// Has no case for resource IDs, unlike the constructor, so psz must be NULL or real text.
const CString& CString::operator=(LPCTSTR psz) {
  AssignCopy(psz, SafeLen(psz));
  return *this;
}
const CString& CString::operator=(const unsigned char* psz) { return *this = reinterpret_cast<const char*>(psz); }
const CString& CString::operator=(LPCWSTR pwsz) {
  std::string s = kest::afx::FromUtf16(pwsz, -1);
  AssignCopy(s.data(), static_cast<int>(s.size()));
  return *this;
}

const CString& CString::operator+=(const CString& s) {
  Append(s.m_pchData, s.GetLength());
  return *this;
}
const CString& CString::operator+=(TCHAR ch) {
  Append(&ch, 1);
  return *this;
}
const CString& CString::operator+=(LPCTSTR psz) {
  Append(psz, SafeLen(psz));
  return *this;
}

CString AFXAPI operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString AFXAPI operator+(const CString& a, TCHAR ch) {
  CString r(a);
  r += ch;
  return r;
}
CString AFXAPI operator+(TCHAR ch, const CString& b) {
  CString r(ch);
  r += b;
  return r;
}
CString AFXAPI operator+(const CString& a, LPCTSTR psz) {
  CString r(a);
  r += psz;
  return r;
}
CString AFXAPI operator+(LPCTSTR psz, const CString& b) {
  CString r;
  // Appending to an empty string keeps psz away from the constructor's resource ID case.
  r.Append(psz, SafeLen(psz));
  r += b;
  return r;
}

// Compares bytes up to the first zero, so text after an embedded zero does not count. NULL
// compares like "".
int CString::Compare(LPCTSTR psz) const { return strcmp(m_pchData, psz ? psz : ""); }
int CString::CompareNoCase(LPCTSTR psz) const { return kest::CompareNoCaseUtf8(m_pchData, psz ? psz : ""); }
// Uses byte order, not the locale's: "Zebra" sorts before "apple" because 'Z' is 0x5A and 'a' is
// 0x61.
int CString::Collate(LPCTSTR psz) const { return Compare(psz); }
int CString::CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

// The last overload compares from the right-hand side, so 0 stands on the left: "a" < "b" asks
// whether 0 is less than the positive result of b.Compare(a).
#define KEST_CMP(op)                                                                              \
  bool AFXAPI operator op(const CString& a, const CString& b) { return a.Compare(b) op 0; }      \
  bool AFXAPI operator op(const CString& a, LPCTSTR b) { return a.Compare(b) op 0; }             \
  bool AFXAPI operator op(LPCTSTR a, const CString& b) { return 0 op b.Compare(a); }
KEST_CMP(==)
KEST_CMP(!=)
KEST_CMP(<)
KEST_CMP(>)
KEST_CMP(<=)
KEST_CMP(>=)
#undef KEST_CMP

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - (nFirst < 0 ? 0 : nFirst)); }
CString CString::Mid(int nFirst, int nCount) const {
  int len = GetLength();
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  // The start is limited before the count, so len - nFirst can't go negative. On "hello", Mid(3,
  // 10) gives "lo" and Mid(9, 1) gives "".
  if (nFirst > len) nFirst = len;
  if (nCount > len - nFirst) nCount = len - nFirst;
  return CString(m_pchData + nFirst, nCount);
}
CString CString::Left(int nCount) const { return Mid(0, nCount); }
CString CString::Right(int nCount) const {
  int len = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount > len) nCount = len;
  return CString(m_pchData + len - nCount, nCount);
}
// A NULL set matches nothing, so the result is empty; SpanExcluding with NULL returns the whole
// text.
CString CString::SpanIncluding(LPCTSTR set) const {
  return Left(static_cast<int>(strspn(m_pchData, set ? set : "")));
}
CString CString::SpanExcluding(LPCTSTR set) const {
  return Left(static_cast<int>(strcspn(m_pchData, set ? set : "")));
}

// Works in place and leaves the header alone, so the mapping must not change the number of bytes.
void CString::MakeUpper() { kest::MapCaseUtf8(m_pchData, static_cast<size_t>(GetLength()), true); }
void CString::MakeLower() { kest::MapCaseUtf8(m_pchData, static_cast<size_t>(GetLength()), false); }
void CString::MakeReverse() {
  // Byte-wise, as the single-byte framework does; multi-byte sequences are
  // kept whole so the result stays valid UTF-8.
  int n = GetLength();
  std::string out;
  out.reserve(static_cast<size_t>(n));
  int i = n;
  while (i > 0) {
    // Steps back from the end to the lead byte of one character. For 61 C3 A9 it moves from A9 to
    // C3, whose lead asks for 2 bytes, and that pair is copied whole before 61.
    int j = i - 1;
    while (j > 0 && (static_cast<unsigned char>(m_pchData[j]) & 0xC0) == 0x80 && i - j < 4) --j;
    unsigned char lead = static_cast<unsigned char>(m_pchData[j]);
    int want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (want != i - j) j = i - 1;  // not one valid sequence: reverse the single byte
    out.append(m_pchData + j, static_cast<size_t>(i - j));
    i = j;
  }
  if (n) memcpy(m_pchData, out.data(), static_cast<size_t>(n));
}

int CString::Replace(TCHAR chOld, TCHAR chNew) {
  int count = 0;
  if (chOld == chNew) return 0;
  for (int i = 0; i < GetLength(); ++i)
    if (m_pchData[i] == chOld) {
      m_pchData[i] = chNew;
      ++count;
    }
  return count;
}
// The search resumes after the match, so inserted text is not searched again: replacing "aa" with
// "a" in "aaa" gives "aa" and returns 1.
int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
  int nOld = SafeLen(pszOld);
  if (nOld == 0) return 0;
  int nNew = SafeLen(pszNew);
  std::string out;
  int count = 0;
  const char* p = m_pchData;
  const char* end = m_pchData + GetLength();
  while (p < end) {
    const char* hit = strstr(p, pszOld);
    if (!hit || hit >= end) break;
    out.append(p, hit);
    out.append(pszNew ? pszNew : "", static_cast<size_t>(nNew));
    p = hit + nOld;
    ++count;
  }
  if (!count) return 0;
  out.append(p, end);
  // Both arguments may point into this string, as they are no longer needed once the result is
  // built.
  AssignCopy(out.data(), static_cast<int>(out.size()));
  return count;
}
// Closes the gaps in place, which works because w never gets ahead of i: removing '-' from "a-b-c"
// leaves "abc" and returns 2.
int CString::Remove(TCHAR ch) {
  int n = GetLength(), w = 0;
  for (int i = 0; i < n; ++i)
    if (m_pchData[i] != ch) m_pchData[w++] = m_pchData[i];
  if (w != n) SetLength(w);
  return n - w;
}
int CString::Insert(int nIndex, TCHAR ch) {
  char buf[2] = {ch, 0};
  if (ch == '\0') return GetLength();
  return Insert(nIndex, buf);
}
int CString::Insert(int nIndex, LPCTSTR psz) {
  int n = GetLength(), add = SafeLen(psz);
  // A position outside the text is moved to the nearer end, so a large index appends.
  if (nIndex < 0) nIndex = 0;
  if (nIndex > n) nIndex = n;
  if (add == 0) return n;
  std::string out(m_pchData, static_cast<size_t>(nIndex));
  out.append(psz, static_cast<size_t>(add));
  out.append(m_pchData + nIndex, static_cast<size_t>(n - nIndex));
  AssignCopy(out.data(), static_cast<int>(out.size()));
  return GetLength();
}
int CString::Delete(int nIndex, int nCount) {
  int n = GetLength();
  if (nIndex < 0) nIndex = 0;
  if (nCount <= 0 || nIndex >= n) return n;
  if (nCount > n - nIndex) nCount = n - nIndex;
  // Moves the tail down over the gap: Delete(1, 2) on "abcdef" moves the 3 bytes "def" to index 1,
  // giving "adef".
  memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, static_cast<size_t>(n - nIndex - nCount));
  SetLength(n - nCount);
  return GetLength();
}

void CString::TrimRight() {
  int n = GetLength();
  while (n > 0 && IsSpaceAscii(m_pchData[n - 1])) --n;
  SetLength(n);
}
void CString::TrimRight(TCHAR ch) {
  int n = GetLength();
  while (n > 0 && m_pchData[n - 1] == ch) --n;
  SetLength(n);
}
// The set is matched byte by byte, so it should hold ASCII characters; a multi-byte one would also
// match parts of other characters.
void CString::TrimRight(LPCTSTR set) {
  if (!set || !*set) return;
  int n = GetLength();
  while (n > 0 && strchr(set, m_pchData[n - 1])) --n;
  SetLength(n);
}
void CString::TrimLeft() {
  int i = 0, n = GetLength();
  while (i < n && IsSpaceAscii(m_pchData[i])) ++i;
  // With nothing to trim i is 0, and Delete returns without touching the text.
  Delete(0, i);
}
void CString::TrimLeft(TCHAR ch) {
  int i = 0, n = GetLength();
  while (i < n && m_pchData[i] == ch) ++i;
  Delete(0, i);
}
void CString::TrimLeft(LPCTSTR set) {
  if (!set || !*set) return;
  int i = 0, n = GetLength();
  while (i < n && strchr(set, m_pchData[i])) ++i;
  Delete(0, i);
}

int CString::Find(TCHAR ch, int nStart) const {
  int n = GetLength();
  if (nStart < 0) nStart = 0;
  if (nStart >= n || ch == '\0') return -1;
  const void* hit = memchr(m_pchData + nStart, ch, static_cast<size_t>(n - nStart));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - m_pchData) : -1;
}
int CString::Find(LPCTSTR pszSub, int nStart) const {
  int n = GetLength();
  if (!pszSub) return -1;
  if (nStart < 0) nStart = 0;
  // A start equal to the length is allowed, so an empty pszSub is found there; the character
  // overload returns -1 instead.
  if (nStart > n) return -1;
  const char* hit = strstr(m_pchData + nStart, pszSub);
  return hit ? static_cast<int>(hit - m_pchData) : -1;
}
int CString::ReverseFind(TCHAR ch) const {
  if (ch == '\0') return -1;
  const char* hit = strrchr(m_pchData, ch);
  return hit ? static_cast<int>(hit - m_pchData) : -1;
}
int CString::FindOneOf(LPCTSTR set) const {
  if (!set || !*set) return -1;
  const char* hit = strpbrk(m_pchData, set);
  return hit ? static_cast<int>(hit - m_pchData) : -1;
}

// The result is built apart from the string, so an argument may point at its current text, as in
// s.Format("%s!", s).
void CString::FormatV(LPCTSTR pszFormat, va_list args) {
  std::string out;
  kest::afx::AppendFormatV(out, pszFormat, args);
  AssignCopy(out.data(), static_cast<int>(out.size()));
}
void CString::AppendFormatV(LPCTSTR pszFormat, va_list args) {
  std::string out;
  kest::afx::AppendFormatV(out, pszFormat, args);
  Append(out.data(), static_cast<int>(out.size()));
}
void AFX_CDECL CString::Format(LPCTSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}
void AFX_CDECL CString::Format(UINT nFormatID, ...) {
  CString fmt;
  fmt.LoadString(nFormatID);
  va_list args;
  va_start(args, nFormatID);
  FormatV(fmt, args);
  va_end(args);
}
void AFX_CDECL CString::AppendFormat(LPCTSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  AppendFormatV(pszFormat, args);
  va_end(args);
}

// The caller may write up to the capacity, then has to call ReleaseBuffer so the length matches.
// GetBuffer(0) on an unallocated string returns the shared empty text, which must not be written
// to.
LPTSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength > GetData()->nAllocLength) Reserve(nMinBufLength);
  return m_pchData;
}
void CString::ReleaseBuffer(int nNewLength) {
  if (IsNil()) return;
  int cap = GetData()->nAllocLength;
  if (nNewLength < 0) {
    // The search stops at the capacity, in case the caller left no terminator. After GetBuffer(10)
    // and writing "abc", the length becomes 3.
    const void* z = memchr(m_pchData, 0, static_cast<size_t>(cap) + 1);
    nNewLength = z ? static_cast<int>(static_cast<const char*>(z) - m_pchData) : cap;
  }
  if (nNewLength > cap) nNewLength = cap;
  GetData()->nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
}
// The length holds at once, before the caller has filled in the bytes, so no ReleaseBuffer is
// needed for a text of exactly that length.
LPTSTR CString::GetBufferSetLength(int nNewLength) {
  if (nNewLength < 0) nNewLength = 0;
  GetBuffer(nNewLength);
  if (!IsNil()) {
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
  }
  return m_pchData;
}
void CString::FreeExtra() {
  if (IsNil() || GetData()->nAllocLength == GetLength()) return;
  // The copy is allocated at the exact length; moving it in frees the larger block. For an empty
  // string this returns to the shared text.
  CString tmp(m_pchData, GetLength());
  *this = std::move(tmp);
}
// Has nothing to lock, since strings don't share their allocated blocks.
LPTSTR CString::LockBuffer() { return m_pchData; }
void CString::UnlockBuffer() {}

BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR pszFull, int iSubString, TCHAR chSep) {
  // Frees the old text, so pszFull must not point into rString.
  rString.Empty();
  if (!pszFull || iSubString < 0) return FALSE;
  const char* p = pszFull;
  // Fields count from 0 and may be empty: in "a,b,,", field 1 is "b", fields 2 and 3 are empty but
  // found, and field 4 returns FALSE.
  while (iSubString--) {
    p = strchr(p, chSep);
    if (!p) return FALSE;
    ++p;
  }
  const char* end = strchr(p, chSep);
  int n = end ? static_cast<int>(end - p) : SafeLen(p);
  rString = CString(p, n);
  return TRUE;
}

void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR pszFormat, LPCTSTR const* rgpsz, int nString) {
  std::string out;
  for (const char* p = pszFormat ? pszFormat : ""; *p; ++p) {
    // Takes one digit, so "%12" is argument 1 followed by '2'. A placeholder without an argument
    // vanishes, other uses of '%' are copied as they are, and inserted text is not scanned for
    // further placeholders.
    if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
      int i = p[1] - '1';
      if (i < nString && rgpsz[i]) out += rgpsz[i];
      ++p;
    } else {
      out += *p;
    }
  }
  rString = CString(out.data(), static_cast<int>(out.size()));
}
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR psz1) {
  CString fmt;
  fmt.LoadString(nIDS);
  AfxFormatStrings(rString, fmt, &psz1, 1);
}
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR psz1, LPCTSTR psz2) {
  CString fmt;
  fmt.LoadString(nIDS);
  LPCTSTR args[2] = {psz1, psz2};
  AfxFormatStrings(rString, fmt, args, 2);
}
