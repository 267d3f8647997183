// One scenario driven on both back ends: a frame with a menu, a button, an edit
// control and a list box, used with the mouse and the keyboard. On the x11 back
// end the input is synthetic X input (XTest) on the display; headless it is
// injected. The back end is chosen once per process, so each run is a child
// process that reports what the frame received.
#include <kest/wmtest.h>
#include <kest/x11backend.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "xserver.h"

namespace {

using Lines = std::vector<std::string>;

// The back end is chosen when the libraries load, so each run is a fresh
// process: this program again, told by the environment which run it is. Its
// lines come back through a pipe; a child that dies says so in its last line.
constexpr const char* kRunVar = "KEST_X11_TEST_RUN";
// Holds the number of the pipe's write end as text. A descriptor from pipe() stays open across
// exec, so the number still names the pipe in the child.
constexpr const char* kFdVar = "KEST_X11_TEST_FD";

// Forks, starts this program again with the variables in env, reads the pipe to its end and
// returns what it got as lines. Trouble is returned as lines starting with FAIL, so callers need
// only look at the lines.
Lines RunChild(const std::string& run, const std::vector<std::pair<std::string, std::string>>& env) {
  int fds[2];
  if (pipe(fds) != 0) return {"FAIL pipe"};
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);  // the child's own test report says nothing new
    if (devnull >= 0) dup2(devnull, 1);
    setenv(kRunVar, run.c_str(), 1);
    setenv(kFdVar, std::to_string(fds[1]).c_str(), 1);
    for (auto& [k, v] : env) {
      // An empty value means remove the variable: {"KEST_HEADLESS", ""} clears a setting inherited
      // from the parent instead of passing on an empty one.
      if (v.empty())
        unsetenv(k.c_str());
      else
        setenv(k.c_str(), v.c_str(), 1);
    }
    // The filter leaves only Child.Run, so the child does not start the tests that would fork
    // again.
    execl("/proc/self/exe", "gui-child", "--gtest_filter=Child.Run", static_cast<char*>(nullptr));
    // Reached only when exec failed. The parent sees exit code 127 and turns it into a FAIL line.
    _exit(127);
  }
  // The parent must give up its own write end, or read would never see end of file after the child
  // has ended.
  close(fds[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading: a child with more output than the pipe holds would block in write
  // and never exit if the parent waited first.
  waitpid(pid, &status, 0);
  Lines lines;
  size_t start = 0;
  // Text after the last newline is dropped, so a line cut off by a dying child does not count.
  // "a\nb\nc" gives "a" and "b".
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') lines.push_back(text.substr(start, i - start)), start = i + 1;
  // The number is the raw wait status, not the exit code: on Linux exit code 127 shows as 32512
  // (127 * 256), and death by signal 9 as 9.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) lines.push_back("FAIL child ended with status " + std::to_string(status));
  return lines;
}

// The child's end of RunChild: joins the lines with newlines and writes them to the inherited
// descriptor. Without the variable there is no one to tell, and it does nothing.
void Report(const Lines& out) {
  const char* fd = std::getenv(kFdVar);
  if (!fd) return;
  int f = std::atoi(fd);
  std::string text;
  for (auto& l : out) text += l + "\n";
  size_t off = 0;
  while (off < text.size()) {
    // write may take only part of the text, so off moves on by what was taken.
    ssize_t n = write(f, text.data() + off, text.size() - off);
    if (n <= 0) break;
    off += static_cast<size_t>(n);
  }
  close(f);
}

// Picks the lines starting with FAIL. Lines with another start, such as "note:", pass through
// neither this nor Messages and so fail no test.
Lines Failures(const Lines& lines) {
  Lines f;
  for (auto& l : lines)
    if (l.rfind("FAIL", 0) == 0) f.push_back(l);
  return f;
}
// Picks the recorded commands and leaves out "close", which only the display run provokes, so that
// the two back ends can be compared.
Lines Messages(const Lines& lines) {
  Lines m;
  for (auto& l : lines)
    if (l.rfind("msg ", 0) == 0) m.push_back(l);
  return m;
}

bool DisplayWanted() {
  const char* gui = std::getenv("KEST_GUI_TEST");
  const char* d = std::getenv("DISPLAY");
  return gui && *gui && d && *d;
}

// ---- the two ways of giving input -------------------------------------------------

class Driver {
 public:
  virtual ~Driver() = default;
  virtual void Click(POINT screen) = 0;
  // Lower-case letters; upper-case ones are typed with Shift.
  virtual void TypeLetters(const std::string& text) = 0;
  // One notch of the wheel towards the user.
  virtual void WheelDown(POINT screen) = 0;
  // A character no key of the keyboard has.
  virtual void TypeForeign(UINT codePoint, unsigned long keysym) = 0;
  // Lets everything given so far arrive and be handled.
  virtual void Settle() = 0;
};

// Gives the input straight to the window manager, in this process and without a server. Text is
// limited to letters, as the conversion to a key is plain arithmetic.
class InjectDriver : public Driver {
 public:
  void Click(POINT p) override { kest::wm::ClickScreen(p); }
  void TypeLetters(const std::string& text) override {
    for (char c : text) {
      bool upper = c >= 'A' && c <= 'Z';
      if (upper) kest::wm::InjectKey(VK_SHIFT, true);
      // Virtual key codes of letters are the upper-case ASCII codes, so 'k' and 'K' both press
      // 0x4B and only the Shift around it tells them apart.
      kest::wm::PressKey(static_cast<UINT>(upper ? c : c - 'a' + 'A'));
      if (upper) kest::wm::InjectKey(VK_SHIFT, false);
    }
  }
  void WheelDown(POINT p) override { kest::wm::InjectMouse(p, WM_MOUSEWHEEL, -WHEEL_DELTA); }
  void TypeForeign(UINT cp, unsigned long) override { kest::wm::InjectChar(cp); }
  void Settle() override { kest::wm::PumpMessages(); }
};

// Sends input through the X server over a connection of its own, apart from the one the back end
// uses. The connection is borrowed: whoever opened it closes it, after the driver's last use.
class XTestDriver : public Driver {
 public:
  explicit XTestDriver(Display* d) : d_(d) {}
  void Click(POINT p) override {
    // A button event carries no position, so the pointer has to be moved first. Screen -1 stands
    // for the one the pointer is on.
    XTestFakeMotionEvent(d_, -1, p.x, p.y, CurrentTime);
    XTestFakeButtonEvent(d_, 1, True, CurrentTime);
    XTestFakeButtonEvent(d_, 1, False, CurrentTime);
    Settle();
  }
  void WheelDown(POINT p) override {
    XTestFakeMotionEvent(d_, -1, p.x, p.y, CurrentTime);
    // X reports the wheel as buttons: 4 is a notch away from the user, 5 a notch towards them.
    XTestFakeButtonEvent(d_, 5, True, CurrentTime);
    XTestFakeButtonEvent(d_, 5, False, CurrentTime);
    Settle();
  }
  void TypeLetters(const std::string& text) override {
    KeyCode shift = XKeysymToKeycode(d_, XK_Shift_L);
    for (char c : text) {
      bool upper = c >= 'A' && c <= 'Z';
      // The key is looked up by its unshifted symbol, and Shift is pressed separately. For these
      // letters the X symbol has the same value as the ASCII code.
      KeyCode kc = XKeysymToKeycode(d_, static_cast<KeySym>(upper ? c - 'A' + 'a' : c));
      if (upper) XTestFakeKeyEvent(d_, shift, True, CurrentTime);
      XTestFakeKeyEvent(d_, kc, True, CurrentTime);
      XTestFakeKeyEvent(d_, kc, False, CurrentTime);
      if (upper) XTestFakeKeyEvent(d_, shift, False, CurrentTime);
    }
    Settle();
  }
  void TypeForeign(UINT, unsigned long keysym) override {
    // Lend an unused key code the symbol for as long as it is typed.
    int lo, hi;
    XDisplayKeycodes(d_, &lo, &hi);
    int per = 0;
    // The table has one row of per symbols for each key code, starting at lo, so the symbols of kc
    // begin at (kc - lo) * per.
    KeySym* map = XGetKeyboardMapping(d_, static_cast<KeyCode>(lo), hi - lo + 1, &per);
    int spare = 0;
    for (int kc = hi; kc >= lo && !spare; --kc) {
      bool empty = true;
      for (int i = 0; i < per; ++i) empty &= map[(kc - lo) * per + i] == NoSymbol;
      if (empty) spare = kc;
    }
    XFree(map);
    // With no free key code nothing is typed, and the check of the edit text in Scenario reports
    // it.
    if (!spare) return;
    KeySym ks = keysym;
    XChangeKeyboardMapping(d_, spare, 1, &ks, 1);
    XSync(d_, False);
    XTestFakeKeyEvent(d_, static_cast<KeyCode>(spare), True, CurrentTime);
    XTestFakeKeyEvent(d_, static_cast<KeyCode>(spare), False, CurrentTime);
    // A key event carries the key code and not the symbol, so the borrowed mapping has to stay
    // until the event has been handled. Only then is it taken back.
    Settle();
    ks = NoSymbol;
    XChangeKeyboardMapping(d_, spare, 1, &ks, 1);
    XSync(d_, False);
  }
  void Settle() override {
    // Handling a message can cause new requests and new events, so the round is repeated until a
    // pump finds nothing. The limit of 50 keeps a window that never falls quiet from hanging the
    // test.
    for (int i = 0; i < 50; ++i) {
      // Sends the fake input off and waits until the server has processed it. Only after that can
      // the back end's own connection be expected to bring the events.
      XSync(d_, False);
      kest::display::x11::Sync();
      if (kest::wm::PumpMessages() == 0) break;
    }
    kest::display::x11::Sync();
  }

 private:
  Display* d_;
};

// ---- the frame ----------------------------------------------------------------------

constexpr int kIdButton = 1, kIdEdit = 2, kIdList = 3, kIdOpen = 101, kIdExit = 102;
constexpr COLORREF kBackground = RGB(0, 128, 128);
// Where FrameProc records; while it is null nothing is recorded. It points at a caller's list, so
// it must not be left set beyond the life of that list.
Lines* g_log = nullptr;

// Records commands and close requests. Commands still go on to the default procedure. The low word
// is the control or menu id, the high word the notification: a push of the button gives "msg
// command id=1 code=0".
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND && g_log)
    g_log->push_back("msg command id=" + std::to_string(LOWORD(wp)) + " code=" + std::to_string(HIWORD(wp)));
  if (m == WM_CLOSE && g_log) {
    g_log->push_back("close");
    return 0;  // the test decides when the frame goes
  }
  return DefWindowProcA(h, m, wp, lp);
}

