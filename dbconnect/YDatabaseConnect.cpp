/*
 * Makes the database connection service available as a COM object with two interfaces, one for
 * servers, databases and logins and one for watching changes. The interface parts hold little
 * logic of their own: they check pointers, mostly put an empty string in place of a null one, and
 * pass the call to m_core or m_hub, as a rule inside Guarded(), which turns exceptions into
 * results. Database errors caught there are kept in m_core, whichever interface the call came
 * through. From construction to destruction the object holds a lock on the module and, if it
 * started, the database library.
 */
#include "YDatabaseConnect.h"

#include <YRegistry.h>
#include <afxserver.h>
#include <dbconnect/IMethodProvider.h>

#include <cstdlib>

IMPLEMENT_DYNCREATE(YDatabaseConnect, CCmdTarget)
// {3D8B5F10-0C47-4E2A-B915-6A0D27E14C01}, as CLSID_YDatabaseConnect.
IMPLEMENT_OLECREATE(YDatabaseConnect, KEST_DBCONNECT_PROGID, 0x3D8B5F10, 0x0C47, 0x4E2A, 0xB9, 0x15, 0x6A, 0x0D,
                    0x27, 0xE1, 0x4C, 0x01)

BEGIN_INTERFACE_MAP(YDatabaseConnect, CCmdTarget)
  INTERFACE_PART(YDatabaseConnect, IID_IDatabaseConnect, DatabaseConnect)
  INTERFACE_PART(YDatabaseConnect, IID_IDatabaseWatch, DatabaseWatch)
END_INTERFACE_MAP()

namespace {
// The empty string is static because the result is a reference: a local one would be gone when the
// caller uses it. Behind this function a null argument can no longer be told from an empty one.
const CString& Str(const CString* p) {
  static const CString empty;
  return p ? *p : empty;
}


// Operations that answer a result code answer E_OUTOFMEMORY when memory ran
// out; the text of GetLoginFilter has no room for it.
template <class R>
R OutOfMemoryResult(R failure) {
  if constexpr (std::is_same_v<R, HRESULT>)
    return E_OUTOFMEMORY;
  else
    return failure;
}
}  // namespace

// No exception leaves an interface operation: exhausted memory answers
// E_OUTOFMEMORY, anything else the interface's failure; a database error's
// text stays as the last error.
template <class R, class F>
R YDatabaseConnect::Guarded(R failure, F&& f) {
  return AfxServerBoundary(AfxServerResults<R>{OutOfMemoryResult(failure), failure}, f, [&](const std::exception& e) {
    // Only a database error is kept as the last error. After another kind of exception the
    // previous one stays, so the last error need not belong to the call that just failed.
    if (const auto* db = dynamic_cast<const ex_Db*>(&e)) m_core.CaptureError(*db);
  });
}

// Locks the module, then starts the model database library for this object; a
// failing start leaves a usable object.
static bool LockAndInitDatabaseLibrary() {
  // Locked before the library starts, so the module stays loaded for as long as the library is in
  // use here; the destructor goes in the reverse order.
  AfxOleLockApp();
  try {
    CString language = YRegistry::GetProfileString("KEST-Atrium", "International", "InitialLanguage", "");
    CString codePage = YRegistry::GetProfileString("KEST-Atrium", "International", "InitialCodePage", "1252");
    // The code page is kept as text: "1252" gives 1252, also when the entry is missing, and a text
    // without leading digits gives 0, as the end pointer of strtol is not looked at.
    InitKestDb("KEST", language, std::strtol(codePage, nullptr, 10));
    return true;
  } catch (const ex_Db&) {
    return false;  // dropped: not kept as the last error
  }
}

// The server list is read after the library has started (m_core comes after m_bDbInit).
YDatabaseConnect::YDatabaseConnect() : m_bDbInit(LockAndInitDatabaseLibrary()) {}

YDatabaseConnect::~YDatabaseConnect() {
  // True only if InitKestDb succeeded, so starts and ends of the library pair up; an object whose
  // start failed has nothing to end.
  if (m_bDbInit) {
    try {
      // An exception that leaves a destructor ends the process, so a database error at this point
      // is swallowed.
      DeinitKestDb();
    } catch (const ex_Db&) {
    }
  }
  // Not tied to m_bDbInit: the lock was taken even where the library failed to start.
  AfxOleUnlockApp();
}

// --- IUnknown of both parts ------------------------------------------------------------

IMPLEMENT_SERVER_IUNKNOWN(YDatabaseConnect, DatabaseConnect)
IMPLEMENT_SERVER_IUNKNOWN(YDatabaseConnect, DatabaseWatch)

