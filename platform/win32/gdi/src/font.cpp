// Fonts through fontconfig and FreeType (cairo's FreeType faces), the fixed-metric
// test font, text output and text measurement.
#include "gdiprivate.h"

#include <kest/gdiinternal.h>
#include <kest/utf.h>

#include <winnls.h>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace kest::gdi {

// A font realized for one device size. Metrics and advances are in device pixels; sf stays null
// for the test font, whose glyphs need no lookup. Glyph fills the memo tables as text is measured
// or drawn, so even a font passed as const changes underneath, and callers hold g_fontLock around
// it.
struct RealFont {
  bool test = false;
  int em = 16;  // device pixels
  cairo_scaled_font_t* sf = nullptr;
  std::string face;
  LOGFONTA lf{};
  FontMetrics m;
  struct GlyphInfo {
    double advance;
    unsigned long index;
    bool outsideCell;  // its ink reaches past the rounded ascent or descent
  };
  std::unordered_map<char32_t, GlyphInfo> glyphs;
  // Most text measured is ASCII: those glyphs are looked up by index.
  std::array<GlyphInfo, 128> ascii{};
  std::bitset<128> asciiKnown;
  ~RealFont() {
    if (sf) cairo_scaled_font_destroy(sf);
  }
  // Clearing asciiKnown is enough for the ASCII table, since an entry in ascii is read only when
  // its bit is set.
  void ForgetGlyphs() {
    glyphs.clear();
    asciiKnown.reset();
  }
  // Looks in the two memo tables first, then asks cairo once per character and remembers the
  // answer, fallback included.
  GlyphInfo Glyph(char32_t c) {
    if (c < 128 && asciiKnown[c]) return ascii[c];
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    // What a character gets when cairo yields no glyph: the average width and glyph index 0, which
    // fonts reserve for the missing-glyph shape.
    GlyphInfo g{static_cast<double>(m.aveWidth), 0, false};
    if (!test && sf) {
      std::string buf;
      AppendUtf8(buf, c);
      cairo_glyph_t* gl = nullptr;
      int ng = 0;
      if (cairo_scaled_font_text_to_glyphs(sf, 0, 0, buf.data(), static_cast<int>(buf.size()), &gl, &ng, nullptr, nullptr, nullptr) ==
              CAIRO_STATUS_SUCCESS &&
          ng > 0) {
        cairo_text_extents_t te;
        cairo_scaled_font_glyph_extents(sf, gl, 1, &te);
        // Advances are rounded to whole pixels, so positions summed from them stay on the pixel
        // grid. y_bearing is negative above the baseline: with ascent 12 and descent 3, ink from
        // -13 with height 15 counts as outside, because -13 < -12, though its lower edge at 2
        // fits.
        g = {std::round(te.x_advance), gl[0].index, te.y_bearing < -m.ascent || te.y_bearing + te.height > m.descent};
      }
      cairo_glyph_free(gl);
    }
    if (test) g.advance = m.aveWidth;
    if (c < 128) {
      ascii[c] = g;
      asciiKnown.set(c);
    } else {
      glyphs.emplace(c, g);
    }
    return g;
  }
};

