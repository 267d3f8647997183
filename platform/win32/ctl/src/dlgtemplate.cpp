/*
 * Converts dialog templates between their packed binary form and structures. Reading goes through
 * a bounds-checked cursor and accepts both the classic and the extended layout, failing as a whole
 * if any field runs past the end. Writing produces only the classic layout: Head must come first,
 * since it clears the buffer, then one Item call per control, and Bytes returns the finished
 * template with the item count filled in. The caption lookup at the end runs the same parser over
 * a resource.
 */
#include "dlgtemplate.h"

#include <kest/dialogs.h>
#include <kest/utf.h>

#include <algorithm>
#include <cstring>

namespace kest::ctl {
namespace {

// Numbers are put together byte by byte, low byte first, so the data needs no alignment. The
// position stays within the size, and the subtractions rely on that.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool U16(WORD* v) {
    if (n_ - pos_ < 2 || pos_ > n_) return false;
    *v = static_cast<WORD>(p_[pos_] | (p_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(DWORD* v) {
    WORD lo, hi;
    if (!U16(&lo) || !U16(&hi)) return false;
    *v = lo | (static_cast<DWORD>(hi) << 16);
    return true;
  }
  bool I16(short* v) {
    WORD w;
    if (!U16(&w)) return false;
    *v = static_cast<short>(w);
    return true;
  }
  bool U8(BYTE* v) {
    if (pos_ >= n_) return false;
    *v = p_[pos_++];
    return true;
  }
  // A 0-terminated UTF-16 text, converted to UTF-8 (lone surrogates become U+FFFD).
  bool Wide(std::string* out) {
    // Finds the terminator first while counting units, then converts the run in one go. The
    // position ends up behind the terminator.
    size_t start = pos_, units = 0;
    for (;;) {
      WORD u;
      if (!U16(&u)) return false;
      if (u == 0) break;
      ++units;
    }
    *out = kest::Utf16LeToUtf8(p_ + start, units);
    return true;
  }
  // A first word of 0 means absent, and 0xFFFF means an ordinal follows: FFFF 0080 reads as
  // ordinal 0x80. Any other word is already the first character, so the position is set back
  // before the text is read.
  bool SzOrd(SzOrOrd* v) {
    WORD first;
    size_t start = pos_;
    if (!U16(&first)) return false;
    if (first == 0) return true;
    v->present = true;
    if (first == 0xFFFF) {
      v->isOrd = true;
      return U16(&v->ord);
    }
    pos_ = start;
    return Wide(&v->text);
  }
  bool Bytes(size_t n, std::vector<uint8_t>* out) {
    if (pos_ > n_ || n_ - pos_ < n) return false;
    out->assign(p_ + pos_, p_ + pos_ + n);
    pos_ += n;
    return true;
  }
  // Rounds the offset from the template's start up to a multiple of four: 18 becomes 20, and 20
  // stays.
  bool Align4() {
    size_t a = (pos_ + 3) & ~static_cast<size_t>(3);
    if (a > n_) {
      // The last item may end without its padding.
      pos_ = n_;
      return true;
    }
    pos_ = a;
    return true;
  }
  size_t Left() const { return pos_ <= n_ ? n_ - pos_ : 0; }
  size_t Pos() const { return pos_; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

}  // namespace

// On failure `*t` may be partly filled and `*used` is untouched, so callers must discard the
// result.
bool ParseDialogTemplate(const void* data, size_t size, DlgTpl* t, size_t* used) {
  if (!data || !t) return false;
  *t = DlgTpl{};
  Reader r(static_cast<const uint8_t*>(data), size);
  WORD count = 0;
  WORD w0, w1;
  {
    // Looks ahead on a copy, because in the classic layout these four bytes are already the style.
    Reader peek = r;
    if (!peek.U16(&w0) || !peek.U16(&w1)) return false;
  }
  t->ex = w0 == 1 && w1 == 0xFFFF;
  if (t->ex) {
    r.U16(&w0);
    r.U16(&w1);
    if (!r.U32(&t->helpId) || !r.U32(&t->exStyle) || !r.U32(&t->style)) return false;
  } else {
    if (!r.U32(&t->style) || !r.U32(&t->exStyle)) return false;
  }
  if (!r.U16(&count) || !r.I16(&t->x) || !r.I16(&t->y) || !r.I16(&t->cx) || !r.I16(&t->cy)) return false;
  if (!r.SzOrd(&t->menu) || !r.SzOrd(&t->cls) || !r.Wide(&t->caption)) return false;
  if (t->style & DS_SETFONT) {
    t->hasFont = true;
    if (!r.U16(&t->pointSize)) return false;
    if (t->ex) {
      if (!r.U16(&t->weight) || !r.U8(&t->italic) || !r.U8(&t->charset)) return false;
    }
    if (!r.Wide(&t->face)) return false;
  }
  // Each item takes at least 18 bytes: a count beyond what is left is damage.
  if (static_cast<size_t>(count) * 18 > r.Left() + 3) return false;
  // The count has been checked against the remaining bytes, so a damaged one cannot ask for a huge
  // allocation.
  t->items.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    r.Align4();
    DlgItemTpl it;
    if (t->ex) {
      if (!r.U32(&it.helpId) || !r.U32(&it.exStyle) || !r.U32(&it.style)) return false;
      if (!r.I16(&it.x) || !r.I16(&it.y) || !r.I16(&it.cx) || !r.I16(&it.cy) || !r.U32(&it.id)) return false;
    } else {
      WORD id;
      if (!r.U32(&it.style) || !r.U32(&it.exStyle)) return false;
      if (!r.I16(&it.x) || !r.I16(&it.y) || !r.I16(&it.cx) || !r.I16(&it.cy) || !r.U16(&id)) return false;
      it.id = id;
    }
    if (!r.SzOrd(&it.cls) || !r.SzOrd(&it.text)) return false;
    // An item may lack a text but not a class, as no window could be created from it.
    if (!it.cls.present) return false;
    WORD extra;
    if (!r.U16(&extra)) return false;
    if (extra && !r.Bytes(extra, &it.data)) return false;
    t->items.push_back(std::move(it));
  }
  if (used) *used = r.Pos();
  return true;
}

// ---- writer ------------------------------------------------------------------------------
void DlgTplWriter::U16(WORD v) {
  b_.push_back(static_cast<uint8_t>(v & 0xFF));
  b_.push_back(static_cast<uint8_t>(v >> 8));
}
void DlgTplWriter::U32(DWORD v) {
  U16(static_cast<WORD>(v & 0xFFFF));
  U16(static_cast<WORD>(v >> 16));
}
void DlgTplWriter::Wide(const std::string& s) {
  // The first call measures and the second fills. If the conversion fails, only the terminator is
  // written, so the layout stays readable.
  int n = s.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::u16string w(static_cast<size_t>(std::max(n, 0)), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), reinterpret_cast<LPWSTR>(w.data()), n);
  for (char16_t u : w) U16(static_cast<WORD>(u));
  U16(0);
}
void DlgTplWriter::SzOrd(const std::string& s) {
  // "#128" becomes FFFF 0080, the form the reader takes as an ordinal. Without a digit after "#",
  // the string is written as text.
  if (s.size() > 1 && s[0] == '#' && s[1] >= '0' && s[1] <= '9') {
    U16(0xFFFF);
    U16(static_cast<WORD>(std::stoul(s.substr(1))));
  } else {
    Wide(s);
  }
}
void DlgTplWriter::Align4() {
  while (b_.size() % 4) b_.push_back(0);
}
void DlgTplWriter::Head(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, const std::string& caption,
                        WORD pointSize, const std::string& face) {
  b_.clear();
  count_ = 0;
  // The reader expects font fields exactly when this bit is set, so a given face must set it.
  if (!face.empty()) style |= DS_SETFONT;
  U32(style);
  U32(exStyle);
  // Placeholder for the item count, which Bytes fills in.
  U16(0);
  U16(static_cast<WORD>(x));
  U16(static_cast<WORD>(y));
  U16(static_cast<WORD>(cx));
  U16(static_cast<WORD>(cy));
  U16(0);  // no menu
  U16(0);  // the dialog class
  Wide(caption);
  if (style & DS_SETFONT) {
    U16(pointSize);
    Wide(face);
  }
}
void DlgTplWriter::Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id,
                        const std::string& cls, const std::string& text) {
  Align4();
  U32(style);
  U32(exStyle);
  U16(static_cast<WORD>(x));
  U16(static_cast<WORD>(y));
  U16(static_cast<WORD>(cx));
  U16(static_cast<WORD>(cy));
  U16(id);
  SzOrd(cls);
  SzOrd(text);
  U16(0);
  ++count_;
}
// Patches the count into a copy at offset 8, behind the two four-byte styles: 3 items give 03 00.
// The writer is unchanged and can take more items. Under 10 bytes there is no header to patch.
std::vector<uint8_t> DlgTplWriter::Bytes() const {
  std::vector<uint8_t> out = b_;
  if (out.size() >= 10) {
    out[8] = static_cast<uint8_t>(count_ & 0xFF);
    out[9] = static_cast<uint8_t>(count_ >> 8);
  }
  return out;
}

}  // namespace kest::ctl

// The whole template is parsed, so damage in a later item also makes this fail, and `*caption`
// then keeps its old value.
bool kest::DialogTemplateCaption(HINSTANCE inst, LPCSTR name, std::string* caption) {
  HRSRC r = FindResourceA(inst, name, RT_DIALOG);
  if (!r || !caption) return false;
  const void* data = LockResource(LoadResource(inst, r));
  kest::ctl::DlgTpl t;
  if (!data || !kest::ctl::ParseDialogTemplate(data, SizeofResource(inst, r), &t)) return false;
  *caption = t.caption;
  return true;
}
