// The built-in functions. Text positions count characters, not bytes.
#include "machine.h"

#include <kest/utf.h>
#include <objbase.h>
#include <afxdatetime.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace kest::basic {

namespace {

// ---- text as characters
size_t Chars(const std::string& s) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the bytes that lack it counts
  // characters: "é" is the bytes C3 A9 and adds 1.
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
// Byte offset of character `k` (0-based), or s.size().
size_t ByteAt(const std::string& s, size_t k) {
  // Each pass steps over one lead byte and its continuation bytes. For "aéb" and k = 2 the offset
  // goes 0, 1, 3. A k past the end stops at s.size(), so callers can pass oversized positions and
  // lengths.
  size_t i = 0;
  while (i < s.size() && k > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --k;
  }
  return i;
}
// Takes `start` and `len` in characters. Both ends are clamped by ByteAt, so a start past the end
// yields an empty string and an oversized length yields the rest of the text.
std::string SubChars(const std::string& s, size_t start, size_t len) {
  size_t a = ByteAt(s, start);
  size_t b = a + (ByteAt(s.substr(a), len));
  return s.substr(a, b - a);
}
// The inverse of ByteAt: it turns the byte offset that std::string::find returns back into a
// 0-based character position.
size_t CharIndexOfByte(const std::string& s, size_t byte) {
  size_t n = 0;
  for (size_t i = 0; i < byte && i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// An argument that was passed but is Empty counts as omitted, so a script can skip an optional
// argument and still give a later one.
int64_t Arg(Value* a, int argc, int i, int64_t dflt) { return i < argc && a[i].t != VT::Empty ? ToLong(a[i]) : dflt; }

// Results whose length depends on script input go through here, which caps them at 16 MiB
// (16,777,216 bytes) and raises error 14 above that. Functions that call Value::Str directly
// return short text or have checked the size themselves.
Value Str(std::string s) {
  if (s.size() > (16u << 20)) Raise(14);
  return Value::Str(s);
}
bool NullArg(const Value& v) { return v.t == VT::Null; }

// Used for the text comparison mode of InStr, Replace and StrComp. They fold both sides, and
// Replace also needs folding to leave byte offsets unchanged.
std::string Fold(const std::string& s) { return Lower(s); }

// ---- dates: the framework's date type splits and builds them
struct Parts {
  int y, mo, d, h, mi, s, wd;  // wd: 1 Sunday
};
Parts Split(double date) {
  SYSTEMTIME st;
  if (!COleDateTime(date).GetAsSystemTime(st)) Raise(5);
  // SYSTEMTIME numbers the days from 0 for Sunday, hence the + 1. FormatDate takes it off again to
  // index kDays.
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wDayOfWeek + 1};
}
double Serial(int64_t y, int64_t m, int64_t d) {
  // Months and days out of range roll over, as in DateSerial.
  y += (m - 1) / 12;
  // The month becomes 0-based here. Month 14 of 2023 gives year 2024 and m = 1, February. C++
  // division truncates toward zero, so month 0 leaves m = -1, and the branch below turns that into
  // December of the year before.
  m = (m - 1) % 12;
  if (m < 0) {
    m += 12;
    y -= 1;
  }
  // The clamp keeps the cast to int in range for huge years. The unclamped y is still tested
  // below, so years outside 100 to 9999 raise error 5.
  COleDateTime first(int(std::clamp<int64_t>(y, 0, 10000)), int(m + 1), 1, 0, 0, 0);
  if (y < 100 || y > 9999 || first.GetStatus() != COleDateTime::valid) Raise(5);
  // The day is added as a plain day count to the first of the month, which is what makes it roll
  // over: day 0 is the last day of the previous month, and day 32 of January is 1 February.
  return first.m_dt + double(d - 1);
}
double Now() { return COleDateTime::GetCurrentTime().m_dt; }

// Indexed by month - 1. FormatDate and MonthName cut these to three letters for the short form, so
// no entry may be shorter than that.
const char* kMonths[] = {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                         "October", "November", "December"};
const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Pad2(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Walks the pattern from left to right. Each turn consumes a quoted text, an escaped character, an
// AM/PM marker or a run of one letter, and the length of the run picks the form: "d" gives 5, "dd"
// 05, "ddd" Mon, "dddd" Monday.
std::string FormatDate(double date, const std::string& f) {
  Parts p = Split(date);
  std::string out;
  size_t i = 0;
  bool lastWasHour = false;
  // Counts how often the letter `c`, in either case, repeats from position i.
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < f.size() && std::tolower(static_cast<unsigned char>(f[i + n])) == c) ++n;
    return n;
  };
  while (i < f.size()) {
    char c = char(std::tolower(static_cast<unsigned char>(f[i])));
    if (f[i] == '"') {
      size_t k = f.find('"', i + 1);
      // An unclosed quote takes the rest of the pattern as literal text. i then lands beyond the
      // end and the loop stops.
      if (k == std::string::npos) k = f.size();
      out += f.substr(i + 1, k - i - 1);
      i = k + 1;
      continue;
    }
    if (f[i] == '\\' && i + 1 < f.size()) {
      out += f[i + 1];
      i += 2;
      continue;
    }
    // This has to come before the switch, where the M of the marker would be read as a month.
    if (strncasecmp(f.c_str() + i, "AM/PM", 5) == 0) {
      out += p.h < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    size_t n;
    switch (c) {
      case 'y':
        n = run('y');
        out += n >= 3 ? std::to_string(p.y) : Pad2(p.y % 100);
        break;
      case 'm':
        n = run('m');
        // "m" after an hour means minutes.
        if (lastWasHour && n <= 2) out += n == 2 ? Pad2(p.mi) : std::to_string(p.mi);
        else if (n >= 4) out += kMonths[p.mo - 1];
        else if (n == 3) out += std::string(kMonths[p.mo - 1]).substr(0, 3);
        else out += n == 2 ? Pad2(p.mo) : std::to_string(p.mo);
        break;
      case 'd':
        n = run('d');
        if (n >= 4) out += kDays[p.wd - 1];
        else if (n == 3) out += std::string(kDays[p.wd - 1]).substr(0, 3);
        else out += n == 2 ? Pad2(p.d) : std::to_string(p.d);
        break;
      case 'h': {
        n = run('h');
        // A marker anywhere in the pattern switches the hours to the 12-hour clock, even when it
        // stands after them: hour 0 prints as 12 and hour 13 as 1.
        bool twelve = f.find("AM/PM") != std::string::npos || f.find("am/pm") != std::string::npos;
        int h = twelve ? (p.h % 12 == 0 ? 12 : p.h % 12) : p.h;
        out += n >= 2 ? Pad2(h) : std::to_string(h);
        break;
      }
      case 'n':
        n = run('n');
        out += n >= 2 ? Pad2(p.mi) : std::to_string(p.mi);
        break;
      case 's':
        n = run('s');
        out += n >= 2 ? Pad2(p.s) : std::to_string(p.s);
        break;
      default:
        n = 1;
        out += f[i];
    }
    // Colons and spaces keep the flag, so "hh:mm" prints minutes, while in "hh:nn mm" the n clears
    // it and mm is the month. The branches above that `continue` never get here and leave the flag
    // as it was.
    if (c == 'h') lastWasHour = true;
    else if (c != ':' && c != ' ') lastWasHour = false;
    i += n;
  }
  return out;
}

// Numbers: 0 and # digits, "." decimals, "," grouping, "%" and literal text.
std::string FormatNumber(double x, std::string f) {
  // Sections are positive;negative;zero. The negative section receives -x, so any sign must come
  // from its own text: -5 with "0;(0)" gives "(5)". An empty or absent section falls back to the
  // first one.
  size_t semi = f.find(';');
  if (semi != std::string::npos) {
    std::string pos = f.substr(0, semi), rest = f.substr(semi + 1);
    size_t semi2 = rest.find(';');
    std::string neg = rest.substr(0, semi2), zero = semi2 == std::string::npos ? std::string() : rest.substr(semi2 + 1);
    if (x == 0 && !zero.empty()) return FormatNumber(0, zero);
    if (x < 0 && !neg.empty()) return FormatNumber(-x, neg);
    f = pos;
  }
  // The pattern is cut into literal prefix, digit core and literal suffix. "$#,##0.00 USD" gives
  // "$", "#,##0.00" and " USD". A pattern with no placeholder is returned as it stands.
  size_t first = f.find_first_of("0#."), last = f.find_last_of("0#");
  if (first == std::string::npos) return f;
  if (last == std::string::npos || last < first) last = first;
  std::string prefix = f.substr(0, first), core = f.substr(first, last - first + 1), suffix = f.substr(last + 1);
  bool percent = f.find('%') != std::string::npos;
  // Only the value changes here. The % sign itself is outside the core and is printed with the
  // prefix or suffix, so 0.125 with "0.00%" gives "12.50%".
  if (percent) x *= 100;
  size_t dot = core.find('.');
  std::string ip = core.substr(0, dot), dp = dot == std::string::npos ? std::string() : core.substr(dot + 1);
  bool group = ip.find(',') != std::string::npos;
  // Zeros set the least number of digits on each side of the point. # adds room for optional
  // decimals but forces nothing.
  int minInt = int(std::count(ip.begin(), ip.end(), '0'));
  int decimals = int(std::count(dp.begin(), dp.end(), '0') + std::count(dp.begin(), dp.end(), '#'));
  int minDec = int(std::count(dp.begin(), dp.end(), '0'));
  bool neg = x < 0;
  double scale = std::pow(10.0, decimals);
  // The small relative nudge makes up for decimals that binary cannot hold. 1.005 * 100 is stored
  // just below 100.5 and would round down to 1.00; with the nudge it becomes 1.01.
  double r = std::round(std::fabs(x) * scale + 1e-9 * std::fabs(x) * scale) / scale;  // half away from zero
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  std::string s = buf;
  size_t p = s.find('.');
  // The decimals are printed at full width and then lose trailing zeros down to the count of 0
  // placeholders: 1.5 with "0.0##" goes from "500" to "5".
  std::string is = s.substr(0, p), ds = p == std::string::npos ? std::string() : s.substr(p + 1);
  while (int(ds.size()) > minDec && !ds.empty() && ds.back() == '0') ds.pop_back();
  // Without a 0 before the point a lone zero is dropped, so 0.5 with "#.##" gives ".5". Otherwise
  // the integer part is padded to the required width.
  if (is == "0" && minInt == 0) is.clear();
  while (int(is.size()) < minInt) is.insert(is.begin(), '0');
  // A comma goes wherever a multiple of three digits remains. This runs after the padding so that
  // added zeros are grouped too: 5 with "0,000" gives "0,005".
  if (group) {
    std::string g;
    for (size_t i = 0; i < is.size(); ++i) {
      if (i && (is.size() - i) % 3 == 0) g += ',';
      g += is[i];
    }
    is = g;
  }
  std::string out = is;
  // The point appears only when decimals follow or are required: 5 with "#.##" gives "5". If both
  // sides came out empty, as for 0 with "#.##", a single "0" is printed instead.
  if (!ds.empty() || (dot != std::string::npos && minDec > 0)) out += "." + ds;
  else if (dot != std::string::npos && ds.empty() && is.empty()) out = "0";
  // The sign is decided on the rounded text, so -0.001 with "0.00" prints "0.00" and not "-0.00".
  // It stands between prefix and digits: -5 with "$0" gives "$-5".
  if (neg && std::stod(s) != 0) out = "-" + out;
  // Removes quotes and backslashes from the prefix and suffix and keeps the characters they
  // protect. An unclosed quote runs to the end.
  auto literal = [](std::string t) {
    std::string o;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '"') {
        size_t k = t.find('"', i + 1);
        if (k == std::string::npos) k = t.size();
        o += t.substr(i + 1, k - i - 1);
        i = k;
      } else if (t[i] == '\\' && i + 1 < t.size()) {
        o += t[++i];
      } else {
        o += t[i];
      }
    }
    return o;
  };
  return literal(prefix) + out + literal(suffix);
}