namespace {
bool g_forceTest = false;
// Guards the face cache, the realized fonts and the glyph tables inside each font. It is not
// recursive: code that already holds it calls Glyph directly, not AdvancesDev, which would lock
// again.
std::mutex g_fontLock;
using FaceKey = std::tuple<std::string, int, int, bool>;
using RealKey = std::tuple<std::string, int, int, bool, int>;

// Faces resolved per request; few (one per family, weight and slant asked for), and
// released when the library unloads.
struct FaceCache {
  // A null face is stored too, so a request that failed to resolve is not put to fontconfig again.
  std::map<FaceKey, cairo_font_face_t*> faces;
  std::map<FaceKey, std::string> names;
  ~FaceCache() {
    for (auto& [k, f] : faces)
      if (f) cairo_font_face_destroy(f);
  }
};
FaceCache g_faceCache;
auto& g_faces = g_faceCache.faces;
auto& g_faceNames = g_faceCache.names;

// Realized fonts, one per face and size, the least recently used dropped beyond a
// bound: every size a document or template asks for would otherwise stay for the
// life of the process. Device contexts keep theirs alive while selected.
class RealCache {
 public:
  static constexpr size_t kMax = 256;
  // A hit is moved to the front of order_. splice relinks the node without copying it, so the
  // iterators held in index_ stay valid.
  std::shared_ptr<RealFont> Find(const RealKey& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
  }
  // An existing key has its font replaced in place. Realize relies on this when the cached font
  // differs only in attributes the key leaves out, such as underline.
  void Put(const RealKey& k, std::shared_ptr<RealFont> f) {
    auto it = index_.find(k);
    if (it != index_.end()) {
      it->second->second = std::move(f);
      order_.splice(order_.begin(), order_, it->second);
      return;
    }
    order_.emplace_front(k, std::move(f));
    index_[k] = order_.begin();
    while (order_.size() > kMax) {
      // The index entry goes first, because its key is read from the list node that pop_back
      // destroys. A font dropped here lives on while someone still holds its shared_ptr.
      index_.erase(order_.back().first);
      order_.pop_back();
    }
  }

 private:
  // Most recently used first; index_ points into this list, and the two hold the same keys.
  std::list<std::pair<RealKey, std::shared_ptr<RealFont>>> order_;
  std::map<RealKey, std::list<std::pair<RealKey, std::shared_ptr<RealFont>>>::iterator> index_;
};
RealCache g_real;

// FreeType refuses sizes beyond 16 bits of pixels, and cairo loses the scaled font
// it made for a refused size; no screen or page needs a larger em.
constexpr double kMaxEm = 16384;

// Turns the requested name, weight and slant into a cairo face through fontconfig, and sets family
// to the name of the font actually matched. The caller must hold g_fontLock. The returned face
// belongs to the cache and must not be destroyed by the caller.
cairo_font_face_t* ResolveFace(const LOGFONTA& lf, std::string& family) {
  std::string name = lf.lfFaceName;
  // The low two bits hold the pitch and the high four the family; they matter only when the name
  // is empty or generic.
  int pitch = lf.lfPitchAndFamily & 3, fam = lf.lfPitchAndFamily & 0xF0;
  if (name.empty() || name == "System" || name == "Sans Serif")
    name = (pitch == FIXED_PITCH || fam == FF_MODERN) ? "monospace" : fam == FF_ROMAN ? "serif" : "sans-serif";
  // Weight 0 means "don't care", so it shares a cache entry with FW_NORMAL.
  int weight = lf.lfWeight == 0 ? FW_NORMAL : static_cast<int>(lf.lfWeight);
  auto key = std::make_tuple(name, weight, 0, lf.lfItalic != 0);
  auto it = g_faces.find(key);
  if (it != g_faces.end()) {
    family = g_faceNames[key];
    return it->second;
  }
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // Weights fall into three steps: 300 and below is light, 600 and above is bold, and what lies
  // between, such as 500, is regular.
  FcPatternAddInteger(p, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : weight <= 300 ? FC_WEIGHT_LIGHT : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must come before FcFontMatch, which expects a pattern with the
  // configuration's rules and the defaults already applied.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult res;
  FcPattern* m = FcFontMatch(nullptr, p, &res);
  FcPatternDestroy(p);
  cairo_font_face_t* face = nullptr;
  family = name;
  if (m) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(m, FC_FAMILY, 0, &f) == FcResultMatch && f) family = reinterpret_cast<const char*>(f);
    face = cairo_ft_font_face_create_for_pattern(m);
    FcPatternDestroy(m);
  }
  g_faces[key] = face;
  g_faceNames[key] = family;
  return face;
}
}  // namespace

