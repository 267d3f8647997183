// The shell and the document manager as the controller reaches them: tool bar
// hiding noted, and a name check that reports chosen names taken.
#pragma once

#include <dbconnect/IDatabaseConnect.h>
#include <doccore/IBaseDoc.h>
#include <docmanager/IDocManager.h>
#include <docmanager/INameCheck.h>
#include <dockey/IBaseDocKey.h>
#include <dockey/IDBDocKey.h>
#include <dockey/IMultiDocKey.h>
#include <shell/IAtriumNotify.h>

#include <set>
#include <string>
#include <vector>

namespace ctrltest {

// Stands in for the shell, the document manager and the name check that the controller reaches one
// from another. Shell owns a DocManager and hands out its address, and DocManager owns a NameCheck
// that it hands out for whatever document is asked about. The three answer AddRef and Release with
// constants, so their lifetime is that of the Shell object in the test and a surplus Release
// cannot destroy them. A test sets the public fields that choose the answers before it drives the
// controller, then reads back the vectors of noted calls.
class NameCheck final : public INameCheck {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    // The assignment binds tighter than the comma, so the output is cleared first and
    // E_NOINTERFACE is what gets returned. The same form recurs in the other QueryInterface
    // methods.
    if (!IsEqualGUID(iid, IID_INameCheck) && !IsEqualGUID(iid, IID_IUnknown)) return *out = nullptr, E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(long, CheckName)(const CString& name, long type, const B_Language&, long) override {
    // The question is noted before it is answered, so a free name shows up as well as a taken one.
    // Asking for Order with type 5 adds "Order 5".
    asked.push_back(std::string(name) + " " + std::to_string(type));
    return taken.count(std::string(name)) ? KEST_NAME_TAKEN : KEST_NAME_FREE;
  }
  std::set<std::string> taken;
  std::vector<std::string> asked;
};

class DocManager final : public IDocManager, public IDocManagerExt {
 public:
  // Each interface carries its own base pointer, so the casts choose the matching one. IUnknown is
  // answered through IDocManager, which avoids an ambiguous conversion and gives the same identity
  // each time.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IDocManager) || IsEqualGUID(iid, IID_IUnknown))
      *out = static_cast<IDocManager*>(this);
    else if (IsEqualGUID(iid, IID_IDocManagerExt))
      *out = static_cast<IDocManagerExt*>(this);
    else
      return *out = nullptr, E_NOINTERFACE;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // The connection service when a test gives one.
  STDMETHOD(GetDatabaseConnect)(IDatabaseConnect** out) override {
    *out = connect;
    // The output has already been set at this point, so it is null when E_NOTIMPL is returned.
    if (!connect) return E_NOTIMPL;
    // The reference added here belongs to the caller, while the field itself stays borrowed. The
    // cast relies on the service's table starting with the IUnknown slots.
    reinterpret_cast<IUnknown*>(connect)->AddRef();
    return S_OK;
  }
  STDMETHOD(RegisterDocument)(IBaseDoc*, IBaseDocKey*) override { return 1; }
  STDMETHOD(UnregisterDocument)(IBaseDoc*) override { return 1; }
  STDMETHOD(GetMethodManager)(IUnknown**) override { return E_NOTIMPL; }
  STDMETHOD_(long, GetDocumentCount)() override { return 0; }
  // A document is open for every id in openIds (answered by a stand-in document).
  STDMETHOD(FindDocument)(IBaseDocKey* key, IBaseDoc** out) override {
    *out = nullptr;
    ISingleDocKey* id = nullptr;
    // The 1 returned for a document not found equals S_FALSE, which passes SUCCEEDED. A caller has
    // to compare with S_OK or test the output, which is null in that case.
    if (!openDoc || FAILED(key->QueryInterface(IID_ISingleDocKey, reinterpret_cast<void**>(&id)))) return 1;
    // The id is read before the key interface is released, since the key may not outlive that
    // call.
    const bool open = openIds.count(id->GetOid().Value()) != 0;
    id->Release();
    if (!open) return 1;
    *out = openDoc;
    openDoc->AddRef();
    return S_OK;
  }
  STDMETHOD(GetDocumentObject)(IBaseDoc*, IUnknown** out) override {
    *out = &names;
    return S_OK;
  }
  NameCheck names;
  IDatabaseConnect* connect = nullptr;  // borrowed
  std::set<uint32_t> openIds;
  IBaseDoc* openDoc = nullptr;  // borrowed
};

class Shell final : public IAtriumNotify {
 public:
  STDMETHOD(QueryInterface)(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // Notes the document type and the key's server, database and id.
  STDMETHOD_(long, OpenDocument)(long type, IBaseDocKey* key, BOOL, BOOL, IBaseDoc**, IBaseView**, BOOL*) override {
    IDBDocKey* names = nullptr;
    ISingleDocKey* id = nullptr;
    key->QueryInterface(IID_IDBDocKey, reinterpret_cast<void**>(&names));
    key->QueryInterface(IID_ISingleDocKey, reinterpret_cast<void**>(&id));
    if (!names || !id) return 1;
    // With type 7, server srv, database main and id 42, the entry is "7 srv/main 42".
    opened.push_back(std::to_string(type) + " " + std::string(names->GetServer()) + "/" +
                     std::string(names->GetDatabase()) + " " + std::to_string(id->GetOid().Value()));
    names->Release();
    id->Release();
    return 0;
  }
  STDMETHOD_(IBaseDoc*, OpenBaseDoc)(long, IBaseDocKey*, BOOL, BOOL) override { return nullptr; }
  STDMETHOD_(BOOL, OpenNewView)(long, BOOL) override { return FALSE; }
  STDMETHOD_(IBaseDoc*, GetActiveBaseDoc)() override { return nullptr; }
  STDMETHOD_(IDocManager*, GetDocManager)() override { return &manager; }
  STDMETHOD_(long, GetRegistryRoot)(BSTR*) override { return 1; }
  STDMETHOD_(HKEY, GetSectionKey)(const char16_t*) override { return nullptr; }
  STDMETHOD_(IBaseView*, GetActiveBaseView)() override { return nullptr; }
  STDMETHOD_(CComboBox*, AddToolBarCombo)(CWnd*, int, UINT, int, int) override { return nullptr; }
  STDMETHOD_(BOOL, ShowPropertySheet)(CString, long, long) override { return FALSE; }
  STDMETHOD_(void, GetViewsOfDocType)(long, ostk::list<IBaseView*>*) override {}
  STDMETHOD_(void, PumpIdle)() override {}
  // Each call adds its argument in order, so a test can see whether hiding was followed by
  // showing.
  STDMETHOD_(void, HideToolBars)(BOOL hide) override { hidden.push_back(hide); }
  STDMETHOD_(long, GetViewMenu)(CObject*, ViewMenuInfo*) override { return 1; }
  STDMETHOD_(IUnknown*, GetControler)() override { return nullptr; }

  DocManager manager;
  std::vector<BOOL> hidden;
  std::vector<std::string> opened;
};

}  // namespace ctrltest
