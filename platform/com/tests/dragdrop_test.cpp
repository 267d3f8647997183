// Drag and drop within the program: the order of the target's and the source's
// calls for mouse and key sequences, the effect the drag ends with, and the
// registration rules.
#include <oleidl.h>
#include <windows.h>
#include <kest/clipboard.h>
#include <kest/wmtest.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the calls a drag makes on its drop target and drop source in one shared list, then
// compares that list, the returned code and the final effect with a table. Since both sides write
// to the same list, the order between them is checked too, and it has to be emptied before each
// case. The fixture creates a source window, a target window with a child, and a data object taken
// from the clipboard. Input is queued first, and DoDragDrop then works through it.
std::vector<std::string> g_calls;

class Target : public IDropTarget {
 public:
  DWORD wants = DROPEFFECT_COPY;
  // The fixture's own reference. Registration raises it to 2, and since Release only counts, a
  // reference that is kept too long shows up as a wrong number.
  ULONG refs = 1;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC fe{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The log entry also tells whether the data object reached the target and offers text in
    // global memory.
    g_calls.push_back(data && data->QueryGetData(&fe) == S_OK ? "enter text" : "enter");
    *effect &= wants;
    return S_OK;
  }
  STDMETHODIMP DragOver(DWORD, POINTL, DWORD* effect) override {
    // Consecutive calls collapse into one entry, so the expected lists do not depend on how often
    // DragOver is repeated.
    if (g_calls.empty() || g_calls.back() != "over") g_calls.push_back("over");
    *effect &= wants;
    return S_OK;
  }
  STDMETHODIMP DragLeave() override {
    g_calls.push_back("leave");
    return S_OK;
  }
  STDMETHODIMP Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    g_calls.push_back("drop");
    *effect &= wants;
    return S_OK;
  }
};

// Drops when the left button goes up, cancels on Escape.
class Source : public IDropSource {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = (riid == IID_IUnknown || riid == IID_IDropSource) ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  // The source is a fixture member and is not freed through its count, so fixed values are enough.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
    // Tested before the button, so Escape cancels even if the button is already up.
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  // Logged when the effect shown changes.
  STDMETHODIMP GiveFeedback(DWORD effect) override {
    if (effect != shown) g_calls.push_back("feedback " + std::to_string(effect));
    shown = effect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  // Starts at a value that differs from the effects in the table, so the first feedback is logged
  // even when it is 0.
  DWORD shown = 0xFF;
};

class DragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    kest::wm::ResetForTest();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DragDropTest";
    RegisterClassA(&wc);
    source_ = CreateWindowExA(0, "DragDropTest", "source", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
    drop_ = CreateWindowExA(0, "DragDropTest", "target", WS_POPUP | WS_VISIBLE, 200, 0, 200, 200, nullptr, nullptr,
                            nullptr, nullptr);
    // Child coordinates are relative to the parent at (200, 0), so this window covers x 250 to 299
    // and y 50 to 99 on the screen. The points (260, 60) and (275, 75) therefore hit the child,
    // which is not registered itself, and the drag has to find the target on its parent.
    inner_ = CreateWindowExA(0, "DragDropTest", "inner", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, drop_, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(OpenClipboard(source_));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 5);
    memcpy(GlobalLock(h), "text", 5);
    GlobalUnlock(h);
    // The clipboard owns the memory from here on, so the test does not free it.
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    ASSERT_EQ(OleGetClipboard(&data_), S_OK);
    g_calls.clear();
  }
  void TearDown() override {
    if (data_) data_->Release();
    // Must run while the window still exists. A test that registered nothing, or has already
    // revoked, just gets an error that is ignored.
    RevokeDragDrop(drop_);
    kest::clip::ResetForTests();
    kest::wm::ResetForTest();
  }
  HWND source_ = nullptr, drop_ = nullptr, inner_ = nullptr;
  IDataObject* data_ = nullptr;
  Target target_;
  Source src_;
};

