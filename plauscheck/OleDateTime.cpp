/*
 * Converts between calendar fields and the date and time texts of a locale. Parsing splits the
 * text into tokens, sorts them into date numbers, a month name, a time and a noon marker, and then
 * uses the locale's short date order to decide which number is day, month or year. The result
 * passes the same field check as SetDateTime before it is stored. Formatting writes the date from
 * the locale's picture by hand and leaves the time to GetTimeFormatA. The zero day, 30 December
 * 1899, stands for "no date" in both directions.
 */
#include "OleDateTime.h"

#include <cstring>
#include <string>
#include <vector>

#include <ostk/os_date.h>
#include <ostk/os_time_and_date.h>
#include <windows.h>

namespace {

constexpr const char* kInvalidText = "Invalid DateTime";
constexpr const char* kEnglishMonths[12] = {"january", "february", "march",     "april",   "may",      "june",
                                            "july",    "august",   "september", "october", "november", "december"};
constexpr const char* kEnglishDays[7] = {"monday", "tuesday", "wednesday", "thursday",
                                         "friday", "saturday", "sunday"};

std::string Info(LCID lcid, LCTYPE type) {
  char buf[128] = "";
  if (GetLocaleInfoA(lcid, type, buf, sizeof buf) <= 0) return {};
  return buf;
}

bool IsZeroDay(int y, int m, int d) { return y == 1899 && m == 12 && d == 30; }

bool FieldsValid(int y, int mo, int d, int h, int mi, int s) {
  if (y < 100 || y > 9999 || mo < 1 || mo > 12) return false;
  // The month must be known to be 1 to 12 before days_in_month is asked, so this test stays after
  // the one above.
  if (d < 1 || d > os_date::days_in_month(mo, y)) return false;
  return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60;
}

std::string Lower(const std::string& s) {
  CString c(s.c_str(), static_cast<int>(s.size()));
  c.MakeLower();
  return std::string(c.GetString(), static_cast<size_t>(c.GetLength()));
}

// A word of a date: a month (1 to 12), a day name (13), a time marker before
// noon (20) or after (21); 0 for anything else.
int WordKind(const std::string& word, LCID lcid) {
  const std::string w = Lower(word);
  // An empty locale name, as from a locale without noon markers, matches nothing.
  auto same = [&](const std::string& name) { return !name.empty() && Lower(name) == w; };
  for (int m = 0; m < 12; ++m) {
    // The name constants are consecutive, so adding m reaches each month. English names and their
    // first three letters are accepted in every locale. Months are tried before day names, so
    // "mar" is March even where it also abbreviates a weekday.
    if (same(Info(lcid, LOCALE_SMONTHNAME1 + m)) || same(Info(lcid, LOCALE_SABBREVMONTHNAME1 + m))) return m + 1;
    const std::string en = kEnglishMonths[m];
    if (w == en || (w.size() == 3 && en.compare(0, 3, w) == 0)) return m + 1;
  }
  for (int d = 0; d < 7; ++d) {
    if (same(Info(lcid, LOCALE_SDAYNAME1 + d)) || same(Info(lcid, LOCALE_SABBREVDAYNAME1 + d))) return 13;
    const std::string en = kEnglishDays[d];
    if (w == en || (w.size() == 3 && en.compare(0, 3, w) == 0)) return 13;
  }
  if (same(Info(lcid, LOCALE_S1159)) || w == "am" || w == "a") return 20;
  if (same(Info(lcid, LOCALE_S2359)) || w == "pm" || w == "p") return 21;
  return 0;
}

// One piece of a date text. The digit count is kept beside the value because it decides how a year
// is read: "30" becomes 1930, while "0030" stays year 30 and later fails the range check.
struct Token {
  enum Kind { Number, Word, Colon, Sep };
  explicit Token(Kind k) : kind(k) {}
  Kind kind;
  long number = 0;
  int digits = 0;
  std::string word;
};

// Setting bit 0x20 folds ASCII capitals to small letters. Bytes from 0x80 count as letters, so a
// month name with accented characters stays one word.
bool IsWordByte(unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80; }

bool Tokenize(const char* text, std::vector<Token>& out) {
  for (const char* p = text; *p;) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= '0' && c <= '9') {
      Token t(Token::Number);
      while (*p >= '0' && *p <= '9') {
        // Nine digits at most keep the value within a 32-bit long; a tenth refuses the whole text.
        if (++t.digits > 9) return false;
        t.number = t.number * 10 + (*p++ - '0');
      }
      out.push_back(t);
    } else if (IsWordByte(c)) {
      Token t(Token::Word);
      while (*p && IsWordByte(static_cast<unsigned char>(*p)))
        t.word += *p++;
      out.push_back(t);
    } else if (c == ':') {
      out.push_back(Token(Token::Colon));
      ++p;
    } else if (c == ' ' || c == '.' || c == '/' || c == '-' || c == ',' || c == '\t') {
      out.push_back(Token(Token::Sep));
      ++p;
    } else {
      // A character outside the known set refuses the text instead of being skipped.
      return false;
    }
  }
  return true;
}

