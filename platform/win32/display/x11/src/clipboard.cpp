// The clipboard through the X selection CLIPBOARD. While this program's
// clipboard content is the newest, it owns the selection and answers TARGETS,
// TIMESTAMP, text as UTF8_STRING, STRING (Latin-1) and TEXT, and every
// registered format under its registered name; content larger than one part
// goes in parts (INCR). When another program owns the selection, opening the
// clipboard announces that program's formats here, and each is fetched when
// first asked for.
#include "clipboard.h"
#include "selection.h"

#include <winbase.h>
#include <winclipboard.h>

#include <kest/clipboard.h>

#include <X11/Xatom.h>


#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kest::display::x11 {
namespace {

// Connects the program's clipboard with the X selection in both directions. A local change claims
// the selection, and Handle then answers requests from the clipboard's content and sends the
// further parts of large blocks. Opening the clipboard while another client owns the selection
// puts in empty entries for its formats, which Render fills one at a time. The sequence number
// noted at an import keeps that content from being claimed as our own.
constexpr size_t kPart = 64 * 1024;  // bytes per property write, and where INCR starts

// The display and the lost flag are borrowed and must outlive the object.
class Clip : public XClipboard, public kest::clip::Bridge, public kest::clip::Renderer {
 public:
  Clip(Display* dpy, const bool* lost) : dpy_(dpy), lost_(lost) {
    // A window that is never mapped: it owns the selection and receives the properties of
    // conversions. Without PropertyChangeMask on it, ServerTime would wait for an event that never
    // comes.
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(dpy_, win_, PropertyChangeMask);
    // The order must match the assignments from a[0] to a[10] below.
    const char* names[] = {"CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", "TEXT", "INCR",
                           "KEST_CLIPBOARD_DATA", "KEST_CLIPBOARD_TIME", "SAVE_TARGETS", "DELETE"};
    Atom a[11];
    XInternAtoms(dpy_, const_cast<char**>(names), 11, False, a);
    clipboard_ = a[0], targets_ = a[1], timestamp_ = a[2], multiple_ = a[3], utf8_ = a[4], text_ = a[5];
    incr_ = a[6], data_ = a[7], timeProp_ = a[8], saveTargets_ = a[9], delete_ = a[10];
    reader_ = std::make_unique<SelectionReader>(dpy_, win_, data_);
    kest::clip::SetBridge(this);
  }
  ~Clip() override {
    kest::clip::SetBridge(nullptr);
    // The renderer is withdrawn with the clipboard open, and only if it is still this object, so
    // that no announced format asks for data from a destroyed renderer.
    if (kest::clip::GetRenderer() == this && OpenClipboard(nullptr)) {
      kest::clip::SetRenderer(nullptr);
      CloseClipboard();
    }
    if (!Gone()) XDestroyWindow(dpy_, win_);
  }
  void ServerGone() override { gone_ = true; }
  bool Gone() const { return gone_ || *lost_; }

  // ---- our content, offered ----

  void ContentChanged() override {
    if (Gone() || GetClipboardSequenceNumber() == importedSeq_) return;  // what we took from the owner
    // A real server time rather than CurrentTime, because the same value is later the answer to
    // TIMESTAMP.
    ownedTime_ = ServerTime();
    XSetSelectionOwner(dpy_, clipboard_, win_, ownedTime_);
    // The server ignores a claim with an outdated time and reports nothing, so the ownership is
    // read back.
    owning_ = XGetSelectionOwner(dpy_, clipboard_) == win_;
    XFlush(dpy_);
  }

  bool Handle(XEvent& ev) override {
    switch (ev.type) {
      case SelectionRequest:
        if (ev.xselectionrequest.owner != win_) return false;
        OnRequest(ev.xselectionrequest);
        return true;
      case SelectionClear:
        if (ev.xselectionclear.window != win_) return false;
        if (ev.xselectionclear.selection == clipboard_) owning_ = false;
        return true;
      case PropertyNotify:
        // Changes on our own window come from reading and from ServerTime, never from a requestor
        // that waits for a part.
        if (ev.xproperty.window == win_) return true;
        // A requestor deleting the property has read the last part and wants the next one.
        if (ev.xproperty.state == PropertyDelete) return SendNextPart(ev.xproperty.window, ev.xproperty.atom);
        return false;
    }
    return false;
  }

  // ---- their content, taken ----

