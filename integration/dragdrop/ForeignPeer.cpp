/*
 * Plays both ends of the XDND exchange over raw Xlib, each function on its own display connection
 * and in an event loop left only through _exit, so each needs a process to itself. The target
 * notes at enter whether text is offered, answers each position with a status, and at drop fetches
 * the selection before sending finished. The source takes the selection first, looks up the target
 * window, sends enter and one position, then lets the replies drive it: status leads to drop or
 * leave, selection requests are served as they come, and finished ends it.
 */
#include "ForeignPeer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstring>
#include <vector>

namespace dndtest {
namespace {

struct Atoms {
  Atom aware, selection, enter, position, status, leave, drop, finished, typeList, copy, utf8Plain, utf8, prop;
  explicit Atoms(Display* d) {
    auto a = [d](const char* n) { return XInternAtom(d, n, False); };
    aware = a("XdndAware"), selection = a("XdndSelection"), enter = a("XdndEnter"), position = a("XdndPosition");
    status = a("XdndStatus"), leave = a("XdndLeave"), drop = a("XdndDrop"), finished = a("XdndFinished");
    typeList = a("XdndTypeList"), copy = a("XdndActionCopy"), utf8Plain = a("text/plain;charset=utf-8");
    utf8 = a("UTF8_STRING"), prop = a("FOREIGN_DROP");
  }
};

// The newline marks the end of a report for the reader. A failed write ends the process with
// status 3.
void Say(int fd, const std::string& line) {
  std::string l = line + "\n";
  if (write(fd, l.data(), l.size()) < 0) _exit(3);
}

void Send(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = to;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  // Xlib carries format 32 data as longs, even where a long has 64 bits.
  long v[5] = {l0, l1, l2, l3, l4};
  for (int i = 0; i < 5; ++i) ev.xclient.data.l[i] = v[i];
  XSendEvent(d, to, False, NoEventMask, &ev);
  // The source may call _exit straight after a send, which would lose a request still in Xlib's
  // buffer.
  XFlush(d);
}

std::string ActionName(Display* d, Atom a) {
  // None is no real atom; asking the server for its name would raise an X error.
  if (a == None) return "none";
  char* n = XGetAtomName(d, a);
  std::string s = n ? n : "?";
  if (n) XFree(n);
  return s;
}

}  // namespace

void RunForeignTarget(int report, int x, int y, int w, int h) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) _exit(2);
  Atoms at(d);
  Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, w, h, 0, 0, 0xFFFFFF);
  long version = 5;
  XChangeProperty(d, win, at.aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&version), 1);
  XMapWindow(d, win);
  // The server has handled the property and the mapping before "ready" goes out, so a drag started
  // on that line can find the window.
  XSync(d, False);
  Say(report, "ready");
  Window source = None;
  bool hasText = false;
  for (;;) {
    XEvent ev;
    XNextEvent(d, &ev);
    if (ev.type != ClientMessage) continue;
    const XClientMessageEvent& m = ev.xclient;
    if (m.message_type == at.enter) {
      source = static_cast<Window>(m.data.l[0]);
      std::vector<Atom> types;
      // Bit 0 set means the types are in a property on the source window; otherwise up to three
      // sit in the message, with unused slots 0, which matches no atom.
      if (m.data.l[1] & 1) {
        Atom t;
        int f;
        unsigned long n = 0, after = 0;
        unsigned char* p = nullptr;
        XGetWindowProperty(d, source, at.typeList, 0, 1024, False, XA_ATOM, &t, &f, &n, &after, &p);
        for (unsigned long i = 0; p && i < n; ++i) types.push_back(static_cast<Atom>(reinterpret_cast<long*>(p)[i]));
        if (p) XFree(p);
      } else {
        for (int i = 2; i < 5; ++i) types.push_back(static_cast<Atom>(m.data.l[i]));
      }
      hasText = false;
      for (Atom t : types) hasText = hasText || t == at.utf8Plain;
    } else if (m.message_type == at.position) {
      // Bit 0 accepts and bit 1 asks for further position messages, so 3 is yes and 2 is no. The
      // answer is a copy whatever action was proposed.
      Send(d, source, at.status, static_cast<long>(win), hasText ? 3 : 2, 0, 0, hasText ? static_cast<long>(at.copy) : 0);
    } else if (m.message_type == at.leave) {
      Say(report, "leave");
    } else if (m.message_type == at.drop) {
      XConvertSelection(d, at.selection, at.utf8Plain, at.prop, win, static_cast<Time>(m.data.l[2]));
      XEvent sn;
      // Events of other kinds that arrive during this wait are discarded.
      do XNextEvent(d, &sn);
      while (sn.type != SelectionNotify);
      std::string text;
      // None means the owner refused the conversion; the text then stays empty and is reported as
      // not accepted.
      if (sn.xselection.property != None) {
        Atom t;
        int f;
        unsigned long n = 0, after = 0;
        unsigned char* p = nullptr;
        // The length counts 4-byte units, so up to 4 MiB is read; True deletes the property once
        // it is read to its end.
        XGetWindowProperty(d, win, at.prop, 0, 1 << 20, True, AnyPropertyType, &t, &f, &n, &after, &p);
        if (p) text.assign(reinterpret_cast<char*>(p), n), XFree(p);
      }
      Say(report, "text " + text);
      Send(d, source, at.finished, static_cast<long>(win), text.empty() ? 0 : 1,
           text.empty() ? 0 : static_cast<long>(at.copy), 0, 0);
    }
  }
}

