// National language support: locales and their information, number, date and
// time formatting, code page conversion, character classes and comparison.
// Narrow strings are UTF-8 (the ANSI and OEM code page of this platform).
#pragma once

#include "wintypes.h"

// --- languages and locale identifiers ------------------------------------------
// Guarded: the resource headers name some of the same languages.
#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#endif
#ifndef LANG_INVARIANT
#define LANG_INVARIANT 0x7f
#endif
#ifndef LANG_CZECH
#define LANG_CZECH 0x05
#endif
#ifndef LANG_DANISH
#define LANG_DANISH 0x06
#endif
#ifndef LANG_GERMAN
#define LANG_GERMAN 0x07
#endif
#ifndef LANG_ENGLISH
#define LANG_ENGLISH 0x09
#endif
#ifndef LANG_SPANISH
#define LANG_SPANISH 0x0a
#endif
#ifndef LANG_FINNISH
#define LANG_FINNISH 0x0b
#endif
#ifndef LANG_FRENCH
#define LANG_FRENCH 0x0c
#endif
#ifndef LANG_HUNGARIAN
#define LANG_HUNGARIAN 0x0e
#endif
#ifndef LANG_ITALIAN
#define LANG_ITALIAN 0x10
#endif
#ifndef LANG_JAPANESE
#define LANG_JAPANESE 0x11
#endif
#ifndef LANG_DUTCH
#define LANG_DUTCH 0x13
#endif
#ifndef LANG_NORWEGIAN
#define LANG_NORWEGIAN 0x14
#endif
#ifndef LANG_POLISH
#define LANG_POLISH 0x15
#endif
#ifndef LANG_PORTUGUESE
#define LANG_PORTUGUESE 0x16
#endif
#ifndef LANG_RUSSIAN
#define LANG_RUSSIAN 0x19
#endif
#ifndef LANG_CHINESE
#define LANG_CHINESE 0x04
#endif
#ifndef LANG_GREEK
#define LANG_GREEK 0x08
#endif
#ifndef LANG_KOREAN
#define LANG_KOREAN 0x12
#endif
#ifndef LANG_TURKISH
#define LANG_TURKISH 0x1f
#endif
#ifndef LANG_SWEDISH
#define LANG_SWEDISH 0x1d
#endif

#ifndef SUBLANG_NEUTRAL
#define SUBLANG_NEUTRAL 0x00
#endif
#ifndef SUBLANG_DEFAULT
#define SUBLANG_DEFAULT 0x01
#endif
#ifndef SUBLANG_SYS_DEFAULT
#define SUBLANG_SYS_DEFAULT 0x02
#endif
#ifndef SUBLANG_ENGLISH_US
// A sublanguage number has meaning only together with its primary language: 0x02 is British for
// English, Swiss for German and European for Portuguese. Compare whole language identifiers, or
// check the primary language first. MAKELANGID shifts the sublanguage left by ten bits, so English
// with 0x02 gives 0x0809.
#define SUBLANG_ENGLISH_US 0x01
#endif
#ifndef SUBLANG_ENGLISH_UK
#define SUBLANG_ENGLISH_UK 0x02
#endif
#ifndef SUBLANG_GERMAN
#define SUBLANG_GERMAN 0x01
#endif
#ifndef SUBLANG_FRENCH
// One guard covers this whole group down to SUBLANG_PORTUGUESE. A header that defines
// SUBLANG_FRENCH earlier therefore has to supply the other names as well.
#define SUBLANG_FRENCH 0x01
#define SUBLANG_GERMAN_SWISS 0x02
#define SUBLANG_GERMAN_AUSTRIAN 0x03
#define SUBLANG_ITALIAN 0x01
#define SUBLANG_SPANISH 0x01
#define SUBLANG_DUTCH 0x01
#define SUBLANG_PORTUGUESE_BRAZILIAN 0x01
#define SUBLANG_PORTUGUESE 0x02
#endif