// Gives the font for the one selected into the DC, from the cache or built anew, at the DC's
// current scale. Returns null when no face can be resolved, so callers must check. With no font
// selected, a zeroed LOGFONTA leads to the default height and a sans-serif face.
std::shared_ptr<RealFont> Realize(const DC& dc) {
  LOGFONTA lf = dc.st.font.p ? dc.st.font.p->lf : LOGFONTA{};
  int h = lf.lfHeight == 0 ? 0 : LenLtoDy(dc.st, std::abs(lf.lfHeight));
  // Height 0 asks for the default, taken as 16 device pixels whatever the mapping.
  if (lf.lfHeight == 0) h = 16;
  h = std::max(1, h);
  bool test = g_forceTest || strcasecmp(lf.lfFaceName, kTestFontFace) == 0;
  std::lock_guard<std::mutex> g(g_fontLock);
  // The sign of the height stays in the key, since 20 means a 20-pixel cell and -20 a 20-pixel em,
  // which are different sizes. The test font goes in under one spelling, so names that differ in
  // case share an entry.
  auto key = std::make_tuple(test ? std::string(kTestFontFace) : std::string(lf.lfFaceName), static_cast<int>(lf.lfWeight),
                             lf.lfHeight < 0 ? -h : h, lf.lfItalic != 0, static_cast<int>(lf.lfPitchAndFamily));
  if (auto r = g_real.Find(key)) {
    // These attributes are not in the key, but drawing reads them from the font's lf. On a
    // mismatch a new font is built below and takes over the entry.
    if (r->lf.lfUnderline == lf.lfUnderline && r->lf.lfStrikeOut == lf.lfStrikeOut && r->lf.lfEscapement == lf.lfEscapement)
      return r;
  }
  auto r = std::make_shared<RealFont>();
  r->lf = lf;
  if (test) {
    r->test = true;
    r->face = kTestFontFace;
    // The test font's metrics are plain arithmetic on the height, so they don't depend on
    // installed fonts. A height of 16 gives descent 3, ascent 13 and a width of 8 for each
    // character.
    int cell = h;
    r->em = cell;
    r->m.height = cell;
    r->m.descent = cell / 5;
    r->m.ascent = cell - r->m.descent;
    r->m.internalLeading = 0;
    r->m.aveWidth = r->m.maxWidth = std::max(1, (cell + 1) / 2);
  } else {
    cairo_font_face_t* face = ResolveFace(lf, r->face);
    if (!face) return nullptr;
    cairo_matrix_t fm, id;
    cairo_matrix_init_identity(&id);
    cairo_font_options_t* opt = cairo_font_options_create();
    // With hinting off, metrics grow in proportion to the size, which the probe below depends on
    // when it measures at 1000 and scales down.
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    // The cell height (positive lfHeight) includes the internal leading.
    double em = h;
    // A positive height names the whole cell, so the em must be worked back from it. If ascent and
    // descent add up to 1200 at size 1000, the cell is 1.2 em, and a height of 20 gives an em of
    // about 16.67. Other heights are used as the em directly.
    if (lf.lfHeight > 0) {
      cairo_matrix_init_scale(&fm, 1000, 1000);
      cairo_scaled_font_t* probe = cairo_scaled_font_create(face, &fm, &id, opt);
      cairo_font_extents_t fe;
      cairo_scaled_font_extents(probe, &fe);
      cairo_scaled_font_destroy(probe);
      double cell = (fe.ascent + fe.descent) / 1000.0;
      if (cell > 0) em = h / cell;
    }
    em = std::clamp(em, 1.0, kMaxEm);
    r->em = static_cast<int>(std::lround(em));
    cairo_matrix_init_scale(&fm, em, em);
    if (lf.lfWidth > 0) {
      int w = LenLtoDx(dc.st, lf.lfWidth);
      // The average character is taken as half an em wide, so the horizontal scale comes to twice
      // the requested width: 12 gives 24, whatever the em.
      if (w > 0) fm.xx = std::min(kMaxEm, em * w / (em * 0.5));
    }
    r->sf = cairo_scaled_font_create(face, &fm, &id, opt);
    cairo_font_options_destroy(opt);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(r->sf, &fe);
    r->m.ascent = static_cast<int>(std::lround(fe.ascent));
    r->m.descent = static_cast<int>(std::lround(fe.descent));
    // Summed from the rounded parts, not rounded by itself, so that ascent and descent always add
    // up to the height.
    r->m.height = r->m.ascent + r->m.descent;
    r->m.internalLeading = std::max(0, r->m.height - r->em);
    r->m.maxWidth = static_cast<int>(std::lround(fe.max_x_advance));
    // Glyph falls back on aveWidth, so it needs a value before the "x" is measured. Ascent and
    // descent must be set by now as well, since Glyph compares the ink with them.
    r->m.aveWidth = 1;
    r->m.aveWidth = std::max(1, static_cast<int>(r->Glyph(U'x').advance));
    // Drops the "x" remembered while aveWidth was still a placeholder; it is looked up again under
    // the final metrics.
    r->ForgetGlyphs();
  }
  g_real.Put(key, r);
  return r;
}

