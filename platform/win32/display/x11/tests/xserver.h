// What the display tests share: a private virtual X server (Xvfb picks a free
// display number and tells it through a pipe, so tests running side by side
// never share one) and client messages as a window manager or pager sends them.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace kest::x11test {

// Starts Xvfb with one screen of the given size; display gets ":n".
inline bool StartServer(std::string& display, pid_t& pid, const char* screen = "640x480x24") {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[32] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  if (n <= 0) {
    waitpid(pid, nullptr, 0);
    return false;
  }
  display = ":" + std::string(buf, static_cast<size_t>(n));
  while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
  return true;
}

// A 32-bit client message about `window` of the given type, sent to `to`.
inline void SendClientMessage(Display* d, ::Window to, ::Window window, const char* type, long l0, long l1 = 0,
                              long l2 = 0, long l3 = 0, long mask = NoEventMask) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(d, type, False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = l0;
  ev.xclient.data.l[1] = l1;
  ev.xclient.data.l[2] = l2;
  ev.xclient.data.l[3] = l3;
  XSendEvent(d, to, False, mask, &ev);
  XFlush(d);
}

// What a window manager sends when the user closes the window.
inline void SendDeleteWindow(Display* d, ::Window w) {
  SendClientMessage(d, w, w, "WM_PROTOCOLS", static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False)),
                    CurrentTime);
}

// The whole screen as a PNG, for a person to look at.
inline void WriteScreenPng(const std::string& path) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  int cx = DisplayWidth(d, DefaultScreen(d)), cy = DisplayHeight(d, DefaultScreen(d));
  XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, cx, cy, AllPlanes, ZPixmap);
  if (img != nullptr) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cy; ++y)
      for (int x = 0; x < cx; ++x)
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    XDestroyImage(img);
  }
  XCloseDisplay(d);
}

}  // namespace kest::x11test