// Named formats are tried first, in any letter case, then date patterns, then number patterns.
// Null gives empty text here, unlike Len, Left and Mid, which pass Null on.
Value Format(Engine::Impl&, Value* a, int argc) {
  const Value& v = a[0];
  if (argc < 2 || ToStr(a[1]).empty()) return v.t == VT::Null ? Value::Str("") : Str(ToStr(v));
  std::string f = ToStr(a[1]);
  std::string lf = Lower(f);
  if (v.t == VT::Null) return Value::Str("");
  if (lf == "general number") return Str(NumberText(ToDouble(v)));
  if (lf == "fixed") return Str(FormatNumber(ToDouble(v), "0.00"));
  if (lf == "standard") return Str(FormatNumber(ToDouble(v), "#,##0.00"));
  if (lf == "percent") return Str(FormatNumber(ToDouble(v), "0.00%"));
  if (lf == "yes/no") return Value::Str(ToDouble(v) != 0 ? "Yes" : "No");
  if (lf == "true/false") return Value::Str(ToDouble(v) != 0 ? "True" : "False");
  if (lf == "on/off") return Value::Str(ToDouble(v) != 0 ? "On" : "Off");
  if (lf == "general date") return Str(DateText(ToDate(v)));
  // The whole part of a date is its day and the fraction is its time, so floor removes the time.
  if (lf == "short date") return Str(DateText(std::floor(ToDate(v))));
  if (lf == "long date") return Str(FormatDate(ToDate(v), "dddd, mmmm d, yyyy"));
  if (lf == "long time") return Str(FormatDate(ToDate(v), "hh:nn:ss"));
  if (lf == "short time") return Str(FormatDate(ToDate(v), "hh:nn"));
  // A value that is not a date is still formatted as one if the pattern has a date letter and no 0
  // or #: a number with "hh:nn" prints as a time, but with "0.0 h" it stays a number.
  bool dateish = v.t == VT::Date || (f.find_first_of("0#") == std::string::npos && lf.find_first_of("ymdhns") != std::string::npos);
  if (dateish) return Str(FormatDate(ToDate(v), f));
  // Text that does not parse as a number comes back unchanged, not as an error.
  if (v.t == VT::String) {
    double x;
    if (!TryParseNumber(v.text(), x)) return v;
  }
  return Str(FormatNumber(ToDouble(v), f));
}