FontMetrics MetricsDev(const RealFont& f) { return f.m; }

// Returns one advance per UTF-16 unit, so the result can be indexed like the string. A surrogate
// pair puts its advance on the first unit and 0 on the second: "a" followed by an emoji gives
// three entries, the last one 0.
std::vector<double> AdvancesDev(const RealFont& cf, const std::u16string& s) {
  auto& f = const_cast<RealFont&>(cf);
  std::lock_guard<std::mutex> g(g_fontLock);
  std::vector<double> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    int units;
    out.push_back(f.Glyph(CodePointAt(s, i, units)).advance);
    if (units == 2) out.push_back(0);
    i += static_cast<size_t>(units);
  }
  return out;
}

std::string FaceName(const RealFont& f) { return f.face; }

// Draws the run with (x, y) as the start of its baseline in device pixels. adv must have an entry
// for each UTF-16 unit of s; it alone sets the spacing, so callers may pass widths other than the
// font's own.
void DrawTextDev(DC& dc, const RealFont& cf, double x, double y, const std::u16string& s, const std::vector<double>& adv,
                 COLORREF color, const RECT* clipRect, int escapement) {
  auto& f = const_cast<RealFont&>(cf);
  cairo_t* cr = Cairo(dc);
  if (!cr) return;
  cairo_save(cr);
  // The clip is set before the translation and rotation, so the rectangle stays in device
  // coordinates and does not turn with the text.
  if (clipRect) {
    cairo_rectangle(cr, clipRect->left, clipRect->top, clipRect->right - clipRect->left, clipRect->bottom - clipRect->top);
    cairo_clip(cr);
  }
  cairo_translate(cr, x, y);
  // Escapement counts tenths of a degree counterclockwise, while cairo's positive angles turn
  // clockwise with y pointing down, hence the minus sign: 900 becomes a quarter turn upward.
  if (escapement) cairo_rotate(cr, -escapement * 3.14159265358979323846 / 1800.0);
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
  double total = 0;
  for (double a : adv) total += a;
  if (f.test) {
    double pos = 0;
    // The test font draws a box for each character other than a space, seven tenths of the ascent
    // high and one pixel narrower than its advance, so neighbours stay apart. An ascent of 13
    // gives boxes 9 high.
    int boxH = std::max(1, f.m.ascent * 7 / 10);
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != u' ' && adv[i] > 1) cairo_rectangle(cr, std::floor(pos), -boxH, std::max(1.0, adv[i] - 1), boxH);
      pos += adv[i];
    }
    cairo_fill(cr);
  } else {
    std::vector<cairo_glyph_t> gl;
    double pos = 0;
    bool outside = false;
    {
      // The lock covers only the glyph lookup; the drawing that follows works from the local glyph
      // list.
      std::lock_guard<std::mutex> lock(g_fontLock);
      for (size_t i = 0; i < s.size();) {
        int units;
        char32_t c = CodePointAt(s, i, units);
        auto g = f.Glyph(c);
        gl.push_back(cairo_glyph_t{g.index, pos, 0});
        outside = outside || g.outsideCell;
        // Adds the advances of both halves of a surrogate pair, which keeps the position right
        // even when a caller puts width on the second half.
        for (int k = 0; k < units; ++k) pos += adv[i + static_cast<size_t>(k)];
        i += static_cast<size_t>(units);
      }
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_set_scaled_font(cr, f.sf);
    // The ink stays in the text cell: the edge of a descender (or an accent) that
    // reaches past the font's rounded ascent or descent would mark the row beyond it.
    if (outside && !escapement) {
      cairo_save(cr);
      // Wide enough to limit the ink only above and below. The origin is already on the baseline,
      // so the cell runs from -ascent to +descent.
      cairo_rectangle(cr, -1e6, -f.m.ascent, 2e6, f.m.ascent + f.m.descent);
      cairo_clip(cr);
      cairo_show_glyphs(cr, gl.data(), static_cast<int>(gl.size()));
      cairo_restore(cr);
    } else {
      cairo_show_glyphs(cr, gl.data(), static_cast<int>(gl.size()));
    }
  }
  // Integer division with a floor of one pixel: an em of 16 gives a 1-pixel line, an em of 30
  // gives 2.
  double th = std::max(1, f.em / 14);
  if (f.lf.lfUnderline) cairo_rectangle(cr, 0, std::max(1.0, f.m.descent / 2.0), total, th);
  if (f.lf.lfStrikeOut) cairo_rectangle(cr, 0, -std::round(f.m.ascent / 3.0), total, th);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A negative n means the text is null-terminated. Utf16To8 differs here: it returns an empty
// string for a negative count.
std::u16string Utf8To16(const char* s, int n) {
  if (!s) return {};
  if (n < 0) n = static_cast<int>(std::strlen(s));
  return Utf8ToUtf16(std::string_view(s, static_cast<size_t>(n)));
}

std::string Utf16To8(const char16_t* s, int n) {
  if (!s || n <= 0) return {};
  return Utf16ToUtf8(s, static_cast<size_t>(n));
}


}  // namespace kest::gdi