// --- IDatabaseConnect ---------------------------------------------------------------------

#define CORE pThis->m_core

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::SetMethodProvider(IUnknown* provider) {
  // Works out pThis, the whole object, from the address of this part. CORE, HUB and Guarded are
  // reached through it, so it has to come first in an operation.
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  if (!provider) return S_OK;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] {
    // Holds the provider for the length of the call. The pointer is cast, not queried, so a caller
    // has to pass one that really is an IMethodProvider: another interface would have a different
    // function in that slot.
    provider->AddRef();
    // The provider's slot 3 gives the manager; earlier ones are not released.
    CORE.SetMethodManager(static_cast<IMethodProvider*>(provider)->GetMethodManager());
    provider->Release();
    return S_OK;
  });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::GetServerList(ostk::list<ServerEntry>* out) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  if (!out) return KEST_DBC_FAILED;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.GetServerList(*out); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::AddServer(const ServerEntry* entry) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  if (!entry) return KEST_DBC_FAILED;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.AddServer(*entry); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::RemoveServer(const CString* name) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.RemoveServer(Str(name)); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::ChangeServer(const CString* name, const CString* text) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.ChangeServer(Str(name), Str(text)); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::ExistServer(const CString* server, BOOL* exists) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  BOOL found = FALSE;
  // The result is dropped: the caller gets S_OK whatever happened, and `found` keeps its FALSE if
  // the query fails before setting it. A server that could not be asked therefore looks like one
  // that does not exist.
  pThis->Guarded<HRESULT>(S_OK, [&] { return CORE.ExistServer(Str(server), found); });
  if (exists) *exists = found;
  return S_OK;
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::GetDatabaseList(const CString* server, ostk::list<CString>* out) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  if (!out) return KEST_DBC_FAILED;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.GetDatabaseList(Str(server), *out); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::CreateDatabase(const CString* server, const CString* database,
                                                                const CString* adminPassword) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.CreateDatabase(Str(server), Str(database), Str(adminPassword)); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::DeleteDatabase(const CString* server, const CString* database,
                                                                const CString* adminPassword) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.DeleteDatabase(Str(server), Str(database), Str(adminPassword)); });
}

// Takes up a place in the interface's function table; without it the operations declared after it
// would move up, and clients built against the interface would call the wrong ones.
STDMETHODIMP YDatabaseConnect::XDatabaseConnect::Reserved(void*, void*, void*, void*) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return KEST_DBC_FAILED;
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::OpenDatabase(const CString* server, const CString* database,
                                                              B_Database** out) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  if (!out) return KEST_DBC_FAILED;
  *out = nullptr;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.OpenDatabase(Str(server), Str(database), *out); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::CloseDatabase(B_Database* database) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.CloseDatabase(database); });
}

// S_OK is 0 here, so a query that fails with a database error counts as no open database.
STDMETHODIMP_(long) YDatabaseConnect::XDatabaseConnect::GetOpenCount(const CString* server, const CString* database) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<long>(S_OK, [&] { return CORE.GetOpenCount(Str(server), Str(database)); });
}

STDMETHODIMP_(BOOL) YDatabaseConnect::XDatabaseConnect::IsLoggedIn(const CString* server, const CString* database) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<BOOL>(FALSE, [&] { return CORE.IsLoggedIn(Str(server), Str(database)); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::Login(const CString* server, const CString* database,
                                                       const CString* user, const CString* password, BOOL forget) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.Login(Str(server), Str(database), Str(user), Str(password), forget); });
}

// A database error thrown during logout still answers S_OK, where Login answers KEST_DBC_FAILED;
// its text is kept as the last error.
STDMETHODIMP YDatabaseConnect::XDatabaseConnect::Logout(const CString* server, const CString* database) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<HRESULT>(S_OK, [&] { return CORE.Logout(Str(server), Str(database)); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::GetLoginUser(const CString* server, const CString* database,
                                                              CString* user) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  if (!user) return KEST_DBC_FAILED;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.GetLoginUser(Str(server), Str(database), *user); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::GetCurrentLogin(CString* user, CString* password, CString* filter) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  if (!user || !password || !filter) return KEST_DBC_FAILED;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.GetCurrentLogin(*user, *password, *filter); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::SetLanguageID(DWORD lcid) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  pThis->Guarded<HRESULT>(S_OK, [&] { return CORE.SetLanguageID(lcid); });
  return S_OK;
}

STDMETHODIMP_(DWORD) YDatabaseConnect::XDatabaseConnect::GetLanguageID() {
  // Runs outside Guarded, so the core's function must not throw: nothing here would turn an
  // exception into an answer.
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return CORE.GetLanguageID();
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::SetLoginFilter(const CString* server, const CString* database,
                                                                const CString* filter) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.SetLoginFilter(Str(server), Str(database), Str(filter)); });
}