Value Len(Engine::Impl&, Value* a, int) {
  if (NullArg(a[0])) return Value::Null();
  return Value::Long(int64_t(Chars(ToStr(a[0]))));
}
Value Left(Engine::Impl&, Value* a, int) {
  if (NullArg(a[0])) return Value::Null();
  int64_t n = ToLong(a[1]);
  if (n < 0) Raise(5);
  return Str(SubChars(ToStr(a[0]), 0, size_t(n)));
}
Value Right(Engine::Impl&, Value* a, int) {
  if (NullArg(a[0])) return Value::Null();
  int64_t n = ToLong(a[1]);
  if (n < 0) Raise(5);
  std::string s = ToStr(a[0]);
  size_t len = Chars(s);
  // The length test must come first, because len - n is unsigned and would wrap around when n is
  // larger than the text.
  return Str(size_t(n) >= len ? s : SubChars(s, len - size_t(n), size_t(n)));
}
Value Mid(Engine::Impl&, Value* a, int argc) {
  if (NullArg(a[0])) return Value::Null();
  int64_t start = ToLong(a[1]);
  if (start < 1) Raise(5);
  // A missing length becomes INT32_MAX, which SubChars clamps to the end of the text.
  int64_t len = Arg(a, argc, 2, INT32_MAX);
  if (len < 0) Raise(5);
  return Str(SubChars(ToStr(a[0]), size_t(start - 1), size_t(len)));
}
Value UCase(Engine::Impl&, Value* a, int) {
  if (NullArg(a[0])) return Value::Null();
  std::string s = ToStr(a[0]);
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return Str(s);
}
Value LCase(Engine::Impl&, Value* a, int) {
  if (NullArg(a[0])) return Value::Null();
  return Str(Lower(ToStr(a[0])));
}
// Only the space character is removed; tabs and line breaks stay. The test e > b keeps the two
// ends from crossing when the text is all spaces.
Value TrimAny(Value* a, bool left, bool right) {
  if (NullArg(a[0])) return Value::Null();
  std::string s = ToStr(a[0]);
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && s[b] == ' ') ++b;
  if (right)
    while (e > b && s[e - 1] == ' ') --e;
  return Str(s.substr(b, e - b));
}
Value Trim(Engine::Impl&, Value* a, int) { return TrimAny(a, true, true); }
Value LTrim(Engine::Impl&, Value* a, int) { return TrimAny(a, true, false); }
Value RTrim(Engine::Impl&, Value* a, int) { return TrimAny(a, false, true); }
Value CStr(Engine::Impl&, Value* a, int) { return Str(ToStr(a[0])); }
Value CInt(Engine::Impl&, Value* a, int) {
  int64_t n = ToLong(a[0]);
  // This enforces the 16-bit range with error 6, although the result is still stored as a Long.
  // CLng has no such check of its own.
  if (n < -32768 || n > 32767) Raise(6);
  return Value::Long(n);
}
Value CLng(Engine::Impl&, Value* a, int) { return Value::Long(ToLong(a[0])); }
Value CDbl(Engine::Impl&, Value* a, int) { return Value::Double(ToDouble(a[0])); }
Value CBool(Engine::Impl&, Value* a, int) { return Value::Bool(ToBool(a[0])); }
Value CDate(Engine::Impl&, Value* a, int) { return Value::Date(ToDate(a[0])); }
Value InStr(Engine::Impl&, Value* a, int argc) {
  // InStr([start,] text, find[, compare])
  int off = 0;
  int64_t start = 1;
  if (argc >= 3 || (argc == 2 && false)) {
    // With three or more arguments, the type of the first decides the call form. A number is the
    // start position and shifts the others by one; a string is the text itself, so in InStr("abc",
    // "B", 1) the 1 is the compare mode.
    if (a[0].t != VT::String) {
      start = ToLong(a[0]);
      off = 1;
    }
  }
  if (start < 1) Raise(5);
  if (argc - off < 2) Raise(450);
  if (NullArg(a[off]) || NullArg(a[off + 1])) return Value::Null();
  std::string s = ToStr(a[off]), f = ToStr(a[off + 1]);
  bool text = argc - off >= 3 && ToLong(a[off + 2]) == 1;
  if (text) {
    s = Fold(s);
    f = Fold(f);
  }
  // The 1-based character start becomes a byte offset for find, and the hit is converted back.
  // InStr(3, "banana", "a") searches from byte 2, finds byte 3 and returns 4. No hit gives 0.
  size_t from = ByteAt(s, size_t(start - 1));
  // An empty search text skips this early 0 and matches at the start position itself.
  if (from > s.size() || (from == s.size() && !f.empty())) return Value::Long(0);
  size_t k = s.find(f, from);
  return Value::Long(k == std::string::npos ? 0 : int64_t(CharIndexOfByte(s, k)) + 1);
}
Value InStrRev(Engine::Impl&, Value* a, int argc) {
  std::string s = ToStr(a[0]), f = ToStr(a[1]);
  int64_t start = Arg(a, argc, 2, -1);
  // rfind limits where a match may begin, so the length of the search text is taken off the end
  // position: InStrRev("banana", "an", 3) searches back from byte 1 and returns 2. The min keeps
  // the unsigned subtraction from wrapping. Without a start the whole text is searched.
  size_t from = start < 0 ? std::string::npos : ByteAt(s, size_t(start)) - std::min(f.size(), ByteAt(s, size_t(start)));
  size_t k = s.rfind(f, from);
  return Value::Long(k == std::string::npos ? 0 : int64_t(CharIndexOfByte(s, k)) + 1);
}
Value Replace(Engine::Impl&, Value* a, int argc) {
  std::string s = ToStr(a[0]), f = ToStr(a[1]), r = ToStr(a[2]);
  int64_t start = Arg(a, argc, 3, 1), count = Arg(a, argc, 4, -1);
  bool text = Arg(a, argc, 5, 0) == 1;
  if (start < 1) Raise(5);
  // Text before the start position is left out of the result: Replace("abcabc", "a", "x", 4) gives
  // "xbc".
  s = s.substr(ByteAt(s, size_t(start - 1)));
  // An empty search text must leave here, since it would match at i without moving forward and the
  // loop might never end.
  if (f.empty() || count == 0) return Str(s);
  // Matches are found in hay but copied from s, so the result keeps its original letter case. This
  // holds only while folding leaves every byte at the same offset.
  std::string hay = text ? Fold(s) : s, needle = text ? Fold(f) : f;
  std::string out;
  size_t i = 0;
  // A negative count means no limit. The scan goes on behind each match, so inserted text is not
  // searched again, and the size test inside the loop stops runaway growth before the result is
  // complete.
  for (int64_t n = 0; count < 0 || n < count; ++n) {
    size_t k = hay.find(needle, i);
    if (k == std::string::npos) break;
    out += s.substr(i, k - i);
    out += r;
    if (out.size() > (16u << 20)) Raise(14);
    i = k + f.size();
  }
  out += s.substr(i);
  return Str(out);
}
Value StrComp(Engine::Impl&, Value* a, int argc) {
  std::string x = ToStr(a[0]), y = ToStr(a[1]);
  if (Arg(a, argc, 2, 0) == 1) {
    x = Fold(x);
    y = Fold(y);
  }
  int c = x.compare(y);
  // compare only promises a sign, so the result is reduced to -1, 0 or 1.
  return Value::Long(c < 0 ? -1 : c > 0);
}
Value Space(Engine::Impl&, Value* a, int) {
  int64_t n = ToLong(a[0]);
  if (n < 0) Raise(5);
  // Checked before the string is built, so a huge count fails without allocating it.
  if (n > (16 << 20)) Raise(14);
  return Value::Str(std::string(size_t(n), ' '));
}
Value StringFn(Engine::Impl&, Value* a, int) {
  int64_t n = ToLong(a[0]);
  if (n < 0) Raise(5);
  // The second argument is either text, whose first character is repeated, or a number, whose low
  // 8 bits are the character code. Empty text raises error 5.
  std::string c = a[1].t == VT::String ? SubChars(a[1].text(), 0, 1) : std::string();
  if (a[1].t != VT::String) {
    std::string u;
    AppendUtf8(u, uint32_t(ToLong(a[1]) & 0xFF));
    c = u;
  }
  if (c.empty()) Raise(5);
  // Counts bytes, not characters: codes from 128 to 255 take two bytes each in UTF-8.
  if (uint64_t(n) * c.size() > (16u << 20)) Raise(14);
  std::string s;
  for (int64_t i = 0; i < n; ++i) s += c;
  return Value::Str(s);
}
Value StrReverse(Engine::Impl&, Value* a, int) {
  std::string s = ToStr(a[0]);
  std::u16string w = Utf8ToUtf16(s);
  std::reverse(w.begin(), w.end());
  return Str(Utf16ToUtf8(w));
}
Value Chr(Engine::Impl&, Value* a, int) {
  int64_t n = ToLong(a[0]);
  // Rejects values that are not Unicode characters: those above 10FFFF and the surrogate range
  // D800 to DFFF.
  if (n < 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) Raise(5);
  std::string s;
  AppendUtf8(s, uint32_t(n));
  return Value::Str(s);
}
Value Asc(Engine::Impl&, Value* a, int) {
  std::string s = ToStr(a[0]);
  if (s.empty()) Raise(5);
  size_t i = 0;
  char32_t cp = 0;
  // Text that does not start with valid UTF-8 reports the replacement character, 65533, instead of
  // raising an error.
  if (!DecodeUtf8(s, i, cp)) cp = 0xFFFD;
  return Value::Long(int64_t(cp));
}
// Reads the longest numeric beginning and ignores the rest, so "12abc" gives 12 and "abc" gives 0.
// Spaces and tabs are removed everywhere first, which makes "1 2 3" read as 123.
Value Val(Engine::Impl&, Value* a, int) {
  std::string s = ToStr(a[0]), t;
  for (char c : s)
    if (c != ' ' && c != '\t') t += c;
  // Hexadecimal goes through a signed 32-bit integer, so "&HFFFFFFFF" gives -1.
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) return Value::Double(double(int32_t(std::strtoul(t.c_str() + 2, nullptr, 16))));
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  }
  // The exponent is accepted only if a digit follows, otherwise the number ends before the e: "1e"
  // and "1e+" both give 1.
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t k = i + 1;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    if (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) {
      i = k;
      while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    }
  }
  // strtod sees only the part scanned above, which keeps out forms it would accept by itself, such
  // as "inf" or "0x10". An overflow such as "1e999" becomes infinite and raises error 6.
  double x = std::strtod(t.substr(0, i).c_str(), nullptr);
  if (!std::isfinite(x)) Raise(6);
  return Value::Double(x);
}
Value IsNumeric(Engine::Impl&, Value* a, int) {
  const Value& v = a[0];
  if (v.t == VT::String) {
    double x;
    return Value::Bool(TryParseNumber(v.text(), x));
  }
  // Empty and Bool count as numeric; Null, dates, objects and arrays do not.
  return Value::Bool(v.t == VT::Empty || v.t == VT::Long || v.t == VT::Double || v.t == VT::Bool);
}
Value IsEmpty(Engine::Impl&, Value* a, int) { return Value::Bool(a[0].t == VT::Empty); }
Value IsNull(Engine::Impl&, Value* a, int) { return Value::Bool(a[0].t == VT::Null); }
Value IsObject(Engine::Impl&, Value* a, int) { return Value::Bool(a[0].t == VT::Object); }
Value IsDate(Engine::Impl&, Value* a, int) {
  if (a[0].t == VT::Date) return Value::Bool(true);
  if (a[0].t != VT::String) return Value::Bool(false);
  // Runs the real conversion and takes a ScriptError as the answer no, so IsDate and CDate agree
  // on strings.
  try {
    ToDate(a[0]);
    return Value::Bool(true);
  } catch (const ScriptError&) {
    return Value::Bool(false);
  }
}
Value Abs(Engine::Impl&, Value* a, int) {
  // The negative range of a two's complement integer reaches one further than the positive, so the
  // negated value is checked before it is returned as a Long.
  if (a[0].t == VT::Long) return CheckedLong(a[0].i < 0 ? -a[0].i : a[0].i);
  return Value::Double(std::fabs(ToDouble(a[0])));
}
Value Sgn(Engine::Impl&, Value* a, int) {
  double x = ToDouble(a[0]);
  return Value::Long(x < 0 ? -1 : x > 0);
}
// Rounds down, where Fix cuts toward zero: -2.5 gives -3 here and -2 there.
Value IntFn(Engine::Impl&, Value* a, int) {
  if (a[0].t == VT::Long) return a[0];
  return Value::Double(std::floor(ToDouble(a[0])));
}
Value Fix(Engine::Impl&, Value* a, int) {
  if (a[0].t == VT::Long) return a[0];
  return Value::Double(std::trunc(ToDouble(a[0])));
}
Value Round(Engine::Impl&, Value* a, int argc) {
  double x = ToDouble(a[0]);
  int64_t d = Arg(a, argc, 1, 0);
  if (d < 0 || d > 15) Raise(5);
  double s = std::pow(10.0, double(d));
  // 2.5 gives 2 and 3.5 gives 4 in the default rounding mode. Format rounds halves away from zero,
  // so the two can differ: Format(2.5, "0") gives 3.
  double r = std::nearbyint(x * s) / s;  // half to even
  if (d == 0 && a[0].t == VT::Long) return a[0];
  return Value::Double(r);
}
Value Sqr(Engine::Impl&, Value* a, int) {
  double x = ToDouble(a[0]);
  if (x < 0) Raise(5);
  return Value::Double(std::sqrt(x));
}
Value Exp(Engine::Impl&, Value* a, int) {
  double r = std::exp(ToDouble(a[0]));
  if (!std::isfinite(r)) Raise(6);
  return Value::Double(r);
}
Value Log(Engine::Impl&, Value* a, int) {
  double x = ToDouble(a[0]);
  if (x <= 0) Raise(5);
  return Value::Double(std::log(x));
}
Value Sin(Engine::Impl&, Value* a, int) { return Value::Double(std::sin(ToDouble(a[0]))); }
Value Cos(Engine::Impl&, Value* a, int) { return Value::Double(std::cos(ToDouble(a[0]))); }
Value Tan(Engine::Impl&, Value* a, int) { return Value::Double(std::tan(ToDouble(a[0]))); }
Value Atn(Engine::Impl&, Value* a, int) { return Value::Double(std::atan(ToDouble(a[0]))); }
Value Hex(Engine::Impl&, Value* a, int) {
  char b[16];
  // The cast through 32 bits prints negative numbers in two's complement: -1 gives FFFFFFFF. At
  // most 8 digits, or 11 in Oct, fit easily in the buffer.
  std::snprintf(b, sizeof b, "%X", unsigned(uint32_t(int32_t(ToLong(a[0])))));
  return Value::Str(b);
}
Value Oct(Engine::Impl&, Value* a, int) {
  char b[16];
  std::snprintf(b, sizeof b, "%o", unsigned(uint32_t(int32_t(ToLong(a[0])))));
  return Value::Str(b);
}
Value NowFn(Engine::Impl&, Value*, int) { return Value::Date(Now()); }
Value DateFn(Engine::Impl&, Value*, int) { return Value::Date(std::floor(Now())); }
Value TimeFn(Engine::Impl&, Value*, int) {
  double n = Now();
  return Value::Date(n - std::floor(n));
}
Value Timer(Engine::Impl&, Value*, int) {
  double n = Now();
  // The day fraction times 86400 gives the seconds since midnight, so noon is 43200. Rounding
  // removes the noise left by the fraction.
  return Value::Double(std::round((n - std::floor(n)) * 86400.0));
}
Value Year(Engine::Impl&, Value* a, int) { return Value::Long(Split(ToDate(a[0])).y); }
Value Month(Engine::Impl&, Value* a, int) { return Value::Long(Split(ToDate(a[0])).mo); }
Value Day(Engine::Impl&, Value* a, int) { return Value::Long(Split(ToDate(a[0])).d); }
Value Hour(Engine::Impl&, Value* a, int) { return Value::Long(Split(ToDate(a[0])).h); }
Value Minute(Engine::Impl&, Value* a, int) { return Value::Long(Split(ToDate(a[0])).mi); }
Value Second(Engine::Impl&, Value* a, int) { return Value::Long(Split(ToDate(a[0])).s); }
Value Weekday(Engine::Impl&, Value* a, int) { return Value::Long(Split(ToDate(a[0])).wd); }
Value DateSerial(Engine::Impl&, Value* a, int) {
  return Value::Date(Serial(ToLong(a[0]), ToLong(a[1]), ToLong(a[2])));
}
Value TimeSerial(Engine::Impl&, Value* a, int) {
  // Everything is added up in seconds first, so parts out of range carry over: 0, 90, 0 is 5400 /
  // 86400 = 0.0625, or 1:30. Totals of a day or more are not wrapped.
  return Value::Date(double(ToLong(a[0]) * 3600 + ToLong(a[1]) * 60 + ToLong(a[2])) / 86400.0);
}
Value MonthName(Engine::Impl&, Value* a, int argc) {
  int64_t m = ToLong(a[0]);
  if (m < 1 || m > 12) Raise(5);
  std::string s = kMonths[m - 1];
  if (argc > 1 && ToBool(a[1])) s.resize(3);
  return Value::Str(s);
}
// Both choices arrive already evaluated. This only picks one and does not spare the script the
// side effects of the other.
Value IIf(Engine::Impl&, Value* a, int) { return ToBool(a[0]) ? a[1] : a[2]; }
Value TypeName(Engine::Impl&, Value* a, int) {
  switch (a[0].t) {
    case VT::Empty: return Value::Str("Empty");
    case VT::Null: return Value::Str("Null");
    case VT::Bool: return Value::Str("Boolean");
    case VT::Long: return Value::Str("Long");
    case VT::Double: return Value::Str("Double");
    case VT::Date: return Value::Str("Date");
    case VT::String: return Value::Str("String");
    // An object value may hold a null pointer, which is reported as Nothing.
    case VT::Object: return Value::Str(a[0].o ? "Object" : "Nothing");
    case VT::Array: return Value::Str("Variant()");
    default: return Value::Str("Unknown");
  }
}
// The flags go to Windows unchanged and the number of the pressed button comes back. The script
// waits here until the box is closed.
Value MsgBox(Engine::Impl& m, Value* a, int argc) {
  std::string text = ToStr(a[0]);
  UINT flags = UINT(Arg(a, argc, 1, 0));
  std::string title = argc > 2 && a[2].t != VT::Empty ? ToStr(a[2]) : std::string("Basic");
  return Value::Long(MessageBoxA(static_cast<HWND>(m.owner), text.c_str(), title.c_str(), flags));
}
Value CreateObject(Engine::Impl&, Value* a, int) {
  std::u16string prog = Utf8ToUtf16(ToStr(a[0]));
  CLSID clsid;
  // An unknown name, a failed creation and an object without IDispatch all end in error 429. COM
  // must already be initialized on the calling thread.
  if (FAILED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(prog.c_str()), &clsid))) Raise(429);
  IDispatch* d = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&d))) || !d)
    Raise(429);
  return Value::Object(d);
}

