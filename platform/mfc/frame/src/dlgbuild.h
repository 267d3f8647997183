// Builds dialog templates in memory (the classic layout) for the framework's own
// dialogs: the print dialog and the property sheet's frame.
#pragma once

#include <windows.h>

#include <kest/utf.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kest::afx {

// Assembles a dialog template byte by byte in one growing buffer. The constructor writes the
// dialog's header, and each Add appends one control and then patches the item count in that
// header, so the buffer is a complete template after every call. Get points into the buffer, so
// take it after the last Add: growth can move the bytes.
class DialogTemplateBuilder {
 public:
  enum Kind : WORD { kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082, kListBox = 0x0083, kComboBox = 0x0085 };

  DialogTemplateBuilder(const char* caption, DWORD style, short cx, short cy) {
    Put32(style | DS_SETFONT);
    Put32(0);
    // Two 32-bit values come before the count, so this is offset 8, which Add overwrites.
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

  // Each item must start on a DWORD boundary: at 70 bytes, two zeros are added first.
  void Add(Kind kind, WORD id, const char* text, DWORD style, short x, short y, short cx, short cy) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    Put32(style | WS_CHILD | WS_VISIBLE);
    Put32(0);
    Put16(static_cast<WORD>(x));
    Put16(static_cast<WORD>(y));
    Put16(static_cast<WORD>(cx));
    Put16(static_cast<WORD>(cy));
    Put16(id);
    // 0xFFFF says that a predefined class atom follows instead of a class name.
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
  // UTF-16 with the terminator.
  void PutText(const char* s) {
    for (char16_t unit : Utf8ToUtf16(s ? s : "")) Put16(unit);
    Put16(0);
  }

  std::vector<uint8_t> bytes_;
  size_t countAt_ = 0;
  WORD count_ = 0;
};

}  // namespace kest::afx
