// The method manager "Kest.MethodManager.4": hands out the full method,
// methods narrowed by a caller's record, and methods narrowed by the filter a
// login names, read through the configuration service once per server and
// filter key and cached for the manager's life. One recursive lock serialises
// the operations: a message box of the configuration service may run a
// message loop that asks the same manager for a method again.
#pragma once

#include <afxdisp.h>
#include <methodmgr/IMethodManager.h>
#include <ostk/os_mutex.h>

#include <cstring>
#include <utility>

class YMethodManager : public CCmdTarget {
  DECLARE_DYNCREATE(YMethodManager)
  DECLARE_OLECREATE(YMethodManager)
 public:
  // Makes a method object over the record (null: the full method), which it
  // takes over in every case; *out receives its only reference.
  using MethodMaker = HRESULT (*)(FilterRecord* record, IAttr** out);
  // The maker of the filtered method class; set by that class's module.
  static MethodMaker& DefaultMaker();

  // Creates the configuration service by its ProgID; without it the manager
  // still hands out full and caller-filtered methods.
  YMethodManager();
  // Works with the given service (a reference of its own is taken; null: none).
  explicit YMethodManager(IConfAPI* confApi);
  ~YMethodManager() override;

  HRESULT CreateFilteredMethod(IAttr** out, FilterRecord* record);
  HRESULT GetFilteredMethod(IAttr** out, const CString& server, const CString& filterKey);
  HRESULT CreateFullMethod(IAttr** out);
  HRESULT GetConfAPI(IConfAPI** out);

  size_t CachedMethodCount() const { return m_cache.size(); }

  BEGIN_INTERFACE_PART(MethodManager, IMethodManager)
    STDMETHOD(CreateFilteredMethod)(IAttr** out, FilterRecord* record);
    STDMETHOD(GetFilteredMethod)(IAttr** out, const CString& server, const CString& filterKey);
    STDMETHOD(CreateFullMethod)(IAttr** out);
    STDMETHOD(GetConfAPI)(IConfAPI** out);
  END_INTERFACE_PART(MethodManager)
  DECLARE_INTERFACE_MAP()

 private:
  // Server, then filter key, each byte-wise and case-sensitive.
  struct KeyLess {
    bool operator()(const std::pair<CString, CString>& a, const std::pair<CString, CString>& b) const {
      int c = std::strcmp(a.first, b.first);
      return c != 0 ? c < 0 : std::strcmp(a.second, b.second) < 0;
    }
  };
  static HRESULT Make(FilterRecord* record, IAttr** out);

  os_mutex m_mutex;
  IConfAPI* m_pConfAPI = nullptr;
  ostk::map<std::pair<CString, CString>, IAttr*, KeyLess> m_cache;
};
