// Two programs on one database, as two colleagues work on one model: the
// model changed in one program is locked for changes in the other until it
// is saved; the other, opening it again, then finds the change on its screen
// and may change it itself.
#include "session.h"

namespace {

constexpr const char* kSecondUser = "anna";

class TwoPrograms : public Session {
 protected:
  // The demonstration's user and a colleague with the same rights.
  static void SetUpTestSuite() {
    Session::SetUpTestSuite();
    const std::string admin = "KEST_ADMIN_PASSWORD=admin KEST_USER_PASSWORD=" + std::string(kSecondUser) + " '" +
                              kest::testing::ProgramDir() + "/modeldb-admin' ";
    ASSERT_EQ(Shell(admin + "add-user LOCAL Demo " + kSecondUser + " >/dev/null"), 0);
    const std::string group = Output(admin + "list-groups LOCAL Demo | head -n 1");
    ASSERT_FALSE(group.empty());
    ASSERT_EQ(Shell(admin + "grant LOCAL Demo '" + group.substr(0, group.find('\n')) + "' " + kSecondUser +
                    " 2 >/dev/null"),
              0);
  }

  void TearDown() override {
    Switch();
    Stop();
    Switch();
    Session::TearDown();
  }

  // The fixture drives one program at a time: its pid is the one whose
  // windows are waited for.
  void Switch() { std::swap(pid, other); }

  // The main window of the program just started, beside those already up.
  Window NewMainWindow(Window known) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end && Running()) {
      for (auto& [w, c] : TopLevels(d))
        if (w != known && c.find("KEST Atrium") != std::string::npos && Large(w)) return w;
      std::this_thread::sleep_for(200ms);
    }
    return 0;
  }

  // Moved and sized as a user arranges two windows on one screen; the
  // program follows what the display reports.
  void Arrange(Window w, int x, int y, int cx, int cy) {
    XMoveResizeWindow(d, w, x, y, cx, cy);
    XSync(d, False);
    int ax = -1, ay = -1, acx = 0, acy = 0;
    for (int i = 0; i < 50; ++i) {
      Rect(w, ax, ay, acx, acy);
      if (ax == x && ay == y && acx == cx && acy == cy) break;
      std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(ax, x);
    EXPECT_EQ(acy, cy);
    std::this_thread::sleep_for(500ms);  // its paint at the new size
  }

  // The pointer over the window: keys go to the window under it.
  void Over(Window w) {
    int x, y, cx, cy;
    Rect(w, x, y, cx, cy);
    XTestFakeMotionEvent(d, -1, x + cx / 2, y + cy - 30, 0);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
  }

  bool Shows(Window w, const std::string& text, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (Caption(d, w).find(text) != std::string::npos) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(100ms);
    }
  }

  // A symbol drawn around the point: some pixel near it is not grey.
  bool ColouredNear(int px, int py) {
    for (int j = -8; j <= 8; j += 4)
      for (int i = -8; i <= 8; i += 4) {
        const unsigned long p = Pixel(px + i, py + j);
        const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r != g || g != b) return true;
      }
    return false;
  }

  // Waits until the program has handled the input sent so far: it handles
  // input in order, so once File > Open (Ctrl+O) shows its dialog, what came
  // before is done. The dialog is cancelled.
  bool Handled() {
    Key(XK_o, XK_Control_L);
    Window open = 0;
    for (int i = 0; i < 100 && open == 0; ++i) {
      for (auto& [w, c] : TopLevels(d))
        if (c == "Open" || c == "Open model") open = w;
      if (open == 0) std::this_thread::sleep_for(100ms);
    }
    if (open == 0) return false;
    Key(XK_Escape);
    for (int i = 0; i < 50 && WaitFor("Open", 100ms); ++i) std::this_thread::sleep_for(100ms);
    return true;
  }

  pid_t other = -1;
};

