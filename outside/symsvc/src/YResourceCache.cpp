#include "YResourceCache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace {

// One object per key, made by `make` on first request. The maps and their
// objects live until the process ends: drawing code keeps the pointers in
// long-lived representations, and nothing may be freed while a DC still has
// one selected. They are reached through a pointer that is never destroyed,
// so no GDI object outlives the platform's handle tables.
template <class Obj, class Key, class Make>
Obj* Cached(Key key, Make make) {
  static auto* store = new std::map<Key, Obj*>;
  if (auto it = store->find(key); it != store->end()) return it->second;
  auto* obj = new Obj;
  make(*obj);
  store->emplace(std::move(key), obj);
  return obj;
}

}  // namespace

// A style, width or hatch the drawing layer refuses still gets an object of
// the colour, so callers never draw with a null one.
CPen* YResourceCache::GetPenPtr(DWORD colour, UINT style, long width) {
  return Cached<CPen>(std::tuple<DWORD, UINT, long>{colour, style, width}, [&](CPen& pen) {
    if (!pen.CreatePen(int(style), int(width), colour)) pen.CreatePen(PS_SOLID, 0, colour);
  });
}

CBrush* YResourceCache::GetBrushPtr(DWORD colour, UINT style, long hatch) {
  return Cached<CBrush>(std::tuple<DWORD, UINT, long>{colour, style, hatch}, [&](CBrush& brush) {
    LOGBRUSH lb{style, colour, static_cast<ULONG_PTR>(hatch)};
    if (!brush.CreateBrushIndirect(&lb)) brush.CreateSolidBrush(colour);
  });
}

// The record's height is in the logical units the font is drawn in (0.1 mm
// under the model's mapping, already zoomed by the caller), so the font keeps
// it: the mapping turns it into pixels. Multiplying by the screen factor would
// count the pixel size twice. The factor only keys the font, so a changed
// screen gets fonts of its own.
CFont* YResourceCache::GetFontPtr(CString& face, bLogfont_t& font, DWORD& colour, float scale) {
  (void)colour;  // the record's colour is the text colour as it stands
  // The record as bytes in a fixed array, so asking for a kept font makes no
  // heap copy of it (a face name this short stays inside its string too).
  std::array<char, sizeof(bLogfont_t)> record;
  std::memcpy(record.data(), &font, sizeof font);
  using Key = std::tuple<std::string, std::array<char, sizeof(bLogfont_t)>, float>;
  Key key{static_cast<LPCTSTR>(face), record, scale};
  // Texts of a picture mostly ask for one font after another: the last answer
  // is kept beside the map.
  static Key lastKey;
  static CFont* last = nullptr;
  if (last != nullptr && key == lastKey) return last;
  lastKey = key;
  return last = Cached<CFont>(std::move(key), [&](CFont& f) {
    LOGFONT lf{};
    lf.lfHeight = font.lfHeight;
    lf.lfWidth = font.lfWidth;
    lf.lfEscapement = font.lfEscapement;
    lf.lfOrientation = font.lfOrientation;
    lf.lfWeight = font.lfWeight;
    lf.lfItalic = font.lfItalic;
    lf.lfUnderline = font.lfUnderline;
    lf.lfStrikeOut = font.lfStrikeOut;
    lf.lfCharSet = font.lfCharSet;
    lf.lfOutPrecision = font.lfOutPrecision;
    lf.lfClipPrecision = font.lfClipPrecision;
    lf.lfQuality = font.lfQuality;
    lf.lfPitchAndFamily = font.lfPitchAndFamily;
    const char* name = face.IsEmpty() ? font.lfFaceName : static_cast<LPCTSTR>(face);
    std::strncpy(lf.lfFaceName, name, std::min(sizeof lf.lfFaceName, sizeof font.lfFaceName) - 1);
    if (!f.CreateFontIndirect(&lf)) {
      lf.lfFaceName[0] = 0;
      f.CreateFontIndirect(&lf);
    }
  });
}
