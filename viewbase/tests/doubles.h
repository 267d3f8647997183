// Small stand-ins for the shell, the document core and the controller, so the
// view mix-in is tested alone. The controller writes every call it gets into a
// log, one line each ("LButtonDown v 1 2 3").
#pragma once

#include <afxwin.h>

#include <afxdocview.h>

#include <functional>
#include <string>
#include <vector>

#include "YViewMixin.h"

namespace viewtest {

// Counts references; frees nothing (the fixture owns every double).
template <typename Iface>
class Counted : public Iface {
 public:
  // Answers for IUnknown and for the single id given to the constructor; another id gets a null
  // *out and E_NOINTERFACE. A successful query adds a reference, so a test can read from refs
  // whether the caller kept or gave back what it asked for.
  STDMETHOD(QueryInterface)(REFIID riid, void** out) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, iid_)) {
      *out = static_cast<Iface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(++refs); }
  // The new count is copied to left first, because refs is a member and must not be read after
  // delete this. The virtual destructor below lets the delete reach the derived double.
  STDMETHOD_(ULONG, Release)() override {
    int left = --refs;
    if (left == 0 && selfDelete) delete this;
    return static_cast<ULONG>(left);
  }
  virtual ~Counted() = default;
  // Starts at 1 for whoever made the double. A user that balances its calls brings it back to 1,
  // and a reading of 2 means one reference is still held.
  int refs = 1;
  // Must stay false for doubles that are fixture members, which were not made with new. MixinView
  // sets it for the view interface it allocates itself.
  bool selfDelete = false;  // deleted by its last Release

 protected:
  explicit Counted(const IID& iid) : iid_(iid) {}

 private:
  IID iid_;
};

// Serves as an identity: the tests look at its address and its count, and its methods return fixed
// values.
class FakeBaseView : public Counted<IBaseView> {
 public:
  FakeBaseView() : Counted(IID_IBaseView) {}
  STDMETHOD_(IBaseDoc*, GetBaseDoc)() override { return nullptr; }
  STDMETHOD_(long, Update)(IBaseView*, long, void*) override { return 1; }
  STDMETHOD_(UINT, GetResourceID)() override { return 0; }
  STDMETHOD_(long, Close)() override { return 0; }
  STDMETHOD_(long, QuerySelection)(long*, ostk::list<ISelectObject*>*) override { return 1; }
  STDMETHOD_(long, QuerySelectionType)(long*) override { return 1; }
};

class FakeBaseDoc : public Counted<IBaseDoc> {
 public:
  explicit FakeBaseDoc(std::vector<std::string>* log) : Counted(IID_IBaseDoc), log_(log) {}
  STDMETHOD_(long, Reserved3)() override { return 1; }
  STDMETHOD_(long, Reserved4)() override { return 1; }
  STDMETHOD_(long, GetPathName)(CString&) override { return 1; }
  STDMETHOD_(long, Reserved6)() override { return 1; }
  STDMETHOD_(long, Save)(CString) override { return 1; }
  STDMETHOD_(long, Reserved8)() override { return 1; }
  STDMETHOD_(long, UpdateAllViews)(IBaseView*, long, void*) override { return 0; }
  STDMETHOD_(long, Reserved10)() override { return 1; }
  STDMETHOD_(long, Reserved11)() override { return 1; }
  STDMETHOD_(long, Reserved12)() override { return 1; }
  STDMETHOD_(long, Lock)(long, long) override { return 1; }
  STDMETHOD_(long, Unlock)(long, long) override { return 1; }
  STDMETHOD_(long, Reserved15)() override { return 1; }
  // Takes no reference on the view, so the view's count shows what the mix-in and the test hold.
  // The "doc." prefix tells this line from the controller's own RegisterView when both write to
  // one log.
  STDMETHOD_(long, RegisterView)(IBaseView* v) override {
    log_->push_back(v != nullptr ? "doc.RegisterView v" : "doc.RegisterView null");
    return 0;
  }
  STDMETHOD_(long, UnregisterView)(IBaseView* v) override {
    log_->push_back(v != nullptr ? "doc.UnregisterView v" : "doc.UnregisterView null");
    return 0;
  }

 private:
  std::vector<std::string>* log_;
};

