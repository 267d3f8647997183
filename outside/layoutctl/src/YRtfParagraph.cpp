/*
 * Wraps a copy of a paragraph format in a reference-counted COM object whose alignment and indents
 * callers read and change through IRtfParagraph. Changes stay in that copy until the object is
 * handed back and Read copies the values out. Read goes through the interface alone, so it takes
 * objects of other classes too.
 */
#include "YRtfParagraph.h"

#include <afxdisp.h>

#include <algorithm>
#include <cmath>

// The module stays loaded while a format lives.
YRtfParagraph::YRtfParagraph(const layout::ParaFormat& fmt) : m_fmt(fmt) { AfxOleLockApp(); }
YRtfParagraph::~YRtfParagraph() { AfxOleUnlockApp(); }

bool YRtfParagraph::Read(IUnknown* from, layout::ParaFormat* out) {
  IRtfParagraph* p = nullptr;
  if (!from || FAILED(from->QueryInterface(IID_IRtfParagraph, reinterpret_cast<void**>(&p)))) return false;
  out->align = int(std::clamp(p->GetAlignment(), 0L, 3L));
  p->GetIndents(&out->first, &out->second);
  p->Release();
  return true;
}

STDMETHODIMP YRtfParagraph::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IRtfParagraph)) {
    *ppv = static_cast<IRtfParagraph*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) YRtfParagraph::AddRef() { return ++m_refs; }

STDMETHODIMP_(ULONG) YRtfParagraph::Release() {
  ULONG n = --m_refs;
  // The count starts at 1 for the creator, whose own Release is needed to reach 0.
  if (n == 0) delete this;
  return n;
}

STDMETHODIMP_(void) YRtfParagraph::SetAlignment(long alignment) { m_fmt.align = int(std::clamp(alignment, 0L, 3L)); }
STDMETHODIMP_(long) YRtfParagraph::GetAlignment() { return m_fmt.align; }

STDMETHODIMP_(void) YRtfParagraph::GetIndents(double* first, double* second) {
  if (first) *first = m_fmt.first;
  if (second) *second = m_fmt.second;
}

STDMETHODIMP_(void) YRtfParagraph::Reserved6() {}

// Indents past a page's width or not numbers are kept out.
STDMETHODIMP_(void) YRtfParagraph::SetIndents(double first, long, long, double second, BOOL useSecond) {
  // NaN needs the isfinite test, since clamp would let it through: -2 and infinity give 0, 35
  // gives 20.
  auto sane = [](double cm) { return std::isfinite(cm) ? std::clamp(cm, 0.0, 20.0) : 0.0; };
  m_fmt.first = sane(first);
  m_fmt.second = useSecond ? sane(second) : m_fmt.first;
}