// On failure the answer is an empty string, as there is no result code to return; after a database
// error the last error tells the cause.
STDMETHODIMP_(CString) YDatabaseConnect::XDatabaseConnect::GetLoginFilter(const CString* server,
                                                                         const CString* database) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<CString>(CString(), [&] { return CORE.GetLoginFilter(Str(server), Str(database)); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::GetMethod(const CString* server, const CString* database,
                                                           IUnknown** out) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.GetMethod(Str(server), Str(database), out); });
}

// Also covers the watch interface: its operations run through the same Guarded, which keeps their
// database errors in m_core.
STDMETHODIMP YDatabaseConnect::XDatabaseConnect::GetLastErrorText(CString* out) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  if (!out) return KEST_DBC_FAILED;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.GetLastErrorText(*out); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseConnect::GetLastErrorCode(long* out) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseConnect)
  if (!out) return KEST_DBC_FAILED;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return CORE.GetLastErrorCode(*out); });
}

#undef CORE

// --- IDatabaseWatch ----------------------------------------------------------------------

#define HUB pThis->m_hub

// keyB comes before keyA throughout this interface. Both are strings, so the compiler would not
// notice a swap.
STDMETHODIMP YDatabaseConnect::XDatabaseWatch::AdviseObjects(IUnknown* sink, const CString* keyB,
                                                             const CString* keyA, DWORD mask,
                                                             ostk::list<B_OID>* objects) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseWatch)
  static const ostk::list<B_OID> none;
  // A null list counts as an empty one, and what an empty list means is up to the hub. As `none`
  // is const, the whole expression is const too: the caller's list is passed on without a copy
  // being made here, and not for writing.
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return HUB.AdviseObjects(sink, Str(keyB), Str(keyA), mask, objects ? *objects : none); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseWatch::AdviseObject(IUnknown* sink, const CString* keyB, const CString* keyA,
                                                            DWORD mask, const B_OID* object) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseWatch)
  if (!object) return KEST_DBC_FAILED;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return HUB.AdviseObject(sink, Str(keyB), Str(keyA), mask, *object); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseWatch::AdviseDatabase(IUnknown* sink, const CString* keyB,
                                                              const CString* keyA, DWORD mask) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseWatch)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return HUB.AdviseDatabase(sink, Str(keyB), Str(keyA), mask); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseWatch::UnadviseObjects(IUnknown* sink, const CString* keyB,
                                                               const CString* keyA, ostk::list<B_OID>* objects) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseWatch)
  static const ostk::list<B_OID> none;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return HUB.UnadviseObjects(sink, Str(keyB), Str(keyA), objects ? *objects : none); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseWatch::UnadviseObject(IUnknown* sink, const CString* keyB,
                                                              const CString* keyA, const B_OID* object) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseWatch)
  if (!object) return KEST_DBC_FAILED;
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return HUB.UnadviseObject(sink, Str(keyB), Str(keyA), *object); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseWatch::UnadviseAll(IUnknown* sink) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseWatch)
  return pThis->Guarded<HRESULT>(KEST_DBC_FAILED, [&] { return HUB.UnadviseAll(sink); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseWatch::UnadviseDatabase(IUnknown* sink, const CString* keyB,
                                                                const CString* keyA) {
  // A database error answers S_OK here, while the other unadvise operations answer
  // KEST_DBC_FAILED.
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseWatch)
  return pThis->Guarded<HRESULT>(S_OK, [&] { return HUB.UnadviseDatabase(sink, Str(keyB), Str(keyA)); });
}

STDMETHODIMP YDatabaseConnect::XDatabaseWatch::NotifyChange(IUnknown* sender, CString* keyB, CString* keyA,
                                                            ostk::list<DbChangeRecord>* changes) {
  METHOD_PROLOGUE(YDatabaseConnect, DatabaseWatch)
  if (!changes) return S_OK;
  // A sink may release the last client reference to this object: it lives
  // until the round is over.
  pThis->ExternalAddRef();
  // The keys go on as pointers, so the hub can tell null from empty, which the operations using
  // Str() give up. Guarded also makes sure that the release below is reached: an exception passing
  // through here would leave the object with a reference too many.
  pThis->Guarded<HRESULT>(S_OK, [&] { return HUB.NotifyChange(sender, keyB, keyA, *changes); });
  // May destroy the object, so nothing of pThis may be used after it; the return below needs only
  // a constant.
  pThis->ExternalRelease();
  return S_OK;
}

#undef HUB