  void Opened() override {
    if (Gone()) return;
    ::Window owner = XGetSelectionOwner(dpy_, clipboard_);
    // The importing flag keeps an opening that happens during the import from starting another
    // one.
    if (owner == None || owner == win_ || importing_) return;
    importing_ = true;
    std::vector<Atom> offered = AtomsOf(Convert(targets_));
    std::string stamp;
    for (Atom t : offered)
      if (t == timestamp_) stamp = Convert(timestamp_);
    // The same content as taken before stays (with what was fetched of it).
    bool same = owner == importedOwner_ && stamp == importedStamp_ && !stamp.empty() &&
                GetClipboardSequenceNumber() == importedSeq_;
    // An owner that gives no timestamp never counts as the same, so its content is announced anew
    // at each opening.
    if (!same) {
      EmptyClipboard();
      fetchAs_.clear();
      bool text = false;
      for (Atom t : offered) {
        // These targets belong to the selection protocol and are not content, so they must not
        // show up as clipboard formats.
        if (t == targets_ || t == timestamp_ || t == multiple_ || t == saveTargets_ || t == delete_ || t == incr_) continue;
        // The first text target offered is taken and only UTF8_STRING replaces it: STRING,
        // UTF8_STRING, TEXT ends with UTF8_STRING.
        if (t == utf8_ || t == XA_STRING || t == text_) {
          // the best text form offered
          if (!text || t == utf8_) fetchAs_[CF_TEXT] = t;
          text = true;
          continue;
        }
        char* name = XGetAtomName(dpy_, t);
        if (!name) continue;
        UINT format = RegisterClipboardFormatA(name);
        XFree(name);
        // Format names ignore case, so two targets can lead to one format; the first keeps it.
        if (format && !fetchAs_.count(format)) fetchAs_[format] = t;
      }
      // A null handle announces a format whose data is rendered on demand.
      if (text) SetClipboardData(CF_TEXT, nullptr);
      for (auto& [format, atom] : fetchAs_)
        if (format != CF_TEXT) SetClipboardData(format, nullptr);
      kest::clip::SetRenderer(this);
      importedOwner_ = owner;
      importedStamp_ = stamp;
      // Read after the last change made here, so that ContentChanged meets the same number and
      // leaves the selection with its owner.
      importedSeq_ = GetClipboardSequenceNumber();
    }
    importing_ = false;
  }

  HANDLE Render(UINT format) override {
    auto it = fetchAs_.find(format);
    if (it == fetchAs_.end()) return nullptr;
    Atom type = None;
    std::string bytes = Convert(it->second, &type);
    // No type means that the owner refused or failed the conversion, which differs from an empty
    // answer.
    if (type == None) return nullptr;
    if (format == CF_TEXT) {
      if (type == XA_STRING) bytes = FromLatin1(bytes);
      // CF_TEXT ends with a zero that selection text does not carry: "abc" becomes four bytes.
      bytes.push_back(0);
    }
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!h) return nullptr;
    if (void* p = GlobalLock(h)) {
      if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
      GlobalUnlock(h);
    }
    return h;
  }
  void Detached() override { fetchAs_.clear(); }

 private:
  // ---- answering requests ----

  struct Outgoing {
    std::string bytes;
    Atom type;
    size_t sent;
  };

  void OnRequest(const XSelectionRequestEvent& r) {
    ReplyToRequest(dpy_, r, [&](Atom property) {
      return r.selection == clipboard_ && owning_ && Answer(r.requestor, property, r.target);
    });
  }