namespace kest {
// Affects fonts realized from now on. The cache keys test fonts under their own name, so switching
// back and forth does not mix them with real ones.
void ForceTestFont(bool on) { gdi::g_forceTest = on; }
}  // namespace kest

using namespace kest::gdi;

namespace {
// Device length to logical length. The sign is dropped, so extents stay positive when the mapping
// flips an axis.
int ToLogX(const DC& dc, double dev) { return static_cast<int>(std::lround(std::fabs(dev / ScaleX(dc.st)))); }
int ToLogY(const DC& dc, double dev) { return static_cast<int>(std::lround(std::fabs(dev / ScaleY(dc.st)))); }

// Common path of the text output calls: realizes the font, settles the spacing, finds the baseline
// from the alignment, then hands a TextRun to Dispatch. The run holds bare pointers to the font,
// the string and the caller's rectangle, so it is valid only until this function returns.
BOOL TextOutImpl(HDC h, int x, int y, UINT opts, const RECT* rc, const std::u16string& s, const std::string* ascii,
                 const INT* dxLogical) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  auto f = Realize(*dc);
  if (!f) return FALSE;
  TextRun t;
  t.adv = AdvancesDev(*f, s);
  double sx = std::fabs(ScaleX(dc->st));
  t.dx.resize(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Spacing given by the caller replaces the font's advances and leaves out the DC's extra
    // character spacing. It is in logical units: 10 at a scale of 2 becomes 20 pixels.
    if (dxLogical) t.adv[i] = dxLogical[i] * sx;
    else t.adv[i] += dc->st.charExtra * sx;
    t.dx[i] = dxLogical ? dxLogical[i] : static_cast<int>(std::lround(t.adv[i] / sx));
  }
  double width = 0;
  for (double a : t.adv) width += a;
  UINT align = dc->st.textAlign;
  POINT ref{x, y};
  if (align & TA_UPDATECP) ref = dc->st.cur;
  const FontMetrics& m = f->m;
  double dx = LxToDx(dc->st, ref.x), dy = LyToDy(dc->st, ref.y);
  double startX = dx;
  // TA_CENTER contains the TA_RIGHT bit, so the full mask is compared first; otherwise centered
  // text would pass as right-aligned. TA_BASELINE and TA_BOTTOM overlap in the same way below.
  if ((align & TA_CENTER) == TA_CENTER) startX = dx - width / 2;
  else if (align & TA_RIGHT) startX = dx - width;
  // base is the baseline's row. With ascent 13, descent 3 and a reference row of 100, top
  // alignment gives 113, baseline 100 and bottom 97.
  double base = dy + m.ascent;
  if ((align & TA_BASELINE) == TA_BASELINE) base = dy;
  else if (align & TA_BOTTOM) base = dy - m.descent;
  t.startX = std::round(startX), t.base = std::round(base);
  t.box = RECT{static_cast<LONG>(t.startX), static_cast<LONG>(t.base - m.ascent), static_cast<LONG>(t.startX + width),
               static_cast<LONG>(t.base + m.descent)};
  if (rc) t.devRc = LRectToDev(dc->st, rc->left, rc->top, rc->right, rc->bottom);
  t.x = ref.x, t.y = ref.y, t.opts = opts, t.rc = rc, t.text = &s, t.ascii = ascii, t.font = f.get();
  t.escapement = static_cast<int>(f->lf.lfEscapement);
  Call c;
  c.kind = ascii ? EMR_EXTTEXTOUTA : EMR_EXTTEXTOUTW, c.name = "ExtTextOut", c.text = &t;
  c.a[0] = x, c.a[1] = y, c.n = 2;
  Dispatch(*dc, c);
  if (align & TA_UPDATECP) {
    int wl = ToLogX(*dc, width) * (ScaleX(dc->st) < 0 ? -1 : 1);
    // Right-aligned text moves the current position back by its width and centered text leaves it
    // alone. This comes after Dispatch, so the run is handled with the old position still in the
    // DC.
    if ((align & TA_CENTER) != TA_CENTER) dc->st.cur.x += (align & TA_RIGHT) ? -wl : wl;
  }
  return TRUE;
}

