/*
 * Implements the edit window as a thin layer over a text buffer and a script engine. Messages and
 * keys mostly end in Command or in a direct buffer edit, followed by Changed, which scrolls to the
 * caret and repaints. A run starts in StartRun, which compiles the text and sets a timer; OnTimer
 * then steps the engine slice by slice, and the engine's callbacks reach the owner through Notify.
 * In scripted mode the run messages answer from flags set by the test, and the engine is not
 * started.
 */
#include <basic/basicedit.h>

#include <kest/utf.h>
#include <winclipboard.h>

#include <algorithm>
#include <cstring>

using kest::basic::ColouredSpan;
using kest::basic::RunError;
using kest::basic::RunState;
using kest::basic::Span;
using kest::basic::TextBuffer;
using kest::basic::TextPos;

namespace {
constexpr UINT_PTR kRunTimer = 0xBA51;
constexpr int kGutter = 16;  // left margin, holds the error mark
constexpr int kMarginX = 4;
// Indexed by the value of Span, so the order must stay Plain, Keyword, String, Comment.
const COLORREF kColours[] = {RGB(0, 0, 0), RGB(0, 0, 160), RGB(163, 21, 21), RGB(0, 128, 0)};
const COLORREF kErrorBack = RGB(255, 214, 214);
const COLORREF kSelectBack = RGB(173, 214, 255);
}  // namespace

IMPLEMENT_DYNAMIC(CBasicEdit, CWnd)

BEGIN_MESSAGE_MAP(CBasicEdit, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONDOWN()
  ON_WM_MBUTTONDOWN()
  ON_WM_MOUSEWHEEL()
  ON_WM_VSCROLL()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CBasicEdit::CBasicEdit() {
  // The callbacks capture this and fire from inside Start or Step, so they can arrive while
  // StartRun or OnTimer is still on the stack. The name compared here must match the one StartRun
  // gives to Start, or errors in the text would lose their line mark.
  m_engine.onError = [this](const RunError& e) {
    std::string msg = e.message;
    if (!e.module.empty() && e.module != "(script)") msg += " (" + e.module + ")";
    // Only an error in the editor's own text marks one of its lines.
    Notify(true, e.module == "(script)" ? e.line : 0, msg.c_str());
  };
  m_engine.onEnd = [this] { Notify(false, 0, ""); };
}

CBasicEdit::~CBasicEdit() {
  if (m_hOwnFont) ::DeleteObject(m_hOwnFont);
}

BOOL CBasicEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(NULL, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CBasicEdit::OnBasicError(int, const char*) {}
void CBasicEdit::OnBasicEnd() {}

// The statement count takes effect at the next tick, the interval at the next StartRun, where the
// timer is set. Both are kept at 1 or more so that a run always gets a budget.
void CBasicEdit::SetSlice(int statements, UINT elapseMs) {
  m_nSlice = std::max(1, statements);
  m_nElapse = std::max(1u, elapseMs);
}

int CBasicEdit::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_hOwnFont = ::CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "Monospace");
  m_bDestroying = false;
  return 0;
}

void CBasicEdit::Notify(bool error, int line, const char* message) {
  if (m_bNotified) return;  // once per run
  m_bNotified = true;
  if (error) {
    m_nErrorLine = line;
    if (line > 0) m_buffer.MoveTo({line - 1, 0}, false);
    if (m_hWnd) {
      EnsureCaretVisible();
      Invalidate(FALSE);
    }
    OnBasicError(line, message);
  } else {
    OnBasicEnd();
  }
}

