// The EDIT class: single- and multi-line text with selection, caret, keyboard and
// mouse editing, undo, the clipboard keys and the EN_* notifications. Positions are
// byte offsets into the UTF-8 text (the narrow API's units); the caret never stops
// inside a character. Multi-line text breaks at "\r\n" and, unless it scrolls
// sideways (ES_AUTOHSCROLL or WS_HSCROLL), wraps at word boundaries to the width.
#include "ctl.h"

#include <kest/ctlproc.h>

#include <winclipboard.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace kest::ctl {
namespace {

// Limits count bytes of UTF-8, not characters, as do the other lengths and offsets here. They bind
// only edits that ask ReplaceSel for limiting: text given at creation or through WM_SETTEXT may be
// longer and is kept whole.
constexpr size_t kDefaultLimit = 32767;
constexpr size_t kMaxLimit = 0x7FFFFFFE;

// State of one control. Handlers change the text mostly through ReplaceSel, which takes an undo
// snapshot and then calls Changed to bring the window text, scroll bars, caret and parent up to
// date. Line breaks are not stored: Lines works them out anew from text, style, font and width on
// each call, so a line list must not be used after one of those has changed.
struct Edit {
  std::string text;
  // anchor is the end of the selection that stays put and caret the end that moves. Either may be
  // the larger, so code that needs a range takes min and max; when they are equal nothing is
  // selected.
  size_t anchor = 0, caret = 0;
  size_t limit = kDefaultLimit;
  // typing marks an unbroken run of typed input that shares one undo step. Moving the caret,
  // setting the selection, undoing, losing focus or a non-typed edit ends the run.
  bool modified = false, focus = false, tracking = false, typing = false;
  // A snapshot of the whole text rather than a list of edits, so there is a single undo level. It
  // means something only while canUndo is set.
  std::string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  // Set by WM_SETFONT and not owned: nothing here deletes it. Null selects the default GUI font.
  HFONT font = nullptr;
  int xOffset = 0;   // pixels scrolled to the left
  int topLine = 0;   // first visible line (multi-line)
  // Zero means none was set; Shown and EM_GETPASSWORDCHAR then use '*'.
  char passwordChar = 0;
  int marginL = 1, marginR = 1;
  bool fmtLines = false;  // EM_FMTLINES: the text read back marks soft breaks "\r\r\n"
};
// An entry is made on WM_NCCREATE and dropped on WM_NCDESTROY.
StateMap<Edit> g_edits;

// A byte range of the text. len leaves out the "\r\n" of a hard break, but on a soft line it
// includes the blanks at the break, so the next line starts exactly at start + len.
struct Line {
  size_t start, len;
  bool soft = false;  // ends at a word-wrap break, not at "\r\n"
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }
bool Wraps(HWND h) {
  DWORD style = StyleOf(h);
  return (style & ES_MULTILINE) && !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Breaks one hard line into the lines that fit `avail` pixels: after the last
// blank that fits (blanks after a word hang past the edge), else inside a word
// too long for a line, never before its first character.
void WrapLine(HDC dc, const std::string& text, size_t start, size_t end, int avail, std::vector<Line>* out) {
  size_t pos = start;
  while (pos < end && TextWidth(dc, text.substr(pos, end - pos)) > avail) {
    // the longest run of whole characters that fits, at least one
    std::vector<size_t> stops;
    // The stops are the character boundaries strictly inside the rest of the line. Its end is left
    // out because the loop condition has already found the whole rest too wide.
    for (size_t i = NextChar(text, pos); i < end; i = NextChar(text, i)) stops.push_back(i);
    // The binary search relies on a longer prefix never being narrower. Measuring each prefix in
    // turn would be much slower on long lines.
    size_t lo = 0, hi = stops.size();  // stops[lo-1] fits; answer in [0, hi)
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (TextWidth(dc, text.substr(pos, stops[mid] - pos)) <= avail) lo = mid + 1;
      else hi = mid;
    }
    // With no fitting stop one character is taken anyway, so pos advances on each pass and the
    // loop ends even when avail is narrower than a character.
    size_t fit = lo == 0 ? NextChar(text, pos) : stops[lo - 1], brk = fit;
    if (IsBlank(text[fit])) {
      while (brk < end && IsBlank(text[brk])) ++brk;
    } else {
      // Back up to just after the last blank. With 10-pixel characters and avail 80, "hello big
      // world" fits 8 bytes, up to "hello bi"; k goes back from 8 to 6, giving the line "hello ".
      // The next pass starts at 6, fits up to 14 and backs up to 10, giving "big ", and "world" is
      // left as the last line.
      size_t k = fit;
      while (k > pos && !IsBlank(text[k - 1])) --k;
      // k reaching pos means the word fills the whole line, so the break stays at fit, inside the
      // word.
      if (k > pos) brk = k;
    }
    // Only blanks, or a single wide character, are left before the end. They stay on this line
    // instead of making an empty one after it.
    if (brk >= end) break;
    out->push_back({pos, brk - pos, true});
    pos = brk;
  }
  out->push_back({pos, end - pos, false});
}

// Declared ahead of its definition because Lines needs the width to wrap to.
int ClientWidth(HWND h);
HGDIOBJ FontOf(const Edit& e) { return e.font ? e.font : DefaultGuiFont(); }

// Returns at least one line, even for an empty text, so callers may index with the result of
// LineOf without checking. "ab\r\ncd" gives {0,2} and {4,2}; a text ending in "\r\n" gets an empty
// last line, where the caret can stand.
std::vector<Line> Lines(HWND h, const Edit& e) {
  std::vector<Line> out;
  if (!Multi(h)) {
    out.push_back({0, e.text.size()});
    return out;
  }
  // A width of zero or less leaves dc null, and the text is then split at hard breaks only. This
  // also covers a control that has not been given a size yet.
  int avail = Wraps(h) ? ClientWidth(h) - e.marginL - e.marginR : 0;
  HDC dc = avail > 0 ? GetDC(h) : nullptr;
  HGDIOBJ old = dc ? SelectObject(dc, FontOf(e)) : nullptr;
  auto add = [&](size_t a, size_t b) {
    if (dc) WrapLine(dc, e.text, a, b, avail, &out);
    else out.push_back({a, b - a});
  };
  size_t start = 0;
  for (size_t i = 0; i < e.text.size(); ++i) {
    if (e.text[i] == '\n') {
      // A lone "\n" ends a line too. The "\r" is taken off only when it belongs to this line,
      // which i > start ensures.
      size_t end = (i > start && e.text[i - 1] == '\r') ? i - 1 : i;
      add(start, end);
      start = i + 1;
    }
  }
  add(start, e.text.size());
  if (dc) {
    SelectObject(dc, old);
    ReleaseDC(h, dc);
  }
  return out;
}

// The text as WM_GETTEXT gives it: with "\r\r\n" at soft breaks after EM_FMTLINES(TRUE).
std::string ReadBackText(HWND h, const Edit& e) {
  if (!e.fmtLines || !Wraps(h)) return e.text;
  std::string s;
  for (const Line& l : Lines(h, e)) {
    size_t next = l.start + l.len;
    if (l.soft) {
      s.append(e.text, l.start, l.len);
      s += "\r\r\n";
    } else {
      // the hard break that follows, if any
      size_t nl = e.text.find('\n', next);
      size_t upto = nl == std::string::npos ? e.text.size() : nl + 1;
      s.append(e.text, l.start, upto - l.start);
    }
  }
  return s;
}

// Searches from the end for the last line starting at or before pos. An offset at a soft break
// therefore belongs to the following line, and one inside a "\r\n" to the line before it.
int LineOf(const std::vector<Line>& lines, size_t pos) {
  for (size_t i = lines.size(); i-- > 0;)
    if (lines[i].start <= pos) return static_cast<int>(i);
  return 0;
}

// A DC with the control's font selected, released on scope exit.
class FontDC {
 public:
  // The old font is remembered so the destructor can select it back before the DC is released; a
  // DC should not go back with the control's font still selected.
  FontDC(HWND h, const Edit& e) : h_(h), dc_(GetDC(h)) {
    if (dc_) old_ = SelectObject(dc_, e.font ? e.font : DefaultGuiFont());
  }
  ~FontDC() {
    if (dc_) {
      SelectObject(dc_, old_);
      ReleaseDC(h_, dc_);
    }
  }
  HDC dc() const { return dc_; }

