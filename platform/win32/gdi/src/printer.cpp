// Printer DCs: a print job is a PDF file, one A4 page per StartPage/EndPage.
#include "gdiprivate.h"

#include <cairo-pdf.h>

#include <algorithm>

using namespace kest::gdi;

int WINAPI StartDocA(HDC h, const DOCINFOA* di) {
  auto dc = GetDc(h);
  if (!dc || dc->kind != DcKind::Printer || dc->inDoc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
  }
  std::string out = di && di->lpszOutput ? di->lpszOutput : dc->portOutput;
  if (out.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  std::replace(out.begin(), out.end(), '\\', '/');
  double w = dc->caps.physW * 72.0 / dc->caps.logPixX, hh = dc->caps.physH * 72.0 / dc->caps.logPixY;
  cairo_surface_t* s = cairo_pdf_surface_create(out.c_str(), w, hh);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    SetLastError(ERROR_CANTOPEN);
    return SP_ERROR;
  }
  if (di && di->lpszDocName) cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, di->lpszDocName);
  dc->target = s;
  dc->ownsTarget = true;
  // Device (0,0) is the printable area's corner.
  dc->surfOrg = POINT{dc->caps.physOffX, dc->caps.physOffY};
  dc->docOutput = out;
  dc->inDoc = true;
  dc->pages = 0;
  static int jobs = 0;
  return ++jobs;
}

int WINAPI StartPage(HDC h) {
  auto dc = GetDc(h);
  if (!dc || !dc->inDoc || dc->inPage) return SP_ERROR;
  dc->inPage = true;
  return 1;
}

int WINAPI EndPage(HDC h) {
  auto dc = GetDc(h);
  if (!dc || !dc->inPage) return SP_ERROR;
  if (dc->cr) cairo_destroy(dc->cr), dc->cr = nullptr;
  cairo_surface_show_page(dc->target);
  dc->inPage = false;
  ++dc->pages;
  return 1;
}

static void CloseJob(DC& dc) {
  if (dc.cr) cairo_destroy(dc.cr), dc.cr = nullptr;
  if (dc.target) {
    cairo_surface_finish(dc.target);
    cairo_surface_destroy(dc.target);
  }
  dc.target = nullptr;
  dc.ownsTarget = false;
  dc.inDoc = dc.inPage = false;
}

int WINAPI EndDoc(HDC h) {
  auto dc = GetDc(h);
  if (!dc || !dc->inDoc) return SP_ERROR;
  if (dc->inPage) EndPage(h);
  CloseJob(*dc);
  return 1;
}

int WINAPI AbortDoc(HDC h) {
  auto dc = GetDc(h);
  if (!dc || !dc->inDoc) return SP_ERROR;
  CloseJob(*dc);
  std::remove(dc->docOutput.c_str());
  return 1;
}

int WINAPI Escape(HDC, int, int, LPCSTR, LPVOID) { return 0; }