bool CBasicEdit::StartRun() {
  if (m_bScripted) {
    m_bFakeRunning = true;
    m_bNotified = false;
    return true;
  }
  if (m_engine.IsRunning()) return false;
  // The flag and the old mark are cleared before Start because a syntax error is reported during
  // that call; clearing them afterwards would wipe the new mark.
  m_bNotified = false;
  m_nErrorLine = 0;
  // Modules are read from disk again for each run, so changes to their files are picked up.
  m_engine.ClearModules();
  for (const std::string& path : m_modules) m_engine.AddModuleFile(path);
  m_engine.SetOwnerWindow(m_hWnd);
  Invalidate(FALSE);
  if (!m_engine.Start(m_buffer.Text(), "Main", "(script)")) return false;
  // Set after Start has succeeded, so a text that does not compile leaves no timer behind.
  SetTimer(kRunTimer, m_nElapse, nullptr);
  m_bTimer = true;
  return true;
}

// A real run gets a request to stop, and the end notification comes from the engine. A scripted
// stop just clears the flag; the test gives the notification itself with TriggerEnd.
void CBasicEdit::StopRun() {
  if (m_bScripted) {
    m_bFakeRunning = false;
    return;
  }
  m_engine.Stop();
}

void CBasicEdit::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kRunTimer) return CWnd::OnTimer(nIDEvent);
  // A statement that shows a message box pumps messages, so a tick can arrive while Step is still
  // on the stack; it is dropped instead of entering the engine a second time.
  if (m_bInSlice) return;
  m_bInSlice = true;
  RunState s = m_engine.Step(m_nSlice);
  m_bInSlice = false;
  // The script or a handler may have destroyed the window during the step, in which case OnDestroy
  // has already killed the timer.
  if (s != RunState::Running && m_hWnd) {
    KillTimer(kRunTimer);
    m_bTimer = false;
  }
}

// The engine messages are answered here, ahead of the MFC message map; the rest goes on to CWnd.
LRESULT CBasicEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BEM_SETOBJECTNAME:
      m_nextName = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return 0;
    case BEM_ADDOBJECT:
      m_engine.AddObject(m_nextName, reinterpret_cast<IDispatch*>(lParam));
      // A name serves one object: without a new BEM_SETOBJECTNAME the next object is added under
      // the empty name.
      m_nextName.clear();
      return 0;
    case BEM_GETTEXT: {
      std::string t = m_buffer.Text();
      if (wParam == 0 || !lParam) return LRESULT(t.size());
      // One byte is kept for the terminator: with wParam 5 the text "Hello" is copied as "Hell"
      // plus a zero, and the answer is 4.
      size_t n = std::min(t.size(), size_t(wParam) - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), t.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return LRESULT(n);
    }
    case BEM_SETTEXT:
      m_buffer.SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
      m_nFirstLine = 0;
      m_nErrorLine = 0;
      Changed();
      return 0;
    case EM_GETMODIFY: return m_buffer.Modified() ? 1 : 0;
    case EM_SETMODIFY:
      m_buffer.SetModified(wParam != 0);
      return 0;
    case BEM_COMMAND:
      // Recorded before it is carried out, mere queries included. Keyboard shortcuts call Command
      // directly and leave no entry.
      m_commands.emplace_back(wParam, lParam);
      return Command(int(wParam), lParam != 0);
    case BEM_GETSTATE: {
      LRESULT s = 0;
      // Sent as a message so that scripted mode answers too; there it uses up one of the counted
      // polls.
      if (SendMessage(BEM_ISRUNNING, 0, 0)) s |= BES_RUNNING;
      if (m_bScripted ? m_bFakeBusy : (m_bInSlice || m_engine.StopPending())) s |= BES_BUSY;
      if (m_buffer.Modified()) s |= BES_MODIFIED;
      if (m_buffer.CanUndo()) s |= BES_CANUNDO;
      if (m_buffer.HasSelection()) s |= BES_SELECTION;
      if (m_nErrorLine) s |= BES_ERRORLINE;
      return s;
    }
    case BEM_LOADFILE: {
      std::string path = lParam ? reinterpret_cast<const char*>(lParam) : "";
      m_loaded.push_back(path);
      // A module is kept when it can be read; it is compiled with each run.
      kest::basic::Engine probe;
      // The probe engine tests whether the file can be read without touching the modules of a
      // script that may be running.
      if (path.empty() || !probe.AddModuleFile(path)) return 1;
      // Backslashes are turned before the search, so one file named with either slash is kept
      // once.
      for (char& c : path)
        if (c == '\\') c = '/';
      if (std::find(m_modules.begin(), m_modules.end(), path) == m_modules.end()) m_modules.push_back(path);
      return 0;
    }
    case BEM_RUN:
      if (lParam) return StartRun() ? 1 : 0;
      StopRun();
      return 0;
    case BEM_ISRUNNING:
      if (m_bScripted) {
        // With a count of 2 the first poll still answers running and the second does not. The
        // default of -1 never counts down.
        if (m_nFakePolls > 0 && --m_nFakePolls == 0) m_bFakeRunning = false;
        return m_bFakeRunning ? 1 : 0;
      }
      return m_engine.IsRunning() ? 1 : 0;
    case BEM_ISBUSY:
      if (m_bScripted) return m_bFakeBusy ? 1 : 0;
      return (m_bInSlice || m_engine.StopPending()) ? 1 : 0;
    case WM_SETFONT:
      m_hFont = reinterpret_cast<HFONT>(wParam);
      if (lParam) Invalidate(FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_hFont ? m_hFont : m_hOwnFont);
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

