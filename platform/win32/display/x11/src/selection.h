// What the clipboard and drag and drop share of the X selection protocol:
// asking a selection's owner for its content in a target (parts included),
// and the Latin-1 text form.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace kest::display::x11 {

std::string ToLatin1(const std::string& utf8);  // characters beyond it become '?'
std::string FromLatin1(const std::string& latin1);

// A window's property of 32-bit atoms (empty when missing).
std::vector<Atom> AtomList(Display* dpy, ::Window w, Atom property);

// Answers a selection request: `answer` puts the content into the requestor's
// property and says whether it did; the requestor is told either way.
template <class F>
void ReplyToRequest(Display* dpy, const XSelectionRequestEvent& r, F answer) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  Atom property = r.property != None ? r.property : r.target;  // obsolete clients name none
  reply.property = answer(property) ? property : None;
  XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy);
}

// Fetches selection content into a property of our own window.
class SelectionReader {
 public:
  SelectionReader(Display* dpy, ::Window win, Atom property);
  // The owner's content as target; type None when it refused or did not
  // answer within the wait. Other events stay queued for the back end.
  std::string Convert(Atom selection, Atom target, Time time, Atom* typeOut = nullptr);
  // 32-bit items (atoms) of a reply.
  static std::vector<Atom> AtomsOf(const std::string& bytes);

 private:
  bool WaitFor(int type, XEvent* out);
  std::string TakeProperty(Atom* type, int* format);

  Display* dpy_;
  ::Window win_;
  Atom prop_, incr_;
};

}  // namespace kest::display::x11
