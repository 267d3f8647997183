// A document plug-in for the shell's tests: a document core that keeps the key
// and answers new and open as the test says.
#include <YDocJoin.h>
#include <dockey/IBaseDocKey.h>

#include "../ShellTestSupport.h"

namespace {
// The base document: only its address is looked at.
class FakeBaseDoc : public IBaseDoc {
 public:
  // Refuses whatever interface is asked for, even IUnknown, and clears the output so that the
  // caller is not left with a stale pointer.
  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The count is a constant because the object is a member of FakeDoc and lives exactly as long as
  // it does; Release must not delete it.
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(long, Reserved3)() override { return 0; }
  STDMETHOD_(long, Reserved4)() override { return 0; }
  STDMETHOD_(long, GetPathName)(CString& text) override {
    text.Empty();
    return 0;
  }
  STDMETHOD_(BOOL, IsModified)() override { return FALSE; }
  STDMETHOD_(long, SaveDocument)(CString) override { return 0; }
  STDMETHOD_(long, Reserved8)() override { return 0; }
  STDMETHOD_(long, UpdateAllViews)(IBaseView*, long, void*) override { return 0; }
  STDMETHOD_(long, Reserved10)() override { return 0; }
  STDMETHOD_(long, Reserved11)() override { return 0; }
  STDMETHOD_(long, Reserved12)() override { return 0; }
  STDMETHOD_(long, Lock)(DocLockType, long) override { return 1; }
  STDMETHOD_(long, Unlock)(DocLockType, long) override { return 0; }
  STDMETHOD_(long, Reserved15)() override { return 0; }
  STDMETHOD_(long, RegisterView)(IBaseView*) override { return 0; }
  STDMETHOD_(long, UnregisterView)(IBaseView*) override { return 0; }
};
}  // namespace

class FakeDoc : public YDocJoin<CDocument> {
  DECLARE_DYNCREATE(FakeDoc)
 public:
  FakeDoc() {
    // Hands out the address of a member, so the base document is valid only while this FakeDoc is.
    m_pBaseDoc = &m_base;
    ++shelltest::Docs().alive;
  }
  ~FakeDoc() override {
    // Gives back the reference Start took. The key is still null when no start was accepted.
    if (m_pKey != nullptr) m_pKey->Release();
    // Members are destroyed before the base class's destructor runs, so the pointer to m_base is
    // cleared while m_base still exists.
    m_pBaseDoc = nullptr;
    --shelltest::Docs().alive;
  }
  using CDocument::OnNewDocument;
  using CDocument::OnOpenDocument;
  // Declaring these overloads would hide the framework's versions that take a path, which is why
  // the using lines bring them back.
  BOOL OnNewDocument(IBaseDocKey* key, const AtriumInfo& info) override { return Start(key, info, "new"); }
  BOOL OnOpenDocument(IBaseDocKey* key, const AtriumInfo& info) override { return Start(key, info, "open"); }
  // Lends the key without AddRef; the document keeps its own reference.
  IBaseDocKey* GetBaseDocKey() override { return m_pKey; }
  void OnCloseDocument() override { CDocument::OnCloseDocument(); }

 private:
  // Logs the call and stores the info even when the test refuses the document, so a refusal can
  // still be checked. The first letter of what picks the answer: 'n' takes answerNew, anything
  // else answerOpen. The key is kept only when the answer is true, and must then not be null.
  BOOL Start(IBaseDocKey* key, const AtriumInfo& info, const char* what) {
    shelltest::Log().push_back(std::string("doc ") + what);
    shelltest::Docs().lastInfo = info;
    const BOOL answer = what[0] == 'n' ? shelltest::Docs().answerNew : shelltest::Docs().answerOpen;
    if (answer) {
      m_pKey = key;
      key->AddRef();
    }
    return answer;
  }
  FakeBaseDoc m_base;
  IBaseDocKey* m_pKey = nullptr;
};

IMPLEMENT_DYNCREATE(FakeDoc, CDocument)

KEST_DOC_PLUGIN(FakeDoc)