// The first switch decides whether the command is available, which is all a query needs; the
// second carries it out. A new command needs a case in both, since an unknown code answers 0 in
// the first. Copy, stop and run return early because they do not edit the text or move the caret
// here.
LRESULT CBasicEdit::Command(int code, bool execute) {
  bool can = true;
  switch (code) {
    case BEC_UNDO: can = m_buffer.CanUndo(); break;
    case BEC_REDO: can = m_buffer.CanRedo(); break;
    case BEC_CUT:
    case BEC_COPY:
    case BEC_CLEAR: can = m_buffer.HasSelection(); break;
    case BEC_PASTE: can = ::IsClipboardFormatAvailable(CF_TEXT) != 0; break;
    case BEC_STOP: can = SendMessage(BEM_ISRUNNING, 0, 0) != 0; break;
    case BEC_RUN: can = !m_engine.IsRunning(); break;
    case BEC_GOTOERROR:
    case BEC_CLEARERROR: can = m_nErrorLine > 0; break;
    case BEC_SELECTALL: case BEC_INDENT: case BEC_OUTDENT: case BEC_COMMENT: case BEC_LINESTART:
    case BEC_LINEEND: case BEC_DOCSTART: case BEC_DOCEND: case BEC_PAGEUP: case BEC_PAGEDOWN:
    case BEC_DELETEALL: break;
    default: return 0;
  }
  if (!execute || !can) return can ? 1 : 0;
  switch (code) {
    case BEC_UNDO: m_buffer.Undo(); break;
    case BEC_REDO: m_buffer.Redo(); break;
    case BEC_CUT:
      CopySelection();
      m_buffer.DeleteSelection();
      break;
    case BEC_COPY: CopySelection(); return 1;
    case BEC_STOP: StopRun(); return 1;
    case BEC_PASTE: PasteClipboard(); break;
    case BEC_CLEAR: m_buffer.DeleteSelection(); break;
    case BEC_SELECTALL: m_buffer.SelectAll(); break;
    case BEC_GOTOERROR: m_buffer.MoveTo({m_nErrorLine - 1, 0}, false); break;
    case BEC_RUN: return StartRun() ? 1 : 0;
    case BEC_INDENT: ShiftLines(1); break;
    case BEC_OUTDENT: ShiftLines(-1); break;
    case BEC_COMMENT: ShiftLines(0); break;
    case BEC_LINESTART: m_buffer.MoveCaret(TextBuffer::LineStart, false); break;
    case BEC_LINEEND: m_buffer.MoveCaret(TextBuffer::LineEnd, false); break;
    case BEC_DOCSTART: m_buffer.MoveCaret(TextBuffer::DocStart, false); break;
    case BEC_DOCEND: m_buffer.MoveCaret(TextBuffer::DocEnd, false); break;
    case BEC_PAGEUP: m_buffer.MoveCaret(TextBuffer::Up, false, VisibleLines()); break;
    case BEC_PAGEDOWN: m_buffer.MoveCaret(TextBuffer::Down, false, VisibleLines()); break;
    case BEC_CLEARERROR: m_nErrorLine = 0; break;
    // Goes through the selection instead of SetText, so the deletion can be undone.
    case BEC_DELETEALL:
      m_buffer.SelectAll();
      m_buffer.DeleteSelection();
      break;
  }
  Changed();
  return 1;
}