TEST_F(TwoPrograms, AChangedModelIsLockedForTheOtherUntilSavedThenSeenThere) {
  const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  // The first program in the upper half of the screen, the second below.
  Start();
  const Window first = MainWindow();
  ASSERT_NE(first, 0u) << "windows: " << Captions();
  Arrange(first, 0, 0, sw, sh / 2);
  Over(first);
  LogInAndOpenTheProcessChain(first, "first-");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Shows(first, "Order handling"));
  const pid_t firstPid = pid;

  Switch();
  Start();
  const Window second = NewMainWindow(first);
  ASSERT_NE(second, 0u) << "windows: " << Captions();
  Arrange(second, 0, sh / 2, sw, sh / 2);
  Over(second);
  LogInAndOpenTheProcessChain(second, "second-", kSecondUser, kSecondUser);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Shows(second, "Order handling")) << Caption(d, second);
  Shot("10-both-open", second);
  const ModelState before = ReadModel("Order handling");
  ASSERT_NE(before.Named("Check order"), nullptr);

  // A new object in the first program: its symbol's button on the symbol
  // toolbar docked at the right, a click on an empty place of the canvas,
  // its name typed into the box that opens on it.
  int x1, y1, cx1, cy1, x2, y2, cx2, cy2;
  Rect(first, x1, y1, cx1, cy1);
  Rect(second, x2, y2, cx2, cy2);
  const int placeX = 800, placeY = 200;  // from each window's corner: both show the model alike
  ASSERT_FALSE(ColouredNear(x1 + placeX, y1 + placeY)) << "the place is not empty";
  auto tool = [&](int wx, int wy, int wcx) { Click(wx + wcx - 19, wy + 113); };  // the function's symbol
  Over(first);
  tool(x1, y1, cx1);
  Click(x1 + placeX, y1 + placeY);
  bool drawn = false;
  for (int i = 0; i < 100 && !(drawn = ColouredNear(x1 + placeX, y1 + placeY + 18)); ++i)
    std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(drawn) << "no object drawn in the first program";
  std::this_thread::sleep_for(300ms);  // the name box's own paint
  Type("Pack goods");
  Key(XK_Return);
  ASSERT_TRUE(Eventually([](const ModelState& m) { return m.Named("Pack goods") != nullptr; }))
      << "the first program's object is not in the database; windows: " << Captions();
  Key(XK_Escape);  // the symbol's tool stays armed until then
  const uint32_t placed = ReadModel("Order handling").Named("Pack goods")->oid;
  const uint32_t model = [&] {
    std::list<B_Model> models;
    Db().GetModels(models);
    B_Language en = B_KestRoot::GetKestRoot(Db(), 0).GetLanguage(1033, 0);
    for (B_Model& m : models)
      if (m.FindAttrDef(1, en).IsValid() && m.FindAttrDef(1, en).ValueAsString() == "Order handling")
        return m.GetOID().Value();
    return 0u;
  }();
  // The model's change lock, as the database keeps it, of the first program.
  auto changeLockOf = [&](pid_t program) {
    for (const B_TestHooks::LockRow& l : B_TestHooks::Locks(Db()))
      if (l.scope == 1 && l.kind == 1 && l.oid == model && l.pid == program) return true;
    return false;
  };
  auto releasedBy = [&](pid_t program) {
    for (int i = 0; i < 100; ++i) {
      if (!changeLockOf(program)) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  };
  EXPECT_TRUE(changeLockOf(firstPid)) << "the changed model is not locked";
  Shot("11-first-changed", first);

  // The second program, still showing the model as it opened it, may not
  // change it: a new object is not made (no symbol drawn where it was
  // placed, no name box) and deleting everything deletes nothing. The
  // refusal ends each change before it starts, without a message.
  Over(second);
  tool(x2, y2, cx2);
  Click(x2 + placeX, y2 + placeY);
  Type("Bill customer");
  Key(XK_Return);
  Key(XK_Escape);
  ASSERT_TRUE(Handled()) << "windows: " << Captions();
  Shot("12-second-refused-new", second);
  EXPECT_FALSE(ColouredNear(x2 + placeX, y2 + placeY)) << "an object was placed in the locked model";
  Key(XK_a, XK_Control_L);  // Edit > Select all
  Key(XK_Delete);           // Edit > Delete
  ASSERT_TRUE(Handled()) << "windows: " << Captions();
  Shot("12-second-refused-delete", second);
  EXPECT_EQ(WaitForBox("KEST Atrium", 200ms), 0u) << "a message in the second program";
  const ModelState locked = ReadModel("Order handling");
  EXPECT_EQ(locked.objects.size(), before.objects.size() + 1) << "only the first program's object is new";
  EXPECT_EQ(locked.links.size(), before.links.size());
  EXPECT_EQ(locked.Named("Bill customer"), nullptr);
  EXPECT_NE(locked.Named("Check order"), nullptr) << "deleted by the second program";
  Key(XK_Escape);

  // Saved in the first program: the lock is given back.
  Over(first);
  Key(XK_s, XK_Control_L);
  ASSERT_TRUE(releasedBy(firstPid)) << "the saved model stays locked";

  // The second program opens the model again and finds the first one's
  // object where it was placed, on its screen as in the database.
  Over(second);
  Key(XK_F4, XK_Control_L);
  for (int i = 0; i < 50 && Caption(d, second).find("Order handling") != std::string::npos; ++i)
    std::this_thread::sleep_for(100ms);
  ASSERT_EQ(Caption(d, second).find("Order handling"), std::string::npos) << "the model did not close";
  Key(XK_o, XK_Control_L);
  for (int i = 0; i < 50 && !WaitFor("Open model", 100ms); ++i)
    for (auto& [w, c] : TopLevels(d))
      if (c == "Open") Key(XK_Return);
  ASSERT_NE(WaitFor("Open model", 10s), 0u) << "windows: " << Captions();
  Key(XK_Down);
  Key(XK_Return);
  ASSERT_TRUE(Shows(second, "Order handling")) << "windows: " << Captions();
  drawn = false;
  for (int i = 0; i < 100 && !(drawn = ColouredNear(x2 + placeX, y2 + placeY)); ++i) std::this_thread::sleep_for(100ms);
  Shot("13-second-reopened", second);
  EXPECT_TRUE(drawn) << "the first program's object is not shown in the second";

  // Now the second program changes the model: the first one's object
  // renamed in place (selected, F2, a new name).
  Click(x2 + placeX, y2 + placeY);
  Key(XK_F2);
  std::this_thread::sleep_for(300ms);
  Key(XK_End);
  Key(XK_Home, XK_Shift_L);
  Type("Pack parcels");
  Shot("14-second-renaming", second);
  Key(XK_Return);
  EXPECT_TRUE(Eventually([&](const ModelState& m) {
    const Shown* o = m.Named("Pack parcels");
    return o != nullptr && o->oid == placed;
  })) << "the second program's rename did not reach the database";
  EXPECT_TRUE(changeLockOf(pid)) << "the second program's change does not lock the model";
  Shot("15-second-renamed", second);
  Key(XK_s, XK_Control_L);
  EXPECT_TRUE(releasedBy(pid));
  EXPECT_TRUE(Running());
  Switch();
  EXPECT_TRUE(Running());
}

}  // namespace
