// Printer DCs: a print job is a PDF file, one A4 page per StartPage/EndPage. The
// document is kept in memory and replaces the output file at EndDoc, so an aborted
// or failed job leaves the file as it was.
#include "gdiprivate.h"

#include <cairo-pdf.h>


using namespace kest::gdi;

// A null di or missing output name falls back to the port's output, and an empty result is refused
// before any surface exists. The return value is a job number counted from 1 over all DCs.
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
  // Cairo measures PDF pages in points, 72 to the inch: 4960 pixels at 600 per inch give 595.2.
  double w = dc->caps.physW * 72.0 / dc->caps.logPixX, hh = dc->caps.physH * 72.0 / dc->caps.logPixY;
  // Emptied before the surface is created, because cairo streams the new PDF into this buffer.
  dc->docBytes.clear();
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(AppendToBuffer, &dc->docBytes, w, hh);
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
  // Dropping the context makes Cairo() build a new one for the next page, with scale, origin and
  // clip set afresh.
  if (dc->cr) cairo_destroy(dc->cr), dc->cr = nullptr;
  cairo_surface_show_page(dc->target);
  dc->inPage = false;
  ++dc->pages;
  return 1;
}

// Finishing writes the rest of the PDF, so the status is read after it and before the surface is
// released. The buffer is left to the caller.
static bool CloseJob(DC& dc) {
  if (dc.cr) cairo_destroy(dc.cr), dc.cr = nullptr;
  bool ok = true;
  if (dc.target) {
    cairo_surface_finish(dc.target);
    ok = cairo_surface_status(dc.target) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(dc.target);
  }
  dc.target = nullptr;
  dc.ownsTarget = false;
  dc.inDoc = dc.inPage = false;
  return ok;
}

int WINAPI EndDoc(HDC h) {
  auto dc = GetDc(h);
  if (!dc || !dc->inDoc) return SP_ERROR;
  if (dc->inPage) EndPage(h);
  // The file is replaced only if the PDF was completed without an error.
  bool ok = CloseJob(*dc) && ReplaceWholeFile(dc->docOutput, dc->docBytes.data(), dc->docBytes.size());
  dc->docBytes = {};
  return ok ? 1 : SP_ERROR;
}

int WINAPI AbortDoc(HDC h) {
  auto dc = GetDc(h);
  if (!dc || !dc->inDoc) return SP_ERROR;
  CloseJob(*dc);
  dc->docBytes = {};
  return 1;
}

int WINAPI Escape(HDC, int, int, LPCSTR, LPVOID) { return 0; }