// Indents (+1), outdents (-1) or comments out (0) the lines of the selection.
void CBasicEdit::ShiftLines(int dir) {
  // Whole lines are changed even when the selection covers part of them; without a selection it is
  // the caret's line.
  TextPos a = std::min(m_buffer.Caret(), m_buffer.Anchor()), b = std::max(m_buffer.Caret(), m_buffer.Anchor());
  std::string text;
  const auto& lines = m_buffer.Lines();
  for (int l = a.line; l <= b.line; ++l) {
    std::string s = lines[size_t(l)];
    // Outdenting removes at most four spaces: six leave two. On a line of spaces alone the search
    // finds nothing, the minimum becomes 4, and erase stops at the end of the line.
    if (dir > 0) s = "    " + s;
    else if (dir < 0) s.erase(0, std::min(s.find_first_not_of(' '), size_t(4)));
    else s = "'" + s;
    text += (l > a.line ? "\n" : "") + s;
  }
  // The lines are replaced by one Insert over a selection of them all, which makes the change a
  // single undo step.
  m_buffer.MoveTo({a.line, 0}, false);
  m_buffer.MoveTo({b.line, int(lines[size_t(b.line)].size())}, true);
  m_buffer.Insert(text);
  // The changed lines are selected again, so repeating the command acts on the same ones.
  m_buffer.MoveTo({a.line, 0}, false);
  m_buffer.MoveTo({b.line, int(m_buffer.Lines()[size_t(b.line)].size())}, true);
}

void CBasicEdit::CopySelection() {
  if (!m_buffer.HasSelection() || !::OpenClipboard(m_hWnd)) return;
  std::string s = m_buffer.Selected();
  ::EmptyClipboard();
  // CF_TEXT data ends in a zero byte, hence the extra one. Once SetClipboardData accepts the block
  // it belongs to the system and must not be freed here.
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  if (h) {
    char* p = static_cast<char*>(::GlobalLock(h));
    std::memcpy(p, s.c_str(), s.size() + 1);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
  }
  ::CloseClipboard();
}

void CBasicEdit::PasteClipboard() {
  if (!::OpenClipboard(m_hWnd)) return;
  // The block belongs to the clipboard: it is not freed, and its text is copied out before the
  // clipboard closes.
  HANDLE h = ::GetClipboardData(CF_TEXT);
  if (h) {
    const char* p = static_cast<const char*>(::GlobalLock(h));
    // The block can be larger than its text, and strnlen stops at the terminator or at the block's
    // end, whichever comes first.
    size_t n = ::GlobalSize(h);
    if (p) m_buffer.Insert(std::string(p, strnlen(p, n)));
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
}

void CBasicEdit::Changed() {
  // The buffer can be edited before the window exists; there is nothing to scroll or repaint then.
  if (!m_hWnd) return;
  EnsureCaretVisible();
  UpdateScrollBar();
  Invalidate(FALSE);
}

// Measured on each call because WM_SETFONT can change the font at any time.
int CBasicEdit::LineHeight() {
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, m_hFont ? m_hFont : m_hOwnFont);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  // Never 0, since VisibleLines and HitTest divide by it.
  return std::max(1, int(tm.tmHeight + tm.tmExternalLeading));
}

int CBasicEdit::VisibleLines() {
  // One line without a window, so a page command still moves the caret.
  if (!m_hWnd) return 1;
  CRect rc;
  GetClientRect(&rc);
  return std::max(1, rc.Height() / LineHeight());
}

