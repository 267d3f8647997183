// The X drag-and-drop protocol, version 5, both ways.
//
// Source: while DoDragDrop is over another program's window that announces
// XdndAware, we own XdndSelection, send XdndEnter (our formats as targets),
// XdndPosition for each pointer move (waiting for each XdndStatus) and
// XdndLeave or XdndDrop, and answer the target's requests for our data until
// its XdndFinished. The action proposed follows the keys (Ctrl copy, Shift
// move, both link, none the first allowed of copy, move, link); every allowed
// one is listed in XdndActionList, so a target of this system chooses as a
// Windows target would.
//
// Target: every top-level window announces version 5; XdndPosition asks the
// drop receiver (the registered drop targets) and answers XdndStatus with the
// action it takes; XdndDrop lets it read the data through XdndSelection and
// answers XdndFinished with the action performed.
#include "dnd.h"

#include "selection.h"

#include <kest/dragbridge.h>
#include <winclipboard.h>
#include <winuser.h>

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kest::display::x11 {
namespace {

// Runs both ends of a drag through one object and one unmapped helper window. As a source,
// SourceOver finds the window under the pointer, Begin publishes the offer when that window
// changes, and SourceDrop or SourceLeave ends it; SourceOver and SourceDrop block in WaitClient
// for the answers. As a target, Handle feeds the messages in: an enter fills the incoming state,
// positions update it, and a leave or drop clears it, while TargetFetch reads data through it. The
// halves keep separate state, out_ and in_, and positions, leaves and drops from a source that did
// not enter first are ignored.
constexpr long kVersion = 5;
// A target silent for this long counts as refusing at that pointer position; the next move asks it
// again.
constexpr int kStatusWaitMs = 1000;
constexpr int kFinishWaitMs = 10000;  // the target may read a lot, or ask its user
constexpr DWORD kCopy = 1, kMove = 2, kLink = 4;

// Installs itself as the drag bridge for as long as it lives. It keeps the display and the pointer
// to the lost flag, so both must outlive it.
class Dnd : public XDragDrop, public DragBridge {
 public:
  Dnd(Display* dpy, const bool* lost, std::function<bool(::Window)> ours)
      : dpy_(dpy), lost_(lost), ours_(std::move(ours)) {
    root_ = DefaultRootWindow(dpy_);
    // Not mapped here: it is the source id in our messages, the owner of XdndSelection and the
    // holder of the type and action lists.
    win_ = XCreateSimpleWindow(dpy_, root_, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(dpy_, win_, PropertyChangeMask);
    const char* names[] = {"XdndAware",      "XdndSelection",   "XdndEnter",        "XdndPosition",
                           "XdndStatus",     "XdndLeave",       "XdndDrop",         "XdndFinished",
                           "XdndTypeList",   "XdndActionCopy",  "XdndActionMove",   "XdndActionLink",
                           "XdndActionList", "TARGETS",         "UTF8_STRING",      "TEXT",
                           "text/plain;charset=utf-8", "text/plain", "KEST_DND_DATA", "text/plain;charset=UTF-8"};
    constexpr int n = sizeof names / sizeof names[0];
    Atom a[n];
    XInternAtoms(dpy_, const_cast<char**>(names), n, False, a);
    // The indices follow the order of names above, so a name inserted in the middle shifts every
    // member after it; new names belong at the end.
    aware_ = a[0], selection_ = a[1], enter_ = a[2], position_ = a[3], status_ = a[4], leave_ = a[5];
    drop_ = a[6], finished_ = a[7], typeList_ = a[8], actCopy_ = a[9], actMove_ = a[10], actLink_ = a[11];
    actList_ = a[12], targets_ = a[13], utf8_ = a[14], text_ = a[15], plainUtf8_ = a[16], plain_ = a[17];
    data_ = a[18], plainUtf8Upper_ = a[19];
    reader_ = std::make_unique<SelectionReader>(dpy_, win_, data_);
    SetDragBridge(this);
  }
  ~Dnd() override {
    // Another bridge may have been installed since, and that one must stay.
    if (GetDragBridge() == this) SetDragBridge(nullptr);
    if (!Gone()) XDestroyWindow(dpy_, win_);
  }
  void ServerGone() override { gone_ = true; }
  // Checked before talking to the server: either the back end's flag, read afresh through the
  // pointer, or ServerGone ends all traffic.
  bool Gone() const { return gone_ || *lost_; }

  void MakeAware(::Window w) override {
    // Xlib takes format 32 property data as an array of C longs, even where long has 64 bits, so
    // the value cannot be a 32-bit integer.
    long v = kVersion;
    XChangeProperty(dpy_, w, aware_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&v), 1);
  }

  bool Handle(XEvent& ev) override {
    // Both owner and selection must match, so requests for other selections are left to their own
    // handlers.
    if (ev.type == SelectionRequest && ev.xselectionrequest.owner == win_ &&
        ev.xselectionrequest.selection == selection_) {
      Answer(ev.xselectionrequest);
      return true;
    }
    if (ev.type != ClientMessage) return false;
    Atom t = ev.xclient.message_type;
    if (t == enter_) OnEnter(ev.xclient);
    else if (t == position_) OnPosition(ev.xclient);
    else if (t == leave_) OnLeave(ev.xclient);
    else if (t == drop_) OnDrop(ev.xclient);
    else if (t == status_ || t == finished_) {
      // late answers of a drag that is over
    } else {
      return false;
    }
    return true;
  }

  // ---- this program drags ----

  OutsideOver SourceOver(POINT pt, DWORD keys, DWORD ok, DragSourceData* data, DWORD* effect) override {
    *effect = 0;
    if (Gone()) return OutsideOver::Nothing;
    long version = 0;
    bool own = false;
    ::Window target = TargetAt(pt, &version, &own);
    // Over our own windows the outside target is told the drag has left, and the caller handles
    // the drop itself.
    if (own) {
      SourceLeave();
      return OutsideOver::OwnWindow;
    }
    // A changed target, including none, first ends the old conversation; an unchanged one keeps
    // the offer made by Begin and just gets another position.
    if (target != out_.target) {
      SourceLeave();
      if (!target) return OutsideOver::Nothing;
      Begin(target, version, ok, data);
    }
    if (!out_.target) return OutsideOver::Nothing;
    Atom proposed = ActionOf(Proposed(keys, ok));
    // The root position travels in one value, x in the high 16 bits and y in the low: (300, 200)
    // becomes 300 * 65536 + 200 = 19661000.
    SendClient(out_.target, position_, {static_cast<long>(win_), 0, (pt.x << 16) | (pt.y & 0xFFFF), CurrentTime,
                                        static_cast<long>(proposed)});
    XClientMessageEvent reply{};
    if (WaitClient(status_, kStatusWaitMs, &reply)) {
      // Bit 0 of the status flags says whether a drop would be taken here.
      out_.accepted = (reply.data.l[1] & 1) != 0;
      Atom taken = out_.version >= 2 ? static_cast<Atom>(reply.data.l[4]) : proposed;
      // An action other than copy, move or link maps to 0, and the proposed effect then stands in
      // for it. The mask with ok keeps a target from choosing what the source did not allow.
      out_.effect = out_.accepted ? (EffectOf(taken) ? EffectOf(taken) : Proposed(keys, ok)) & ok : 0;
    } else {
      out_.accepted = false, out_.effect = 0;
    }
    *effect = out_.effect;
    return OutsideOver::Target;
  }

  void SourceLeave() override {
    if (out_.target && !Gone()) {
      SendClient(out_.target, leave_, {static_cast<long>(win_), 0, 0, 0, 0});
      XFlush(dpy_);
    }
    // Also drops the data pointer, so later requests for our data are turned down by Answer.
    out_ = Outgoing{};
  }

  DWORD SourceDrop() override {
    if (!out_.target || Gone()) return 0;
    // A target that last refused gets a leave instead of a drop, and the source sees no effect.
    if (!out_.accepted || !out_.effect) {
      SourceLeave();
      return 0;
    }
    SendClient(out_.target, drop_, {static_cast<long>(win_), 0, CurrentTime, 0, 0});
    XClientMessageEvent reply{};
    DWORD effect = 0;
    // out_ has to stay filled during this wait, since the target fetches the data now and Answer
    // serves it from there. On a timeout the effect stays 0.
    if (WaitClient(finished_, kFinishWaitMs, &reply)) {
      // Only version 5 reports success and the performed action in XdndFinished; for older targets
      // the effect of the last status is assumed.
      if (out_.version >= 5)
        effect = (reply.data.l[1] & 1) ? EffectOf(static_cast<Atom>(reply.data.l[2])) & out_.ok : 0;
      else
        effect = out_.effect;
    }
    out_ = Outgoing{};
    return effect;
  }

  // ---- another program drags over this one ----

  bool TargetFetch(UINT format, std::string* out) override {
    // Data can be read only between an enter and the end of that drag, which includes the time
    // inside the receiver's Drop.
    if (!in_.source || Gone()) return false;
    auto it = in_.formats.find(format);
    if (it == in_.formats.end()) return false;
    Atom type = None;
    // The time is that of the latest position or drop message, so the request refers to this
    // drag's ownership of the selection.
    std::string bytes = reader_->Convert(selection_, it->second, in_.time, &type);
    if (type == None) return false;
    if (format == CF_TEXT) {
      if (type == XA_STRING) bytes = FromLatin1(bytes);
      // Text ends at its first zero byte, so a terminator or anything after it sent by the source
      // is cut off; without one the length is unchanged.
      bytes.resize(strnlen(bytes.data(), bytes.size()));
    }
    *out = std::move(bytes);
    return true;
  }

 private:
  // The drag of this program over one outside window; target 0 means there is none. The data
  // pointer is borrowed from the caller of SourceOver and is kept until the drag leaves or
  // finishes.
  struct Outgoing {
    ::Window target = 0;
    long version = 0;
    DWORD ok = 0;
    DragSourceData* data = nullptr;
    std::vector<std::pair<Atom, UINT>> offered;  // target -> format
    bool accepted = false;
    DWORD effect = 0;
  };
  // The drag of another program over one of our windows; source 0 means there is none. formats
  // maps each format to the target to request, and order keeps the source's order of preference
  // for the receiver.
  struct Incoming {
    ::Window source = 0;
    ::Window window = 0;  // ours, that the messages come to
    long version = 0;
    std::map<UINT, Atom> formats;
    std::vector<UINT> order;
    POINT pt{};
    Time time = CurrentTime;
    DWORD ok = 0;
    bool over = false;  // the receiver was told of the pointer
    DWORD effect = 0;
    Atom proposed = None;
  };

  static DWORD Proposed(DWORD keys, DWORD ok) {
    bool ctrl = keys & MK_CONTROL, shift = keys & MK_SHIFT;
    DWORD want = ctrl && shift ? kLink : ctrl ? kCopy : shift ? kMove : 0;
    // Keys asking for a forbidden effect are ignored: Ctrl and Shift with only copy and move
    // allowed want 4, 4 & 3 is 0, and the loop picks copy.
    if (want & ok) return want;
    for (DWORD e : {kCopy, kMove, kLink})
      if (e & ok) return e;
    return 0;
  }
  // An effect with several bits yields one action, copy before move before link; no known bit
  // yields None.
  Atom ActionOf(DWORD effect) const {
    return (effect & kCopy) ? actCopy_ : (effect & kMove) ? actMove_ : (effect & kLink) ? actLink_ : None;
  }
  // The action the receiver took: the one proposed when it is among them.
  Atom Taken(DWORD effect) const { return (EffectOf(in_.proposed) & effect) ? in_.proposed : ActionOf(effect); }
  DWORD EffectOf(Atom a) const { return a == actCopy_ ? kCopy : a == actMove_ ? kMove : a == actLink_ ? kLink : 0; }

  bool IsText(Atom a) const {
    return a == plainUtf8_ || a == plainUtf8Upper_ || a == utf8_ || a == plain_ || a == XA_STRING || a == text_;
  }

  long AwareVersion(::Window w) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long v = 0;
    // Asks for one 32-bit item of any type. It comes back as a C long, which is why it is read as
    // one; a missing or oddly shaped property leaves version 0, meaning not aware.
    if (XGetWindowProperty(dpy_, w, aware_, 0, 1, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
            Success &&
        data && n == 1 && format == 32)
      v = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return v;
  }

  // The deepest window under the point that is ours or takes drops.
  ::Window TargetAt(POINT pt, long* version, bool* own) {
    *own = false;
    ::Window w = root_;
    // Each round steps to the child holding the point, starting at the root, so frames a window
    // manager puts around a window are passed through. The first window that is ours or aware ends
    // the walk; the depth limit bounds the round trips to the server.
    for (int depth = 0; depth < 16; ++depth) {
      int x, y;
      ::Window child = None;
      if (!XTranslateCoordinates(dpy_, root_, w, pt.x, pt.y, &x, &y, &child) || child == None) return 0;
      w = child;
      if (ours_(w) || w == win_) {
        *own = true;
        return 0;
      }
      if (long v = AwareVersion(w); v >= 3) {  // versions below 3 differ in their messages
        *version = std::min(v, kVersion);
        // The conversation uses the lower of both versions: a target announcing 4 is spoken to in
        // version 4, one announcing a higher number than ours in 5.
        return w;
      }
    }
    return 0;
  }

  // Lists and selection ownership are set before XdndEnter goes out, because the target may read
  // them as soon as it gets that message.
  void Begin(::Window target, long version, DWORD ok, DragSourceData* data) {
    out_ = Outgoing{};
    out_.target = target, out_.version = version, out_.ok = ok, out_.data = data;
    for (UINT f : data->Formats()) {
      if (f == CF_TEXT) {
        // One text format is offered under five target names, so programs that know only some of
        // them still find text.
        for (Atom a : {plainUtf8_, utf8_, plain_, XA_STRING, text_}) out_.offered.emplace_back(a, f);
      } else if (f >= 0xC000) {
        char name[256];
        if (GetClipboardFormatNameA(f, name, sizeof name) > 0) out_.offered.emplace_back(XInternAtom(dpy_, name, False), f);
      }
    }
    std::vector<long> types;
    for (auto& [a, f] : out_.offered) types.push_back(static_cast<long>(a));
    XChangeProperty(dpy_, win_, typeList_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(types.data()),
                    static_cast<int>(types.size()));
    std::vector<long> actions;
    for (DWORD e : {kCopy, kMove, kLink})
      if (e & ok) actions.push_back(static_cast<long>(ActionOf(e)));
    XChangeProperty(dpy_, win_, actList_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(actions.data()), static_cast<int>(actions.size()));
    XSetSelectionOwner(dpy_, selection_, win_, CurrentTime);
    // The version sits in the top byte and bit 0 says that the full list is in XdndTypeList.
    // Version 5 with five text targets gives 0x05000001; the message itself has room for the first
    // three.
    long l[5] = {static_cast<long>(win_), (out_.version << 24) | (types.size() > 3 ? 1 : 0), 0, 0, 0};
    for (size_t i = 0; i < 3 && i < types.size(); ++i) l[2 + i] = types[i];
    SendClient(target, enter_, {l[0], l[1], l[2], l[3], l[4]});
  }

  // The message holds five longs, so data may not have more than five values. The flush matters
  // because callers may wait for an answer next.
  void SendClient(::Window to, Atom type, std::initializer_list<long> data) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = to;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    int i = 0;
    for (long v : data) ev.xclient.data.l[i++] = v;
    XSendEvent(dpy_, to, False, NoEventMask, &ev);
    XFlush(dpy_);
  }

  // Waits for a message of the type to our window, answering requests for
  // our data meanwhile; other events stay queued for the back end.
  bool WaitClient(Atom type, int ms, XClientMessageEvent* out) {
    // The predicate gets its context through one pointer, hence this bundle. It only compares
    // fields, as Xlib must not be called from inside a predicate.
    struct Want {
      ::Window w;
      Atom type, selection;
    } want{win_, type, selection_};
    auto match = [](Display*, XEvent* e, XPointer arg) -> Bool {
      auto* w = reinterpret_cast<Want*>(arg);
      if (e->type == ClientMessage) return e->xclient.window == w->w && e->xclient.message_type == w->type;
      return e->type == SelectionRequest && e->xselectionrequest.owner == w->w &&
             e->xselectionrequest.selection == w->selection;
    };
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    XFlush(dpy_);
    while (!Gone()) {
      XEvent ev;
      // Removes only a matching event from the queue, wherever it stands, so input and expose
      // events keep their order for the main loop.
      if (XCheckIfEvent(dpy_, &ev, match, reinterpret_cast<XPointer>(&want))) {
        if (ev.type == SelectionRequest) {
          Answer(ev.xselectionrequest);
          continue;
        }
        *out = ev.xclient;
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      // Sleeps at most 20 ms at a time, so a lost connection and the deadline are noticed soon;
      // with 7 ms left it sleeps 7.
      poll(&p, 1, static_cast<int>(std::min<long long>(left, 20)));
    }
    return false;
  }

  // Writes the requested data into the requestor's property. The callback returns false when no
  // drag is running, the target was not offered or the source cannot produce the bytes.
  void Answer(const XSelectionRequestEvent& r) {
    ReplyToRequest(dpy_, r, [&](Atom property) {
      if (!out_.data) return false;
      if (r.target == targets_) {
        std::vector<long> v{static_cast<long>(targets_)};
        for (auto& [a, f] : out_.offered) v.push_back(static_cast<long>(a));
        XChangeProperty(dpy_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(v.data()), static_cast<int>(v.size()));
        return true;
      }
      auto it = std::find_if(out_.offered.begin(), out_.offered.end(), [&](auto& o) { return o.first == r.target; });
      std::string bytes;
      if (it == out_.offered.end() || !out_.data->Bytes(it->second, &bytes)) return false;
      Atom type = r.target;
      // Text is handled as UTF-8: STRING needs Latin-1, and TEXT leaves the encoding to the owner,
      // so the reply names UTF8_STRING as its real type.
      if (it->second == CF_TEXT) {
        if (r.target == XA_STRING) bytes = ToLatin1(bytes);
        else if (r.target == text_) type = utf8_;
      }
      XChangeProperty(dpy_, r.requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      return true;
    });
  }

  // ---- target side ----

  std::vector<Atom> AtomList(::Window w, Atom property) { return x11::AtomList(dpy_, w, property); }

  void OnEnter(const XClientMessageEvent& e) {
    // Messages from our own windows are skipped, since drags inside this program do not take this
    // path.
    if (ours_(static_cast<::Window>(e.data.l[0])) || static_cast<::Window>(e.data.l[0]) == win_) return;
    // A source may have vanished without a leave; the receiver is told before its state is
    // replaced.
    EndIncoming();
    in_ = Incoming{};
    in_.source = static_cast<::Window>(e.data.l[0]);
    in_.window = e.window;
    in_.version = (e.data.l[1] >> 24) & 0xFF;
    std::vector<Atom> types;
    // Bit 0 means more than three types, which are then read from the source window; otherwise the
    // message carries them, with zeros in unused places.
    if (e.data.l[1] & 1) {
      types = AtomList(in_.source, typeList_);
    } else {
      for (int i = 2; i < 5; ++i)
        if (e.data.l[i]) types.push_back(static_cast<Atom>(e.data.l[i]));
    }
    // Text in its best form; every other target as the registered format of its name.
    static const int kNoRank = 99;
    int textRank = kNoRank;
    for (Atom t : types) {
      if (IsText(t)) {
        Atom rank[] = {plainUtf8_, plainUtf8Upper_, utf8_, plain_, XA_STRING, text_};
        int r = static_cast<int>(std::find(std::begin(rank), std::end(rank), t) - std::begin(rank));
        // A lower rank is a better form. For STRING, UTF8_STRING, text/plain the ranks are 4, 2,
        // 3: the first adds CF_TEXT to order, the second replaces its target, the third is
        // ignored, so CF_TEXT is listed once.
        if (r < textRank) {
          if (textRank == kNoRank) in_.order.push_back(CF_TEXT);
          textRank = r, in_.formats[CF_TEXT] = t;
        }
        continue;
      }
      char* name = XGetAtomName(dpy_, t);
      if (!name) continue;
      std::string n = name;
      XFree(name);
      // MIME types other than text are no registered formats of this system.
      if (n.find('/') != std::string::npos || n == "TARGETS") continue;
      UINT f = RegisterClipboardFormatA(n.c_str());
      // When two targets lead to the same format, the first one listed is kept.
      if (f && !in_.formats.count(f)) in_.formats[f] = t, in_.order.push_back(f);
    }
  }

  // Asks the server for the buttons and modifiers of this moment, as the drag messages do not
  // carry them.
  DWORD KeysNow() {
    ::Window r, c;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(dpy_, root_, &r, &c, &rx, &ry, &wx, &wy, &mask);
    DWORD k = 0;
    if (mask & Button1Mask) k |= MK_LBUTTON;
    if (mask & Button2Mask) k |= MK_MBUTTON;
    if (mask & Button3Mask) k |= MK_RBUTTON;
    if (mask & ShiftMask) k |= MK_SHIFT;
    if (mask & ControlMask) k |= MK_CONTROL;
    if (mask & Mod1Mask) k |= 0x20;  // MK_ALT
    return k;
  }

  void OnPosition(const XClientMessageEvent& e) {
    if (!in_.source || static_cast<::Window>(e.data.l[0]) != in_.source) return;
    in_.pt = POINT{static_cast<LONG>((e.data.l[2] >> 16) & 0xFFFF), static_cast<LONG>(e.data.l[2] & 0xFFFF)};
    in_.time = e.data.l[3] ? static_cast<Time>(e.data.l[3]) : CurrentTime;
    // Before version 2 the message has no action field, and copy is implied.
    in_.proposed = in_.version >= 2 ? static_cast<Atom>(e.data.l[4]) : actCopy_;
    in_.ok = EffectOf(in_.proposed);
    // The allowed effects are the proposed action plus those listed by the source; if none is
    // known, copy is assumed so the receiver has something to choose.
    for (Atom a : AtomList(in_.source, actList_)) in_.ok |= EffectOf(a);
    if (!in_.ok) in_.ok = kCopy;
    DWORD effect = 0;
    if (DropReceiver* r = GetDropReceiver()) {
      effect = r->Over(in_.pt, KeysNow(), in_.ok, in_.order) & in_.ok;
      // From here on the receiver is owed a Leave or a Drop, even if it refused.
      in_.over = true;
    }
    in_.effect = effect;
    Atom action = Taken(effect);
    // Flag 1 accepts the drop; flag 2 asks for positions on every move, which goes with the empty
    // rectangle in the next two values. So 3 accepts and 2 refuses.
    SendClient(in_.source, status_, {static_cast<long>(in_.window), effect ? 3 : 2, 0, 0,
                                     static_cast<long>(effect ? action : None)});
  }

  void EndIncoming() {
    if (in_.over)
      if (DropReceiver* r = GetDropReceiver()) r->Leave();
    in_ = Incoming{};
  }

  void OnLeave(const XClientMessageEvent& e) {
    if (in_.source && static_cast<::Window>(e.data.l[0]) == in_.source) EndIncoming();
  }

  void OnDrop(const XClientMessageEvent& e) {
    if (!in_.source || static_cast<::Window>(e.data.l[0]) != in_.source) return;
    if (e.data.l[2]) in_.time = static_cast<Time>(e.data.l[2]);
    ::Window source = in_.source, window = in_.window;
    DWORD effect = 0;
    DropReceiver* r = GetDropReceiver();
    // Without an accepted position there is no Drop, and EndIncoming sends the receiver a Leave
    // instead.
    if (r && in_.over && in_.effect) {
      effect = r->Drop(in_.pt, KeysNow(), in_.ok) & in_.ok;
      // Drop already ended the receiver's part, so EndIncoming must not call Leave as well.
      in_.over = false;
    }
    // Worked out before EndIncoming, which clears the proposed action; source and window were
    // copied above for the same reason. The finished message goes out even for a refused drop, as
    // the source waits for it.
    Atom action = Taken(effect);
    EndIncoming();
    SendClient(source, finished_, {static_cast<long>(window), effect ? 1 : 0, static_cast<long>(effect ? action : None), 0, 0});
  }

  Display* dpy_;
  const bool* lost_;
  std::function<bool(::Window)> ours_;
  ::Window root_ = 0, win_ = 0;
  Atom aware_, selection_, enter_, position_, status_, leave_, drop_, finished_, typeList_;
  Atom actCopy_, actMove_, actLink_, actList_, targets_, utf8_, text_, plainUtf8_, plain_, data_, plainUtf8Upper_;
  std::unique_ptr<SelectionReader> reader_;
  bool gone_ = false;
  Outgoing out_;
  Incoming in_;
};

}  // namespace

std::unique_ptr<XDragDrop> MakeDragDrop(Display* dpy, const bool* lost, std::function<bool(::Window)> ours) {
  return std::make_unique<Dnd>(dpy, lost, std::move(ours));
}

}  // namespace kest::display::x11
