// The layout control as the report view and its output objects drive it: the
// control is created by its class id and each member is called by its
// dispatch id.
#pragma once

#include <afxwin.h>
#include <report/LayoutIds.h>

class ZNCRtf : public CWnd {
  DECLARE_DYNCREATE(ZNCRtf)

 public:
  ZNCRtf() = default;
  ~ZNCRtf() override = default;

  // The class name and the create context are not used.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr) override;

  void SetProperty2(BOOL on);
  void AutoRepaint(BOOL on);
  long GetLineCount();
  long GetCaretPos();
  void MoveCaret(long column, long line);
  void PosToColumnLine(long position, long* column, long* line);
  void SetSelection(long start, long end);
  void Repaint(BOOL on);
  BOOL InsertText(LPCTSTR text, BOOL repaint);
  BOOL InsertMark(LPCTSTR text, BOOL repaint);
  BOOL SetCharFont(LPCTSTR face, long points);
  BOOL GetParaFormat(IUnknown** out);
  BOOL SetParaFormat(IUnknown* format);
  long InsertCell(BOOL newRow, long previous, long alignment, long width, short s, long a, long b, long c, long d,
                  long e, long attribute);
  BOOL MoveToCell(long table, long row, long column, long reserved, BOOL repaint);
  BOOL SetCellWidth(long width, BOOL repaint);
  BOOL SetCellText(LPCTSTR text, long cell, BOOL repaint);
  BOOL GetSelection(long* start, long* end);
  void SetCharStyle(long style, BOOL on);
  void ClearAll();
  BOOL InsertPictureFile(LPCTSTR file);
  void SetCharColor(COLORREF color, BOOL repaint);
  void SetCharBackColor(COLORREF color, BOOL repaint);
  void ResetCharStyle(BOOL repaint);
  // The characters without cells' frames and marks (tests and printing).
  CString GetPlainText();
  // The document on printed pages of width x height pixels of dc: page (from
  // 0) painted at (x, y) when in range; the number of pages.
  long PaintPage(HDC dc, long page, long x, long y, long width, long height);
};