void CBasicEdit::EnsureCaretVisible() {
  int line = m_buffer.Caret().line, n = VisibleLines();
  if (line < m_nFirstLine) m_nFirstLine = line;
  else if (line >= m_nFirstLine + n) m_nFirstLine = line - n + 1;
  UpdateScrollBar();
}

void CBasicEdit::UpdateScrollBar() {
  if (!m_hWnd || !(GetStyle() & WS_VSCROLL)) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The highest line index, not the highest position: Windows holds the thumb to nMax - nPage + 1.
  // For 100 lines and a page of 20 that is 80, the same limit the wheel and scroll handlers use.
  si.nMax = int(m_buffer.Lines().size()) - 1;
  si.nPage = UINT(VisibleLines());
  si.nPos = m_nFirstLine;
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

TextPos CBasicEdit::HitTest(CPoint pt) {
  TextPos p;
  // A drag can report points above or below the window, so the line is held to the ones that
  // exist.
  p.line = std::clamp(m_nFirstLine + pt.y / LineHeight(), 0, int(m_buffer.Lines().size()) - 1);
  const std::string& l = m_buffer.Lines()[size_t(p.line)];
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, m_hFont ? m_hFont : m_hOwnFont);
  int x = pt.x - kGutter - kMarginX;
  // The character boundary nearest to the click.
  int best = 0, bestDist = std::abs(x);
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so the column never
  // falls inside one. With characters 8 pixels wide, x = 13 is 5 from the first boundary and 3
  // from the second, giving the second.
  for (size_t i = 1; i <= l.size(); ++i) {
    if (i < l.size() && (static_cast<unsigned char>(l[i]) & 0xC0) == 0x80) continue;
    SIZE sz{};
    ::GetTextExtentPoint32A(dc, l.c_str(), int(i), &sz);
    if (std::abs(sz.cx - x) < bestDist) {
      bestDist = std::abs(sz.cx - x);
      best = int(i);
    }
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  p.col = best;
  return p;
}

// OnPaint fills the whole client area itself; erasing first would make it flicker.
BOOL CBasicEdit::OnEraseBkgnd(CDC*) { return TRUE; }

// Layers go from back to front: background and margin, then for each line the error band, the
// selection and the text, and the caret last. Text is drawn transparently so the bands show
// through.
void CBasicEdit::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  CRect rc;
  GetClientRect(&rc);
  HGDIOBJ old = ::SelectObject(dc, m_hFont ? m_hFont : m_hOwnFont);
  int lh = LineHeight();
  auto fill = [&](int l, int t, int r, int b, COLORREF c) {
    HBRUSH br = ::CreateSolidBrush(c);
    RECT x{l, t, r, b};
    ::FillRect(dc, &x, br);
    ::DeleteObject(br);
  };
  fill(0, 0, rc.right, rc.bottom, RGB(255, 255, 255));
  fill(0, 0, kGutter, rc.bottom, RGB(236, 236, 236));
  ::SetBkMode(dc, TRANSPARENT);
  TextPos sa = std::min(m_buffer.Caret(), m_buffer.Anchor()), sb = std::max(m_buffer.Caret(), m_buffer.Anchor());
  const auto& lines = m_buffer.Lines();
  // Measures from the start of the line, as HitTest does, so that text, selection, caret and
  // clicks agree on positions.
  auto widthOf = [&](const std::string& s, int n) {
    SIZE sz{};
    if (n > 0) ::GetTextExtentPoint32A(dc, s.c_str(), n, &sz);
    return int(sz.cx);
  };
  int x0 = kGutter + kMarginX;
  for (int l = m_nFirstLine, y = 0; l < int(lines.size()) && y < rc.bottom; ++l, y += lh) {
    const std::string& s = lines[size_t(l)];
    // The error line counts from 1, the loop from 0.
    if (l + 1 == m_nErrorLine) {
      fill(kGutter, y, rc.right, y + lh, kErrorBack);
      // The mark in the margin: a red arrow head.
      HBRUSH br = ::CreateSolidBrush(RGB(200, 0, 0));
      HGDIOBJ ob = ::SelectObject(dc, br);
      HGDIOBJ op = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
      POINT tri[3] = {{3, y + 2}, {kGutter - 3, y + lh / 2}, {3, y + lh - 2}};
      ::Polygon(dc, tri, 3);
      ::SelectObject(dc, op);
      ::SelectObject(dc, ob);
      ::DeleteObject(br);
    }
    if (l >= sa.line && l <= sb.line && !(sa == sb)) {
      int a = l == sa.line ? sa.col : 0;
      int b = l == sb.line ? sb.col : int(s.size());
      // Six extra pixels show that the line break is selected too, which also makes an empty line
      // in the selection visible.
      int xa = x0 + widthOf(s, a), xb = x0 + widthOf(s, b) + (l < sb.line ? 6 : 0);
      fill(xa, y, xb, y + lh, kSelectBack);
    }
    for (const ColouredSpan& sp : kest::basic::ColourLine(s)) {
      ::SetTextColor(dc, kColours[int(sp.kind)]);
      ::TextOutA(dc, x0 + widthOf(s, sp.begin), y, s.c_str() + sp.begin, sp.end - sp.begin);
    }
  }
  if (m_bFocus) {
    TextPos c = m_buffer.Caret();
    // A caret above the first line is skipped; one below the window is clipped by the device
    // context.
    if (c.line >= m_nFirstLine) {
      int x = x0 + widthOf(lines[size_t(c.line)], c.col), y = (c.line - m_nFirstLine) * lh;
      fill(x, y, x + 2, y + lh, RGB(0, 0, 0));
    }
  }
  ::SelectObject(dc, old);
  ::EndPaint(m_hWnd, &ps);
}