bool IsAscii(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}
}  // namespace

BOOL WINAPI ExtTextOutW(HDC h, int x, int y, UINT opts, const RECT* rc, LPCWSTR s, UINT n, const INT* dx) {
  if (!s && n) return FALSE;
  return TextOutImpl(h, x, y, opts, rc, std::u16string(s ? s : u"", n), nullptr, dx);
}

// Converts the bytes to UTF-16 and, when spacing is given, regroups it from one entry per byte to
// one per UTF-16 unit, as TextOutImpl expects.
BOOL WINAPI ExtTextOutA(HDC h, int x, int y, UINT opts, const RECT* rc, LPCSTR s, UINT n, const INT* dx) {
  if (!s && n) return FALSE;
  std::u16string w = Utf8To16(s, static_cast<int>(n));
  std::vector<INT> wdx;
  if (dx && n) {
    // Byte advances of multi-byte characters add up to the character's advance; the
    // text is split into characters as the platform's decoder reads them.
    std::string z(s, n);
    for (UINT i = 0; i < n;) {
      // CharNextA does not move past a null, so an embedded one is stepped over as a single byte.
      // The clamp below keeps the loop advancing and within the n bytes.
      UINT len = z[i] ? static_cast<UINT>(CharNextA(z.c_str() + i) - (z.c_str() + i)) : 1;
      len = std::clamp<UINT>(len, 1, n - i);
      int sum = 0;
      for (UINT k = 0; k < len; ++k) sum += dx[i + k];
      size_t units = Utf8To16(s + i, static_cast<int>(len)).size();
      // The sum goes on the character's first unit and the rest get 0: a four-byte character with
      // advances 2, 2, 2, 2 becomes 8, 0.
      wdx.push_back(sum);
      for (size_t k = 1; k < units; ++k) wdx.push_back(0);
      i += len;
    }
    // TextOutImpl reads one entry for each unit of w, so the lengths must agree even if decoding
    // piece by piece gave another count than decoding the whole.
    wdx.resize(w.size(), 0);
  }
  std::string a(s ? s : "", n);
  bool ascii = IsAscii(a.data(), static_cast<int>(n));
  // The byte string is passed on only when it is pure ASCII, where bytes and UTF-16 units match
  // one to one; other text goes out as the wide kind.
  return TextOutImpl(h, x, y, opts, rc, w, ascii ? &a : nullptr, dx ? wdx.data() : nullptr);
}