// Two-digit years fall into 1930 to 2029.
int FullYear(const Token& t) {
  if (t.digits <= 2) return static_cast<int>(t.number < 30 ? 2000 + t.number : 1900 + t.number);
  return static_cast<int>(t.number);
}

// The order of day, month and year in the locale's short date: 0 month first,
// 1 day first, 2 year first.
int DateOrder(LCID lcid) {
  // The first picture letter decides: "dd.MM.yyyy" gives 1. A picture that cannot be read counts
  // as month first.
  const std::string pic = Info(lcid, LOCALE_SSHORTDATE);
  for (char c : pic) {
    if (c == 'M') return 0;
    if (c == 'd') return 1;
    if (c == 'y') return 2;
  }
  return 0;
}

}  // namespace

bool YOleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  // The fields are stored even when they are refused, so the getters then return the refused
  // values and IsValid has to be asked first.
  m_year = year, m_month = month, m_day = day, m_hour = hour, m_minute = minute, m_second = second;
  m_valid = FieldsValid(year, month, day, hour, minute, second);
  return m_valid;
}

SYSTEMTIME YOleDateTime::AsSystemTime() const {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(m_year);
  st.wMonth = static_cast<WORD>(m_month);
  st.wDay = static_cast<WORD>(m_day);
  st.wHour = static_cast<WORD>(m_hour);
  st.wMinute = static_cast<WORD>(m_minute);
  st.wSecond = static_cast<WORD>(m_second);
  os_date d(m_month, m_day, m_year);
  long dow = d.day_of_week();
  // A negative weekday would wrap in the unsigned field, so it becomes 0, Sunday.
  st.wDayOfWeek = static_cast<WORD>(dow < 0 ? 0 : dow);
  return st;
}

