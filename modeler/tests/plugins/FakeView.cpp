// A view plug-in for the shell's tests: a framework view with the view mix-in
// whose base view is a plain object, so the shell can hand it out.
#include <YViewMixin.h>
#include <afxdocview.h>

#include <select/ISelectObject.h>

#include "../ShellTestSupport.h"

namespace {
// A selected item that holds no database object.
class FakeItem final : public ISelectObject {
 public:
  FakeItem() { ++shelltest::Docs().itemsAlive; }
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown || iid == IID_ISelectObject ? this : nullptr;
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    if (--m_refs != 0) return m_refs;
    --shelltest::Docs().itemsAlive;
    delete this;
    return 0;
  }
  STDMETHOD_(long, GetClassID)() override { return 0; }

 private:
  ULONG m_refs = 1;
};

class FakeBaseView : public IBaseView {
 public:
  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(IBaseDoc*, GetBaseDoc)() override { return nullptr; }
  STDMETHOD_(long, Update)(IBaseView*, long, void*) override { return 0; }
  STDMETHOD_(UINT, GetResourceID)() override { return 0; }
  STDMETHOD_(long, Close)() override { return 0; }
  STDMETHOD_(long, QuerySelection)(long* kind, ostk::list<ISelectObject*>* items) override {
    for (int i = 0; i < shelltest::Docs().selectionItems; ++i) items->push_back(new FakeItem);
    return Answer(kind);
  }
  STDMETHOD_(long, QuerySelectionType)(long* kind) override { return Answer(kind); }

 private:
  static long Answer(long* kind) {
    if (shelltest::Docs().selectionKind >= 0) *kind = shelltest::Docs().selectionKind;
    return shelltest::Docs().selectionAnswer;
  }
};
}  // namespace

class FakeView : public CView, public YViewMixin {
  DECLARE_DYNCREATE(FakeView)
 public:
  FakeView() {
    m_pBaseView = &m_base;
    ++shelltest::Docs().viewsAlive;
  }
  ~FakeView() override {
    m_pBaseView = nullptr;
    --shelltest::Docs().viewsAlive;
  }
  void OnDraw(CDC*) override {}
  void OnUpdate(CView*, LPARAM, CObject*) override {
    // A view still attached to a deleted document would be reached here.
    if (GetDocument() != nullptr && shelltest::Docs().alive == 0) shelltest::Docs().touchedDeleted = true;
  }

 private:
  FakeBaseView m_base;
};

IMPLEMENT_DYNCREATE(FakeView, CView)

extern "C" CRuntimeClass* GetViewClass() { return RUNTIME_CLASS(FakeView); }