void RunForeignSource(int report, int x, int y, const std::string& text) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) _exit(2);
  Atoms at(d);
  Window root = DefaultRootWindow(d);
  Window win = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, at.selection, win, CurrentTime);
  Atom actions[] = {at.copy, XInternAtom(d, "XdndActionMove", False)};
  XChangeProperty(d, win, XInternAtom(d, "XdndActionList", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(actions), 2);
  // The window under the point that takes drops.
  Window target = None, w = root, child = None;
  int cx, cy;
  // Steps down from the root to the child holding the point, stopping at the outermost window that
  // carries XdndAware.
  while (XTranslateCoordinates(d, root, w, x, y, &cx, &cy, &child) && child != None) {
    w = child;
    Atom t;
    int f;
    unsigned long n = 0, after = 0;
    unsigned char* p = nullptr;
    XGetWindowProperty(d, w, at.aware, 0, 1, False, AnyPropertyType, &t, &f, &n, &after, &p);
    if (p) XFree(p);
    if (n == 1) {
      target = w;
      break;
    }
  }
  if (target == None) {
    Say(report, "no target");
    _exit(0);
  }
  // The top byte holds protocol version 5; bit 0 stays clear because both types fit in the
  // message.
  Send(d, target, at.enter, static_cast<long>(win), 5L << 24, static_cast<long>(at.utf8Plain),
       static_cast<long>(at.utf8), 0);
  // The point is packed with x in the high 16 bits: (170, 120) gives 170 * 65536 + 120 = 11141240.
  Send(d, target, at.position, static_cast<long>(win), 0, (x << 16) | y, CurrentTime, static_cast<long>(at.copy));
  bool dropped = false;
  for (;;) {
    XEvent ev;
    XNextEvent(d, &ev);
    if (ev.type == SelectionRequest) {
      const XSelectionRequestEvent& r = ev.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.requestor = r.requestor, reply.selection = r.selection, reply.target = r.target, reply.time = r.time;
      // Stays None, a refusal, unless the text is written below; the property must be filled
      // before the notify that tells the requestor to read it.
      reply.property = None;
      if (r.target == at.utf8Plain || r.target == at.utf8) {
        XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        reply.property = r.property;
      }
      XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
      // Only the first status counts, so a later one can't cause a second drop.
      XFlush(d);
    } else if (ev.type == ClientMessage && ev.xclient.message_type == at.status && !dropped) {
      bool accepted = ev.xclient.data.l[1] & 1;
      Say(report, "status " + std::to_string(accepted ? 1 : 0) + " " + ActionName(d, static_cast<Atom>(ev.xclient.data.l[4])));
      if (!accepted) {
        Send(d, target, at.leave, static_cast<long>(win), 0, 0, 0, 0);
        _exit(0);
      }
      dropped = true;
      Send(d, target, at.drop, static_cast<long>(win), 0, CurrentTime, 0, 0);
    } else if (ev.type == ClientMessage && ev.xclient.message_type == at.finished) {
      Say(report, "finished " + std::to_string(ev.xclient.data.l[1] & 1) + " " +
                      ActionName(d, static_cast<Atom>(ev.xclient.data.l[2])));
      _exit(0);
    }
  }
}

}  // namespace dndtest
