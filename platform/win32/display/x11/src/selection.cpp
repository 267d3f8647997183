/*
 * Fetches what another X client offers in a selection, and converts text between UTF-8 and
 * Latin-1. Convert asks the owner to write into one property of the reader's window, WaitFor
 * blocks until the matching event arrives, and TakeProperty reads the property and deletes it.
 * Every request of a reader goes through that same property, so one conversion has to end before
 * the next begins. Lists of atoms arrive as raw bytes, which AtomsOf splits up.
 */
#include "selection.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <chrono>
#include <cstring>

namespace kest::display::x11 {
namespace {
// Counted anew by each WaitFor call, so content sent in parts may take longer in total.
constexpr int kWaitMs = 3000;  // for an answer of the other program
}  // namespace

std::string ToLatin1(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c), ++i;
      continue;
    }
    int n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    unsigned cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // C3 BC gives 3 << 6 | 3C = FC, one Latin-1 byte. The three bytes E2 82 AC become a single
    // '?', as does a stray continuation byte.
    out += (n == 2 && cp < 0x100) ? static_cast<char>(cp) : '?';
    i += static_cast<size_t>(n);
  }
  return out;
}

std::string FromLatin1(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // The top two bits go into the lead byte, which is thus C2 or C3: FC becomes C3 BC.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::vector<Atom> AtomList(Display* dpy, ::Window w, Atom property) {
  std::vector<Atom> out;
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, property, 0, 4096, False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out 32-bit items as C longs, whatever the size of long.
    const long* v = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < n; ++i) out.push_back(static_cast<Atom>(v[i]));
  }
  if (data) XFree(data);
  return out;
}

SelectionReader::SelectionReader(Display* dpy, ::Window win, Atom property)
    : dpy_(dpy), win_(win), prop_(property), incr_(XInternAtom(dpy, "INCR", False)) {}

bool SelectionReader::WaitFor(int type, XEvent* out) {
  struct Want {
    ::Window w;
    int type;
    Atom prop;
  } want{win_, type, prop_};
  auto match = [](Display*, XEvent* e, XPointer arg) -> Bool {
    auto* w = reinterpret_cast<Want*>(arg);
    if (e->xany.window != w->w || e->type != w->type) return False;
    // Deleting the property raises PropertyNotify too; only a newly written value counts.
    if (e->type == PropertyNotify) return e->xproperty.atom == w->prop && e->xproperty.state == PropertyNewValue;
    return True;
  };
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  XFlush(dpy_);
  for (;;) {
    if (XCheckIfEvent(dpy_, out, match, reinterpret_cast<XPointer>(&want))) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    // Sleeps at most 50 ms at a time, then looks at the queue again, even if the socket stayed
    // quiet.
    poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
  }
}

std::string SelectionReader::TakeProperty(Atom* type, int* format) {
  std::string bytes;
  *type = None;
  long offset = 0;
  for (;;) {
    Atom t = None;
    int f = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, win_, prop_, offset, 1 << 20, False, AnyPropertyType, &t, &f, &n, &after, &data) !=
        Success)
      break;
    *type = t, *format = f;
    // Format 32 takes sizeof(long) per item in memory, and AtomsOf relies on that same width.
    size_t unit = f == 32 ? sizeof(long) : static_cast<size_t>(f / 8);
    if (data) {
      bytes.append(reinterpret_cast<char*>(data), n * unit);
      XFree(data);
    }
    if (after == 0 || t == None) break;
    offset += static_cast<long>(n * unit / 4);
  }
  // In an INCR transfer this deletion tells the owner to write the next part, so it must follow
  // the reading.
  XDeleteProperty(dpy_, win_, prop_);
  return bytes;
}

std::string SelectionReader::Convert(Atom selection, Atom target, Time time, Atom* typeOut) {
  Atom type = None;
  int format = 0;
  if (typeOut) *typeOut = None;
  // Clears leftovers, so that an old value is not taken for this answer.
  XDeleteProperty(dpy_, win_, prop_);
  XConvertSelection(dpy_, selection, target, prop_, win_, time);
  XEvent ev;
  if (!WaitFor(SelectionNotify, &ev) || ev.xselection.property == None) return {};
  std::string bytes = TakeProperty(&type, &format);
  if (type == incr_) {
    // The INCR property holds a size hint, not content.
    bytes.clear();
    for (;;) {
      // A timeout between parts drops those already received, and typeOut stays None.
      if (!WaitFor(PropertyNotify, &ev)) return {};
      std::string part = TakeProperty(&type, &format);
      if (part.empty()) break;
      bytes += part;
    }
  }
  if (typeOut) *typeOut = type;
  return bytes;
}

std::vector<Atom> SelectionReader::AtomsOf(const std::string& bytes) {
  std::vector<Atom> out;
  // Leftover bytes too few for a whole long are ignored.
  for (size_t i = 0; i + sizeof(long) <= bytes.size(); i += sizeof(long)) {
    long v;
    std::memcpy(&v, bytes.data() + i, sizeof v);
    out.push_back(static_cast<Atom>(v));
  }
  return out;
}

}  // namespace kest::display::x11
