// The layout control: shows a report's document (header, body and footer
// bands, paragraphs, tables and pictures), lets the user move the caret,
// select with mouse and keys and scroll, and prints and saves it. Callers
// drive it through its dispatch members; positions out of range are clamped,
// so no call with sound arguments is refused.
#pragma once

#include <afxctl.h>
#include <report/LayoutIds.h>

#include <memory>

#include "LayoutDoc.h"

namespace layout {
class Painter;
}

class YLayoutControl : public COleControl {
  DECLARE_DYNCREATE(YLayoutControl)
  DECLARE_OLECREATE(YLayoutControl)
 public:
  YLayoutControl();
  ~YLayoutControl() override;

  void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid) override;

  layout::Doc m_doc;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bProperty2 = FALSE;
  BOOL m_bAutoRepaint = TRUE;

 protected:
  // Dispatch members, by the ids of LayoutIds.h.
  long GetLineCount();
  long GetCaretPos();
  void MoveCaret(long column, long line);
  void PosToColumnLine(long pos, long* column, long* line);
  void SetSelection(long start, long end);
  void Repaint(BOOL now);
  BOOL InsertText(LPCTSTR text, BOOL repaint);
  BOOL InsertMark(LPCTSTR text, BOOL repaint);
  BOOL SetCharFont(LPCTSTR face, long points);
  BOOL GetParaFormat(LPUNKNOWN* out);
  BOOL SetParaFormat(LPUNKNOWN format);
  long InsertCell(BOOL newRow, long previous, long align, long width, short s5, long l6, long l7, long l8, long l9,
                  long l10, long attribute);
  BOOL MoveToCell(long table, long row, long column, long reserved, BOOL repaint);
  BOOL SetCellWidth(long width, BOOL repaint);
  BOOL SetCellText(LPCTSTR text, long cell, BOOL repaint);
  BOOL GetSelection(long* start, long* end);
  void SetCharStyle(long style, BOOL on);
  void ClearAll();
  void AutoRepaint(BOOL on);
  BOOL InsertPictureFile(LPCTSTR file);
  void SetCharColor(long color, BOOL repaint);
  void SetCharBackColor(long color, BOOL repaint);
  void ResetCharStyle(BOOL repaint);
  BOOL SaveRtf(LPCTSTR path);
  BOOL PrintToFile(LPCTSTR path);
  // The document laid out on printed pages of width x height pixels of the
  // device context: page `page` (from 0) painted with its top-left at (x, y),
  // none for a page out of range; answers the number of pages, 0 without a DC.
  long PaintPage(long dc, long page, long x, long y, long width, long height);
  BSTR GetPlainText();

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg UINT OnGetDlgCode();

 private:
  // The layout of the current document at the window's width, made again
  // after every change.
  layout::Painter& Layout();
  void Changed(BOOL repaint);
  void ScrollTo(int y);
  void UpdateScrollBar();
  void ShowPos(long pos);
  int ViewHeight();
  long PosAt(CPoint pt);

  std::unique_ptr<layout::Painter> m_painter;
  HDC m_measure = nullptr;
  int m_scroll = 0;
  long m_anchor = 0;  // where a mouse or shift selection started
  bool m_selecting = false;
  bool m_bScrollStale = true;

  DECLARE_DISPATCH_MAP()
  DECLARE_MESSAGE_MAP()
};
