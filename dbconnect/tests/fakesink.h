// A change sink for tests: counts its references, deletes itself at zero,
// records its calls in a log that outlives it, and can run an action inside
// its callback.
#pragma once

#include <dbconnect/IDatabaseWatch.h>

#include <functional>
#include <string>
#include <vector>

struct SinkLog {
  struct Call {
    std::string sink, keyA, keyB;
    std::vector<uint32_t> objects;  // Object.Oid of each record, in order
  };
  std::vector<Call> calls;
  std::vector<std::string> destroyed;
  std::vector<std::string> wrongTable;  // slot 3 of a table that is not the sink's

  std::string Calls() const {
    std::string s;
    for (auto& c : calls) {
      s += c.sink + ":";
      for (uint32_t o : c.objects) s += std::to_string(o) + ",";
      s += " ";
    }
    return s;
  }
};

// The primary base is an unrelated interface, so the object's canonical
// IUnknown is not its sink interface.
interface IUnrelated : public IUnknown {
  STDMETHOD(Unrelated)() PURE;  // 3
};

class FakeSink : public IUnrelated, public IDatabaseWatchSink {
 public:
  FakeSink(std::string name, SinkLog& log, bool hasSinkInterface = true)
      : m_name(std::move(name)), m_log(log), m_hasSink(hasSinkInterface) {}
  virtual ~FakeSink() { m_log.destroyed.push_back(m_name); }

  IUnknown* Unknown() { return static_cast<IUnrelated*>(this); }
  IDatabaseWatchSink* Sink() { return this; }
  ULONG Refs() const { return m_refs; }

  std::function<void()> onChange;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown) {
      *out = Unknown();
    } else if (iid == IID_IDatabaseWatchSink && m_hasSink) {
      *out = Sink();
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP Unrelated() override {
    m_log.wrongTable.push_back(m_name);
    return S_OK;
  }
  STDMETHODIMP OnDatabaseChange(CString* keyB, CString* keyA, ostk::list<DbChangeRecord>* changes) override {
    SinkLog::Call c{m_name, keyA ? (const char*)*keyA : "", keyB ? (const char*)*keyB : "", {}};
    for (auto& r : *changes) c.objects.push_back(r.Object.Oid.Value());
    m_log.calls.push_back(c);
    if (onChange) onChange();
    return S_OK;
  }

 private:
  std::string m_name;
  SinkLog& m_log;
  bool m_hasSink;
  ULONG m_refs = 1;
};

inline DbChangeRecord Change(uint32_t object, uint32_t owner, DWORD bits) {
  return DbChangeRecord{bits, DbObjectRef{B_OID(object), 0}, DbObjectRef{B_OID(owner), 0}};
}