// Each row holds a name, the least and greatest argument count, and the function. The functions
// read their required arguments without checking argc, so the least count must be enforced before
// a call. Names are lower case. A row's position is its index, so moving rows changes the indexes
// that BuiltinIndex hands out.
const Builtin kBuiltins[] = {
    {"abs", 1, 1, Abs},           {"array", 0, 255, ArrayFn},
    {"asc", 1, 1, Asc},           {"isarray", 1, 1, IsArrayFn},
    {"join", 1, 2, JoinFn},       {"lbound", 1, 2, LBoundFn},
    {"split", 1, 4, SplitFn},     {"ubound", 1, 2, UBoundFn},
    {"atn", 1, 1, Atn},           {"cbool", 1, 1, CBool},
    {"cdate", 1, 1, CDate},       {"cdbl", 1, 1, CDbl},
    {"chr", 1, 1, Chr},           {"cint", 1, 1, CInt},
    {"clng", 1, 1, CLng},         {"cos", 1, 1, Cos},
    {"createobject", 1, 2, CreateObject},
    {"csng", 1, 1, CDbl},         {"cstr", 1, 1, CStr},
    {"date", 0, 0, DateFn},       {"dateserial", 3, 3, DateSerial},
    {"day", 1, 1, Day},           {"exp", 1, 1, Exp},
    {"fix", 1, 1, Fix},           {"format", 1, 2, Format},
    {"hex", 1, 1, Hex},           {"hour", 1, 1, Hour},
    {"iif", 3, 3, IIf},           {"instr", 2, 4, InStr},
    {"instrrev", 2, 3, InStrRev}, {"int", 1, 1, IntFn},
    {"isdate", 1, 1, IsDate},     {"isempty", 1, 1, IsEmpty},
    {"isnull", 1, 1, IsNull},     {"isnumeric", 1, 1, IsNumeric},
    {"isobject", 1, 1, IsObject}, {"lcase", 1, 1, LCase},
    {"left", 2, 2, Left},         {"len", 1, 1, Len},
    {"log", 1, 1, Log},           {"ltrim", 1, 1, LTrim},
    {"mid", 2, 3, Mid},           {"minute", 1, 1, Minute},
    {"month", 1, 1, Month},       {"monthname", 1, 2, MonthName},
    {"msgbox", 1, 3, MsgBox},     {"now", 0, 0, NowFn},
    {"oct", 1, 1, Oct},           {"replace", 3, 6, Replace},
    {"right", 2, 2, Right},       {"round", 1, 2, Round},
    {"rtrim", 1, 1, RTrim},       {"second", 1, 1, Second},
    {"sgn", 1, 1, Sgn},           {"sin", 1, 1, Sin},
    {"space", 1, 1, Space},       {"sqr", 1, 1, Sqr},
    {"strcomp", 2, 3, StrComp},   {"string", 2, 2, StringFn},
    {"strreverse", 1, 1, StrReverse},
    {"tan", 1, 1, Tan},           {"time", 0, 0, TimeFn},
    {"timer", 0, 0, Timer},       {"timeserial", 3, 3, TimeSerial},
    {"trim", 1, 1, Trim},         {"typename", 1, 1, TypeName},
    {"ucase", 1, 1, UCase},       {"val", 1, 1, Val},
    {"weekday", 1, 2, Weekday},   {"year", 1, 1, Year},
};

}  // namespace

// The match is exact, so the caller has to pass the name in lower case. Returns nullptr for an
// unknown name.
const Builtin* FindBuiltin(const std::string& name) {
  for (const Builtin& b : kBuiltins)
    if (name == b.name) return &b;
  return nullptr;
}
// There is no bounds check; the index must be one that BuiltinIndex returned.
const Builtin& BuiltinAt(int index) { return kBuiltins[index]; }
// The subtraction is valid only for a pointer into kBuiltins, as FindBuiltin returns, so a nullptr
// result must be ruled out first.
int BuiltinIndex(const Builtin* b) { return int(b - kBuiltins); }

}  // namespace kest::basic