// Plain handles without ownership: copying or dropping a Frame leaves the windows as they are.
struct Frame {
  HWND frame = nullptr, button = nullptr, edit = nullptr, list = nullptr;
  HMENU bar = nullptr, file = nullptr;
};

// Registers the class, then builds the frame with its menu and controls. WindowsWithoutServer uses
// the same class by name, so this has to run before it in the process. Missing controls are
// reported in out.
Frame MakeFrame(Lines& out) {
  Frame f;
  WNDCLASSA wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hbrBackground = CreateSolidBrush(kBackground);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "KestGuiFrame";
  RegisterClassA(&wc);
  f.bar = CreateMenu();
  f.file = CreatePopupMenu();
  AppendMenuA(f.file, MF_STRING, kIdOpen, "&Open");
  AppendMenuA(f.file, MF_STRING, kIdExit, "E&xit");
  AppendMenuA(f.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(f.file), "&File");
  f.frame = CreateWindowExA(0, "KestGuiFrame", "Kest gui \xC3\xA4", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 420, 320,
                            nullptr, f.bar, nullptr, nullptr);
  auto child = [&](const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id) {
    // For a child window the menu argument carries the control id, which comes back in the low
    // word of WM_COMMAND.
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, f.frame,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (!c) out.push_back(std::string("FAIL no ") + cls + " control");
    return c;
  };
  f.button = child("BUTTON", "Push", BS_PUSHBUTTON, 10, 10, 100, 28, kIdButton);
  f.edit = child("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 50, 200, 24, kIdEdit);
  f.list = child("LISTBOX", "", WS_BORDER | LBS_NOTIFY, 10, 90, 200, 100, kIdList);
  // The list needs more items than it can show at once, or the wheel check in Scenario would have
  // nothing to scroll.
  for (const char* item : {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"})
    SendMessageA(f.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  UpdateWindow(f.frame);
  return f;
}

POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
POINT ScreenCenter(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return Center(r);
}

// A pixel of what the screen shows, as 0xRRGGBB; -1 when it cannot be read.
using ScreenPixel = std::function<long(POINT screen)>;

// Records a failure and goes on, so one run can report several. Code that cannot continue after a
// failed check has to return by itself.
void Check(Lines& out, bool ok, const std::string& what) {
  if (!ok) out.push_back("FAIL " + what);
}

std::string Hex(long v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06lx", v);
  return b;
}

// What both back ends run. screen reads what is shown (the X screen, or the
// window manager's own picture).
void Scenario(Driver& in, const ScreenPixel& screen, Lines& out) {
  // Set before the frame is made, so that commands sent during creation are recorded too.
  g_log = &out;
  Frame f = MakeFrame(out);
  in.Settle();
  if (!f.button || !f.edit || !f.list) return;

  // what is shown: the frame's background and the button's face
  RECT cr;
  GetClientRect(f.frame, &cr);
  // Twenty pixels in from the lower right corner of the client area, away from the controls, which
  // end at x 210 and y 190.
  POINT bg = kest::wm::ClientToScreenPt(f.frame, {cr.right - 20, cr.bottom - 20});
  // Near the left edge and halfway down the 28 pixel high button, beside the centred caption, so
  // the face colour is read and not the text.
  POINT face = kest::wm::ClientToScreenPt(f.button, {6, 14});
  // COLORREF keeps red in the lowest byte, while ScreenPixel has it in the highest, so the bytes
  // are put together anew: RGB(0, 128, 128) is 0x808000 as a COLORREF and 0x008080 here.
  long want = static_cast<long>(GetRValue(kBackground)) << 16 | GetGValue(kBackground) << 8 | GetBValue(kBackground);
  COLORREF bf = GetSysColor(COLOR_BTNFACE);
  long wantFace = static_cast<long>(GetRValue(bf)) << 16 | GetGValue(bf) << 8 | GetBValue(bf);
  Check(out, screen(bg) == want, "background shows " + Hex(screen(bg)) + ", not " + Hex(want));
  Check(out, screen(face) == wantFace, "button face shows " + Hex(screen(face)) + ", not " + Hex(wantFace));

  in.Click(ScreenCenter(f.button));
  in.Settle();
  // The click gives the edit control the focus; without it the typed keys would not go there.
  in.Click(ScreenCenter(f.edit));
  in.Settle();
  in.TypeLetters("kestK");
  // The same character in both forms: the injecting driver uses the code point, the X driver the
  // key symbol.
  in.TypeForeign(0xE4, XK_adiaeresis);
  in.Settle();
  char text[64] = {};
  GetWindowTextA(f.edit, text, sizeof text);
  // The text comes back as UTF-8, so the last character takes two bytes: six characters, seven
  // bytes.
  Check(out, std::string(text) == "kestK\xC3\xA4", std::string("edit holds \"") + text + "\"");

  RECT item{};
  SendMessageA(f.list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  // The item rectangle is in the list's client coordinates, while the drivers click at screen
  // positions.
  in.Click(kest::wm::ClientToScreenPt(f.list, Center(item)));
  in.Settle();
  Check(out, SendMessageA(f.list, LB_GETCURSEL, 0, 0) == 1, "second list item not selected");
  in.WheelDown(ScreenCenter(f.list));
  in.Settle();
  // The list starts with item 0 on top, and one notch is expected to move it by exactly one item.
  Check(out, SendMessageA(f.list, LB_GETTOPINDEX, 0, 0) == 1, "the wheel did not scroll the list");

  RECT title{};
  Check(out, GetMenuItemRect(f.frame, f.bar, 0, &title) != 0, "no menu bar item");
  // GetMenuItemRect gives screen coordinates, so no conversion is needed here, unlike for the list
  // item.
  in.Click(Center(title));
  in.Settle();
  RECT open{};
  Check(out, GetMenuItemRect(nullptr, f.file, 0, &open) != 0, "menu did not open");
  in.Click(Center(open));
  in.Settle();
  Check(out, kest::wm::OpenMenuWindow() == nullptr, "menu still open");
  g_log = nullptr;
}

Lines ExpectedCommands() {
  // The order follows the steps of Scenario: button, edit, list, menu. EN_CHANGE is 0x300, so the
  // second line reads "msg command id=2 code=768".
  return {"msg command id=1 code=" + std::to_string(BN_CLICKED),
          "msg command id=2 code=" + std::to_string(EN_CHANGE),
          "msg command id=3 code=" + std::to_string(LBN_SELCHANGE),
          "msg command id=" + std::to_string(kIdOpen) + " code=0"};
}

// The commands of ExpectedCommands appear in this order (others may come between).
bool InOrder(const Lines& msgs) {
  auto want = ExpectedCommands();
  size_t k = 0;
  // k moves on only when the next wanted line turns up. The first change of the edit text takes k
  // from 1 to 2, and the changes for further letters are passed over.
  for (auto& m : msgs)
    if (k < want.size() && m == want[k]) ++k;
  return k == want.size();
}

void HeadlessRun(Lines& out) {
  InjectDriver in;
  // Without a screen the pixel comes from the window manager's picture of the frame, so the screen
  // position is first turned into a client position.
  Scenario(in, [](POINT p) -> long {
    HWND frame = FindWindowA("KestGuiFrame", nullptr);
    ScreenToClient(frame, &p);
    COLORREF c = kest::wm::ClientPixel(frame, p);
    if (c == CLR_INVALID) return -1;
    return static_cast<long>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
  }, out);
  // Makes sure the run tested what it claims to: with a connection it would be a second display
  // run.
  Check(out, !kest::display::x11::Connected(), "headless run is on the display");
}

long RootPixel(Display* d, POINT p) {
  // Reads from the root window, so the result is what the screen shows at that place, whichever
  // window put it there.
  XImage* img = XGetImage(d, DefaultRootWindow(d), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return -1;
  long v = static_cast<long>(XGetPixel(img, 0, 0) & 0xFFFFFF);
  XDestroyImage(img);
  return v;
}

// Every pixel of the X window equals the window manager's picture of it.
void CompareWithSurface(Display* d, HWND frame, Lines& out) {
  RECT wr;
  GetWindowRect(frame, &wr);
  RECT where{};
  cairo_surface_t* s = kest::wm::WindowSurface(frame, &where);
  if (!s) return out.push_back("FAIL no surface");
  // Cairo may hold back drawing; the flush brings it into the memory read below.
  cairo_surface_flush(s);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  XImage* img = XGetImage(d, DefaultRootWindow(d), wr.left, wr.top, w, h, AllPlanes, ZPixmap);
  if (!img) return out.push_back("FAIL no screenshot");
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The stride counts bytes, so the row is found on the byte pointer before the cast to
      // pixels. where is the window's place within the surface, and the mask drops the unused top
      // byte.
      uint32_t sp = reinterpret_cast<const uint32_t*>(data + (y + where.top) * stride)[x + where.left] & 0xFFFFFF;
      differ += (XGetPixel(img, x, y) & 0xFFFFFF) != sp;
    }
  XDestroyImage(img);
  Check(out, differ == 0, std::to_string(differ) + " pixels of the screen differ from the window's picture");
}

std::string Utf8Property(Display* d, Window w, const char* name) {
  Atom prop = XInternAtom(d, name, False);
  Atom type;
  int format;
  unsigned long n, rest;
  unsigned char* data = nullptr;
  std::string v;
  // The length is in units of 32 bits, so up to 4096 bytes are read. A property that is not set
  // leaves data null and gives an empty string.
  if (XGetWindowProperty(d, w, prop, 0, 1024, False, AnyPropertyType, &type, &format, &n, &rest, &data) == Success &&
      data) {
    v.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
  }
  return v;
}

// What only a display can show: the title, the window manager's close and
// outside resizing.
void DisplayChecks(Display* d, HWND frame, Lines& out, Driver& in) {
  Window xw = kest::display::x11::XWindowOf(frame);
  Check(out, xw != 0, "frame has no X window");
  if (!xw) return;
  Check(out, Utf8Property(d, xw, "_NET_WM_NAME") == "Kest gui \xC3\xA4", "title is not on the X window");

  // closing from outside asks the frame
  kest::x11test::SendDeleteWindow(d, xw);
  in.Settle();
  bool closed = false;
  // The line comes from FrameProc and is there only because DisplayRun set g_log before this call.
  for (auto& l : out) closed |= l == "close";
  Check(out, closed, "WM_CLOSE did not arrive");
  Check(out, IsWindow(frame) != 0, "frame destroyed");

  // moved and resized from outside: the window manager follows
  XMoveResizeWindow(d, xw, 150, 120, 500, 360);
  in.Settle();
  RECT r;
  GetWindowRect(frame, &r);
  // The frame rectangle must match the X window exactly, borders and title included: 150 + 500 =
  // 650 and 120 + 360 = 480.
  Check(out, r.left == 150 && r.top == 120 && r.right == 650 && r.bottom == 480,
        "frame at " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + " after the X window was moved");
  XWindowAttributes a{};
  XGetWindowAttributes(d, xw, &a);
  // The back end must accept the size from outside and not answer with a resize of its own.
  Check(out, a.width == 500 && a.height == 360, "X window was resized back");
  // the new size is painted all over
  CompareWithSurface(d, frame, out);
}

void DisplayRun(Lines& out) {
  Display* d = XOpenDisplay(nullptr);
  int ev, err, maj, min;
  if (!d || !XTestQueryExtension(d, &ev, &err, &maj, &min)) return out.push_back("FAIL no display with XTest");
  XTestDriver in(d);
  Scenario(in, [d](POINT p) { return RootPixel(d, p); }, out);
  Check(out, kest::display::x11::Connected(), "not on the display");
  // Scenario leaves its frame open but does not return it, so it is looked up by class.
  HWND frame = FindWindowA("KestGuiFrame", nullptr);
  if (frame) {
    CompareWithSurface(d, frame, out);
    g_log = &out;
    DisplayChecks(d, frame, out, in);
    g_log = nullptr;
    DestroyWindow(frame);
    // The X window goes with the frame only as far as the server has been told, so everything is
    // settled before checking.
    in.Settle();
    Check(out, kest::display::x11::XWindowOf(frame) == 0, "X window outlives its frame");
  }
  XCloseDisplay(d);
}

// Windows keep working without a server, and after the server went away.
void WindowsWithoutServer(Lines& out, const char* stage) {
  // Needs the class registered by MakeFrame. The calls that follow take a window through renaming,
  // moving, painting and hiding, where a back end without a connection might still try to reach
  // the server.
  HWND w = CreateWindowExA(0, "KestGuiFrame", "later", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, nullptr,
                           nullptr, nullptr, nullptr);
  Check(out, w != nullptr, std::string("no window ") + stage);
  SetWindowTextA(w, "renamed");
  MoveWindow(w, 20, 20, 300, 200, TRUE);
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  ShowWindow(w, SW_HIDE);
  kest::wm::PumpMessages();
  kest::display::x11::Sync();
  Check(out, kest::display::x11::XWindowOf(w) == 0, std::string("an X window ") + stage);
  Check(out, DestroyWindow(w) != 0, std::string("window not destroyed ") + stage);
  Check(out, !kest::display::x11::Connected(), std::string("connected ") + stage);
}

void NoServerRun(Lines& out) {
  // Commands go to a list nobody reads, while failures from MakeFrame still go to out.
  Lines ignore;
  g_log = &ignore;
  MakeFrame(out);
  kest::wm::PumpMessages();
  g_log = nullptr;
  WindowsWithoutServer(out, "without a server");
}

void LostServerRun(Lines& out) {
  Lines ignore;
  g_log = &ignore;
  Frame f = MakeFrame(out);
  kest::display::x11::Sync();
  kest::wm::PumpMessages();
  // On a loaded machine the private server may not take the connection in time;
  // then the program has run headless, which the fallback test covers.
  if (!kest::display::x11::Connected()) return out.push_back("note: private server not reached");
  Check(out, kest::display::x11::XWindowOf(f.frame) != 0, "frame not shown on the private server");
  // SIGKILL gives the server no chance to say goodbye, so the back end has to notice the broken
  // connection by itself.
  kill(static_cast<pid_t>(std::atol(std::getenv("KEST_X11_TEST_SERVER"))), SIGKILL);
  // Waits up to 200 times 10 ms, about two seconds, and stops as soon as the loss is noticed.
  for (int i = 0; i < 200 && kest::display::x11::Connected(); ++i) {
    kest::display::x11::Sync();
    kest::wm::PumpMessages();
    usleep(10000);
  }
  Check(out, !kest::display::x11::Connected(), "the lost server went unnoticed");
  // the frame lives on and still answers
  SetWindowTextA(f.frame, "after");
  InvalidateRect(f.frame, nullptr, TRUE);
  kest::wm::PumpMessages();
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  Check(out, IsWindow(f.frame) != 0, "frame gone with the server");
  g_log = nullptr;
  WindowsWithoutServer(out, "after the server was lost");
}

// A private server for the run that loses it: its display number and pid.
using kest::x11test::StartServer;

// The runs in a process of their own.
TEST(Child, Run) {
  const char* run = std::getenv(kRunVar);
  if (!run) GTEST_SKIP() << "only in a child run";
  Lines out;
  std::string r = run;
  if (r == "headless")
    HeadlessRun(out);
  else if (r == "display")
    DisplayRun(out);
  else if (r == "noserver")
    NoServerRun(out);
  else if (r == "lost")
    LostServerRun(out);
  // The lines are sent only here, at the end. A run that crashes loses them all, and the parent is
  // left with the line about its exit status.
  Report(out);
}

Lines RunHeadless() { return RunChild("headless", {{"KEST_HEADLESS", "1"}}); }

TEST(GuiScenario, HeadlessGetsTheCommandsInOrder) {
  Lines got = RunHeadless();
  EXPECT_EQ(Failures(got), Lines{});
  EXPECT_TRUE(InOrder(Messages(got))) << ::testing::PrintToString(Messages(got));
}

TEST(GuiScenario, DisplayGetsTheSameMessagesAndShowsThePicture) {
  if (!DisplayWanted()) GTEST_SKIP() << "needs KEST_GUI_TEST and a display";
  Lines x = RunChild("display", {{"KEST_HEADLESS", ""}});
  EXPECT_EQ(Failures(x), Lines{});
  EXPECT_TRUE(InOrder(Messages(x))) << ::testing::PrintToString(Messages(x));
  // Stricter than InOrder: both back ends must give the same commands in the same number,
  // including those that ExpectedCommands does not name.
  EXPECT_EQ(Messages(x), Messages(RunHeadless()));
}

TEST(X11Fallback, NoServerRunsHeadless) {
  Lines got = RunChild("noserver", {{"KEST_HEADLESS", ""}, {"DISPLAY", ":64999"}, {"KEST_GUI_TEST", "1"}});
  EXPECT_EQ(Failures(got), Lines{});
}

TEST(X11Fallback, LostServerIsSurvived) {
  std::string display;
  pid_t server = 0;
  if (!StartServer(display, server)) GTEST_SKIP() << "no Xvfb to lose";
  Lines got = RunChild("lost", {{"KEST_HEADLESS", ""},
                                {"DISPLAY", display},
                                {"KEST_GUI_TEST", "1"},
                                {"KEST_X11_TEST_SERVER", std::to_string(server)}});
  // The child may have stopped before killing the server. If it did kill it, the process stays a
  // zombie until the waitpid below, so its pid cannot have passed to another process.
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
  EXPECT_EQ(Failures(got), Lines{});
}

}  // namespace
