// Reading dialog templates (DLGTEMPLATE and DLGTEMPLATEEX) out of a byte range:
// every field is checked against the end, so a damaged template fails cleanly.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kest::ctl {

// A name field of a template: none, an ordinal, or a text.
struct SzOrOrd {
  bool present = false;
  bool isOrd = false;
  WORD ord = 0;
  std::string text;  // UTF-8
};

struct DlgItemTpl {
  DWORD helpId = 0, exStyle = 0, style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  SzOrOrd cls, text;
  std::vector<uint8_t> data;  // creation data
};

struct DlgTpl {
  bool ex = false;
  DWORD helpId = 0, exStyle = 0, style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  SzOrOrd menu, cls;
  std::string caption;
  bool hasFont = false;
  WORD pointSize = 0, weight = 0;
  BYTE italic = 0, charset = 1;
  std::string face;
  std::vector<DlgItemTpl> items;
};

// False when the bytes do not hold a whole template; *used gets the bytes it took.
bool ParseDialogTemplate(const void* data, size_t size, DlgTpl* out, size_t* used = nullptr);

// Writes templates (the message box and tests build theirs in memory).
class DlgTplWriter {
 public:
  void Head(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, const std::string& caption,
            WORD pointSize = 0, const std::string& face = {});
  // cls: a class name, or "#128".."#133" for the ordinal atoms. text "#n" is an ordinal.
  void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id, const std::string& cls,
            const std::string& text);
  // The finished template (the item count is patched in).
  std::vector<uint8_t> Bytes() const;

 private:
  void U16(WORD v);
  void U32(DWORD v);
  void Wide(const std::string& s);
  void SzOrd(const std::string& s);
  void Align4();
  std::vector<uint8_t> b_;
  WORD count_ = 0;
};

}  // namespace kest::ctl