 private:
  HWND h_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// The text as drawn and measured. A password gives one mask character per UTF-8 character, so
// three bytes holding two characters become "**". The result can be shorter than len, and its
// offsets must not be used in e.text.
std::string Shown(const Edit& e, HWND h, size_t start, size_t len) {
  std::string s = e.text.substr(start, len);
  if ((StyleOf(h) & ES_PASSWORD) && !Multi(h)) {
    char pc = e.passwordChar ? e.passwordChar : '*';
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = NextChar(s, i)) ++n;
    s.assign(n, pc);
  }
  return s;
}

// Falls back to 16 when no metrics can be had, which also keeps callers that divide by the height
// from dividing by zero.
int LineHeight(HWND h, const Edit& e) {
  FontDC f(h, e);
  TEXTMETRICA tm{};
  if (f.dc()) GetTextMetricsA(f.dc(), &tm);
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

int WidthOf(HWND h, const Edit& e, size_t start, size_t len) {
  FontDC f(h, e);
  return f.dc() ? TextWidth(f.dc(), Shown(e, h, start, len)) : 0;
}

int ClientWidth(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc.right - rc.left;
}

// Where a line's text starts, before scrolling (alignment of texts that fit).
int LineX0(HWND h, const Edit& e, const Line& l) {
  DWORD style = StyleOf(h);
  int avail = ClientWidth(h) - e.marginL - e.marginR;
  if (style & (ES_CENTER | ES_RIGHT)) {
    int w = WidthOf(h, e, l.start, l.len);
    if (w < avail) return e.marginL + ((style & ES_CENTER) ? (avail - w) / 2 : avail - w);
  }
  return e.marginL;
}

// Client coordinates of an offset, after scrolling; they may be negative or past the edge, which
// is how ScrollToCaret learns that the caret is out of view. An offset within a line break is
// measured at the end of its line.
POINT PosXY(HWND h, const Edit& e, size_t pos) {
  auto lines = Lines(h, e);
  int li = LineOf(lines, pos);
  const Line& l = lines[static_cast<size_t>(li)];
  int x = LineX0(h, e, l) + WidthOf(h, e, l.start, std::min(pos, l.start + l.len) - l.start) - e.xOffset;
  int y = (li - e.topLine) * LineHeight(h, e);
  return {x, y};
}

size_t PosFromPoint(HWND h, const Edit& e, POINT p) {
  auto lines = Lines(h, e);
  int lh = LineHeight(h, e);
  // Division would round a small negative y to row 0, so points above the client area count as one
  // row up. Dragging above the top thus puts the caret on the previous line, and ScrollToCaret
  // then moves the view there.
  int li = e.topLine + (p.y < 0 ? -1 : p.y / lh);
  li = std::clamp(li, 0, static_cast<int>(lines.size()) - 1);
  const Line& l = lines[static_cast<size_t>(li)];
  int x0 = LineX0(h, e, l) - e.xOffset;
  // Picks the character boundary nearest to the point; on a tie the earlier one stays. With
  // boundaries at 0, 8 and 16 pixels, x = 11 has distances 11, 3 and 5, so the second is taken.
  size_t best = l.start;
  int bestDist = std::abs(p.x - x0);
  for (size_t i = NextChar(e.text, l.start); i <= l.start + l.len && i > l.start; i = NextChar(e.text, i)) {
    int x = x0 + WidthOf(h, e, l.start, i - l.start);
    int d = std::abs(p.x - x);
    if (d < bestDist) best = i, bestDist = d;
    // Stops at the end of the text, where NextChar has nothing further to step to and the loop
    // could go on for ever.
    if (i >= e.text.size()) break;
  }
  return best;
}

void UpdateScrollBars(HWND h, Edit& e) {
  if (!Multi(h) || !(StyleOf(h) & WS_VSCROLL)) return;
  RECT rc;
  GetClientRect(h, &rc);
  int lh = LineHeight(h, e);
  // The maximum is the last line's index and the page is the number of whole rows shown. With 20
  // lines and 5 rows the thumb ends at position 19 - 5 + 1 = 15.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(Lines(h, e).size()) - 1,
                static_cast<UINT>(std::max(1, static_cast<int>((rc.bottom - rc.top) / lh))), e.topLine, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void PlaceCaret(HWND h, Edit& e) {
  // The system caret is shared by the windows of a thread, so without focus it must be left alone.
  if (!e.focus) return;
  POINT p = PosXY(h, e, e.caret);
  SetCaretPos(p.x, p.y);
}

// Scrolls so the caret shows; true when the view moved.
bool ScrollToCaret(HWND h, Edit& e) {
  DWORD style = StyleOf(h);
  bool moved = false;
  int cw = ClientWidth(h);
  if (style & ES_AUTOHSCROLL || (Multi(h) && !Wraps(h))) {
    POINT p = PosXY(h, e, e.caret);
    // Scrolls a third of the width further than needed, so that typing at the edge doesn't scroll
    // on each key. With a width of 300, a right margin of 1 and the caret at 320, the offset grows
    // by 21 + 100 and the caret lands at 199.
    int third = std::max(1, cw / 3);
    if (p.x < e.marginL) {
      e.xOffset = std::max(0, e.xOffset - (e.marginL - p.x) - third);
      moved = true;
    } else if (p.x > cw - e.marginR) {
      e.xOffset += p.x - (cw - e.marginR) + third;
      moved = true;
    }
  }
  if (Multi(h)) {
    RECT rc;
    GetClientRect(h, &rc);
    int lh = LineHeight(h, e);
    int visible = std::max(1, static_cast<int>((rc.bottom - rc.top) / lh));
    int li = LineOf(Lines(h, e), e.caret);
    if (li < e.topLine) {
      e.topLine = li;
      moved = true;
    } else if (li >= e.topLine + visible) {
      e.topLine = li - visible + 1;
      moved = true;
    }
  }
  if (moved) {
    UpdateScrollBars(h, e);
    InvalidateRect(h, nullptr, FALSE);
  }
  PlaceCaret(h, e);
  return moved;
}

// Goes straight to DefWindowProcA. Sending WM_SETTEXT to the window would come back through
// OnSetText, which resets the caret and the undo state.
void SyncWindowText(HWND h, const Edit& e) {
  DefWindowProcA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
}

// After a change of the text: the window's copy, the view, then EN_UPDATE before the
// control is shown again and EN_CHANGE after.
void Changed(HWND h, Edit& e, bool change = true) {
  SyncWindowText(h, e);
  UpdateScrollBars(h, e);
  ScrollToCaret(h, e);
  Notify(h, EN_UPDATE);
  // The parent may destroy the control while handling EN_UPDATE, so the window is checked before
  // it is used again.
  if (!IsWindow(h)) return;
  InvalidateRect(h, nullptr, FALSE);
  if (change) Notify(h, EN_CHANGE);
}

// Applied to text on its way in. A single-line control keeps what comes before the first line
// break and drops the rest, rather than joining the lines.
std::string Filter(HWND h, std::string s) {
  DWORD style = StyleOf(h);
  if (!Multi(h)) {
    size_t cut = s.find_first_of("\r\n");
    if (cut != std::string::npos) s.resize(cut);
  }
  if (style & ES_UPPERCASE)
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  else if (style & ES_LOWERCASE)
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Replaces the selection; `limited` applies the text limit (typing, pasting,
// EM_REPLACESEL). False when nothing changed.
bool ReplaceSel(HWND h, Edit& e, std::string ins, bool undoable, bool limited, bool typed = false) {
  ins = Filter(h, std::move(ins));
  size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
  bool maxed = false;
  if (limited) {
    // The selected bytes are about to go, so they count as free room. With a limit of 10, 8 bytes
    // of text and 3 of them selected, rest is 5 and room is 5, so a 7-byte insert is cut to 5.
    size_t rest = e.text.size() - (b - a);
    size_t room = e.limit > rest ? e.limit - rest : 0;
    if (ins.size() > room) {
      // The cut moves back over UTF-8 continuation bytes (10xxxxxx), so that no part of a
      // character is inserted.
      size_t cut = room;
      while (cut > 0 && (static_cast<unsigned char>(ins[cut]) & 0xC0) == 0x80) --cut;
      ins.resize(cut);
      maxed = true;
    }
  }
  if (ins.empty() && a == b) {
    if (maxed) Notify(h, EN_MAXTEXT);
    return false;
  }
  // Further typed input keeps the snapshot taken at the start of the run, so typing "abc" is
  // undone in one step. Typing over a selection starts a new step.
  bool group = typed && e.typing && a == b && e.canUndo;
  if (undoable && !group) {
    e.undoText = e.text;
    e.undoAnchor = e.anchor;
    e.undoCaret = e.caret;
    e.canUndo = true;
  }
  // Set after the group test, which needs the previous value.
  e.typing = typed;
  e.text.replace(a, b - a, ins);
  e.anchor = e.caret = a + ins.size();
  e.modified = true;
  Changed(h, e);
  if (maxed && IsWindow(h)) Notify(h, EN_MAXTEXT);
  return true;
}

// Offsets past the end are brought back to it, and one inside a character moves back to its first
// byte. A start of -1 removes the selection at the caret; 0 with -1 selects everything. The order
// is kept, so start may be greater than end. The view doesn't scroll; EM_SCROLLCARET does that.
void SetSel(HWND h, Edit& e, long start, long end) {
  size_t n = e.text.size();
  auto fix = [&](long v) {
    size_t p = v < 0 || static_cast<size_t>(v) > n ? n : static_cast<size_t>(v);
    while (p > 0 && p < n && (static_cast<unsigned char>(e.text[p]) & 0xC0) == 0x80) --p;
    return p;
  };
  if (start == -1) {
    e.anchor = e.caret;
  } else {
    e.anchor = start < 0 ? 0 : fix(start);
    e.caret = end == -1 ? n : fix(end);
  }
  e.typing = false;
  PlaceCaret(h, e);
  InvalidateRect(h, nullptr, FALSE);
}

// Bytes from 0x80 up count as word characters, so the parts of a multi-byte character are all
// classed alike and a word boundary can't fall inside one.
bool IsWordChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || u == '_';
}
// Skips the separators before i, then the word before them: in "foo bar" 7 goes to 4, and 4 goes
// to 0.
size_t PrevWord(const std::string& s, size_t i) {
  while (i > 0 && !IsWordChar(s[i - 1])) i = PrevChar(s, i);
  while (i > 0 && IsWordChar(s[i - 1])) i = PrevChar(s, i);
  return i;
}
// Skips the rest of the word, then the separators, so it stops at the start of the next word: in
// "foo bar" 0 goes to 4.
size_t NextWord(const std::string& s, size_t i) {
  while (i < s.size() && IsWordChar(s[i])) i = NextChar(s, i);
  while (i < s.size() && !IsWordChar(s[i])) i = NextChar(s, i);
  return i;
}

std::string Selected(const Edit& e) {
  size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
  return e.text.substr(a, b - a);
}

void Copy(HWND h, Edit& e) {
  // Keeps the text of a password field off the clipboard; OnCut makes the same test before it
  // deletes.
  if (StyleOf(h) & ES_PASSWORD) return;
  std::string s = Selected(e);
  // Tested before EmptyClipboard, so copying with nothing selected leaves the clipboard's contents
  // alone.
  if (s.empty()) return;
  if (!OpenClipboard(h)) return;
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  if (g) {
    if (void* p = GlobalLock(g)) {
      memcpy(p, s.c_str(), s.size() + 1);
      GlobalUnlock(g);
      // Once this succeeds the system owns the memory, so it is not freed here.
      SetClipboardData(CF_TEXT, g);
    }
  }
  CloseClipboard();
}

std::string ClipboardText(HWND h) {
  std::string s;
  if (!OpenClipboard(h)) return s;
  HANDLE g = GetClipboardData(CF_TEXT);
  if (g) {
    SIZE_T n = GlobalSize(g);
    if (const char* p = static_cast<const char*>(GlobalLock(g))) {
      // Bounded by the block's size, in case another program's data has no terminator. The text is
      // copied out before the clipboard is closed, since the handle belongs to the clipboard and
      // is not ours to keep or free.
      s.assign(p, strnlen(p, n));
      GlobalUnlock(g);
    }
  }
  CloseClipboard();
  return s;
}

bool ReadOnly(HWND h) { return (StyleOf(h) & ES_READONLY) != 0; }

void Undo(HWND h, Edit& e) {
  if (!e.canUndo) return;
  // Swapping keeps the undone state as the new snapshot and leaves canUndo set, so a second undo
  // brings the edit back.
  std::swap(e.text, e.undoText);
  std::swap(e.anchor, e.undoAnchor);
  std::swap(e.caret, e.undoCaret);
  e.anchor = std::min(e.anchor, e.text.size());
  e.caret = std::min(e.caret, e.text.size());
  e.typing = false;
  e.modified = true;
  Changed(h, e);
}

// With extend the anchor stays and the selection grows or shrinks; without it the selection
// collapses at pos.
void MoveCaret(HWND h, Edit& e, size_t pos, bool extend) {
  e.caret = std::min(pos, e.text.size());
  if (!extend) e.anchor = e.caret;
  e.typing = false;
  ScrollToCaret(h, e);
  InvalidateRect(h, nullptr, FALSE);
}

// The same x on another line (multi-line Up/Down/Page keys).
size_t LineMove(HWND h, Edit& e, int delta) {
  auto lines = Lines(h, e);
  int li = LineOf(lines, e.caret);
  int target = std::clamp(li + delta, 0, static_cast<int>(lines.size()) - 1);
  // There is no line to go to: Up on the first line goes to its start, while Down on the last
  // leaves the caret where it is.
  if (target == li) return delta < 0 ? lines[static_cast<size_t>(li)].start : e.caret;
  POINT p = PosXY(h, e, e.caret);
  int lh = LineHeight(h, e);
  // Aims at the middle of the target row, so that rounding can't pick a neighbouring one.
  p.y = (target - e.topLine) * lh + lh / 2;
  // PosFromPoint works on visible rows; compute against the target line directly.
  int saveTop = e.topLine;
  if (target < e.topLine || p.y < 0) {
    e.topLine = target;
    p.y = lh / 2;
  }
  size_t pos = PosFromPoint(h, e, p);
  e.topLine = saveTop;
  return pos;
}

// Returns true when the key was used. The line list is built before any edit and is used only to
// find where the caret goes.
bool KeyDown(HWND h, Edit& e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  auto lines = Lines(h, e);
  const Line& cur = lines[static_cast<size_t>(LineOf(lines, e.caret))];
  size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
  bool multi = Multi(h);
  switch (vk) {
    case VK_LEFT:
      // Without Shift an arrow key first collapses the selection to its edge on that side, without
      // moving further.
      if (a != b && !shift) MoveCaret(h, e, a, false);
      else MoveCaret(h, e, ctrl ? PrevWord(e.text, e.caret) : PrevChar(e.text, e.caret), shift);
      return true;
    case VK_RIGHT:
      if (a != b && !shift) MoveCaret(h, e, b, false);
      else MoveCaret(h, e, ctrl ? NextWord(e.text, e.caret) : NextChar(e.text, e.caret), shift);
      return true;
    case VK_UP:
    case VK_DOWN:
      // In a single-line control Up and Down act as Left and Right.
      if (!multi) return KeyDown(h, e, vk == VK_UP ? VK_LEFT : VK_RIGHT);
      MoveCaret(h, e, LineMove(h, e, vk == VK_UP ? -1 : 1), shift);
      return true;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!multi) return false;
      RECT rc;
      GetClientRect(h, &rc);
      int page = std::max(1, static_cast<int>((rc.bottom - rc.top) / LineHeight(h, e)));
      MoveCaret(h, e, LineMove(h, e, vk == VK_PRIOR ? -page : page), shift);
      return true;
    }
    case VK_HOME: MoveCaret(h, e, ctrl ? 0 : cur.start, shift); return true;
    case VK_END: MoveCaret(h, e, ctrl ? e.text.size() : cur.start + cur.len, shift); return true;
    case VK_DELETE:
      if (ReadOnly(h)) return true;
      if (shift) {
        // Sent as messages rather than called directly, so that a subclass of the control sees
        // keyboard cut, copy and paste too.
        SendMessageA(h, WM_CUT, 0, 0);
      } else if (a != b) {
        ReplaceSel(h, e, {}, true, false);
      } else if (e.caret < e.text.size()) {
        size_t next = NextChar(e.text, e.caret);
        // A line break is deleted as one unit; removing just the "\r" would leave a stray "\n".
        // Backspace in Char does the same.
        if (multi && e.text.compare(e.caret, 2, "\r\n") == 0) next = e.caret + 2;
        // Deleting one character means selecting it first and letting ReplaceSel remove the
        // selection.
        e.anchor = next;
        ReplaceSel(h, e, {}, true, false);
      }
      return true;
    case VK_INSERT:
      if (ctrl) SendMessageA(h, WM_COPY, 0, 0);
      else if (shift) SendMessageA(h, WM_PASTE, 0, 0);
      return true;
  }
  if (ctrl && !shift) {
    switch (vk) {
      case 'C': SendMessageA(h, WM_COPY, 0, 0); return true;
      case 'X': SendMessageA(h, WM_CUT, 0, 0); return true;
      case 'V': SendMessageA(h, WM_PASTE, 0, 0); return true;
      case 'Z': SendMessageA(h, WM_UNDO, 0, 0); return true;
      case 'A': SetSel(h, e, 0, -1); return true;
    }
  }
  return false;
}

void Char(HWND h, Edit& e, UINT ch) {
  bool multi = Multi(h);
  if (ch < 0x20 || ch == 0x7F) {
    // Ctrl+letter arrives here as a control character as well, but KeyDown has already acted on
    // it.
    if (GetKeyState(VK_CONTROL) < 0 && ch != 8 && ch != '\r' && ch != '\n') return;  // Ctrl+letter: keys
    if (ch == 8) {
      if (ReadOnly(h)) {
        MessageBeep(0);
        return;
      }
      if (e.anchor == e.caret && e.caret > 0) {
        size_t prev = PrevChar(e.text, e.caret);
        if (multi && e.caret >= 2 && e.text.compare(e.caret - 2, 2, "\r\n") == 0) prev = e.caret - 2;
        e.anchor = prev;
      }
      ReplaceSel(h, e, {}, true, false);
      return;
    }
    if ((ch == '\r' || ch == '\n') && multi) {
      if (ReadOnly(h)) return;
      // Enter is stored as the pair, so it takes two bytes of the limit. It counts as typed and
      // stays in the current undo step.
      ReplaceSel(h, e, "\r\n", true, true, true);
      return;
    }
    if (ch == '\t' && multi) {
      if (!ReadOnly(h)) ReplaceSel(h, e, "\t", true, true, true);
      return;
    }
    return;
  }
  if (ReadOnly(h)) {
    MessageBeep(0);
    return;
  }
  // ES_NUMBER is checked for typed characters only; pasted text and EM_REPLACESEL do not pass
  // through here.
  if ((StyleOf(h) & ES_NUMBER) && (ch < '0' || ch > '9')) {
    MessageBeep(0);
    return;
  }
  ReplaceSel(h, e, EncodeUtf8(ch), true, true, true);
}

void Paint(HWND h, Edit& e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  bool enabled = IsWindowEnabled(h);
  HBRUSH br = CtlColor(h, dc, (ReadOnly(h) || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &rc, br);
  HGDIOBJ oldFont = SelectObject(dc, e.font ? e.font : DefaultGuiFont());
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  // Read after CtlColor, so that a text colour set on the DC there is used for the unselected
  // text.
  COLORREF textColor = GetTextColor(dc);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  int lh = tm.tmHeight > 0 ? tm.tmHeight : 16;
  auto lines = Lines(h, e);
  size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
  // The selection is hidden while the control has no focus, unless ES_NOHIDESEL asks to keep it.
  bool showSel = a != b && (e.focus || (StyleOf(h) & ES_NOHIDESEL));
  for (size_t li = static_cast<size_t>(std::max(0, e.topLine)); li < lines.size(); ++li) {
    int y = (static_cast<int>(li) - e.topLine) * lh;
    if (y >= rc.bottom) break;
    const Line& l = lines[li];
    int x0 = LineX0(h, e, l) - e.xOffset;
    std::string s = Shown(e, h, l.start, l.len);
    // Set again for each line, because drawing a selection leaves the highlight colour in the DC.
    SetTextColor(dc, textColor);
    TextOutA(dc, x0, y, s.c_str(), static_cast<int>(s.size()));
    if (showSel) {
      // The part of the selection on this line, drawn over the normal text. Both edges are
      // measured from the line's start, so they match the positions the caret uses.
      size_t sa = std::max(a, l.start), sb = std::min(b, l.start + l.len);
      if (sa < sb) {
        int xa = x0 + TextWidth(dc, Shown(e, h, l.start, sa - l.start));
        int xb = x0 + TextWidth(dc, Shown(e, h, l.start, sb - l.start));
        RECT sr{xa, y, xb, y + lh};
        FillRect(dc, &sr, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        std::string part = Shown(e, h, sa, sb - sa);
        TextOutA(dc, xa, y, part.c_str(), static_cast<int>(part.size()));
      }
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// ---- the window procedure: one handler per message -------------------------------------

using Msg = kest::ControlMsg<Edit>;
using Answer = kest::ControlAnswer;

Answer OnNcCreate(const Msg& q) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(q.lp);
  // The name may be an ordinal instead of a pointer and must then not be read as a string. The
  // text is assigned directly, so creation sends no notifications.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) q.s.text = Filter(q.h, cs->lpszName);
  if (cs && (cs->style & ES_MULTILINE) == 0) {
    size_t cut = q.s.text.find_first_of("\r\n");
    if (cut != std::string::npos) q.s.text.resize(cut);
  }
  return std::nullopt;
}

Answer OnGetDlgCode(const Msg& q) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  const MSG* msg = reinterpret_cast<const MSG*>(q.lp);
  if (Multi(q.h) && msg && msg->message == WM_KEYDOWN) {
    // Claims Enter for the control; otherwise the dialog manager would use it for the default
    // button. msg is null when the dialog asks in general, not about a key.
    if (msg->wParam == VK_RETURN && (StyleOf(q.h) & ES_WANTRETURN)) code |= DLGC_WANTMESSAGE;
  }
  return code;
}

Answer OnSetText(const Msg& q) {
  Edit& e = q.s;
  const char* s = reinterpret_cast<const char*>(q.lp);
  e.text = Filter(q.h, s ? s : "");
  e.anchor = e.caret = 0;
  e.modified = false;
  e.canUndo = false;
  e.typing = false;
  e.xOffset = 0;
  e.topLine = 0;
  // Setting the text of a multi-line control sends EN_UPDATE but no EN_CHANGE.
  Changed(q.h, e, !Multi(q.h));
  return TRUE;
}

Answer OnGetText(const Msg& q) {
  char* buf = reinterpret_cast<char*>(q.lp);
  if (!buf || q.wp == 0) return 0;
  std::string text = ReadBackText(q.h, q.s);
  // The buffer size includes the terminator: with room for 5, "hello" is copied as "hell" and 4 is
  // returned.
  size_t n = std::min(text.size(), static_cast<size_t>(q.wp) - 1);
  memcpy(buf, text.data(), n);
  buf[n] = 0;
  return static_cast<LRESULT>(n);
}

Answer OnSetFocus(const Msg& q) {
  // Set before PlaceCaret, which does nothing while the flag is off.
  q.s.focus = true;
  CreateCaret(q.h, nullptr, 1, LineHeight(q.h, q.s));
  PlaceCaret(q.h, q.s);
  ShowCaret(q.h);
  InvalidateRect(q.h, nullptr, FALSE);
  Notify(q.h, EN_SETFOCUS);
  return 0;
}

Answer OnKillFocus(const Msg& q) {
  q.s.focus = false;
  q.s.typing = false;
  HideCaret(q.h);
  DestroyCaret();
  InvalidateRect(q.h, nullptr, FALSE);
  Notify(q.h, EN_KILLFOCUS);
  return 0;
}

POINT PointOf(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

Answer OnLButtonDown(const Msg& q) {
  if (GetFocus() != q.h) SetFocus(q.h);
  // SetFocus runs focus handlers in the parent and in other controls, and these may destroy this
  // window.
  if (!IsWindow(q.h)) return 0;
  MoveCaret(q.h, q.s, PosFromPoint(q.h, q.s, PointOf(q.lp)), (q.wp & MK_SHIFT) != 0);
  SetCapture(q.h);
  q.s.tracking = true;
  return 0;
}

Answer OnLButtonUp(const Msg& q) {
  if (q.s.tracking) {
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back to this window before it
    // returns.
    q.s.tracking = false;
    if (GetCapture() == q.h) ReleaseCapture();
  }
  return 0;
}

Answer OnLButtonDblClk(const Msg& q) {
  Edit& e = q.s;
  size_t pos = PosFromPoint(q.h, e, PointOf(q.lp));
  size_t a = pos, b = pos;
  while (a > 0 && IsWordChar(e.text[a - 1])) a = PrevChar(e.text, a);
  while (b < e.text.size() && IsWordChar(e.text[b])) b = NextChar(e.text, b);
  // The anchor goes to the word's start first, and MoveCaret then extends to its end. In "foo bar"
  // a double click at offset 5 selects 4 to 7.
  e.anchor = a;
  MoveCaret(q.h, e, b, true);
  return 0;
}

Answer OnGetSel(const Msg& q) {
  DWORD a = static_cast<DWORD>(std::min(q.s.anchor, q.s.caret)), b = static_cast<DWORD>(std::max(q.s.anchor, q.s.caret));
  if (q.wp) *reinterpret_cast<DWORD*>(q.wp) = a;
  if (q.lp) *reinterpret_cast<DWORD*>(q.lp) = b;
  // The packed result has 16 bits for each end, so larger offsets give -1; the two output pointers
  // still receive the full values.
  return (a > 0xFFFF || b > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(a, b));
}

Answer OnLineIndex(const Msg& q) {
  auto lines = Lines(q.h, q.s);
  INT_PTR li = static_cast<INT_PTR>(q.wp);
  if (li == -1) li = LineOf(lines, q.s.caret);
  if (li < 0 || static_cast<size_t>(li) >= lines.size()) return -1;
  return static_cast<LRESULT>(lines[static_cast<size_t>(li)].start);
}

Answer OnLineFromChar(const Msg& q) {
  INT_PTR pos = static_cast<INT_PTR>(q.wp);
  size_t p = pos < 0 ? std::min(q.s.anchor, q.s.caret) : std::min(static_cast<size_t>(pos), q.s.text.size());
  return LineOf(Lines(q.h, q.s), p);
}

Answer OnLineLength(const Msg& q) {
  const Edit& e = q.s;
  auto lines = Lines(q.h, e);
  INT_PTR pos = static_cast<INT_PTR>(q.wp);
  if (pos < 0) {
    size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
    if (a == b) return static_cast<LRESULT>(lines[static_cast<size_t>(LineOf(lines, a))].len);
    const Line& la = lines[static_cast<size_t>(LineOf(lines, a))];
    const Line& lb = lines[static_cast<size_t>(LineOf(lines, b))];
    // For a selection this counts the unselected bytes on the lines it touches: those before it on
    // its first line plus those after it on its last.
    return static_cast<LRESULT>((a - la.start) + (lb.start + lb.len - b));
  }
  if (static_cast<size_t>(pos) > e.text.size()) return 0;
  return static_cast<LRESULT>(lines[static_cast<size_t>(LineOf(lines, static_cast<size_t>(pos)))].len);
}

Answer OnGetLine(const Msg& q) {
  auto lines = Lines(q.h, q.s);
  char* buf = reinterpret_cast<char*>(q.lp);
  if (!buf) return 0;
  size_t li = Multi(q.h) ? static_cast<size_t>(q.wp) : 0;
  WORD max;
  // The caller passes the buffer's capacity in its first WORD, so it must be read before the text
  // overwrites it. No terminator is written; the caller goes by the returned count.
  memcpy(&max, buf, sizeof max);
  if (li >= lines.size()) return 0;
  size_t n = std::min(static_cast<size_t>(max), lines[li].len);
  memcpy(buf, q.s.text.data() + lines[li].start, n);
  return static_cast<LRESULT>(n);
}

Answer OnSetReadOnly(const Msg& q) {
  DWORD style = StyleOf(q.h);
  // The style bit is itself the read-only state, which ReadOnly reads back, so there is no field
  // to keep in step.
  SetWindowLongA(q.h, GWL_STYLE, static_cast<LONG>(q.wp ? (style | ES_READONLY) : (style & ~ES_READONLY)));
  InvalidateRect(q.h, nullptr, FALSE);
  return TRUE;
}

Answer OnUndo(const Msg& q) {
  if (!q.s.canUndo) return FALSE;
  Undo(q.h, q.s);
  return TRUE;
}

Answer OnLineScroll(const Msg& q) {
  Edit& e = q.s;
  if (!Multi(q.h)) return FALSE;
  int lines = static_cast<int>(Lines(q.h, e).size());
  int top = std::clamp(e.topLine + static_cast<int>(q.lp), 0, std::max(0, lines - 1));
  // Horizontal scrolling counts in units of 6 pixels; OnScroll divides by the same 6 when it turns
  // pixels into steps.
  int x = std::max(0, e.xOffset + static_cast<int>(static_cast<INT_PTR>(q.wp)) * 6);
  if (top != e.topLine || x != e.xOffset) {
    // Worked out before the fields are overwritten, since afterwards both comparisons would be
    // false.
    bool v = top != e.topLine, hz = x != e.xOffset;
    e.topLine = top;
    e.xOffset = x;
    UpdateScrollBars(q.h, e);
    PlaceCaret(q.h, e);
    InvalidateRect(q.h, nullptr, FALSE);
    if (v) Notify(q.h, EN_VSCROLL);
    if (hz && IsWindow(q.h)) Notify(q.h, EN_HSCROLL);
  }
  return TRUE;
}

// WM_VSCROLL and WM_HSCROLL: the scroll-bar codes become line scrolling.
Answer OnScroll(const Msg& q) {
  const Edit& e = q.s;
  if (!Multi(q.h)) return 0;
  bool vert = q.m == WM_VSCROLL;
  RECT rc;
  GetClientRect(q.h, &rc);
  int page = std::max(1, static_cast<int>((rc.bottom - rc.top) / LineHeight(q.h, e)));
  int step = 0;
  switch (LOWORD(q.wp)) {
    case SB_LINEUP: step = -1; break;
    case SB_LINEDOWN: step = 1; break;
    case SB_PAGEUP: step = -page; break;
    case SB_PAGEDOWN: step = page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The thumb gives an absolute position, while EM_LINESCROLL takes a distance, so the current
      // position is subtracted.
      step = vert ? static_cast<int>(HIWORD(q.wp)) - e.topLine : (static_cast<int>(HIWORD(q.wp)) - e.xOffset) / 6;
      break;
    case SB_TOP: step = vert ? -e.topLine : -e.xOffset / 6; break;
    // Deliberately too far: OnLineScroll limits the top line to the last one.
    case SB_BOTTOM: step = vert ? static_cast<int>(Lines(q.h, e).size()) : 0; break;
    default: return 0;
  }
  if (vert) SendMessageA(q.h, EM_LINESCROLL, 0, step);
  else SendMessageA(q.h, EM_LINESCROLL, static_cast<WPARAM>(static_cast<INT_PTR>(step)), 0);
  return 0;
}

Answer OnPosFromChar(const Msg& q) {
  POINT p = PosXY(q.h, q.s, std::min(static_cast<size_t>(q.wp), q.s.text.size()));
  // Each coordinate keeps its low 16 bits, so a point scrolled out to the left or above comes back
  // as a negative short.
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

Answer OnCharFromPos(const Msg& q) {
  size_t pos = PosFromPoint(q.h, q.s, PointOf(q.lp));
  // The low word is the byte offset and the high word the line; each is cut to 16 bits.
  return MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(LineOf(Lines(q.h, q.s), pos)));
}

Answer OnGetRect(const Msg& q) {
  RECT* r = reinterpret_cast<RECT*>(q.lp);
  if (r) {
    GetClientRect(q.h, r);
    r->left += q.s.marginL;
    r->right -= q.s.marginR;
  }
  return 0;
}

Answer OnSetMargins(const Msg& q) {
  if (q.wp & 1) q.s.marginL = LOWORD(q.lp);
  if (q.wp & 2) q.s.marginR = HIWORD(q.lp);
  InvalidateRect(q.h, nullptr, FALSE);
  return 0;
}

Answer OnCut(const Msg& q) {
  // A password field must stop here: Copy would do nothing for it, and the deletion would then
  // lose the text.
  if (ReadOnly(q.h) || (StyleOf(q.h) & ES_PASSWORD)) return 0;
  Copy(q.h, q.s);
  ReplaceSel(q.h, q.s, {}, true, false);
  return 0;
}

Answer OnPaste(const Msg& q) {
  if (!ReadOnly(q.h)) {
    std::string s = ClipboardText(q.h);
    if (!s.empty()) ReplaceSel(q.h, q.s, s, true, true);
  }
  return 0;
}

Answer OnSetFont(const Msg& q) {
  q.s.font = reinterpret_cast<HFONT>(q.wp);
  if (q.s.focus) {
    // The caret's height is fixed when it is created, so a new font needs a new one. It starts
    // hidden, hence the ShowCaret.
    CreateCaret(q.h, nullptr, 1, LineHeight(q.h, q.s));
    PlaceCaret(q.h, q.s);
    ShowCaret(q.h);
  }
  if (LOWORD(q.lp)) InvalidateRect(q.h, nullptr, FALSE);
  return 0;
}

// Built once on first use and shared by the edit controls; what belongs to one control arrives in
// the Msg.
const kest::ControlHandlers<Edit>& Handlers() {
  static const kest::ControlHandlers<Edit> table = {
      {WM_NCCREATE, OnNcCreate},
      {WM_NCDESTROY, [](const Msg& q) -> Answer { g_edits.Drop(q.h); return std::nullopt; }},
      {WM_GETDLGCODE, OnGetDlgCode},
      {WM_SETTEXT, OnSetText},
      {WM_GETTEXT, OnGetText},
      {WM_GETTEXTLENGTH, [](const Msg& q) -> Answer { return static_cast<LRESULT>(ReadBackText(q.h, q.s).size()); }},
      {EM_FMTLINES, [](const Msg& q) -> Answer {
         if (!Multi(q.h)) return FALSE;
         q.s.fmtLines = q.wp != 0;
         return q.s.fmtLines ? TRUE : FALSE;
       }},
      {WM_CHAR, [](const Msg& q) -> Answer { Char(q.h, q.s, static_cast<UINT>(q.wp)); return 0; }},
      {WM_KEYDOWN, [](const Msg& q) -> Answer { return KeyDown(q.h, q.s, q.wp) ? Answer(0) : std::nullopt; }},
      {WM_SETFOCUS, OnSetFocus},
      {WM_KILLFOCUS, OnKillFocus},
      {WM_LBUTTONDOWN, OnLButtonDown},
      {WM_MOUSEMOVE, [](const Msg& q) -> Answer {
         if (q.s.tracking) MoveCaret(q.h, q.s, PosFromPoint(q.h, q.s, PointOf(q.lp)), true);
         return 0;
       }},
      {WM_LBUTTONUP, OnLButtonUp},
      {WM_CAPTURECHANGED, [](const Msg& q) -> Answer { q.s.tracking = false; return 0; }},
      {WM_LBUTTONDBLCLK, OnLButtonDblClk},
      {WM_MOUSEWHEEL, [](const Msg& q) -> Answer {
         if (Multi(q.h)) SendMessageA(q.h, EM_LINESCROLL, 0, GET_WHEEL_DELTA_WPARAM(q.wp) > 0 ? -3 : 3);
         return 0;
       }},
      {EM_GETSEL, OnGetSel},
      {EM_SETSEL, [](const Msg& q) -> Answer {
         SetSel(q.h, q.s, static_cast<long>(static_cast<INT_PTR>(q.wp)), static_cast<long>(q.lp));
         return 0;
       }},
      {EM_REPLACESEL, [](const Msg& q) -> Answer {
         const char* s = reinterpret_cast<const char*>(q.lp);
         ReplaceSel(q.h, q.s, s ? s : "", q.wp != 0, true);
         return 0;
       }},
      {EM_LIMITTEXT, [](const Msg& q) -> Answer {
         // Zero asks for the largest limit. Text already longer than a new limit is not cut; it
         // only leaves no room for more.
         q.s.limit = q.wp == 0 ? kMaxLimit : std::min(static_cast<size_t>(q.wp), kMaxLimit);
         return 0;
       }},
      {EM_GETLIMITTEXT, [](const Msg& q) -> Answer { return static_cast<LRESULT>(q.s.limit); }},
      {EM_GETLINECOUNT, [](const Msg& q) -> Answer { return static_cast<LRESULT>(Lines(q.h, q.s).size()); }},
      {EM_LINEINDEX, OnLineIndex},
      {EM_LINEFROMCHAR, OnLineFromChar},
      {EM_LINELENGTH, OnLineLength},
      {EM_GETLINE, OnGetLine},
      {EM_SETREADONLY, OnSetReadOnly},
      {EM_GETMODIFY, [](const Msg& q) -> Answer { return q.s.modified ? TRUE : FALSE; }},
      {EM_SETMODIFY, [](const Msg& q) -> Answer { q.s.modified = q.wp != 0; return 0; }},
      {EM_CANUNDO, [](const Msg& q) -> Answer { return q.s.canUndo ? TRUE : FALSE; }},
      {EM_UNDO, OnUndo},
      {WM_UNDO, OnUndo},
      {EM_EMPTYUNDOBUFFER, [](const Msg& q) -> Answer {
         q.s.canUndo = false;
         q.s.undoText.clear();
         return 0;
       }},
      {EM_SCROLLCARET, [](const Msg& q) -> Answer { ScrollToCaret(q.h, q.s); return TRUE; }},
      {EM_GETFIRSTVISIBLELINE, [](const Msg& q) -> Answer { return Multi(q.h) ? q.s.topLine : 0; }},
      {EM_LINESCROLL, OnLineScroll},
      {WM_VSCROLL, OnScroll},
      {WM_HSCROLL, OnScroll},
      {EM_SETPASSWORDCHAR, [](const Msg& q) -> Answer {
         q.s.passwordChar = static_cast<char>(q.wp);
         InvalidateRect(q.h, nullptr, FALSE);
         return 0;
       }},
      {EM_GETPASSWORDCHAR, [](const Msg& q) -> Answer {
         return static_cast<unsigned char>(q.s.passwordChar ? q.s.passwordChar : '*');
       }},
      {EM_POSFROMCHAR, OnPosFromChar},
      {EM_CHARFROMPOS, OnCharFromPos},
      {EM_GETRECT, OnGetRect},
      {EM_SETMARGINS, OnSetMargins},
      {EM_GETMARGINS, [](const Msg& q) -> Answer { return MAKELONG(q.s.marginL, q.s.marginR); }},
      {WM_COPY, [](const Msg& q) -> Answer { Copy(q.h, q.s); return 0; }},
      {WM_CUT, OnCut},
      {WM_CLEAR, [](const Msg& q) -> Answer {
         if (!ReadOnly(q.h)) ReplaceSel(q.h, q.s, {}, true, false);
         return 0;
       }},
      {WM_PASTE, OnPaste},
      {WM_SETFONT, OnSetFont},
      {WM_GETFONT, [](const Msg& q) -> Answer { return reinterpret_cast<LRESULT>(q.s.font); }},
      {WM_SIZE, [](const Msg& q) -> Answer {
         // wrapped lines follow the new width
         if (Wraps(q.h)) InvalidateRect(q.h, nullptr, FALSE);
         // The number of visible rows, and with wrapping the number of lines, depends on the size.
         UpdateScrollBars(q.h, q.s);
         return std::nullopt;
       }},
      {WM_ENABLE, [](const Msg& q) -> Answer { InvalidateRect(q.h, nullptr, FALSE); return 0; }},
      {WM_ERASEBKGND, [](const Msg&) -> Answer { return 1; }},
      {WM_PAINT, [](const Msg& q) -> Answer { Paint(q.h, q.s); return 0; }},
  };
  return table;
}

}  // namespace

LRESULT CALLBACK EditProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The state has to exist before the message is dispatched, because OnNcCreate stores the initial
  // text in it.
  if (m == WM_NCCREATE) {
    g_edits.Make(h);
    FixClassCursor(h);
  }
  auto ep = g_edits.Get(h);  // held while the handler runs
  // Covers messages that arrive before WM_NCCREATE or after WM_NCDESTROY has dropped the state.
  if (!ep) return DefWindowProcA(h, m, wp, lp);
  return kest::DispatchControlMessage(Handlers(), Msg{h, *ep, m, wp, lp});
}

}  // namespace kest::ctl
