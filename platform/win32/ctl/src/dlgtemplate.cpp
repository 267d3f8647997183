#include "dlgtemplate.h"

#include <kest/dialogs.h>

#include <cstring>

namespace kest::ctl {
namespace {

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
    out->clear();
    for (;;) {
      WORD u;
      if (!U16(&u)) return false;
      if (u == 0) return true;
      UINT cp = u;
      if (u >= 0xD800 && u <= 0xDBFF) {
        size_t save = pos_;
        WORD lo;
        if (U16(&lo) && lo >= 0xDC00 && lo <= 0xDFFF) {
          cp = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        } else {
          pos_ = save;
          cp = 0xFFFD;
        }
      } else if (u >= 0xDC00 && u <= 0xDFFF) {
        cp = 0xFFFD;
      }
      Append(out, cp);
    }
  }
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

  static void Append(std::string* s, UINT cp) {
    if (cp < 0x80) {
      s->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      s->push_back(static_cast<char>(0xC0 | (cp >> 6)));
      s->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      s->push_back(static_cast<char>(0xE0 | (cp >> 12)));
      s->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      s->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      s->push_back(static_cast<char>(0xF0 | (cp >> 18)));
      s->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      s->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      s->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

}  // namespace

bool ParseDialogTemplate(const void* data, size_t size, DlgTpl* t, size_t* used) {
  if (!data || !t) return false;
  *t = DlgTpl{};
  Reader r(static_cast<const uint8_t*>(data), size);
  WORD count = 0;
  WORD w0, w1;
  {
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
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    UINT cp = c;
    int n = 1;
    if (c >= 0xF0) cp = c & 7, n = 4;
    else if (c >= 0xE0) cp = c & 15, n = 3;
    else if (c >= 0xC0) cp = c & 31, n = 2;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      U16(static_cast<WORD>(0xD800 + (cp >> 10)));
      U16(static_cast<WORD>(0xDC00 + (cp & 0x3FF)));
    } else {
      U16(static_cast<WORD>(cp));
    }
  }
  U16(0);
}
void DlgTplWriter::SzOrd(const std::string& s) {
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
  if (!face.empty()) style |= DS_SETFONT;
  U32(style);
  U32(exStyle);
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
std::vector<uint8_t> DlgTplWriter::Bytes() const {
  std::vector<uint8_t> out = b_;
  if (out.size() >= 10) {
    out[8] = static_cast<uint8_t>(count_ & 0xFF);
    out[9] = static_cast<uint8_t>(count_ >> 8);
  }
  return out;
}

}  // namespace kest::ctl

bool kest::DialogTemplateCaption(HINSTANCE inst, LPCSTR name, std::string* caption) {
  HRSRC r = FindResourceA(inst, name, RT_DIALOG);
  if (!r || !caption) return false;
  const void* data = LockResource(LoadResource(inst, r));
  kest::ctl::DlgTpl t;
  if (!data || !kest::ctl::ParseDialogTemplate(data, SizeofResource(inst, r), &t)) return false;
  *caption = t.caption;
  return true;
}