TEST_F(DragDrop, TheTargetUnderThePointerIsToldInOrderAndTheDropTakesItsEffect) {
  ASSERT_EQ(RegisterDragDrop(drop_, &target_), S_OK);
  enum Act { kMove, kUp, kEscape };
  struct Step {
    Act act;
    POINT pt;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // The effect shown is what both masks share: wanting copy (1) with copy and move (3) allowed
    // gives 1, while wanting move (2) with only copy (1) allowed gives 0, and the release then
    // ends in a leave instead of a drop.
    DWORD wants, allowed;
    HRESULT result;
    DWORD effect;
    std::vector<std::string> calls;
  } cases[] = {
      {"dropped on the target's child",
       {{kMove, {60, 50}}, {kMove, {260, 60}}, {kMove, {275, 75}}, {kUp, {275, 75}}},
       DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, DRAGDROP_S_DROP, DROPEFFECT_COPY,
       {"feedback 0", "enter text", "feedback 1", "over", "drop"}},
      {"taken back out before the release",
       {{kMove, {260, 60}}, {kMove, {50, 50}}, {kUp, {50, 50}}},
       DROPEFFECT_COPY, DROPEFFECT_COPY, DRAGDROP_S_DROP, DROPEFFECT_NONE,
       {"feedback 0", "enter text", "feedback 1", "leave", "feedback 0"}},
      {"Escape cancels over the target",
       {{kMove, {260, 60}}, {kEscape, {}}, {kUp, {260, 60}}},
       DROPEFFECT_COPY, DROPEFFECT_COPY, DRAGDROP_S_CANCEL, DROPEFFECT_NONE,
       {"feedback 0", "enter text", "feedback 1", "leave"}},
      {"a target wanting what the source does not allow gets no drop",
       {{kMove, {260, 60}}, {kUp, {260, 60}}},
       DROPEFFECT_MOVE, DROPEFFECT_COPY, DRAGDROP_S_DROP, DROPEFFECT_NONE,
       {"feedback 0", "enter text", "leave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    src_.shown = 0xFF;
    target_.wants = c.wants;
    kest::wm::InjectMouse({50, 50}, WM_MOUSEMOVE);
    kest::wm::InjectMouse({50, 50}, WM_LBUTTONDOWN);
    // The press is processed before the steps are queued, so the drag begins with the button held;
    // the steps themselves stay queued for DoDragDrop.
    kest::wm::PumpMessages();
    for (const Step& s : c.steps) {
      if (s.act == kMove) kest::wm::InjectMouse(s.pt, WM_MOUSEMOVE);
      if (s.act == kUp) kest::wm::InjectMouse(s.pt, WM_LBUTTONUP);
      if (s.act == kEscape) kest::wm::InjectKey(VK_ESCAPE, true), kest::wm::InjectKey(VK_ESCAPE, false);
    }
    // A value no case expects, so a call that failed to write the effect would be noticed, also
    // after a cancel.
    DWORD effect = 0xFF;
    EXPECT_EQ(DoDragDrop(data_, &src_, c.allowed, &effect), c.result);
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_EQ(target_.refs, 2u) << "held by the registration only";
    // Lets the button go whatever the case left behind, since the next one presses it again.
    kest::wm::InjectMouse({50, 50}, WM_LBUTTONUP);
    kest::wm::AdvanceAndPump(1000);
  }
}

TEST_F(DragDrop, RegistrationRules) {
  EXPECT_EQ(RegisterDragDrop(drop_, nullptr), E_INVALIDARG);
  EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x1234), &target_), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(RegisterDragDrop(drop_, &target_), S_OK);
  EXPECT_EQ(target_.refs, 2u);
  EXPECT_EQ(RegisterDragDrop(drop_, &target_), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RevokeDragDrop(drop_), S_OK);
  // Back to 1, which also shows that the refused second registration kept no reference.
  EXPECT_EQ(target_.refs, 1u);
  EXPECT_EQ(RevokeDragDrop(drop_), DRAGDROP_E_NOTREGISTERED);
  DWORD effect;
  EXPECT_EQ(DoDragDrop(nullptr, &src_, DROPEFFECT_COPY, &effect), E_INVALIDARG);
}

}  // namespace