// Handles movement, deletion and shortcuts; typed characters arrive in OnChar. Keys that break out
// of the switch refresh through Changed, while the others return because Command has done so or
// nothing happened.
void CBasicEdit::OnKeyDown(UINT nChar, UINT, UINT) {
  bool shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0;
  switch (nChar) {
    case VK_LEFT: m_buffer.MoveCaret(ctrl ? TextBuffer::WordLeft : TextBuffer::Left, shift); break;
    case VK_RIGHT: m_buffer.MoveCaret(ctrl ? TextBuffer::WordRight : TextBuffer::Right, shift); break;
    case VK_UP: m_buffer.MoveCaret(TextBuffer::Up, shift); break;
    case VK_DOWN: m_buffer.MoveCaret(TextBuffer::Down, shift); break;
    case VK_HOME: m_buffer.MoveCaret(ctrl ? TextBuffer::DocStart : TextBuffer::LineStart, shift); break;
    case VK_END: m_buffer.MoveCaret(ctrl ? TextBuffer::DocEnd : TextBuffer::LineEnd, shift); break;
    case VK_PRIOR: m_buffer.MoveCaret(TextBuffer::Up, shift, VisibleLines()); break;
    case VK_NEXT: m_buffer.MoveCaret(TextBuffer::Down, shift, VisibleLines()); break;
    case VK_DELETE:
      if (shift) Command(BEC_CUT, true);
      else m_buffer.Delete();
      break;
    case VK_INSERT:
      if (ctrl) Command(BEC_COPY, true);
      else if (shift) Command(BEC_PASTE, true);
      break;
    default:
      if (ctrl) {
        switch (nChar) {
          case 'A': Command(BEC_SELECTALL, true); break;
          case 'C': Command(BEC_COPY, true); break;
          case 'X': Command(BEC_CUT, true); break;
          case 'V': Command(BEC_PASTE, true); break;
          case 'Z': Command(BEC_UNDO, true); break;
          case 'Y': Command(BEC_REDO, true); break;
          default: return;
        }
      }
      return;
  }
  Changed();
}