BOOL WINAPI TextOutA(HDC h, int x, int y, LPCSTR s, int n) {
  if (n < 0) return FALSE;
  return ExtTextOutA(h, x, y, 0, nullptr, s, static_cast<UINT>(n), nullptr);
}
BOOL WINAPI TextOutW(HDC h, int x, int y, LPCWSTR s, int n) {
  if (n < 0) return FALSE;
  return ExtTextOutW(h, x, y, 0, nullptr, s, static_cast<UINT>(n), nullptr);
}

BOOL WINAPI GetTextExtentPoint32W(HDC h, LPCWSTR s, int n, LPSIZE sz) {
  auto dc = LookupDc(h);
  if (!dc || !sz || n < 0 || (!s && n)) return FALSE;
  auto f = Realize(*dc);
  if (!f) return FALSE;
  auto adv = AdvancesDev(*f, std::u16string(s ? s : u"", static_cast<size_t>(n)));
  double w = 0;
  // Extra spacing is added per unit just as TextOutImpl does, so the measured width agrees with
  // what is drawn. Rounding waits until the total.
  for (double a : adv) w += a + dc->st.charExtra * std::fabs(ScaleX(dc->st));
  sz->cx = ToLogX(*dc, w);
  sz->cy = ToLogY(*dc, f->m.height);
  return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC h, LPCSTR s, int n, LPSIZE sz) {
  // A negative count must be refused here, because Utf8To16 would take it as a request to read up
  // to the terminator.
  if (n < 0 || (!s && n)) return FALSE;
  std::u16string w = Utf8To16(s, n);
  return GetTextExtentPoint32W(h, w.data(), static_cast<int>(w.size()), sz);
}
BOOL WINAPI GetTextExtentPointA(HDC h, LPCSTR s, int n, LPSIZE sz) { return GetTextExtentPoint32A(h, s, n, sz); }