class FakeController : public Counted<IViewInteraction> {
 public:
  explicit FakeController(std::vector<std::string>* log) : Counted(IID_IViewInteraction), log_(log) {}
  // The view whose calls print as "v"; anything else prints as "?".
  IBaseView* view = nullptr;
  // Only the IViewInteraction query fails; IUnknown is still answered. Set it before the view's
  // Init, which is when the interface is asked for.
  bool refuse = false;   // answers no IViewInteraction
  // Zero means the out value is left untouched, so the caller then gets back whatever it put there
  // before the call.
  DWORD effect = 0;      // written into the out effects when nonzero
  BOOL dropped = FALSE;  // written into Drop's out value when nonzero
  // Runs inside DragEnter, before the effect and the log line are written, so a test can sample
  // window state at the moment of the call.
  std::function<void()> onDragEnter;

  STDMETHOD(QueryInterface)(REFIID riid, void** out) override {
    if (refuse && IsEqualGUID(riid, IID_IViewInteraction)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return Counted::QueryInterface(riid, out);
  }
// #Name puts the slot's own name into the log, so a forwarder wired to the wrong slot gives a
// different line. LButtonDown with flags 1 at (10, 20) logs "LButtonDown v 1 10 20".
#define VT_POINT(Name) \
  STDMETHOD(Name)(IBaseView* v, UINT f, LONG x, LONG y) override { return Log(#Name, v, {f, x, y}); }
  VT_POINT(LButtonDown)
  VT_POINT(RButtonDown)
  VT_POINT(MButtonDown)
  VT_POINT(LButtonUp)
  VT_POINT(RButtonUp)
  VT_POINT(MButtonUp)
  VT_POINT(LButtonDblClk)
  VT_POINT(RButtonDblClk)
  VT_POINT(MButtonDblClk)
  VT_POINT(MouseMove)
#undef VT_POINT
#define VT_KEY(Name) \
  STDMETHOD(Name)(IBaseView* v, UINT c, UINT r, UINT f) override { return Log(#Name, v, {c, r, f}); }
  VT_KEY(KeyDown)
  VT_KEY(KeyUp)
  VT_KEY(KeyChar)
#undef VT_KEY
  STDMETHOD(DragEnter)(IBaseView* v, COleDataObject*, DWORD k, LONG x, LONG y, DROPEFFECT* e) override {
    if (onDragEnter) onDragEnter();
    Out(e);
    return Log("DragEnter", v, {k, x, y});
  }
  STDMETHOD(DragOver)(IBaseView* v, COleDataObject*, DWORD k, LONG x, LONG y, DROPEFFECT* e) override {
    Out(e);
    return Log("DragOver", v, {k, x, y});
  }
  STDMETHOD(Drop)(IBaseView* v, COleDataObject*, DROPEFFECT e, LONG x, LONG y, BOOL* r) override {
    // Follows the same rule as Out: FALSE writes nothing, so the caller's starting value shows
    // through.
    if (dropped) *r = dropped;
    return Log("Drop", v, {e, x, y});
  }
  STDMETHOD(DragLeave)(IBaseView* v) override { return Log("DragLeave", v, {}); }
  STDMETHOD(DropEx)(IBaseView* v, COleDataObject*, DROPEFFECT d, DROPEFFECT l, LONG x, LONG y, DROPEFFECT* e) override {
    Out(e);
    return Log("DropEx", v, {d, l, x, y});
  }
  // Logs 1 for a notification and 0 for null; its content is not looked at.
  STDMETHOD(NotifyIA)(IBaseView* v, YAbsNotifyIA* n) override { return Log("NotifyIA", v, {n != nullptr}); }
  STDMETHOD(Reserved22)() override { return 1; }
  STDMETHOD(Reserved23)() override { return 1; }
  STDMETHOD(ActivateView)(IBaseView* v) override { return Log("ActivateView", v, {}); }
  // The id is the first parameter but is logged after the view, as in "RegisterView v 4711".
  STDMETHOD(RegisterView)(UINT id, IBaseView* v) override { return Log("RegisterView", v, {id}); }
  STDMETHOD(UnregisterView)(IBaseView* v) override { return Log("UnregisterView", v, {}); }

 private:
  void Out(DROPEFFECT* e) {
    if (effect) *e = effect;
  }
  HRESULT Log(const char* name, IBaseView* v, std::initializer_list<long long> args) {
    std::string line = name;
    // Null is tested before the comparison with view, so a null argument prints "null" even while
    // view itself is unset.
    line += v == nullptr ? " null" : v == view ? " v" : " ?";
    for (long long a : args) line += " " + std::to_string(a);
    log_->push_back(line);
    return S_OK;
  }
  std::vector<std::string>* log_;
};

class FakeShell : public Counted<IAtriumNotify> {
 public:
  FakeShell() : Counted(IID_IAtriumNotify) {}
  HMENU menu = nullptr;
  UINT resourceId = 0;
  // Borrowed, as are the pointers in CoreDoc: GetControler hands it out without AddRef, so the
  // caller must not release it.
  IUnknown* controller = nullptr;

  STDMETHOD_(long, OpenDocument)(long, IBaseDocKey*, BOOL, BOOL, IBaseDoc**, IBaseView**, BOOL*) override { return 1; }
  STDMETHOD_(IBaseDoc*, OpenBaseDoc)(long, IBaseDocKey*, BOOL, BOOL) override { return nullptr; }
  STDMETHOD_(BOOL, OpenNewView)(long, BOOL) override { return FALSE; }
  STDMETHOD_(IBaseDoc*, GetActiveBaseDoc)() override { return nullptr; }
  STDMETHOD_(IDocManager*, GetDocManager)() override { return nullptr; }
  STDMETHOD_(long, GetRegistryRoot)(BSTR*) override { return 1; }
  STDMETHOD_(HKEY, GetSectionKey)(const char16_t*) override { return nullptr; }
  STDMETHOD_(IBaseView*, GetActiveBaseView)() override { return nullptr; }
  STDMETHOD_(CComboBox*, AddToolBarCombo)(CWnd*, int, UINT, int, int) override { return nullptr; }
  STDMETHOD_(BOOL, ShowPropertySheet)(CString, long, long) override { return FALSE; }
  STDMETHOD_(void, GetViewsOfDocType)(long, ostk::list<IBaseView*>*) override {}
  STDMETHOD_(void, PumpIdle)() override {}
  STDMETHOD_(void, HideToolBars)(BOOL) override {}
  // Returns 1 and leaves info alone when neither a menu nor an id is set; otherwise fills both
  // fields and returns 0. The menu handle is the fixture's, not a copy.
  STDMETHOD_(long, GetViewMenu)(CObject*, ViewMenuInfo* info) override {
    if (menu == nullptr && resourceId == 0) return 1;
    info->menu = menu;
    info->resourceId = resourceId;
    return 0;
  }
  STDMETHOD_(IUnknown*, GetControler)() override { return controller; }
};

// A framework document with the document core as its second base.
class CoreDoc : public CDocument, public YKESTDocCore {
 public:
  // With auto-delete on, CDocument deletes itself when its last view goes, and the fixture's later
  // delete would hit freed memory.
  CoreDoc() { m_bAutoDelete = FALSE; }  // the fixture deletes it
  IBaseDoc* baseDoc = nullptr;
  IAtriumNotify* shell = nullptr;
  // These overloads take other parameters than CDocument's methods of the same name and would hide
  // them; the using declarations at the end of the class keep both sets callable.
  BOOL OnNewDocument(IBaseDocKey*, AtriumInfo*) override { return TRUE; }
  BOOL OnOpenDocument(IBaseDocKey*, AtriumInfo*) override { return TRUE; }
  BOOL SaveDocument() override { return TRUE; }
  BOOL CanCloseFrame(CObject*) override { return TRUE; }
  BOOL DoFileSave() override { return TRUE; }
  BOOL DoSave(const char*, BOOL) override { return TRUE; }
  void OnCloseDocument() override { CDocument::OnCloseDocument(); }
  IBaseDoc* GetBaseDoc() override { return baseDoc; }
  IBaseDocKey* GetBaseDocKey() override { return nullptr; }
  IAtriumNotify* GetSafeAtriumNotify() override { return shell; }
  using CDocument::OnNewDocument;
  using CDocument::OnOpenDocument;
  using CDocument::CanCloseFrame;
};

}  // namespace viewtest