void CBasicEdit::OnChar(UINT nChar, UINT, UINT) {
  if (::GetKeyState(VK_CONTROL) < 0 && nChar < 32) return;  // Ctrl+letter: handled as a key
  if (nChar == '\r') m_buffer.NewLine();
  else if (nChar == '\b') m_buffer.Backspace();
  else if (nChar == '\t') m_buffer.Insert("    ");
  else if (nChar >= 32 && nChar != 127) {
    std::string u;
    kest::AppendUtf8(u, nChar);
    m_buffer.Insert(u);
  } else {
    return;
  }
  Changed();
}

void CBasicEdit::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  // With Shift held the anchor stays, so the click extends the selection.
  m_buffer.MoveTo(HitTest(point), ::GetKeyState(VK_SHIFT) < 0);
  m_bSelecting = true;
  // Capture keeps the moves and the button release coming when the pointer leaves the window.
  SetCapture();
  Invalidate(FALSE);
}

void CBasicEdit::OnMouseMove(UINT, CPoint point) {
  if (!m_bSelecting) return;
  m_buffer.MoveTo(HitTest(point), true);
  // Scrolls to the caret, so dragging past the upper or lower edge moves the text along.
  Changed();
}

void CBasicEdit::OnLButtonUp(UINT, CPoint) {
  if (m_bSelecting) ::ReleaseCapture();
  m_bSelecting = false;
}

void CBasicEdit::OnRButtonDown(UINT, CPoint) { SetFocus(); }
void CBasicEdit::OnMButtonDown(UINT, CPoint) { SetFocus(); }

BOOL CBasicEdit::OnMouseWheel(UINT, short zDelta, CPoint) {
  int maxFirst = std::max(0, int(m_buffer.Lines().size()) - VisibleLines());
  // Three lines per notch: a delta of 240 is two notches and goes back 6 lines. The caret stays
  // put.
  m_nFirstLine = std::clamp(m_nFirstLine - zDelta / WHEEL_DELTA * 3, 0, maxFirst);
  UpdateScrollBar();
  Invalidate(FALSE);
  return TRUE;
}

void CBasicEdit::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  int n = VisibleLines(), maxFirst = std::max(0, int(m_buffer.Lines().size()) - n);
  switch (nSBCode) {
    case SB_LINEUP: --m_nFirstLine; break;
    case SB_LINEDOWN: ++m_nFirstLine; break;
    case SB_PAGEUP: m_nFirstLine -= n; break;
    case SB_PAGEDOWN: m_nFirstLine += n; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: m_nFirstLine = int(nPos); break;
    default: return;
  }
  // The cases above may step outside the text; this one clamp covers them all.
  m_nFirstLine = std::clamp(m_nFirstLine, 0, maxFirst);
  UpdateScrollBar();
  Invalidate(FALSE);
}

void CBasicEdit::OnSetFocus(CWnd*) {
  m_bFocus = true;
  Invalidate(FALSE);
}

void CBasicEdit::OnKillFocus(CWnd*) {
  m_bFocus = false;
  Invalidate(FALSE);
}

// In a dialog, Tab, Enter and the arrows would otherwise move the focus or press a button.
UINT CBasicEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB; }

// A close request during the window's own destruction only stops the run.
void CBasicEdit::OnClose() {
  StopRun();
  if (m_bDestroying) return;
  CWnd::OnClose();
}

void CBasicEdit::OnDestroy() {
  m_bDestroying = true;
  if (m_bTimer) KillTimer(kRunTimer);
  m_bTimer = false;
  // A run does not outlive its window: it ends quietly.
  auto err = std::move(m_engine.onError);
  auto end = std::move(m_engine.onEnd);
  // The callbacks are taken out before this call because Stop may end the run at once; the step
  // then lets a pending stop finish. They are put back so that the object still reports runs if
  // its window is created again.
  m_engine.Stop();
  m_engine.Step(1);
  m_engine.onError = std::move(err);
  m_engine.onEnd = std::move(end);
  m_engine.ClearObjects();
  CWnd::OnDestroy();
}