  // What we offer: TARGETS and TIMESTAMP, the text forms, then each registered format.
  std::vector<Atom> Offered() {
    // These two need no clipboard content and are offered even when the clipboard cannot be
    // opened.
    std::vector<Atom> out{targets_, timestamp_};
    if (!OpenClipboard(nullptr)) return out;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
      if (f == CF_TEXT) {
        out.insert(out.end(), {utf8_, XA_STRING, text_});
      } else if (f >= 0xC000) {
        // Registered formats start at 0xC000. Other formats besides CF_TEXT have no registered
        // name and are not offered.
        char name[256];
        if (GetClipboardFormatNameA(f, name, sizeof name) > 0) out.push_back(XInternAtom(dpy_, name, False));
      }
    }
    CloseClipboard();
    return out;
  }

  bool Bytes(UINT format, std::string* out) {
    if (!OpenClipboard(nullptr)) return false;
    HANDLE h = GetClipboardData(format);
    bool ok = false;
    if (h) {
      SIZE_T n = GlobalSize(h);
      if (const char* p = static_cast<const char*>(GlobalLock(h))) {
        // The handle stays the clipboard's, so the bytes are copied before it is closed.
        out->assign(p, n);
        GlobalUnlock(h);
        ok = true;
      }
    }
    CloseClipboard();
    // The block may be larger than its text, so it is cut at the first zero.
    if (ok && format == CF_TEXT) out->resize(strnlen(out->data(), out->size()));
    return ok;
  }

  bool Answer(::Window requestor, Atom property, Atom target) {
    if (target == targets_) {
      std::vector<Atom> atoms = Offered();
      // Xlib takes 32-bit property items as an array of long, whatever the width of long.
      std::vector<long> v(atoms.begin(), atoms.end());
      XChangeProperty(dpy_, requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(v.data()), static_cast<int>(v.size()));
      return true;
    }
    if (target == timestamp_) {
      long t = static_cast<long>(ownedTime_);
      XChangeProperty(dpy_, requestor, property, XA_INTEGER, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&t), 1);
      return true;
    }
    std::string bytes;
    Atom type = target;
    if (target == utf8_ || target == XA_STRING || target == text_) {
      if (!Bytes(CF_TEXT, &bytes)) return false;
      if (target == XA_STRING) bytes = ToLatin1(bytes);
      // TEXT leaves the encoding to the answerer, so the reply names UTF8_STRING as its type.
      type = target == XA_STRING ? XA_STRING : utf8_;
    } else {
      char* name = XGetAtomName(dpy_, target);
      if (!name) return false;
      // A name not known before gets a new number here, which the availability check then turns
      // down.
      UINT format = RegisterClipboardFormatA(name);
      XFree(name);
      if (!format || !IsClipboardFormatAvailable(format) || !Bytes(format, &bytes)) return false;
    }
    // Exactly 65536 bytes still go in one piece; one more starts the transfer in parts.
    if (bytes.size() <= kPart) {
      XChangeProperty(dpy_, requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      return true;
    }
    // In parts: the requestor deletes the property for each next one.
    XSelectInput(dpy_, requestor, PropertyChangeMask);
    long size = static_cast<long>(bytes.size());
    XChangeProperty(dpy_, requestor, property, incr_, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
    outgoing_[{requestor, property}] = Outgoing{std::move(bytes), type, 0};
    return true;
  }

  bool SendNextPart(::Window requestor, Atom property) {
    auto it = outgoing_.find({requestor, property});
    if (it == outgoing_.end()) return false;
    Outgoing& o = it->second;
    // 150000 bytes go out as 65536, 65536 and 18928, then as an empty part that tells the
    // requestor the transfer is over.
    size_t n = std::min(kPart, o.bytes.size() - o.sent);
    XChangeProperty(dpy_, requestor, property, o.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(o.bytes.data() + o.sent), static_cast<int>(n));
    o.sent += n;
    if (n == 0) {  // the empty part ended it
      outgoing_.erase(it);
      XSelectInput(dpy_, requestor, NoEventMask);
    }
    XFlush(dpy_);
    return true;
  }

  // ---- asking the owner ----

  std::string Convert(Atom target, Atom* typeOut = nullptr) { return reader_->Convert(clipboard_, target, CurrentTime, typeOut); }
  static std::vector<Atom> AtomsOf(const std::string& bytes) { return SelectionReader::AtomsOf(bytes); }

  // A server timestamp: the time of a property change on our window.
  Time ServerTime() {
    // Appending nothing leaves the property's content as it is but still causes a PropertyNotify
    // carrying the server's time.
    XChangeProperty(dpy_, win_, timeProp_, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    struct Want {
      ::Window w;
      Atom prop;
    } want{win_, timeProp_};
    auto match = [](Display*, XEvent* e, XPointer arg) -> Bool {
      auto* w = reinterpret_cast<Want*>(arg);
      return e->type == PropertyNotify && e->xproperty.window == w->w && e->xproperty.atom == w->prop;
    };
    XEvent ev;
    XFlush(dpy_);
    // Blocks until the matching event arrives and leaves all others in the queue for the normal
    // handling.
    XIfEvent(dpy_, &ev, match, reinterpret_cast<XPointer>(&want));
    return ev.xproperty.time;
  }

  Display* dpy_;
  ::Window win_;
  Atom clipboard_, targets_, timestamp_, multiple_, utf8_, text_, incr_, data_, timeProp_, saveTargets_, delete_;
  const bool* lost_;
  std::unique_ptr<SelectionReader> reader_;
  bool owning_ = false, importing_ = false, gone_ = false;
  Time ownedTime_ = CurrentTime;
  // Keyed by window and property, so several transfers can run side by side.
  std::map<std::pair<::Window, Atom>, Outgoing> outgoing_;
  std::map<UINT, Atom> fetchAs_;  // format -> the target it is fetched as
  ::Window importedOwner_ = None;
  std::string importedStamp_;
  DWORD importedSeq_ = 0;
};

}  // namespace

std::unique_ptr<XClipboard> MakeClipboard(Display* dpy, const bool* lost) { return std::make_unique<Clip>(dpy, lost); }

}  // namespace kest::display::x11