// These are placeholders, not real languages. With a neutral primary language the sublanguage
// picks whose default is meant: 0x0800 for the system, 0x0400 for the user.
#define LANG_SYSTEM_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT))
#define LANG_USER_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT))
#define LOCALE_SYSTEM_DEFAULT (MAKELCID(LANG_SYSTEM_DEFAULT, SORT_DEFAULT))
#define LOCALE_USER_DEFAULT (MAKELCID(LANG_USER_DEFAULT, SORT_DEFAULT))
#define LOCALE_NEUTRAL (MAKELCID(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), SORT_DEFAULT))
// The sort order sits in the four bits above the 16-bit language identifier, so 0x00010407 gives
// 1. The cast to DWORD comes before the shift to keep the shift unsigned.
#define SORTIDFROMLCID(lcid) (static_cast<WORD>((static_cast<DWORD>(lcid) >> 16) & 0xf))

#define LCID_INSTALLED 0x00000001
#define LCID_SUPPORTED 0x00000002
#define LCID_ALTERNATE_SORTS 0x00000004

// --- locale information types --------------------------------------------------
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_USE_CP_ACP 0x40000000
// The top bits are modifiers to be combined with one item number, for example LOCALE_RETURN_NUMBER
// | LOCALE_IDIGITS, which is 0x20000011. They have to be masked off before the item number is
// compared. In Win32 this modifier makes the buffer receive a binary DWORD in place of text.
#define LOCALE_RETURN_NUMBER 0x20000000

// Item numbers are plain values, not bits, so ask for one at a time. LOCALE_ILANGUAGE |
// LOCALE_SLANGUAGE would be 3, which is LOCALE_SABBREVLANGNAME.
#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SLANGUAGE 0x00000002
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_SABBREVLANGNAME 0x00000003
#define LOCALE_SNATIVELANGNAME 0x00000004
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_SCOUNTRY 0x00000006
#define LOCALE_SENGCOUNTRY 0x00001002
#define LOCALE_SABBREVCTRYNAME 0x00000007
#define LOCALE_SNATIVECTRYNAME 0x00000008
#define LOCALE_IDEFAULTLANGUAGE 0x00000009
#define LOCALE_IDEFAULTCOUNTRY 0x0000000A
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_SLIST 0x0000000C
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SGROUPING 0x00000010
#define LOCALE_IDIGITS 0x00000011
#define LOCALE_ILZERO 0x00000012
// The 0x1000 part belongs to the item number. Cut down to its low byte, this value would become
// 0x10 and be taken for LOCALE_SGROUPING.
#define LOCALE_INEGNUMBER 0x00001010
#define LOCALE_SNATIVEDIGITS 0x00000013
#define LOCALE_SCURRENCY 0x00000014
#define LOCALE_SINTLSYMBOL 0x00000015
#define LOCALE_SMONDECIMALSEP 0x00000016
#define LOCALE_SMONTHOUSANDSEP 0x00000017
#define LOCALE_SMONGROUPING 0x00000018
#define LOCALE_ICURRDIGITS 0x00000019
#define LOCALE_IINTLCURRDIGITS 0x0000001A
#define LOCALE_ICURRENCY 0x0000001B
#define LOCALE_INEGCURR 0x0000001C
#define LOCALE_SDATE 0x0000001D
#define LOCALE_STIME 0x0000001E
#define LOCALE_SSHORTDATE 0x0000001F
#define LOCALE_SLONGDATE 0x00000020
#define LOCALE_STIMEFORMAT 0x00001003
#define LOCALE_SYEARMONTH 0x00001006
#define LOCALE_IDATE 0x00000021
#define LOCALE_ILDATE 0x00000022
#define LOCALE_ITIME 0x00000023
#define LOCALE_ITIMEMARKPOSN 0x00001005
#define LOCALE_ICENTURY 0x00000024
#define LOCALE_ITLZERO 0x00000025
#define LOCALE_IDAYLZERO 0x00000026
#define LOCALE_IMONLZERO 0x00000027
#define LOCALE_S1159 0x00000028
#define LOCALE_S2359 0x00000029
#define LOCALE_ICALENDARTYPE 0x00001009
#define LOCALE_IFIRSTDAYOFWEEK 0x0000100C
#define LOCALE_IFIRSTWEEKOFYEAR 0x0000100D
// Day names are consecutive and start with Monday, while wDayOfWeek in SYSTEMTIME starts with
// Sunday as 0. The item is LOCALE_SDAYNAME1 + (wDayOfWeek + 6) % 7, so Sunday gives 0x2A + 6 =
// 0x30, LOCALE_SDAYNAME7.
#define LOCALE_SDAYNAME1 0x0000002A
#define LOCALE_SDAYNAME2 0x0000002B
#define LOCALE_SDAYNAME3 0x0000002C
#define LOCALE_SDAYNAME4 0x0000002D
#define LOCALE_SDAYNAME5 0x0000002E
#define LOCALE_SDAYNAME6 0x0000002F
#define LOCALE_SDAYNAME7 0x00000030
// The short day names keep the order of the long ones, seven higher, so one index serves both
// runs.
#define LOCALE_SABBREVDAYNAME1 0x00000031
#define LOCALE_SABBREVDAYNAME2 0x00000032
#define LOCALE_SABBREVDAYNAME3 0x00000033
#define LOCALE_SABBREVDAYNAME4 0x00000034
#define LOCALE_SABBREVDAYNAME5 0x00000035
#define LOCALE_SABBREVDAYNAME6 0x00000036
#define LOCALE_SABBREVDAYNAME7 0x00000037
// Month names are consecutive too, and wMonth counts from 1: December is 0x38 + 12 - 1 = 0x43.
// Keep the run unbroken for code that computes the item this way.
#define LOCALE_SMONTHNAME1 0x00000038
#define LOCALE_SMONTHNAME2 0x00000039
#define LOCALE_SMONTHNAME3 0x0000003A
#define LOCALE_SMONTHNAME4 0x0000003B
#define LOCALE_SMONTHNAME5 0x0000003C
#define LOCALE_SMONTHNAME6 0x0000003D
#define LOCALE_SMONTHNAME7 0x0000003E
#define LOCALE_SMONTHNAME8 0x0000003F
#define LOCALE_SMONTHNAME9 0x00000040
#define LOCALE_SMONTHNAME10 0x00000041
#define LOCALE_SMONTHNAME11 0x00000042
#define LOCALE_SMONTHNAME12 0x00000043
// A short month name is the long one plus 12: 0x38 + 12 = 0x44 for January.
#define LOCALE_SABBREVMONTHNAME1 0x00000044
#define LOCALE_SABBREVMONTHNAME2 0x00000045
#define LOCALE_SABBREVMONTHNAME3 0x00000046
#define LOCALE_SABBREVMONTHNAME4 0x00000047
#define LOCALE_SABBREVMONTHNAME5 0x00000048
#define LOCALE_SABBREVMONTHNAME6 0x00000049
#define LOCALE_SABBREVMONTHNAME7 0x0000004A
#define LOCALE_SABBREVMONTHNAME8 0x0000004B
#define LOCALE_SABBREVMONTHNAME9 0x0000004C
#define LOCALE_SABBREVMONTHNAME10 0x0000004D
#define LOCALE_SABBREVMONTHNAME11 0x0000004E
#define LOCALE_SABBREVMONTHNAME12 0x0000004F
#define LOCALE_SPOSITIVESIGN 0x00000050
#define LOCALE_SNEGATIVESIGN 0x00000051
#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A

