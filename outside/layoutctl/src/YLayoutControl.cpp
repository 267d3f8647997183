/*
 * Runs an ActiveX control around one document: the dispatch calls edit it, and mouse, keys and
 * scrolling move its selection and the view. An edit ends in Changed, which throws the layout
 * away, and Layout builds it anew when a paint, a hit test or a scroll asks for it. Selection
 * changes keep the layout and only repaint. Positions pass from window pixels through kMargin and
 * m_scroll to the painter's own coordinates and back. Printing uses painters of its own, made for
 * the target device.
 */
#include "YLayoutControl.h"

#include <afxserver.h>
#include <kest/paths.h>

#include <algorithm>

#include "LayoutPainter.h"
#include "YRtfParagraph.h"

namespace {
constexpr int kMargin = 12;  // pixels around the document in the window
constexpr int kLine = 16;    // pixels a scroll line moves
}  // namespace

IMPLEMENT_DYNCREATE(YLayoutControl, COleControl)
IMPLEMENT_OLECREATE(YLayoutControl, KEST_LAYOUTCONTROL_PROGID, 0x6A41C501, 0x2F7D, 0x4E15, 0x9B, 0x3A, 0x52, 0x0C,
                    0x7E, 0x81, 0x44, 0x21)

BEGIN_DISPATCH_MAP(YLayoutControl, COleControl)
  DISP_PROPERTY_ID(YLayoutControl, "ReadOnly", dispidLayoutReadOnly, m_bReadOnly, VT_BOOL)
  DISP_PROPERTY_ID(YLayoutControl, "Locked", dispidLayoutProperty2, m_bProperty2, VT_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "GetLineCount", dispidLayoutGetLineCount, GetLineCount, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(YLayoutControl, "GetCaretPos", dispidLayoutGetCaretPos, GetCaretPos, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(YLayoutControl, "MoveCaret", dispidLayoutMoveCaret, MoveCaret, VT_EMPTY, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(YLayoutControl, "PosToColumnLine", dispidLayoutPosToColumnLine, PosToColumnLine, VT_EMPTY,
                   VTS_I4 VTS_PI4 VTS_PI4)
  DISP_FUNCTION_ID(YLayoutControl, "SetSelection", dispidLayoutSetSelection, SetSelection, VT_EMPTY, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(YLayoutControl, "Repaint", dispidLayoutRepaint, Repaint, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "InsertText", dispidLayoutInsertText, InsertText, VT_BOOL, VTS_BSTR VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "InsertMark", dispidLayoutInsertMark, InsertMark, VT_BOOL, VTS_BSTR VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "SetCharFont", dispidLayoutSetCharFont, SetCharFont, VT_BOOL, VTS_BSTR VTS_I4)
  DISP_FUNCTION_ID(YLayoutControl, "GetParaFormat", dispidLayoutGetParaFormat, GetParaFormat, VT_BOOL, VTS_PUNKNOWN)
  DISP_FUNCTION_ID(YLayoutControl, "SetParaFormat", dispidLayoutSetParaFormat, SetParaFormat, VT_BOOL, VTS_UNKNOWN)
  DISP_FUNCTION_ID(YLayoutControl, "InsertCell", dispidLayoutInsertCell, InsertCell, VT_I4,
                   VTS_BOOL VTS_I4 VTS_I4 VTS_I4 VTS_I2 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(YLayoutControl, "MoveToCell", dispidLayoutMoveToCell, MoveToCell, VT_BOOL,
                   VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "SetCellWidth", dispidLayoutSetCellWidth, SetCellWidth, VT_BOOL, VTS_I4 VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "SetCellText", dispidLayoutSetCellText, SetCellText, VT_BOOL,
                   VTS_BSTR VTS_I4 VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "GetSelection", dispidLayoutGetSelection, GetSelection, VT_BOOL, VTS_PI4 VTS_PI4)
  DISP_FUNCTION_ID(YLayoutControl, "SetCharStyle", dispidLayoutSetCharStyle, SetCharStyle, VT_EMPTY, VTS_I4 VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "ClearAll", dispidLayoutClearAll, ClearAll, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(YLayoutControl, "AutoRepaint", dispidLayoutAutoRepaint, AutoRepaint, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "InsertPictureFile", dispidLayoutInsertPictureFile, InsertPictureFile, VT_BOOL,
                   VTS_BSTR)
  DISP_FUNCTION_ID(YLayoutControl, "SetCharColor", dispidLayoutSetCharColor, SetCharColor, VT_EMPTY, VTS_I4 VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "SetCharBackColor", dispidLayoutSetCharBackColor, SetCharBackColor, VT_EMPTY,
                   VTS_I4 VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "ResetCharStyle", dispidLayoutResetCharStyle, ResetCharStyle, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(YLayoutControl, "SaveRtf", dispidLayoutSaveRtf, SaveRtf, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION_ID(YLayoutControl, "PrintToFile", dispidLayoutPrintToFile, PrintToFile, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION_ID(YLayoutControl, "GetPlainText", dispidLayoutGetPlainText, GetPlainText, VT_BSTR, VTS_NONE)
  DISP_FUNCTION_ID(YLayoutControl, "PaintPage", dispidLayoutPaintPage, PaintPage, VT_I4,
                   VTS_HANDLE VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4)
END_DISPATCH_MAP()

BEGIN_MESSAGE_MAP(YLayoutControl, COleControl)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_SIZE()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

YLayoutControl::YLayoutControl() {
  m_clrBackColor = RGB(255, 255, 255);
  m_measure = CreateCompatibleDC(nullptr);
}

YLayoutControl::~YLayoutControl() {
  // The painter was given this DC, so it goes first.
  m_painter.reset();
  if (m_measure) DeleteDC(m_measure);
}

// --- layout and painting

layout::Painter& YLayoutControl::Layout() {
  // Without a window an area of 600 by 400 is assumed, giving a layout width of 600 - 24 = 576
  // pixels. The reference returned is good until the next Changed, which destroys the painter.
  if (!m_painter) {
    CRect rc(0, 0, 600, 400);
    if (GetSafeHwnd()) GetClientRect(&rc);
    m_painter = std::make_unique<layout::Painter>(m_doc, m_measure, 96, std::max(rc.Width() - 2 * kMargin, 40));
  }
  return *m_painter;
}

// The layout is made again when next needed, so a report written call by
// call is laid out once, at its paint.
void YLayoutControl::Changed(BOOL repaint) {
  // The painter's boxes hold pointers to the document's atoms, which an edit can move or free, so
  // an old layout must not be used after it.
  m_painter.reset();
  m_bScrollStale = true;
  if (GetSafeHwnd() && (repaint || m_bAutoRepaint)) Invalidate(FALSE);
}

int YLayoutControl::ViewHeight() {
  CRect rc(0, 0, 600, 400);
  if (GetSafeHwnd()) GetClientRect(&rc);
  return std::max(rc.Height(), 1);
}

void YLayoutControl::UpdateScrollBar() {
  if (!GetSafeHwnd()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = Layout().Height() + 2 * kMargin;
  si.nPage = UINT(ViewHeight());
  // A shorter document can leave the old offset past its end. With a height of 1000 and a view of
  // 400, nMax is 1024 and the offset stops at 624.
  m_scroll = std::clamp(m_scroll, 0, std::max(0, si.nMax - ViewHeight()));
  si.nPos = m_scroll;
  SetScrollInfo(SB_VERT, &si, TRUE);
  m_bScrollStale = false;
}

void YLayoutControl::ScrollTo(int y) {
  int limit = std::max(0, Layout().Height() + 2 * kMargin - ViewHeight());
  y = std::clamp(y, 0, limit);
  if (y == m_scroll) return;
  m_scroll = y;
  UpdateScrollBar();
  Invalidate(FALSE);
}

void YLayoutControl::ShowPos(long pos) {
  int h = 0;
  POINT p = Layout().CaretPoint(pos, &h);
  int top = p.y + kMargin, bottom = top + h;
  // Scrolls only when the caret is outside the view, leaving kMargin of room. A caret from 500 to
  // 516 in a 400-pixel view at offset 0 scrolls to 516 - 400 + 12 = 128.
  if (top < m_scroll) ScrollTo(top - kMargin);
  else if (bottom > m_scroll + ViewHeight()) ScrollTo(bottom - ViewHeight() + kMargin);
}

void YLayoutControl::OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid) {
  COleControl::OnDraw(pDC, rcBounds, rcInvalid);
  HDC dc = pDC->GetSafeHdc();
  long s = 0, e = 0;
  m_doc.GetSelection(&s, &e);
  // This comes before Layout, as showing or hiding the bar can change the client width and send
  // WM_SIZE at once; OnSize then drops the painter, and a reference taken earlier would dangle.
  if (m_bScrollStale) UpdateScrollBar();
  layout::Painter& p = Layout();
  // The container's DC gets its clip region back at the end; the clip keeps scrolled lines from
  // being painted outside the control's bounds.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, rcBounds.left, rcBounds.top, rcBounds.right, rcBounds.bottom);
  p.Paint(dc, rcBounds.left + kMargin, rcBounds.top + kMargin - m_scroll, s, e, TRUE);
  // The caret is a one-pixel bar painted with the text and stands only where no range is selected,
  // so a caret move needs a repaint to show.
  if (s == e) {
    int h = 0;
    POINT c = p.CaretPoint(m_doc.CaretPos(), &h);
    RECT caret{rcBounds.left + kMargin + c.x, rcBounds.top + kMargin - m_scroll + c.y,
               rcBounds.left + kMargin + c.x + 1, rcBounds.top + kMargin - m_scroll + c.y + h};
    HBRUSH br = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &caret, br);
    DeleteObject(br);
  }
  RestoreDC(dc, saved);
}

// --- dispatch members

long YLayoutControl::GetLineCount() { return m_doc.LineCount(); }
long YLayoutControl::GetCaretPos() { return m_doc.CaretPos(); }

void YLayoutControl::MoveCaret(long column, long line) {
  m_doc.MoveCaret(column, line);
  Changed(FALSE);
}

void YLayoutControl::PosToColumnLine(long pos, long* column, long* line) { m_doc.PosToColumnLine(pos, column, line); }

void YLayoutControl::SetSelection(long start, long end) {
  m_doc.SetSelection(start, end);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void YLayoutControl::Repaint(BOOL) {
  if (GetSafeHwnd()) {
    UpdateScrollBar();
    Invalidate(FALSE);
  }
}

BOOL YLayoutControl::InsertText(LPCTSTR text, BOOL repaint) {
  m_doc.InsertText(text ? text : "");
  Changed(repaint);
  return TRUE;
}

BOOL YLayoutControl::InsertMark(LPCTSTR text, BOOL repaint) {
  m_doc.InsertMark(text ? text : "");
  Changed(repaint);
  return TRUE;
}

BOOL YLayoutControl::SetCharFont(LPCTSTR face, long points) {
  m_doc.SetCharFont(face ? face : "", points);
  Changed(FALSE);
  return TRUE;
}

BOOL YLayoutControl::GetParaFormat(LPUNKNOWN* out) {
  if (!out) return FALSE;
  // The argument goes both ways: on entry it must be null or hold a reference, which is given up
  // here before the pointer is overwritten.
  if (*out) (*out)->Release();
  *out = new YRtfParagraph(m_doc.GetParaFormat());
  return TRUE;
}

BOOL YLayoutControl::SetParaFormat(LPUNKNOWN format) {
  layout::ParaFormat f;
  if (!YRtfParagraph::Read(format, &f)) return FALSE;
  m_doc.SetParaFormat(f);
  Changed(FALSE);
  return TRUE;
}

// The unnamed arguments are ignored but must stay, since the dispatch map's type list passes all
// eleven. The result is the id the document gives back.
long YLayoutControl::InsertCell(BOOL newRow, long previous, long align, long width, short, long, long, long, long,
                                long, long attribute) {
  long id = m_doc.InsertCell(newRow != FALSE, previous, align, width, attribute);
  Changed(FALSE);
  return id;
}

BOOL YLayoutControl::MoveToCell(long table, long row, long column, long, BOOL repaint) {
  BOOL ok = m_doc.MoveToCell(table, row, column);
  Changed(repaint);
  return ok;
}

BOOL YLayoutControl::SetCellWidth(long width, BOOL repaint) {
  BOOL ok = m_doc.SetCellWidth(width);
  Changed(repaint);
  return ok;
}

BOOL YLayoutControl::SetCellText(LPCTSTR text, long cell, BOOL repaint) {
  BOOL ok = m_doc.SetCellText(text ? text : "", cell);
  Changed(repaint);
  return ok;
}

BOOL YLayoutControl::GetSelection(long* start, long* end) {
  m_doc.GetSelection(start, end);
  return TRUE;
}

void YLayoutControl::SetCharStyle(long style, BOOL on) {
  m_doc.SetCharStyle(style, on != FALSE);
  Changed(FALSE);
}

void YLayoutControl::ClearAll() {
  m_doc.ClearAll();
  m_scroll = 0;
  m_anchor = 0;
  Changed(TRUE);
}

void YLayoutControl::AutoRepaint(BOOL on) { m_bAutoRepaint = on; }

BOOL YLayoutControl::InsertPictureFile(LPCTSTR file) {
  BOOL ok = file && m_doc.InsertPictureFile(file);
  Changed(FALSE);
  return ok;
}

void YLayoutControl::SetCharColor(long color, BOOL repaint) {
  m_doc.SetCharColor(COLORREF(color));
  Changed(repaint);
}

void YLayoutControl::SetCharBackColor(long color, BOOL repaint) {
  m_doc.SetCharBackColor(COLORREF(color));
  Changed(repaint);
}

void YLayoutControl::ResetCharStyle(BOOL repaint) {
  m_doc.ResetCharStyle();
  Changed(repaint);
}

// Replaced all at once, so a failed save keeps the old file.
BOOL YLayoutControl::SaveRtf(LPCTSTR path) {
  return path && *path && kest::WriteFileAtomically(path, layout::WriteRtf(m_doc));
}

// A4 pages with 2 cm margins; the header and footer on every page.
BOOL YLayoutControl::PrintToFile(LPCTSTR path) {
  if (!path || !*path) return FALSE;
  HDC pdc = CreateDCA("WINSPOOL", "Kest PDF", nullptr, nullptr);
  if (!pdc) return FALSE;
  int dpi = GetDeviceCaps(pdc, LOGPIXELSY);
  // 2 cm in device pixels: at 600 dpi, 120000 / 254 = 472. The painter lays out in the area left
  // between the margins.
  int margin = dpi * 2 * 100 / 254;
  int width = GetDeviceCaps(pdc, HORZRES) - 2 * margin, height = GetDeviceCaps(pdc, VERTRES) - 2 * margin;
  // The path as output name sends the job to that file instead of the printer's port.
  DOCINFOA di{sizeof(DOCINFOA), "Report", path, nullptr, 0};
  BOOL ok = StartDocA(pdc, &di) > 0;
  if (ok) {
    // Laid out afresh with the printer's DC and resolution, so line breaks can differ from those
    // in the window. The braces end the painter before DeleteDC takes its DC away.
    layout::Painter painter(m_doc, pdc, dpi, width);
    int pages = painter.PageCount(height);
    for (int page = 0; page < pages && ok; ++page) {
      ok = StartPage(pdc) > 0;
      if (!ok) break;
      painter.PaintPage(pdc, page, height, margin, margin);
      ok = EndPage(pdc) > 0;
    }
    // Only a job whose pages all succeeded is finished; after a failed StartPage or EndPage it is
    // aborted.
    if (ok) ok = EndDoc(pdc) > 0;
    else AbortDoc(pdc);
  }
  DeleteDC(pdc);
  return ok;
}

// Paints one page, counted from 0, into the caller's DC and returns the number of pages for this
// size. A page out of range paints nothing but still gets the count, so a caller can pass -1 first
// to learn how many there are. An unusable DC or size gives 0.
long YLayoutControl::PaintPage(long dc, long page, long x, long y, long width, long height) {
  // Windows handles carry 32 significant bits, so a long can hold one; going through INT_PTR
  // widens it with its sign on 64-bit builds.
  HDC hdc = reinterpret_cast<HDC>(static_cast<INT_PTR>(dc));
  int dpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSY) : 0;
  if (dpi <= 0 || width <= 0 || height <= 0) return 0;
  layout::Painter painter(m_doc, hdc, dpi, int(width));
  int pages = painter.PageCount(int(height));
  if (page >= 0 && page < pages) painter.PaintPage(hdc, int(page), int(height), int(x), int(y));
  return pages;
}

BSTR YLayoutControl::GetPlainText() { return CString(m_doc.PlainText().c_str()).AllocSysString(); }

// --- the user's mouse, keys and scrolling

long YLayoutControl::PosAt(CPoint pt) { return Layout().HitTest(pt.x - kMargin, pt.y - kMargin + m_scroll); }

// Starts a selection at the point pressed. The anchor stays there while the other end follows the
// mouse, and the capture keeps the moves coming when the pointer leaves the window.
void YLayoutControl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  m_anchor = PosAt(point);
  m_doc.SetSelection(m_anchor, m_anchor);
  m_selecting = true;
  SetCapture();
  Invalidate(FALSE);
}

void YLayoutControl::OnMouseMove(UINT, CPoint point) {
  if (!m_selecting) return;
  long pos = PosAt(point);
  m_doc.SetSelection(m_anchor, pos);
  Invalidate(FALSE);
}

// The end of a mouse selection is told to the container.
void YLayoutControl::OnLButtonUp(UINT, CPoint point) {
  if (!m_selecting) return;
  m_selecting = false;
  ReleaseCapture();
  // The last point goes into the document before the event, so a container that calls GetSelection
  // in its handler gets the final range.
  m_doc.SetSelection(m_anchor, PosAt(point));
  Invalidate(FALSE);
  FireEvent(kLayoutEventSelectionEnd, VTS_NONE);
}

void YLayoutControl::OnKeyDown(UINT nChar, UINT, UINT) {
  long s = 0, e = 0;
  m_doc.GetSelection(&s, &e);
  long caret = m_doc.CaretPos();
  long n = m_doc.Length();
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  long to = caret;
  switch (nChar) {
    case VK_LEFT: to = caret - 1; break;
    case VK_RIGHT: to = caret + 1; break;
    case VK_UP: to = Layout().PosAbove(caret, false); break;
    case VK_DOWN: to = Layout().PosAbove(caret, true); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n; break;
    case VK_PRIOR: ScrollTo(m_scroll - ViewHeight()); return;
    case VK_NEXT: ScrollTo(m_scroll + ViewHeight()); return;
    default: return;
  }
  // Left at 0 asks for -1 and Right at the end for n + 1; both stay put.
  to = std::clamp(to, 0L, n);
  // Without Shift the selection collapses onto the new place. With it, the anchor is set only when
  // a range begins: from 5, Shift+Right twice leaves the anchor at 5 and selects 5 to 6, then 5 to
  // 7.
  if (!shift) m_anchor = to;
  else if (s == e) m_anchor = caret;
  m_doc.SetSelection(m_anchor, to);  // the caret goes where the key sent it
  ShowPos(to);
  Invalidate(FALSE);
}

void YLayoutControl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  switch (nSBCode) {
    case SB_LINEUP: ScrollTo(m_scroll - kLine); break;
    case SB_LINEDOWN: ScrollTo(m_scroll + kLine); break;
    case SB_PAGEUP: ScrollTo(m_scroll - ViewHeight()); break;
    case SB_PAGEDOWN: ScrollTo(m_scroll + ViewHeight()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(int(nPos)); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(INT_MAX / 2); break;
    default: break;
  }
}

BOOL YLayoutControl::OnMouseWheel(UINT, short zDelta, CPoint) {
  // One notch of 120 upwards takes 3 * 16 = 48 pixels off the offset.
  ScrollTo(m_scroll - zDelta / WHEEL_DELTA * 3 * kLine);
  return TRUE;
}

// Lines wrap to the client width, so a new size needs a new layout.
void YLayoutControl::OnSize(UINT, int, int) { Changed(TRUE); }

// Without this a dialog would take the arrow keys to move the focus and OnKeyDown would not see
// them.
UINT YLayoutControl::OnGetDlgCode() { return DLGC_WANTARROWS; }

CServerModuleApp theLayoutApp("layoutctl");
IMPLEMENT_SERVER_ENTRY_POINTS()
