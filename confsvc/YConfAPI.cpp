/*
 * Serves two COM interfaces from one MFC object and passes their calls, Reserved excepted, on to
 * the store that object holds. A call enters through a nested interface part, finds its outer
 * object and runs its work as a lambda inside Call, which turns exceptions into int results. Both
 * parts share the one store, so the error interface reports on work done through the other. A
 * client must therefore ask for the error text on the same object that gave the failure.
 */
#include "YConfAPI.h"

#include <afxserver.h>

#include <YRegistry.h>

// The class factory creates the object through its runtime class, so the dynamic creation macros
// and a constructor without arguments have to stay.
IMPLEMENT_DYNCREATE(YConfAPI, CCmdTarget)
// {7C2E4A32-1D58-4B6F-A307-5E91C42B6001}, as CLSID_YConfAPI.
IMPLEMENT_OLECREATE(YConfAPI, KEST_CONFAPI_PROGID, 0x7C2E4A32, 0x1D58, 0x4B6F, 0xA3, 0x07, 0x5E, 0x91, 0xC4,
                    0x2B, 0x60, 0x01)

BEGIN_INTERFACE_MAP(YConfAPI, CCmdTarget)
  INTERFACE_PART(YConfAPI, IID_IConfAPI, ConfAPI)
  INTERFACE_PART(YConfAPI, IID_IConfAPIError, ConfAPIError)
END_INTERFACE_MAP()

CString YConfAPI::InterfaceLanguage() {
  // Runs in the constructor's initializer list, before m_store exists; it is static so that it
  // cannot touch the unfinished object.
  CString app;
  YRegistry::GetAppName(app);
  return YRegistry::GetProfileString(app, "International", "InitialLanguage", "xx");
}

// The lock count keeps the server from shutting down while the object lives; the destructor takes
// back exactly this one count.
YConfAPI::YConfAPI() : m_store(InterfaceLanguage()) { AfxOleLockApp(); }

YConfAPI::~YConfAPI() { AfxOleUnlockApp(); }

IMPLEMENT_SERVER_IUNKNOWN(YConfAPI, ConfAPI)
IMPLEMENT_SERVER_IUNKNOWN(YConfAPI, ConfAPIError)

// Every operation answers 1 for a failure and E_OUTOFMEMORY when memory ran
// out; a standard exception's text becomes the last error.
template <class Body>
int YConfAPI::Call(Body&& body) {
  // Database errors of the operations end in YConfStore::Guarded, so other exceptions are what
  // arrives here. Unwinding has released the store's critical section by then, and
  // SetLastErrorText takes it afresh.
  return AfxServerBoundary(AfxServerResults<int>{E_OUTOFMEMORY, kConfFailed}, body,
                           [&](const std::exception& e) { m_store.SetLastErrorText(e.what()); });
}

STDMETHODIMP_(int) YConfAPI::XConfAPI::GetFilterList(const CString& server, long localeId,
                                                     ostk::list<FilterListEntry>& entries) {
  // Works out pThis from the address of the nested part and switches to this module's MFC state,
  // so it must come before Call.
  METHOD_PROLOGUE(YConfAPI, ConfAPI)
  return pThis->Call([&] { return pThis->m_store.GetFilterList(server, localeId, entries); });
}
STDMETHODIMP_(int) YConfAPI::XConfAPI::GetLanguages(const CString& server, ostk::set<CString>& filterKeys,
                                                    ostk::map<long, CString>& languages,
                                                    ostk::set<FilterKeyAttr>& texts) {
  METHOD_PROLOGUE(YConfAPI, ConfAPI)
  return pThis->Call([&] { return pThis->m_store.GetLanguages(server, filterKeys, languages, texts); });
}
// Answers success without entering the store, so the last error stays as it was.
STDMETHODIMP_(int) YConfAPI::XConfAPI::Reserved(void*, void*) { return kConfDone; }
STDMETHODIMP_(int) YConfAPI::XConfAPI::ReadFilter(const CString& server, const CString& key, FilterRecord& record) {
  METHOD_PROLOGUE(YConfAPI, ConfAPI)
  return pThis->Call([&] { return pThis->m_store.ReadFilter(server, key, record); });
}
STDMETHODIMP_(int) YConfAPI::XConfAPI::StoreFilter(const CString& server, const CString& key, FilterRecord& record) {
  METHOD_PROLOGUE(YConfAPI, ConfAPI)
  return pThis->Call([&] { return pThis->m_store.StoreFilter(server, key, record); });
}
STDMETHODIMP_(int) YConfAPI::XConfAPI::DeleteFilter(const CString& server, const CString& key) {
  METHOD_PROLOGUE(YConfAPI, ConfAPI)
  return pThis->Call([&] { return pThis->m_store.DeleteFilter(server, key); });
}
STDMETHODIMP_(int) YConfAPI::XConfAPI::ExportFilter(const CString& server, const CString& key, const CString& path) {
  METHOD_PROLOGUE(YConfAPI, ConfAPI)
  return pThis->Call([&] { return pThis->m_store.ExportFilter(server, key, path); });
}
STDMETHODIMP_(int) YConfAPI::XConfAPI::ImportFilter(const CString& server, const CString& path) {
  METHOD_PROLOGUE(YConfAPI, ConfAPI)
  return pThis->Call([&] { return pThis->m_store.ImportFilter(server, path); });
}
STDMETHODIMP_(int) YConfAPI::XConfAPI::IsAdminUserOk(const CString& server, const CString& password) {
  METHOD_PROLOGUE(YConfAPI, ConfAPI)
  return pThis->Call([&] { return pThis->m_store.IsAdminUserOk(server, password); });
}

STDMETHODIMP_(int) YConfAPI::XConfAPIError::GetLastErrorText(CString& text) {
  METHOD_PROLOGUE(YConfAPI, ConfAPIError)
  return pThis->Call([&] {
    // Does not go through Guarded, so reading the text leaves it in place for a second call.
    text = pThis->m_store.LastErrorText();
    return kConfDone;
  });
}
