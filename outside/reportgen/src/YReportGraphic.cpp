/*
 * Hands out and saves the metafile picture that the object owns. The constructor stores the handle
 * and the destructor deletes it, so GetMetafile and SaveMetafile both work from copies and leave
 * the stored handle untouched. Without a picture they return null and FALSE, while GetSize still
 * gives the stored size.
 */
#include "YReportGraphic.h"

#include <afxserver.h>

BEGIN_INTERFACE_MAP(YReportGraphic, YReportItem)
  INTERFACE_PART(YReportGraphic, IID_IReportGraphic, ReportGraphic)
END_INTERFACE_MAP()

YReportGraphic::YReportGraphic(HMETAFILE picture, long width, long height)
    : m_hPicture(picture), m_lWidth(width), m_lHeight(height) {}

YReportGraphic::~YReportGraphic() {
  if (m_hPicture) DeleteMetaFile(m_hPicture);
}

IMPLEMENT_SERVER_IUNKNOWN(YReportGraphic, ReportGraphic)

STDMETHODIMP_(void) YReportGraphic::XReportGraphic::Reserved3() {}
// The numbers in the Reserved names are vtable slots, counted from 0 with IUnknown in 0 to 2, so
// GetMetafile sits in slot 5.
STDMETHODIMP_(void) YReportGraphic::XReportGraphic::Reserved4() {}
STDMETHODIMP_(void) YReportGraphic::XReportGraphic::Reserved6() {}
STDMETHODIMP_(void) YReportGraphic::XReportGraphic::Reserved8() {}
STDMETHODIMP_(void) YReportGraphic::XReportGraphic::Reserved9() {}

// A copy in memory, so the caller's DeleteMetaFile leaves ours alone.
STDMETHODIMP_(HMETAFILE) YReportGraphic::XReportGraphic::GetMetafile(long* a, long* b, long* c) {
  METHOD_PROLOGUE(YReportGraphic, ReportGraphic)
  for (long* p : {a, b, c})
    if (p) *p = 0;
  return pThis->m_hPicture ? CopyMetaFileA(pThis->m_hPicture, nullptr) : nullptr;
}

STDMETHODIMP_(void) YReportGraphic::XReportGraphic::GetSize(long* width, long* height) {
  METHOD_PROLOGUE(YReportGraphic, ReportGraphic)
  if (width) *width = pThis->m_lWidth;
  if (height) *height = pThis->m_lHeight;
}

STDMETHODIMP_(BOOL) YReportGraphic::XReportGraphic::SaveMetafile(CString base, CString extension) {
  METHOD_PROLOGUE(YReportGraphic, ReportGraphic)
  return AfxServerBoundary(AfxServerResults<BOOL>{FALSE, FALSE}, [&]() -> BOOL {
    if (!pThis->m_hPicture) return FALSE;
    CString path = base + extension;
    HMETAFILE written = CopyMetaFileA(pThis->m_hPicture, path);
    if (!written) return FALSE;
    // Closes only the handle of the disk metafile; the file itself stays.
    DeleteMetaFile(written);
    return TRUE;
  });
}
