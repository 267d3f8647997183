// The in-place editor in a real view window, driven by keys posted into its
// own message loop: commit, cancel, a refused name, and the application
// ending while a new object waits for its name.
#include <functional>

#include "EditFixture.h"

namespace edittest {
namespace {

// Runs a test's script once the editing loop is idle, with the box open.
class EditorApp : public CWinApp {
 public:
  EditorApp() : CWinApp("Editing Test") {}
  std::function<void()> script;
  BOOL OnIdle(LONG count) override {
    if (count == 0 && script) {
      auto run = std::move(script);
      script = nullptr;
      run();
    }
    return CWinApp::OnIdle(count);
  }
};
EditorApp theApp;

class WinView : public EditView {
 public:
  BOOL RunNameEditor(CPoint anchor, CFont* font, int maxChars, short place, CString const& text) override {
    return YModelView::RunNameEditor(anchor, font, maxChars, place, text);
  }
  void PostNcDestroy() override {}
};

class EditorTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, "model"));
    view = new WinView;
    view->m_pModelDoc = doc.get();
    view->m_pDocContext = doc.get();
    view->m_pBaseDoc = doc.get();
    view->m_pBaseView = reinterpret_cast<IBaseView*>(&tag3);
    view->m_pViewInteraction = &ia;
    view->CreateRepPrototypes();
    doc->views.push_back(view);
    ASSERT_TRUE(view->Create(NULL, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), frame, AFX_IDW_PANE_FIRST));
  }
  void TearDown() override {
    view->DestroyWindow();
    frame->DestroyWindow();
    doc->views.pop_back();
    view->DeleteGraph();
    delete view;
    EditTest::TearDown();
  }
  // Keys into the open box, each as the keyboard would send its character.
  void TypeKeys(std::string const& keys) {
    for (char c : keys) ::PostMessageA(view->m_directEdit.m_hWnd, WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  std::string NameOf(B_ObjOcc const& occ) {
    std::list<B_AttrOcc> attrs;
    occ.GetAttrOccs(attrs, 0);
    for (B_AttrOcc& a : attrs)
      if (a.AttrTypeNum() == kNameAttr) return a.AttrDef(language).ValueAsString();
    return "<no name text>";
  }
  B_ObjOcc LastObject() {
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    B_ObjOcc occ;
    if (!occs.empty()) occ.transform(occs.back());
    return occ;
  }

  int tag3 = 3;
  CFrameWnd* frame = nullptr;
  WinView* view = nullptr;
  Interactions ia;
};

TEST_F(EditorTest, KeysCommitCancelOrRetypeARefusedName) {
  ia.onCheck = [](YNameUniqueCheck& c) { c.m_bRefused = c.m_strName == "Taken"; };
  struct Row {
    const char* name;
    std::string keys;
    std::string stored;
  } rows[] = {
      {"Enter commits the typed name", "Approve\r", "Approve"},
      {"Tab changes nothing", "Ap\tprove\r", "Approve"},
      {"Escape keeps the object without a name", "Approve\x1b", ""},
      {"a refused name stays in the box until it is changed", "Taken\r\b\b\b\b\bFree\r", "Free"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    doc->begun = doc->ended = doc->cancelled = 0;
    theApp.script = [&] {
      ASSERT_TRUE(view->m_directEdit.IsEditing());
      // The default name is selected: the first key replaces it.
      TypeKeys(r.keys);
    };
    POINT at{300, 200};
    view->NewNode(kSymbol, at);
    EXPECT_FALSE(view->m_directEdit.IsEditing());
    EXPECT_EQ(r.stored, NameOf(LastObject()));
    EXPECT_EQ(1, doc->ended);
    EXPECT_EQ(0, doc->Depth());
    EXPECT_EQ(nullptr, view->m_pNewItemRep);
  }
}

TEST_F(EditorTest, QuitWhileNamingCommitsTheNewObjectOnce) {
  theApp.script = [] { ::PostQuitMessage(3); };
  POINT at{300, 200};
  view->NewNode(kSymbol, at);
  EXPECT_EQ(1, doc->ended);
  EXPECT_EQ(0, doc->Depth()) << "no bracket is left open";
  EXPECT_EQ(1, doc->Hints(kHintItemNew));
  EXPECT_EQ("", NameOf(LastObject()));
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message) << "the quit is passed on to the application";
  EXPECT_EQ(3u, msg.wParam);
}

}  // namespace
}  // namespace edittest
