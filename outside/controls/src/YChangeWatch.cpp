/*
 * Forwards change notifications from a database hub to one callback. Start takes the hub from the
 * first source that answers, wraps the callback in a reference-counted sink and registers that
 * sink for one database. The sink ignores the details of a notification and just runs the
 * callback. Stop undoes all of this, and Start relies on it both to drop an earlier watch and to
 * clean up after a refused registration.
 */
#include "YChangeWatch.h"

#include <atomic>

class YChangeWatch::Sink final : public IDatabaseWatchSink {
 public:
  explicit Sink(std::function<void()> changed) : m_changed(std::move(changed)) {}
  void Detach() { m_changed = nullptr; }
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IDatabaseWatchSink)) return E_NOINTERFACE;
    *out = static_cast<IDatabaseWatchSink*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  STDMETHOD(OnDatabaseChange)(CString*, CString*, ostk::list<DbChangeRecord>*) override {
    // Held for the call: the callback may stop the watch.
    auto changed = m_changed;
    if (changed) changed();
    return S_OK;
  }

 private:
  // Starts at one for the watch's own reference, which Stop gives back.
  std::atomic<ULONG> m_refs{1};
  std::function<void()> m_changed;
};

bool YChangeWatch::Start(IUnknown* document, IUnknown* controller, const std::string& server,
                         const std::string& database, std::function<void()> changed) {
  Stop();
  for (IUnknown* from : {document, controller}) {
    if (from && SUCCEEDED(from->QueryInterface(IID_IDatabaseWatch, reinterpret_cast<void**>(&m_pWatch)))) break;
    m_pWatch = nullptr;
  }
  if (!m_pWatch) return false;
  m_pSink = new Sink(std::move(changed));
  // The document core names a database by its name, then its server.
  CString keyB = database.c_str(), keyA = server.c_str();
  if (FAILED(m_pWatch->AdviseDatabase(static_cast<IDatabaseWatchSink*>(m_pSink), &keyB, &keyA, 0xFFFFFFFFu))) {
    Stop();
    return false;
  }
  return true;
}

void YChangeWatch::Stop() {
  // Detaching comes first: if the hub still holds a reference after the release below, a late
  // notification finds no callback and does nothing.
  if (m_pSink) m_pSink->Detach();
  if (m_pWatch && m_pSink) m_pWatch->UnadviseAll(static_cast<IDatabaseWatchSink*>(m_pSink));
  if (m_pSink) m_pSink->Release();
  if (m_pWatch) m_pWatch->Release();
  m_pSink = nullptr;
  m_pWatch = nullptr;
}