// --- date and time formatting flags ---------------------------------------------
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define DATE_USE_ALT_CALENDAR 0x00000004
#define DATE_YEARMONTH 0x00000008
#define DATE_LTRREADING 0x00000010
#define DATE_RTLREADING 0x00000020

// Date and time flags share bit values: 0x00000001 is DATE_SHORTDATE for a date and this flag for
// a time. Flags meant for one formatter must not be handed on to the other.
#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

// --- code pages -------------------------------------------------------------------
#ifndef CP_ACP
#define CP_ACP 0
#endif
#ifndef CP_OEMCP
// The values 0 to 3 are selectors that stand for a current code page, not page numbers. Resolve
// them before looking up a conversion table or comparing with a real page such as 65001.
#define CP_OEMCP 1
#endif
#ifndef CP_MACCP
#define CP_MACCP 2
#endif
#ifndef CP_THREAD_ACP
#define CP_THREAD_ACP 3
#endif
#ifndef CP_SYMBOL
#define CP_SYMBOL 42
#endif
#ifndef CP_UTF7
#define CP_UTF7 65000
#endif
#ifndef CP_UTF8
#define CP_UTF8 65001
#endif

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
// In Win32 this flag makes malformed input fail the conversion; without it, bad sequences do not
// stop the call.
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define CP_INSTALLED 0x00000001
#define CP_SUPPORTED 0x00000002

