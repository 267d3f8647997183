// The standard enumerator of format descriptions.
#include <oleidl.h>

#include <atomic>
#include <vector>

namespace {

// Keeps its own vector of formats and a cursor that never passes the vector's end, which the
// subtraction in Skip relies on. A clone copies both and then moves independently.
class FormatEnum final : public IEnumFORMATETC {
 public:
  FormatEnum(std::vector<FORMATETC> formats, size_t pos) : m_formats(std::move(formats)), m_pos(pos) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumFORMATETC) {
      *ppv = static_cast<IEnumFORMATETC*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_ref; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --m_ref;
    if (n == 0) delete this;
    return n;
  }

  STDMETHODIMP Next(ULONG celt, FORMATETC* out, ULONG* fetched) override {
    // A null fetched is accepted for at most one item, where S_OK or S_FALSE alone tells whether
    // out was filled.
    if (!out || (celt > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < celt && m_pos < m_formats.size()) out[n++] = m_formats[m_pos++];
    if (fetched) *fetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG celt) override {
    size_t left = m_formats.size() - m_pos;
    // With 5 formats and the cursor at 3, Skip(4) finds 2 left, parks at 5 and returns S_FALSE.
    if (celt > left) {
      m_pos = m_formats.size();
      return S_FALSE;
    }
    m_pos += celt;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    m_pos = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumFORMATETC** ppenum) override {
    if (!ppenum) return E_POINTER;
    *ppenum = new FormatEnum(m_formats, m_pos);
    return S_OK;
  }

 private:
  // Starts at one, the creator's reference, so the new object is handed out without an AddRef.
  std::atomic<ULONG> m_ref{1};
  std::vector<FORMATETC> m_formats;
  size_t m_pos;
};

}  // namespace

namespace kest {

HRESULT CreateFormatEnumerator(ULONG count, const FORMATETC* formats, IEnumFORMATETC** ppenum) {
  if (!ppenum || (count && !formats)) return E_INVALIDARG;
  std::vector<FORMATETC> v(formats, formats + count);
  // Next copies entries member by member, so a ptd kept here would hand consumers a pointer into
  // memory this object does not own.
  for (auto& f : v) f.ptd = nullptr;
  *ppenum = new FormatEnum(std::move(v), 0);
  return S_OK;
}

}  // namespace kest
