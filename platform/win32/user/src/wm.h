// The window manager's state: classes, windows, the queue, timers and input
// state. One UI thread: nothing here is locked beyond the handle tables.
#pragma once

#include <windows.h>
#include <kest/backend.h>
#include <kest/handletable.h>

#include <cairo.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kest::wm {

struct WndClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbClsExtra = 0, cbWndExtra = 0;
  HINSTANCE inst = nullptr;
  HICON icon = nullptr, iconSm = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  ULONG_PTR menuId = 0;  // MAKEINTRESOURCE menu name
  ATOM atom = 0;
  std::vector<uint8_t> extra;
};

struct ScrollBar {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0, trackPos = 0;
  bool visible = false;
  UINT disabled = 0;  // ESB_* arrows disabled
  bool tracking = false;
};

struct Wnd {
  HWND h = nullptr;
  std::shared_ptr<WndClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0, exStyle = 0;
  HWND parent = nullptr;  // the desktop for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, top first
  RECT rc{};                   // window rectangle in the parent's client coordinates
  RECT client{};               // client rectangle in window coordinates
  std::string text;
  UINT_PTR id = 0;
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;
  HINSTANCE inst = nullptr;
  HMENU menu = nullptr;  // menu bar of a top-level window
  std::map<std::string, HANDLE> props;
  HICON iconBig = nullptr, iconSmall = nullptr;
  // painting
  bool updatePending = false;
  RECT update{};  // client coordinates
  bool erasePending = false;
  bool ncPending = false;
  bool internalPaint = false;
  bool redrawOff = false;
  bool inPaint = false;
  // placement
  RECT normalRc{};
  POINT minPos{-1, -1}, maxPos{-1, -1};
  UINT placementFlags = 0;
  // life
  bool created = false;
  bool destroying = false;
  bool ncActive = false;
  ScrollBar sb[2];  // SB_HORZ, SB_VERT
  cairo_surface_t* surface = nullptr;  // top-level windows only
  int mdiNextId = 0;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  uint64_t due;
  TIMERPROC proc;
  uint64_t seq;
};

struct QMsg {
  MSG msg{};
  int vk = -1;  // key or button whose state changes when this message is taken
  bool down = false;
  bool toFocus = false;  // keyboard input: goes to the focus of the moment it is taken
};

struct State {
  HandleTable<Wnd> windows{HandleKind::Window};
  std::map<std::string, std::shared_ptr<WndClass>> classes;  // lower-case names
  std::map<ATOM, std::string> classAtoms;
  ATOM nextAtom = 0xC000;
  HWND desktop = nullptr;
  std::deque<QMsg> posted, input;
  bool quitPending = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  uint64_t timerSeq = 0;
  UINT_PTR nextSysTimerId = 0x7FFF0000;
  // input state
  BYTE asyncKeys[256]{};
  BYTE syncKeys[256]{};
  POINT cursorPos{0, 0};
  HWND focus = nullptr, active = nullptr, capture = nullptr;
  HCURSOR cursor = nullptr;
  int cursorShow = 0;
  // double clicks
  HWND lastClickWnd = nullptr;
  UINT lastClickMsg = 0;
  uint64_t lastClickTime = 0;
  POINT lastClickPt{};
  bool lastClickNc = false;
  UINT dblClickTime = 500;
  // last message taken
  DWORD msgTime = 0;
  POINT msgPos{};
  // back end
  std::unique_ptr<display::Backend> backend;
  std::unique_ptr<display::BackendSink> sink;
  int depth = 0;
};

State& S();
std::shared_ptr<Wnd> W(HWND h);  // null for stale handles (and sets no error)
std::shared_ptr<Wnd> WErr(HWND h);  // also sets ERROR_INVALID_WINDOW_HANDLE
display::Backend& Backend();
inline HWND Desktop() { return S().desktop; }
bool IsTopLevel(const Wnd& w);
HWND TopLevelOf(HWND h);
POINT ClientOrigin(HWND h);  // screen coordinates of the client area's (0,0)
POINT WindowOrigin(HWND h);  // screen coordinates of the window's (0,0)
RECT ClientRectOf(const Wnd& w);  // (0,0,cx,cy)
bool VisibleChain(HWND h);