// --- string comparison --------------------------------------------------------------
#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004
// The LINGUISTIC flags have bits of their own, apart from NORM_IGNORECASE and NORM_IGNORENONSPACE.
// Code that tests only 0x00000001 does not notice a caller who passes 0x00000010.
#define LINGUISTIC_IGNORECASE 0x00000010
#define LINGUISTIC_IGNOREDIACRITIC 0x00000020
#define SORT_STRINGSORT 0x00001000
#define NORM_IGNOREKANATYPE 0x00010000
#define NORM_IGNOREWIDTH 0x00020000
#define NORM_LINGUISTIC_CASING 0x08000000

// Subtracting 2 from a result gives the sign used by strcmp: -1, 0 or 1. Check for the failure
// value 0 first, since 0 - 2 = -2 would read as less than.
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

// In Win32 the callback returns TRUE to go on and FALSE to end the enumeration early.
typedef BOOL(CALLBACK* LOCALE_ENUMPROCA)(LPSTR);
typedef BOOL(CALLBACK* LOCALE_ENUMPROCW)(LPWSTR);

// A number format of one's own for GetNumberFormatA. Grouping is written as
// digits: 3 means "3;0", 32 means "3;2;0", 0 means no grouping.
typedef struct _numberfmtA {
  UINT NumDigits;
  // In Win32, 0 writes one half as .5 and 1 writes it as 0.5.
  UINT LeadingZero;
  // The first digit is the group next to the decimal separator and the last one repeats. With 3,
  // 1234567 becomes 1,234,567; with 32 it becomes 12,34,567. The text from LOCALE_SGROUPING has to
  // be turned into this number first.
  UINT Grouping;
  // The structure holds only pointers to the separators, so the caller keeps both strings alive
  // until the formatting call returns.
  LPSTR lpDecimalSep;
  LPSTR lpThousandSep;
  // Uses the codes of LOCALE_INEGNUMBER: 0 is (1.1), 1 is -1.1, 2 is - 1.1, 3 is 1.1- and 4 is 1.1
  // - in Win32.
  UINT NegativeOrder;
} NUMBERFMTA, *LPNUMBERFMTA;
typedef NUMBERFMTA NUMBERFMT;
typedef LPNUMBERFMTA LPNUMBERFMT;

// --- locales --------------------------------------------------------------------------
// The locales of the built-in table, in table order, as 8-digit hexadecimal text.
BOOL WINAPI EnumSystemLocalesA(LOCALE_ENUMPROCA lpLocaleEnumProc, DWORD dwFlags);
// The result counts characters with the terminator; cchData 0 asks for the size.
int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);
// The size is counted in WCHAR units, not bytes. Passing sizeof of a wide buffer would overstate
// its room.
int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
LCID WINAPI GetUserDefaultLCID();
LCID WINAPI GetSystemDefaultLCID();
LANGID WINAPI GetUserDefaultLangID();
LANGID WINAPI GetSystemDefaultLangID();
LCID WINAPI GetThreadLocale();
BOOL WINAPI IsValidLocale(LCID Locale, DWORD dwFlags);
// In Win32 this turns placeholders such as LOCALE_USER_DEFAULT into the actual locale identifier
// and returns other identifiers unchanged.
LCID WINAPI ConvertDefaultLocale(LCID Locale);

// --- formatting -------------------------------------------------------------------------
int WINAPI GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat,
                            LPSTR lpNumberStr, int cchNumber);
int WINAPI GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr,
                          int cchDate);
// Letter case matters in the pictures: MM is the month in a date and mm the minutes in a time,
// while H counts 24 hours and h counts 12.
int WINAPI GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat, LPSTR lpTimeStr,
                          int cchTime);
int WINAPI GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat, LPWSTR lpDateStr,
                          int cchDate);
int WINAPI GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat, LPWSTR lpTimeStr,
                          int cchTime);

// --- code pages ---------------------------------------------------------------------------
// CP_ACP, CP_OEMCP and CP_THREAD_ACP are UTF-8 here; 1250, 1251 and 1252 are installed.
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
// An input length of -1 means terminated text, and the result then includes the terminator; with
// an explicit length none is added. Output room is in bytes and can exceed the input count: the
// euro sign is one WCHAR but three bytes in UTF-8.
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);
UINT WINAPI GetACP();
UINT WINAPI GetOEMCP();
BOOL WINAPI IsValidCodePage(UINT CodePage);

