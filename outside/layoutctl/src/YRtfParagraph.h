// The paragraph format the layout control hands out and takes back.
#pragma once

#include <report/IRtfParagraph.h>

#include "LayoutDoc.h"

class YRtfParagraph final : public IRtfParagraph {
 public:
  explicit YRtfParagraph(const layout::ParaFormat& fmt);
  // The format of any IRtfParagraph; false for an object that is none.
  static bool Read(IUnknown* from, layout::ParaFormat* out);

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD_(void, SetAlignment)(long alignment) override;
  STDMETHOD_(long, GetAlignment)() override;
  STDMETHOD_(void, GetIndents)(double* first, double* second) override;
  STDMETHOD_(void, Reserved6)() override;
  STDMETHOD_(void, SetIndents)(double first, long reserved1, long reserved2, double second, BOOL useSecond) override;

 private:
  ~YRtfParagraph();
  layout::ParaFormat m_fmt;
  ULONG m_refs = 1;
};
