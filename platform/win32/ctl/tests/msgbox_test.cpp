// Message boxes: the hook records every call and gives the scripted answer; without
// a hook the real box is a modal dialog that answers keys.
#include "ctltest.h"

#include <kest/msgbox.h>

using namespace ctltest;

namespace {

// Checks message boxes along two paths: a MessageBoxScript that records calls and answers them,
// and the dialog itself, driven by an idle hook while MessageBoxA waits. The hook's lambdas refer
// to local variables, so the hook is taken out again as soon as the box returns.
class MessageBoxes : public Fixture {};

TEST_F(MessageBoxes, HookRecordsTheCallAndReturnsTheScriptedAnswer) {
  // One answer for three calls: the first takes IDNO, and the others fall back to their default
  // buttons, IDOK and, through MB_DEFBUTTON2 on Retry/Cancel, IDCANCEL.
  kest::MessageBoxScript script({IDNO});
  EXPECT_EQ(MessageBoxA(parent_, "Save changes?", "Model", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Done", nullptr, MB_OK), IDOK) << "past the script: the default button";
  MSGBOXPARAMSA p{sizeof p, parent_, nullptr, "Retry?", "Copy", MB_RETRYCANCEL | MB_DEFBUTTON2, nullptr, 0,
                  nullptr, 0};
  EXPECT_EQ(MessageBoxIndirectA(&p), IDCANCEL);
  // The entries are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(script.Calls().size(), 3u);
  const auto& first = script.Calls()[0];
  EXPECT_EQ(first.owner, parent_);
  EXPECT_EQ(first.text, "Save changes?");
  EXPECT_EQ(first.caption, "Model");
  EXPECT_EQ(first.type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(first.answer, IDNO);
  EXPECT_EQ(script.Calls()[1].caption, "Error") << "the caption of a box without one";
  EXPECT_EQ(script.Calls()[2].answer, IDCANCEL);
}

TEST_F(MessageBoxes, DefaultAnswerFollowsTheDefaultButton) {
  struct Case {
    unsigned type;
    int answer;
  };
  const Case cases[] = {{MB_OK, IDOK},
                        {MB_YESNO, IDYES},
                        {MB_YESNO | MB_DEFBUTTON2, IDNO},
                        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
                        {MB_OKCANCEL | MB_DEFBUTTON4, IDOK}};  // beyond the buttons: the first
  for (const Case& c : cases) EXPECT_EQ(kest::MessageBoxDefaultAnswer(c.type), c.answer) << c.type;
}

// The real box, driven by keys while its loop waits.
int RealBox(unsigned type, std::vector<UINT> keys, HWND owner) {
  size_t next = 0;
  HWND seen = nullptr;
  kest::wm::SetIdleHook([&] {
    // The box is noted at the first idle call, before any key is pressed, because a key may
    // already close it.
    if (!seen) seen = GetActiveWindow();
    // False tells the waiting loop that no more input will come; the box then ends with its
    // default answer.
    if (next >= keys.size()) return false;
    kest::wm::PressKey(keys[next++]);
    return true;
  });
  int r = MessageBoxA(owner, "Are you sure?", "Question", type);
  kest::wm::SetIdleHook(nullptr);
  EXPECT_FALSE(IsWindow(seen));
  return r;
}

TEST_F(MessageBoxes, RealBoxAnswersKeys) {
  struct Case {
    unsigned type;
    std::vector<UINT> keys;
    int answer;
  };
  const Case cases[] = {
      {MB_YESNO, {VK_RETURN}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNO, {VK_TAB, VK_RETURN}, IDNO},
      {MB_YESNO, {'N'}, IDNO},
      {MB_OK | MB_ICONEXCLAMATION, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, {VK_ESCAPE}, IDNO},  // Escape does nothing; no input left: the default
      {MB_RETRYCANCEL, {}, IDRETRY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(RealBox(c.type, c.keys, parent_), c.answer);
    // A modal box disables its owner while it is up and must enable it again on every way out.
    EXPECT_TRUE(IsWindowEnabled(parent_));
  }
}

TEST_F(MessageBoxes, RealBoxShowsTextAndButtons) {
  HWND box = nullptr;
  std::vector<std::string> texts;
  kest::wm::SetIdleHook([&] {
    // The child texts are gathered once; false then lets the box end without any key.
    if (box) return false;
    box = GetActiveWindow();
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) texts.push_back(Text(c));
    return false;
  });
  MessageBoxA(parent_, "Delete & go?", "Caption", MB_YESNOCANCEL | MB_ICONHAND);
  kest::wm::SetIdleHook(nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(texts, (std::vector<std::string>{"", "Delete & go?", "&Yes", "&No", "Cancel"}));
}

}  // namespace
