// A picture of a report, kept as a Windows metafile, with its size.
#pragma once

#include "YReportItem.h"

class YReportGraphic : public YReportItem {
 public:
  // Takes the metafile.
  YReportGraphic(HMETAFILE picture, long width, long height);
  ~YReportGraphic() override;
  const char* ClassName() const override { return KEST_REPORT_GRAPHIC_CLASS; }

  HMETAFILE m_hPicture;
  long m_lWidth;   // 0.1 mm
  long m_lHeight;  // 0.1 mm

  BEGIN_INTERFACE_PART(ReportGraphic, IReportGraphic)
    STDMETHOD_(void, Reserved3)();
    STDMETHOD_(void, Reserved4)();
    STDMETHOD_(HMETAFILE, GetMetafile)(long* a, long* b, long* c);
    STDMETHOD_(void, Reserved6)();
    STDMETHOD_(void, GetSize)(long* width, long* height);
    STDMETHOD_(void, Reserved8)();
    STDMETHOD_(void, Reserved9)();
    STDMETHOD_(BOOL, SaveMetafile)(CString base, CString extension);
  END_INTERFACE_PART(ReportGraphic)

 protected:
  DECLARE_INTERFACE_MAP()
};