BOOL WINAPI GetTextExtentExPointA(HDC h, LPCSTR s, int n, int maxExt, LPINT fit, LPINT dxOut, LPSIZE sz) {
  auto dc = LookupDc(h);
  if (!dc || n < 0 || (!s && n)) return FALSE;
  auto f = Realize(*dc);
  if (!f) return FALSE;
  std::u16string w = Utf8To16(s, n);
  auto adv = AdvancesDev(*f, w);
  double total = 0;
  int nfit = 0;
  // dxOut receives running totals, not single widths. At scale 1, three advances of 8 with maxExt
  // 20 give 8, 16, 24 and a fit of 2. A negative maxExt sets no limit.
  for (size_t i = 0; i < adv.size(); ++i) {
    total += adv[i];
    int lt = ToLogX(*dc, total);
    if (dxOut) dxOut[i] = lt;
    if (maxExt < 0 || lt <= maxExt) nfit = static_cast<int>(i + 1);
  }
  if (fit) *fit = nfit;
  if (sz) sz->cx = ToLogX(*dc, total), sz->cy = ToLogY(*dc, f->m.height);
  return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC h, LPTEXTMETRICA tm) {
  auto dc = LookupDc(h);
  if (!dc || !tm) return FALSE;
  auto f = Realize(*dc);
  if (!f) return FALSE;
  const FontMetrics& m = f->m;
  std::memset(tm, 0, sizeof(*tm));
  tm->tmHeight = ToLogY(*dc, m.height);
  tm->tmAscent = ToLogY(*dc, m.ascent);
  // Taken as a difference so the parts still add up after rounding. At a scale of 2, height 16 and
  // ascent 13 become 8 and 7, leaving 1, whereas rounding a descent of 3 by itself would give 2.
  tm->tmDescent = tm->tmHeight - tm->tmAscent;
  tm->tmInternalLeading = ToLogY(*dc, m.internalLeading);
  tm->tmAveCharWidth = ToLogX(*dc, m.aveWidth);
  tm->tmMaxCharWidth = ToLogX(*dc, m.maxWidth);
  tm->tmWeight = f->lf.lfWeight ? f->lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = dc->caps.logPixX;
  tm->tmDigitizedAspectY = dc->caps.logPixY;
  tm->tmFirstChar = 0x20, tm->tmLastChar = 0xFF, tm->tmDefaultChar = '?', tm->tmBreakChar = ' ';
  tm->tmItalic = f->lf.lfItalic, tm->tmUnderlined = f->lf.lfUnderline, tm->tmStruckOut = f->lf.lfStrikeOut;
  // Set bit 0 means variable pitch (the API's inverted convention).
  bool fixed = f->test || (f->lf.lfPitchAndFamily & 3) == FIXED_PITCH;
  tm->tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                           (f->lf.lfPitchAndFamily & 0xF0));
  tm->tmCharSet = f->lf.lfCharSet;
  return TRUE;
}

int WINAPI GetTextFaceA(HDC h, int c, LPSTR name) {
  auto dc = LookupDc(h);
  if (!dc) return 0;
  auto f = Realize(*dc);
  if (!f) return 0;
  // This is the family fontconfig matched, which may differ from the name asked for, cut to what a
  // LOGFONTA can hold with its terminator.
  std::string face = FaceName(*f).substr(0, LF_FACESIZE - 1);
  // Without a buffer the result is the size needed, terminator included. With one, the name is cut
  // to fit: "Arial" into 5 bytes gives "Aria" and returns 5.
  if (!name) return static_cast<int>(face.size() + 1);
  if (c <= 0) return 0;
  size_t n = std::min(face.size(), static_cast<size_t>(c - 1));
  std::memcpy(name, face.data(), n);
  name[n] = 0;
  return static_cast<int>(n + 1);
}

// Measures the whole range as one string and writes last - first + 1 widths, so buf must have room
// for that many.
BOOL WINAPI GetCharWidthA(HDC h, UINT first, UINT last, LPINT buf) {
  auto dc = LookupDc(h);
  if (!dc || !buf || last < first) return FALSE;
  auto f = Realize(*dc);
  if (!f) return FALSE;
  std::u16string s;
  for (UINT c = first; c <= last; ++c) s.push_back(static_cast<char16_t>(c));
  auto adv = AdvancesDev(*f, s);
  for (size_t i = 0; i < adv.size(); ++i) buf[i] = ToLogX(*dc, adv[i]);
  return TRUE;
}
BOOL WINAPI GetCharWidth32A(HDC h, UINT first, UINT last, LPINT buf) { return GetCharWidthA(h, first, last, buf); }