// non-client metrics
// A top-level window with a caption (or overlapped) whose frame and caption an
// outside window manager draws: its own non-client area is the menu bar and
// what lies inside the frame.
bool FramedOutside(const Wnd& w);
int FrameWidth(const Wnd& w);  // the sizing, dialog or thin border, 0 when framed outside
RECT NcInsets(const Wnd& w);  // border and caption/menu/scroll-bar sizes
int CaptionHeight(const Wnd& w);
bool HasMenuBar(const Wnd& w);
void RecalcClient(Wnd& w, bool send);  // WM_NCCALCSIZE
RECT CaptionRect(const Wnd& w);        // window coordinates
RECT MenuBarRect(const Wnd& w);        // window coordinates
RECT ScrollBarRect(const Wnd& w, int bar);  // window coordinates, empty if not shown
// Windows with a sizing border, and overlapped ones, are asked WM_GETMINMAXINFO;
// the answer bounds their size and places them maximised.
bool TracksSize(const Wnd& w);
MINMAXINFO AskMinMaxInfo(HWND h);
void ClampToTrackSize(const MINMAXINFO& mmi, int* cx, int* cy);
LRESULT DefHitTest(HWND h, POINT screen);
// WM_SYSCOMMAND(SC_MOVE/SC_SIZE): the modal loop that moves or sizes the window;
// the low four bits of cmd are the hit code (moving) or WMSZ_* edge (sizing),
// 0 from the keyboard.
void SizeMoveLoop(HWND h, WPARAM cmd, POINT screen);
void DrawNonClient(HWND h);

// painting
void EnsureSurface(Wnd& w);
void ReleaseSurface(Wnd& w);
void InvalidateClient(HWND h, const RECT* rc, bool erase, bool children);
void InvalidateFrame(HWND h);
HWND FindPaintWindow(HWND filter);
void PresentWindow(HWND top, const RECT& dirty);
void DropWindowDCs(HWND h);

// messages
LRESULT Send(HWND h, UINT m, WPARAM wp, LPARAM lp);
void PostInput(const QMsg& q);
void KillWindowTimers(HWND h);
bool ModalPump(HWND owner, int msgf, const std::function<bool()>& done, HWND source = nullptr);
HWND IdleSource(HWND owner, int msgf, HWND source);

// focus and activation
void ActivateTop(HWND top, int how);
void OnWindowDestroying(HWND h);
HWND ChildFromPoint(HWND parent, POINT clientPt, bool skipInvisible, bool skipDisabled);

// resources: the bytes of one and their count; null when the module has none
const BYTE* ResourceBytes(HINSTANCE inst, LPCSTR name, LPCSTR type, DWORD* size);
// the icon a module's group icon resource describes; null when its image cannot be read
HICON IconFromResource(HINSTANCE inst, LPCSTR name);

// menus
bool MenuModeActive();
bool MenuRouteMouse(POINT screen, UINT msg);
bool MenuRouteKey(UINT vk, bool down);
void ApplyKeyState(int vk, bool down);
void StartMenuBar(HWND top, int item, bool keyboard);
int MenuBarHeight(HWND top, int width);
void DrawMenuBarInto(HWND top, HDC hdc, const RECT& rc);
int MenuBarItemAt(HWND top, POINT windowPt);
void CancelMenuMode();
void OnMenuOwnerDestroyed(HWND h);

// scroll bars of windows
void ScrollBarNcDown(HWND h, int ht, POINT screen);
void DrawScrollBar(HWND h, HDC hdc, int bar, const RECT& rc);
bool ScrollTrackMouse(POINT screen, UINT msg);

// cursors
int CursorIdOf(HCURSOR c);

// MDI
void RegisterMdiClass();
void RegisterMenuClass();
void RegisterSystemClasses();

}  // namespace kest::wm