// --- characters -------------------------------------------------------------------------------
// Single bytes are judged by the ASCII rules; strings are UTF-8 and converted
// in place for Latin, Greek and Cyrillic letters.
BOOL WINAPI IsCharLowerA(CHAR ch);
BOOL WINAPI IsCharUpperA(CHAR ch);
// A byte of a multi-byte UTF-8 character is not a letter under the ASCII rule, so both bytes of an
// accented e, 0xC3 and 0xA9, are refused.
BOOL WINAPI IsCharAlphaA(CHAR ch);
BOOL WINAPI IsCharAlphaNumericA(CHAR ch);
BOOL WINAPI IsCharLowerW(WCHAR ch);
BOOL WINAPI IsCharUpperW(WCHAR ch);
BOOL WINAPI IsCharAlphaW(WCHAR ch);
BOOL WINAPI IsCharAlphaNumericW(WCHAR ch);
// A pointer value below 0x10000 carries one character in its low word.
LPSTR WINAPI CharLowerA(LPSTR lpsz);
// When a character is passed in the pointer, the result is a character as well and must not be
// dereferenced: 0x61 comes back as 0x41.
LPSTR WINAPI CharUpperA(LPSTR lpsz);
DWORD WINAPI CharLowerBuffA(LPSTR lpsz, DWORD cchLength);
DWORD WINAPI CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
LPSTR WINAPI CharNextA(LPCSTR lpsz);
// The start is needed to keep the step inside the string; in Win32, a current position equal to
// the start is returned as it is.
LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);
// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 on failure.
int WINAPI CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2,
                          int cchCount2);
int WINAPI CompareStringW(LCID Locale, DWORD dwCmpFlags, LPCWSTR lpString1, int cchCount1, LPCWSTR lpString2,
                          int cchCount2);

// Unsuffixed names are the narrow calls.
inline BOOL EnumSystemLocales(LOCALE_ENUMPROCA p, DWORD f) { return EnumSystemLocalesA(p, f); }
// These are inline functions, not macros, so they obey scope and leave members of the same name
// alone. Wide text does not compile here; call the W form for it.
inline int GetLocaleInfo(LCID l, LCTYPE t, LPSTR b, int n) { return GetLocaleInfoA(l, t, b, n); }
inline int GetNumberFormat(LCID l, DWORD f, LPCSTR v, const NUMBERFMTA* fmt, LPSTR b, int n) {
  return GetNumberFormatA(l, f, v, fmt, b, n);
}
inline int GetDateFormat(LCID l, DWORD f, const SYSTEMTIME* t, LPCSTR p, LPSTR b, int n) {
  return GetDateFormatA(l, f, t, p, b, n);
}
inline int GetTimeFormat(LCID l, DWORD f, const SYSTEMTIME* t, LPCSTR p, LPSTR b, int n) {
  return GetTimeFormatA(l, f, t, p, b, n);
}
inline BOOL IsCharLower(CHAR c) { return IsCharLowerA(c); }
inline BOOL IsCharUpper(CHAR c) { return IsCharUpperA(c); }
inline BOOL IsCharAlpha(CHAR c) { return IsCharAlphaA(c); }
inline BOOL IsCharAlphaNumeric(CHAR c) { return IsCharAlphaNumericA(c); }
// The argument is passed on untouched, so the form with a character in the pointer works here too.
inline LPSTR CharLower(LPSTR s) { return CharLowerA(s); }
inline LPSTR CharUpper(LPSTR s) { return CharUpperA(s); }
inline DWORD CharLowerBuff(LPSTR s, DWORD n) { return CharLowerBuffA(s, n); }
inline DWORD CharUpperBuff(LPSTR s, DWORD n) { return CharUpperBuffA(s, n); }
inline LPSTR CharNext(LPCSTR s) { return CharNextA(s); }
inline LPSTR CharPrev(LPCSTR start, LPCSTR cur) { return CharPrevA(start, cur); }
inline int CompareString(LCID l, DWORD f, LPCSTR a, int na, LPCSTR b, int nb) {
  return CompareStringA(l, f, a, na, b, nb);
}