CString YOleDateTime::ShortDate(LCID lcid, int year, int month, int day) {
  const std::string pic = Info(lcid, LOCALE_SSHORTDATE);
  const long dow = os_date(month, day, year).day_of_week();  // 0 Sunday
  // Sunday, 0, moves to index 6 and Monday, 1, to index 0.
  const int dayIndex = dow <= 0 ? 6 : static_cast<int>(dow - 1);  // the locale lists Monday first
  std::string out;
  for (size_t i = 0; i < pic.size();) {
    char c = pic[i];
    if (c == '\'') {
      // Quoted text is copied literally, and two quotes inside it give one apostrophe. A quote
      // left open runs to the end of the picture.
      for (++i; i < pic.size(); ++i) {
        if (pic[i] == '\'') {
          if (i + 1 < pic.size() && pic[i + 1] == '\'') {
            out += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        out += pic[i];
      }
      continue;
    }
    // The length of a run of one letter picks the form: for day 5, "d" gives 5, "dd" gives 05,
    // three letters the short day name and more the full one.
    size_t n = 1;
    while (i + n < pic.size() && pic[i + n] == c) ++n;
    char buf[16];
    if (c == 'd') {
      if (n <= 2) std::snprintf(buf, sizeof buf, n == 1 ? "%d" : "%02d", day), out += buf;
      else out += Info(lcid, (n == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + dayIndex);
    } else if (c == 'M') {
      if (n <= 2) std::snprintf(buf, sizeof buf, n == 1 ? "%d" : "%02d", month), out += buf;
      else out += Info(lcid, (n == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + month - 1);
    } else if (c == 'y') {
      if (n <= 2) std::snprintf(buf, sizeof buf, n == 1 ? "%d" : "%02d", year % 100);
      else std::snprintf(buf, sizeof buf, "%04d", year);
      out += buf;
    } else if (c == 'g') {
      // Short dates of this system carry no era.
    } else {
      out.append(n, c);
    }
    i += n;
  }
  return CString(out.c_str(), static_cast<int>(out.size()));
}

CString YOleDateTime::Format(DWORD flags, LCID lcid) const {
  if (!m_valid) return CString(kInvalidText);
  // With no flag, a zero day drops the date and midnight drops the time. If both apply, the time
  // is still written, so a valid value asks for at least one part.
  const bool wantDate = flags != kTimeOnly && (flags == kDateOnly || !IsZeroDay(m_year, m_month, m_day));
  const bool wantTime = flags != kDateOnly &&
                        (flags == kTimeOnly || m_hour || m_minute || m_second || !wantDate);
  CString out;
  if (wantDate) out = ShortDate(lcid, m_year, m_month, m_day);
  if (wantTime) {
    SYSTEMTIME st = AsSystemTime();
    char buf[128] = "";
    if (GetTimeFormatA(lcid, 0, &st, nullptr, buf, sizeof buf) > 0) {
      if (!out.IsEmpty()) out += ' ';
      out += buf;
    }
  }
  return out;
}

bool YOleDateTime::ParseDateTime(const char* text, DWORD flags, LCID lcid) {
  // Cleared first so that every early return leaves the value invalid; the fields of an earlier
  // value stay until SetDateTime.
  m_valid = false;
  std::vector<Token> toks;
  if (!text || !Tokenize(text, toks)) return false;
  std::vector<Token> dateNums;
  int month = 0;
  bool haveTime = false;
  int hour = 0, minute = 0, second = 0, marker = 0;
  for (size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (t.kind == Token::Sep) continue;
    // The number branch consumes the colons of a time, so one met here is stray, as in "14:05:".
    if (t.kind == Token::Colon) return false;
    if (t.kind == Token::Word) {
      int k = WordKind(t.word, lcid);
      if (k >= 1 && k <= 12) {
        if (month) return false;
        month = k;
      } else if (k == 20 || k == 21) {
        // A marker needs an hour before it and may appear once: "5 pm" is read, "pm 5" is refused.
        if (!haveTime || marker) return false;
        marker = k;
      } else if (k != 13) {
        return false;
      }
      continue;
    }
    // A number: the hour of a time when a colon or a time marker follows.
    size_t j = i + 1;
    // One separator may stand between the hour and its marker, but a colon must follow the hour
    // directly.
    if (j < toks.size() && toks[j].kind == Token::Sep) ++j;
    const bool markerNext = j < toks.size() && toks[j].kind == Token::Word && WordKind(toks[j].word, lcid) >= 20;
    const bool colon = i + 1 < toks.size() && toks[i + 1].kind == Token::Colon;
    if (colon || (markerNext && !haveTime)) {
      if (haveTime) return false;
      haveTime = true;
      hour = static_cast<int>(t.number);
      if (colon) {
        if (i + 2 >= toks.size() || toks[i + 2].kind != Token::Number) return false;
        minute = static_cast<int>(toks[i + 2].number);
        // The index moves to the last token used, and the loop steps past it. In "14:05:30" it
        // goes from 0 to 2 for the minute and to 4 for the second.
        i += 2;
        if (i + 2 < toks.size() && toks[i + 1].kind == Token::Colon && toks[i + 2].kind == Token::Number) {
          second = static_cast<int>(toks[i + 2].number);
          i += 2;
        }
      }
      continue;
    }
    if (dateNums.size() == 3) return false;
    dateNums.push_back(t);
  }
  if (marker) {
    // With a marker the hour runs from 1 to 12: 12 am becomes 0, 12 pm stays 12 and 5 pm becomes
    // 17.
    if (hour < 1 || hour > 12) return false;
    if (marker == 20 && hour == 12) hour = 0;
    if (marker == 21 && hour != 12) hour += 12;
  }
  // A text with a time alone keeps these defaults and so lands on the zero day.
  int y = 1899, mo = 12, d = 30;
  const bool haveDate = !dateNums.empty() || month;
  if (haveDate) {
    const int order = DateOrder(lcid);
    if (month) {
      // A month name with the day and the year around it.
      if (dateNums.size() == 2) {
        const Token& a = dateNums[0];
        const Token& b = dateNums[1];
        // "3 May 24" gives day 3 of 2024. In a year-first locale the two-digit second number is
        // the day, so "24 May 03" gives 3 May 2024. A first number that cannot be a day, as in
        // "2024 May 3", is the year.
        bool aIsDay = a.digits <= 2 && a.number >= 1 && a.number <= 31 && !(b.digits <= 2 && order == 2);
        d = static_cast<int>(aIsDay ? a.number : b.number);
        y = FullYear(aIsDay ? b : a);
      } else if (dateNums.size() == 1) {
        d = static_cast<int>(dateNums[0].number);
        y = os_date::today().year();
      } else {
        return false;
      }
      mo = month;
    } else if (dateNums.size() == 3) {
      const Token* f[3] = {&dateNums[0], &dateNums[1], &dateNums[2]};
      // More than two digits in front mark the year in any locale, and month then day follow:
      // "2024-05-03" is 3 May even where the day usually comes first.
      int yi = order == 2 || f[0]->digits > 2 ? 0 : 2;
      const Token* rest[2];
      for (int k = 0, r = 0; k < 3; ++k)
        if (k != yi) rest[r++] = f[k];
      y = FullYear(*f[yi]);
      bool monthFirst = yi == 0 ? true : order == 0;
      mo = static_cast<int>(monthFirst ? rest[0]->number : rest[1]->number);
      d = static_cast<int>(monthFirst ? rest[1]->number : rest[0]->number);
      // A day and a month in the other order are read the way they fit.
      if ((mo > 12 || mo < 1) && d >= 1 && d <= 12) std::swap(mo, d);
    } else if (dateNums.size() == 2) {
      const Token& a = dateNums[0];
      const Token& b = dateNums[1];
      // A second number that cannot be a day or month is a year, and the day becomes 1: "5/2024"
      // is 1 May 2024 and "5.45" is 1 May 1945.
      if (b.digits > 2 || b.number > 31) {
        mo = static_cast<int>(a.number), d = 1, y = FullYear(b);
      } else {
        y = os_date::today().year();
        mo = static_cast<int>(order == 1 ? b.number : a.number);
        d = static_cast<int>(order == 1 ? a.number : b.number);
        if ((mo > 12 || mo < 1) && d >= 1 && d <= 12) std::swap(mo, d);
      }
    } else {
      return false;
    }
  } else if (!haveTime) {
    return false;
  }
  // Both parts are checked before a flag drops one, so a date with 25:00 is refused even under
  // kDateOnly.
  if (!FieldsValid(y, mo, d, hour, minute, second)) return false;
  if (flags == kTimeOnly) y = 1899, mo = 12, d = 30;
  if (flags == kDateOnly) hour = minute = second = 0;
  return SetDateTime(y, mo, d, hour, minute, second);
}
