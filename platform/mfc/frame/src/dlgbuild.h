// Builds dialog templates in memory (the classic layout) for the framework's own
// dialogs: the print dialog and the property sheet's frame.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kest::afx {

class DialogTemplateBuilder {
 public:
  enum Kind : WORD { kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082, kListBox = 0x0083 };

  DialogTemplateBuilder(const char* caption, DWORD style, short cx, short cy) {
    Put32(style | DS_SETFONT);
    Put32(0);
    countAt_ = bytes_.size();
    Put16(0);
    Put16(0);
    Put16(0);
    Put16(static_cast<WORD>(cx));
    Put16(static_cast<WORD>(cy));
    Put16(0);  // no menu
    Put16(0);  // default class
    PutText(caption);
    Put16(8);
    PutText("MS Shell Dlg");
  }

  void Add(Kind kind, WORD id, const char* text, DWORD style, short x, short y, short cx, short cy) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    Put32(style | WS_CHILD | WS_VISIBLE);
    Put32(0);
    Put16(static_cast<WORD>(x));
    Put16(static_cast<WORD>(y));
    Put16(static_cast<WORD>(cx));
    Put16(static_cast<WORD>(cy));
    Put16(id);
    Put16(0xFFFF);
    Put16(kind);
    PutText(text);
    Put16(0);  // no creation data
    ++count_;
    memcpy(&bytes_[countAt_], &count_, sizeof count_);
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }
  size_t Size() const { return bytes_.size(); }

 private:
  void Put16(WORD v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Put32(DWORD v) {
    Put16(static_cast<WORD>(v));
    Put16(static_cast<WORD>(v >> 16));
  }
  // UTF-8 to UTF-16 with the terminator (characters beyond the basic plane as pairs).
  void PutText(const char* s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s ? s : "");
    while (*p) {
      uint32_t c = *p++;
      int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      if (extra) c &= (0x3F >> extra);
      for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3F);
      if (c >= 0x10000) {
        c -= 0x10000;
        Put16(static_cast<WORD>(0xD800 + (c >> 10)));
        Put16(static_cast<WORD>(0xDC00 + (c & 0x3FF)));
      } else {
        Put16(static_cast<WORD>(c));
      }
    }
    Put16(0);
  }

  std::vector<uint8_t> bytes_;
  size_t countAt_ = 0;
  WORD count_ = 0;
};

}  // namespace kest::afx
