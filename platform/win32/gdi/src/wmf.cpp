// Windows metafiles: a recorder writing 16-bit records, playback, and conversion of
// an enhanced metafile by playing it into a Windows metafile DC.
#include "gdiprivate.h"

#include <kest/gdiinternal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace kest::gdi {

// The complete metafile as it would stand in a file: the 18-byte header, then the records, without
// a placeable header.
struct WmfData {
  std::vector<uint8_t> bytes;
};
HandleTable<WmfData> g_wmfs{HandleKind::MetaFile};

namespace {
// Low byte first. Bits above the lower 16 are dropped and negative numbers keep their two's
// complement form, so -2 is stored as FE FF.
void Put16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, static_cast<int>(v & 0xFFFF));
  Put16(b, static_cast<int>(v >> 16));
}
// Clamps rather than wraps: 40000 becomes 32767, where a plain cast would give -25536 and throw
// the point to the other side.
int16_t C16(long v) { return static_cast<int16_t>(std::clamp<long>(v, -32768, 32767)); }
// Reads byte by byte, so the data needs no alignment and the result does not depend on the
// machine's byte order.
uint16_t Rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Rd32(const uint8_t* p) { return Rd16(p) | (static_cast<uint32_t>(Rd16(p + 2)) << 16); }
}  // namespace

// Turns each call on a metafile DC into 16-bit records in m_rec. Objects are written when first
// selected and are then known by slot number, and the slots have to be handed out just as a player
// will fill them.
class WmfRecorder : public Driver {
 public:
  explicit WmfRecorder(const char* file) {
    if (file) m_file = file;
  }
  void Do(DC& dc, const Call& c) override {
    // Kinds from kCallNote up have no record, so the notes sent by DrawText and DrawIconEx leave
    // no trace in the metafile.
    if (c.kind >= kCallNote) return;
    if (c.text) {
      const TextRun& t = *c.text;
      Text(t.x, t.y, t.opts, t.rc, *t.text, t.ascii, t.dx);
    } else if (c.blt) {
      // Pictures carry vector content only: a blit from a source is left out.
    } else if (c.boxes) {
      // A PATBLT record has no brush of its own and uses the selected one. So the fill's brush is
      // selected first and the DC's brush is selected again afterwards. In each box right and
      // bottom hold the width and height.
      if (c.object) Select(c.obj, *c.object);
      for (const RECT& x : *c.boxes)
        Rec(META_PATBLT, {static_cast<int>(c.rop >> 16), static_cast<int>(c.rop & 0xFFFF), x.bottom, x.right, x.top, x.left});
      if (c.object && dc.st.brush.p) Select(dc.st.brush.h, *dc.st.brush.p);
    } else if (c.kind == EMR_SELECTOBJECT) {
      if (c.object) Select(c.obj, *c.object);
    } else if (c.kind == EMR_EXTSELECTCLIPRGN) {
      if (auto* r = static_cast<const RegionObj*>(c.object)) {
        // Only the bounding box of the region is recorded. It is in device units, while the
        // records carry logical ones, hence the conversion.
        RECT b = RgnBox(r->rgn);
        POINT a = DpToLp(dc.st, POINT{b.left, b.top}), e = DpToLp(dc.st, POINT{b.right, b.bottom});
        Rec(META_INTERSECTCLIPRECT, {e.y, e.x, a.y, a.x});
      }
    } else if (c.pts) {
      Poly(c.kind, c.pts, c.npts, c.counts, c.ncounts);
    } else {
      Simple(c.kind, c.a);
    }
  }
  // Parameters of a record, in the order they are stored.
  void Rec(WORD fn, std::initializer_list<int> params) {
    // Sizes count 16-bit words and include the record's own size (two words) and function number
    // (one). A LINETO with two parameters is 5 words, or 10 bytes.
    Put32(m_rec, static_cast<uint32_t>(3 + params.size()));
    Put16(m_rec, fn);
    // Colour halves are unsigned words; coordinates are clamped to 16 bits.
    for (int v : params) Put16(m_rec, v >= 0 && v <= 0xFFFF ? v : C16(v));
    // The header has to state the largest record, so each place that writes a record updates this.
    m_max = std::max<uint32_t>(m_max, static_cast<uint32_t>(3 + params.size()));
  }
  // The format stores parameters last one first. A rectangle 10, 20, 110, 70 is written as 70,
  // 110, 20, 10, and PlayWmf reads it back from w(3) down to w(0).
  void Simple(DWORD emr, const int32_t* a) {
    switch (emr) {
      case EMR_SETMAPMODE: Rec(META_SETMAPMODE, {a[0]}); break;
      case EMR_SETBKMODE: Rec(META_SETBKMODE, {a[0]}); break;
      case EMR_SETROP2: Rec(META_SETROP2, {a[0]}); break;
      case EMR_SETPOLYFILLMODE: Rec(META_SETPOLYFILLMODE, {a[0]}); break;
      case EMR_SETSTRETCHBLTMODE: Rec(META_SETSTRETCHBLTMODE, {a[0]}); break;
      case EMR_SETTEXTALIGN: Rec(META_SETTEXTALIGN, {a[0] & 0xFFFF}); break;
      // A colour takes two words, the low one first: 0x00FF8040 becomes 0x8040 and 0x00FF.
      case EMR_SETTEXTCOLOR: Rec(META_SETTEXTCOLOR, {a[0] & 0xFFFF, (a[0] >> 16) & 0xFFFF}); break;
      case EMR_SETBKCOLOR: Rec(META_SETBKCOLOR, {a[0] & 0xFFFF, (a[0] >> 16) & 0xFFFF}); break;
      case EMR_SETWINDOWORGEX: Rec(META_SETWINDOWORG, {a[1], a[0]}); break;
      case EMR_SETWINDOWEXTEX: Rec(META_SETWINDOWEXT, {a[1], a[0]}); break;
      case EMR_SETVIEWPORTORGEX: Rec(META_SETVIEWPORTORG, {a[1], a[0]}); break;
      case EMR_SETVIEWPORTEXTEX: Rec(META_SETVIEWPORTEXT, {a[1], a[0]}); break;
      case EMR_MOVETOEX: Rec(META_MOVETO, {a[1], a[0]}); break;
      case EMR_LINETO: Rec(META_LINETO, {a[1], a[0]}); break;
      case EMR_RECTANGLE: Rec(META_RECTANGLE, {a[3], a[2], a[1], a[0]}); break;
      case EMR_ELLIPSE: Rec(META_ELLIPSE, {a[3], a[2], a[1], a[0]}); break;
      case EMR_ROUNDRECT: Rec(META_ROUNDRECT, {a[5], a[4], a[3], a[2], a[1], a[0]}); break;
      case EMR_ARC: Rec(META_ARC, {a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]}); break;
      case EMR_CHORD: Rec(META_CHORD, {a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]}); break;
      case EMR_PIE: Rec(META_PIE, {a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]}); break;
      case EMR_INTERSECTCLIPRECT: Rec(META_INTERSECTCLIPRECT, {a[3], a[2], a[1], a[0]}); break;
      case EMR_EXCLUDECLIPRECT: Rec(META_EXCLUDECLIPRECT, {a[3], a[2], a[1], a[0]}); break;
      case EMR_SAVEDC: Rec(META_SAVEDC, {}); break;
      case EMR_RESTOREDC: Rec(META_RESTOREDC, {a[0]}); break;
      case EMR_SETPIXELV: Rec(META_SETPIXEL, {a[2] & 0xFFFF, (a[2] >> 16) & 0xFFFF, a[1], a[0]}); break;
      // Calls without a counterpart here are left out silently.
      default: break;
    }
  }
  void Poly(DWORD emr16, const POINT* pts, int n, const int* counts, int ncounts) {
    if (emr16 == EMR_POLYPOLYLINE16) {
      // No record for several polylines: one each.
      for (int i = 0, k = 0; i < ncounts; k += counts[i], ++i) Poly(EMR_POLYLINE16, pts + k, counts[i], nullptr, 0);
      return;
    }
    if (emr16 == EMR_POLYPOLYGON16) {
      // Three words of record head, one for the number of polygons, one count for each, and two
      // for each point. A triangle and a square make 3 + 1 + 2 + 14 = 20 words.
      Put32(m_rec, static_cast<uint32_t>(3 + 1 + ncounts + 2 * n));
      Put16(m_rec, META_POLYPOLYGON);
      Put16(m_rec, ncounts);
      for (int i = 0; i < ncounts; ++i) Put16(m_rec, counts[i]);
    } else {
      if (emr16 != EMR_POLYLINE16 && emr16 != EMR_POLYGON16) return;  // no curves in this format
      Put32(m_rec, static_cast<uint32_t>(3 + 1 + 2 * n));
      Put16(m_rec, emr16 == EMR_POLYGON16 ? META_POLYGON : META_POLYLINE);
      Put16(m_rec, n);
    }
    for (int i = 0; i < n; ++i) Put16(m_rec, C16(pts[i].x)), Put16(m_rec, C16(pts[i].y));
    m_max = std::max<uint32_t>(m_max, static_cast<uint32_t>(4 + ncounts + 2 * n));
  }
  // A handle seen for the first time gets the lowest free slot and a create record. The format
  // names no slot when creating: the player takes the first empty one, so any other choice here
  // would select wrong objects on playback.
  void Select(HGDIOBJ h, const Obj& o) {
    auto it = m_index.find(h);
    int idx;
    if (it != m_index.end()) {
      idx = it->second;
    } else {
      idx = 0;
      while (idx < static_cast<int>(m_used.size()) && m_used[idx]) ++idx;
      if (idx == static_cast<int>(m_used.size())) m_used.push_back(false);
      // An object kind that cannot be stored writes neither a create nor a select record, and its
      // slot stays free for the next object.
      if (!Create(o)) return;
      m_used[idx] = true;
      m_index[h] = idx;
    }
    Rec(META_SELECTOBJECT, {idx});
  }
  // Frees the slot for reuse and forgets the handle, since its value may come back for a different
  // object. Objects that were not selected into this metafile have no entry and need no record.
  void Deleted(HGDIOBJ h) override {
    auto it = m_index.find(h);
    if (it == m_index.end()) return;
    Rec(META_DELETEOBJECT, {it->second});
    m_used[it->second] = false;
    m_index.erase(it);
  }
  void Text(int x, int y, UINT opts, const RECT* rc, const std::u16string& w, const std::string* a, const std::vector<int>& dx) {
    // The caller's own bytes are used when there are any, otherwise the text is converted to
    // UTF-8.
    std::string s = a ? *a : Utf16To8(w.data(), static_cast<int>(w.size()));
    // Advances per byte: a multi-byte character's advance goes to its first byte.
    std::vector<int> bdx;
    size_t ci = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      // UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
      bool lead = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
      bdx.push_back(lead && ci < dx.size() ? dx[ci] : 0);
      // dx has one entry for each UTF-16 unit, and a four-byte sequence stands for two of them.
      // For "aé" with advances 7 and 9, the three bytes get 7, 9 and 0.
      if (lead) ci += (static_cast<unsigned char>(s[i]) >= 0xF0) ? 2 : 1;
    }
    int n = static_cast<int>(s.size());
    bool hasRect = rc && (opts & (ETO_OPAQUE | ETO_CLIPPED));
    // Record head, then y, x, count and options, the rectangle if there is one, the text padded to
    // whole words and one advance for each byte. Five bytes without a rectangle make 3 + 4 + 3 + 5
    // = 15 words.
    uint32_t words = 3 + 4 + (hasRect ? 4 : 0) + (n + 1) / 2 + n;
    Put32(m_rec, words);
    Put16(m_rec, META_EXTTEXTOUT);
    Put16(m_rec, C16(y));
    Put16(m_rec, C16(x));
    Put16(m_rec, n);
    // A reader expects a rectangle whenever one of these flags is set, so they are written only
    // together with one.
    Put16(m_rec, static_cast<int>(hasRect ? (opts & (ETO_OPAQUE | ETO_CLIPPED)) : 0));
    if (hasRect) Put16(m_rec, C16(rc->left)), Put16(m_rec, C16(rc->top)), Put16(m_rec, C16(rc->right)), Put16(m_rec, C16(rc->bottom));
    m_rec.insert(m_rec.end(), s.begin(), s.end());
    // Pads to a whole word, because the advances that follow are words.
    if (n % 2) m_rec.push_back(0);
    for (int v : bdx) Put16(m_rec, C16(v));
    m_max = std::max(m_max, words);
  }
  // Type 1 whether the metafile stays in memory or goes to a file: other programs
  // open files of type 1, and some show an empty page for type 2.
  std::vector<uint8_t> Finish() {
    // This adds to m_rec, so Finish is meant to run once, after the last drawing call.
    Rec(META_EOF, {});
    std::vector<uint8_t> h;
    Put16(h, 1);
    // The header size in words: nine words are the 18 bytes that ValidWmf and PlayWmf count on.
    Put16(h, 9);
    Put16(h, 0x0300);
    // The length of the whole metafile in words, header included.
    Put32(h, static_cast<uint32_t>(9 + m_rec.size() / 2));
    // m_used only grows and freed slots are reused, so its size is enough for the moment when the
    // most objects were alive. PlayWmf sizes its table from this number.
    Put16(h, static_cast<int>(m_used.size()));
    Put32(h, m_max);
    Put16(h, 0);
    h.insert(h.end(), m_rec.begin(), m_rec.end());
    return h;
  }
  const std::string& File() const { return m_file; }

 private:
  // Writes the create record for an object, or returns false without writing anything if the
  // format has no place for it.
  bool Create(const Obj& o) {
    if (o.type == OBJ_PEN || o.type == OBJ_EXTPEN) {
      auto& p = static_cast<const PenObj&>(o);
      // The plain styles up to PS_INSIDEFRAME are kept and others become solid.
      int style = p.Kind() <= PS_INSIDEFRAME ? p.Kind() : PS_SOLID;
      Rec(META_CREATEPENINDIRECT, {style, p.width, 0, static_cast<int>(p.color & 0xFFFF), static_cast<int>(p.color >> 16)});
      return true;
    }
    if (o.type == OBJ_BRUSH) {
      auto& b = static_cast<const BrushObj&>(o);
      // Brushes other than null and hatched ones are stored as solid in their colour.
      int style = b.style == BS_NULL || b.style == BS_HATCHED ? static_cast<int>(b.style) : BS_SOLID;
      Rec(META_CREATEBRUSHINDIRECT, {style, static_cast<int>(b.color & 0xFFFF), static_cast<int>(b.color >> 16), b.hatch});
      return true;
    }
    if (o.type == OBJ_FONT) {
      auto& f = static_cast<const FontObj&>(o);
      const LOGFONTA& lf = f.lf;
      std::vector<uint8_t> p;
      // Five 16-bit numbers, eight single bytes and a 32-byte face name make 50 bytes, or 25
      // words, so the record is 28 words long.
      for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight}) Put16(p, C16(v));
      for (BYTE v : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision,
                     lf.lfQuality, lf.lfPitchAndFamily})
        p.push_back(v);
      // The last byte is forced to zero so that a reader finds an end to the name.
      for (int i = 0; i < LF_FACESIZE; ++i) p.push_back(static_cast<uint8_t>(i < LF_FACESIZE - 1 ? lf.lfFaceName[i] : 0));
      Put32(m_rec, static_cast<uint32_t>(3 + p.size() / 2));
      Put16(m_rec, META_CREATEFONTINDIRECT);
      m_rec.insert(m_rec.end(), p.begin(), p.end());
      m_max = std::max<uint32_t>(m_max, static_cast<uint32_t>(3 + p.size() / 2));
      return true;
    }
    return false;
  }
  std::string m_file;
  std::vector<uint8_t> m_rec;
  // Starts at the size of the smallest record, one without parameters such as META_EOF.
  uint32_t m_max = 3;
  // Maps a handle of the recording program to its slot in the metafile. Select adds entries and
  // Deleted removes them, in step with m_used.
  std::map<HGDIOBJ, int> m_index;
  std::vector<bool> m_used;
};

std::unique_ptr<Driver> NewWmfRecorder(const char* file) { return std::make_unique<WmfRecorder>(file); }

static HMETAFILE AddWmf(std::vector<uint8_t> b) {
  auto d = std::make_shared<WmfData>();
  d->bytes = std::move(b);
  return HandleTable<WmfData>::ToHandle<HMETAFILE>(g_wmfs.Add(d));
}

// Checks the header only: at least 18 bytes, type 1 or 2 and a header of nine words. The records
// are checked one by one while playing.
static bool ValidWmf(const uint8_t* b, size_t n) {
  if (!b || n < 18) return false;
  uint16_t type = Rd16(b), hs = Rd16(b + 2);
  return (type == 1 || type == 2) && hs == 9;
}

// Plays the records on the target with the target's own API (the records carry logical units).
static void PlayWmf(HDC h, const uint8_t* b, size_t n) {
  // Byte 10 of the header holds the number of object slots. The caller must pass at least the 18
  // header bytes, as this is read without a check.
  std::vector<HGDIOBJ> objs(std::max<uint16_t>(1, Rd16(b + 10)), nullptr);
  size_t off = 18;
  // Puts an object into the first empty slot, the rule that WmfRecorder::Select counts on. The
  // table grows if the header gave too few slots, up to what a 16-bit index can name.
  auto putObj = [&](HGDIOBJ o) {
    for (auto& slot : objs)
      if (!slot) {
        slot = o;
        return;
      }
    if (objs.size() < 65535) objs.push_back(o);
    else DeleteObject(o);
  };
  while (off + 6 <= n) {
    uint32_t words = Rd32(b + off);
    uint16_t fn = Rd16(b + off + 4);
    // A size below 3 could keep the loop from moving on, and one beyond the remaining data would
    // read past the end. Comparing with half the remaining bytes avoids doubling a large 32-bit
    // number.
    if (words < 3 || words > (n - off) / 2) break;
    const uint8_t* p = b + off + 6;
    size_t np = words - 3;  // parameter words
    // Parameters count from 0 and are signed. One beyond the end of the record reads as 0, so a
    // short record does not run into the next one.
    auto w = [&](size_t i) { return i < np ? static_cast<int16_t>(Rd16(p + 2 * i)) : static_cast<int16_t>(0); };
    // Joins two words, low one first. The casts to unsigned stop a low word of 0x8000 or more from
    // spreading its sign into the high half.
    auto col = [&](size_t i) { return static_cast<COLORREF>(static_cast<uint16_t>(w(i)) | (static_cast<uint16_t>(w(i + 1)) << 16)); };
    switch (fn) {
      case META_EOF: return;
      case META_SETMAPMODE: SetMapMode(h, w(0)); break;
      case META_SETBKMODE: SetBkMode(h, w(0)); break;
      case META_SETROP2: SetROP2(h, w(0)); break;
      case META_SETPOLYFILLMODE: SetPolyFillMode(h, w(0)); break;
      case META_SETTEXTALIGN: SetTextAlign(h, static_cast<uint16_t>(w(0))); break;
      case META_SETTEXTCOLOR: SetTextColor(h, col(0)); break;
      case META_SETBKCOLOR: SetBkColor(h, col(0)); break;
      case META_SETWINDOWORG: SetWindowOrgEx(h, w(1), w(0), nullptr); break;
      case META_SETWINDOWEXT: SetWindowExtEx(h, w(1), w(0), nullptr); break;
      case META_SETVIEWPORTORG: SetViewportOrgEx(h, w(1), w(0), nullptr); break;
      case META_SETVIEWPORTEXT: SetViewportExtEx(h, w(1), w(0), nullptr); break;
      case META_MOVETO: MoveToEx(h, w(1), w(0), nullptr); break;
      case META_LINETO: LineTo(h, w(1), w(0)); break;
      case META_RECTANGLE: Rectangle(h, w(3), w(2), w(1), w(0)); break;
      case META_ELLIPSE: Ellipse(h, w(3), w(2), w(1), w(0)); break;
      case META_ROUNDRECT: RoundRect(h, w(5), w(4), w(3), w(2), w(1), w(0)); break;
      case META_ARC: Arc(h, w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0)); break;
      case META_CHORD: Chord(h, w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0)); break;
      case META_PIE: Pie(h, w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0)); break;
      case META_INTERSECTCLIPRECT: IntersectClipRect(h, w(3), w(2), w(1), w(0)); break;
      case META_EXCLUDECLIPRECT: ExcludeClipRect(h, w(3), w(2), w(1), w(0)); break;
      case META_SAVEDC: SaveDC(h); break;
      case META_RESTOREDC: RestoreDC(h, w(0)); break;
      case META_SETPIXEL: SetPixel(h, w(3), w(2), col(0)); break;
      case META_PATBLT:
        PatBlt(h, w(5), w(4), w(3), w(2), static_cast<DWORD>((static_cast<uint16_t>(w(0)) << 16) | static_cast<uint16_t>(w(1))));
        break;
      case META_POLYGON:
      case META_POLYLINE: {
        size_t cnt = static_cast<uint16_t>(w(0));
        // Leaves the switch only: a record whose count exceeds its data is skipped and playing
        // goes on with the next.
        if (cnt * 2 + 1 > np) break;
        std::vector<POINT> pts(cnt);
        for (size_t i = 0; i < cnt; ++i) pts[i] = POINT{w(1 + 2 * i), w(2 + 2 * i)};
        fn == META_POLYGON ? Polygon(h, pts.data(), static_cast<int>(cnt)) : Polyline(h, pts.data(), static_cast<int>(cnt));
        break;
      }
      case META_POLYPOLYGON: {
        size_t polys = static_cast<uint16_t>(w(0));
        if (polys == 0 || polys + 1 > np) break;
        std::vector<INT> counts(polys);
        size_t total = 0;
        for (size_t i = 0; i < polys; ++i) counts[i] = static_cast<uint16_t>(w(1 + i)), total += static_cast<size_t>(counts[i]);
        // One word for the number of polygons, one count for each, then two words for each point.
        // This is checked before the point array is allocated and filled.
        if (1 + polys + 2 * total > np) break;
        std::vector<POINT> pts(total);
        for (size_t i = 0; i < total; ++i) pts[i] = POINT{w(1 + polys + 2 * i), w(2 + polys + 2 * i)};
        PolyPolygon(h, pts.data(), counts.data(), static_cast<int>(polys));
        break;
      }
      case META_TEXTOUT: {
        // y and x come after the padded string here. With 5 characters the text fills words 1 to
        // 3, y is word 4 and x is word 5.
        size_t len = static_cast<uint16_t>(w(0)), sw = (len + 1) / 2;
        if (1 + sw + 2 > np) break;
        TextOutA(h, w(2 + sw), w(1 + sw), reinterpret_cast<const char*>(p + 2), static_cast<int>(len));
        break;
      }
      case META_EXTTEXTOUT: {
        if (np < 4) break;
        int y = w(0), x = w(1);
        size_t len = static_cast<uint16_t>(w(2));
        UINT opts = static_cast<uint16_t>(w(3));
        size_t at = 4;
        RECT rc{};
        if (opts & (ETO_OPAQUE | ETO_CLIPPED)) {
          if (np < 8) break;
          rc = RECT{w(4), w(5), w(6), w(7)};
          // Word where the text starts: 4 without a rectangle, 8 with one.
          at = 8;
        }
        if (at + (len + 1) / 2 > np) break;
        const char* s = reinterpret_cast<const char*>(p + 2 * at);
        std::vector<INT> dx;
        size_t dxAt = at + (len + 1) / 2;
        // The advances are optional. If the record is too short to hold one for each byte, none
        // are used and the font's own widths apply.
        if (dxAt + len <= np)
          for (size_t i = 0; i < len; ++i) dx.push_back(w(dxAt + i));
        ExtTextOutA(h, x, y, opts, (opts & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr, s, static_cast<UINT>(len),
                    dx.empty() ? nullptr : dx.data());
        break;
      }
      case META_CREATEPENINDIRECT:
        if (np >= 5) putObj(CreatePen(w(0), w(1), col(3)));
        break;
      case META_CREATEBRUSHINDIRECT:
        if (np >= 4) {
          LOGBRUSH lb{static_cast<UINT>(static_cast<uint16_t>(w(0))), col(1), static_cast<ULONG_PTR>(static_cast<uint16_t>(w(3)))};
          // Other styles would need a pattern, which a 16-bit word cannot supply, so they are
          // played as solid.
          if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb.lbStyle = BS_SOLID;
          putObj(CreateBrushIndirect(&lb));
        }
        break;
      case META_CREATEFONTINDIRECT:
        // Five numbers and eight single bytes are the least a font record must hold, which is 18
        // bytes or 9 words.
        if (np >= 9) {
          LOGFONTA lf{};
          lf.lfHeight = w(0), lf.lfWidth = w(1), lf.lfEscapement = w(2), lf.lfOrientation = w(3), lf.lfWeight = w(4);
          const uint8_t* q = p + 10;
          lf.lfItalic = q[0], lf.lfUnderline = q[1], lf.lfStrikeOut = q[2], lf.lfCharSet = q[3];
          lf.lfPitchAndFamily = q[7];
          // Copies what the record has of the face name, at most 31 bytes. A full record of 25
          // words leaves 50 - 18 = 32 bytes, cut to 31, with the ending zero added below.
          size_t faceBytes = std::min<size_t>(LF_FACESIZE - 1, np * 2 > 18 ? np * 2 - 18 : 0);
          std::memcpy(lf.lfFaceName, q + 8, faceBytes);
          lf.lfFaceName[faceBytes] = 0;
          putObj(CreateFontIndirectA(&lf));
        }
        break;
      case META_SELECTOBJECT: {
        size_t i = static_cast<uint16_t>(w(0));
        // A slot number out of range or an empty slot is ignored, and the current object stays
        // selected.
        if (i < objs.size() && objs[i]) SelectObject(h, objs[i]);
        break;
      }
      case META_DELETEOBJECT: {
        size_t i = static_cast<uint16_t>(w(0));
        // The slot is emptied so that the next created object goes there, in step with the
        // numbering used when recording.
        if (i < objs.size() && objs[i]) DeleteObject(objs[i]), objs[i] = nullptr;
        break;
      }
      default: break;
    }
    off += static_cast<size_t>(words) * 2;
  }
  for (HGDIOBJ o : objs)
    if (o) DeleteObject(o);
}

}  // namespace kest::gdi

using namespace kest::gdi;

// Makes a DC whose calls go to a recorder. The file name is only remembered here, and the file is
// written by CloseMetaFile; null keeps the metafile in memory.
HDC WINAPI CreateMetaFileA(LPCSTR file) {
  auto dc = std::make_shared<DC>();
  dc->kind = DcKind::Meta;
  dc->caps = ScreenCaps();
  ResetState(*dc);
  dc->chain.push_back(NewWmfRecorder(file));
  return AddDc(dc);
}

HMETAFILE WINAPI CloseMetaFile(HDC h) {
  auto dc = GetDc(h);
  auto* rec = dc ? dc->Find<WmfRecorder>() : nullptr;
  if (!rec) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Taken before the DC is removed, because the recorder belongs to the DC.
  std::vector<uint8_t> b = rec->Finish();
  // A failed write still uses up the DC, so the recording cannot be closed a second time.
  if (!rec->File().empty() && !ReplaceWholeFile(rec->File(), b.data(), b.size())) {
    g_dcs.Remove(h);
    return nullptr;
  }
  g_dcs.Remove(h);
  return AddWmf(std::move(b));
}

BOOL WINAPI DeleteMetaFile(HMETAFILE h) { return g_wmfs.Remove(h) ? TRUE : FALSE; }

// Call with a null buffer to learn the size. A buffer that is too small gives 0 and nothing is
// copied.
UINT WINAPI GetMetaFileBitsEx(HMETAFILE h, UINT n, LPVOID out) {
  auto m = g_wmfs.Get(h);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!out) return static_cast<UINT>(m->bytes.size());
  if (n < m->bytes.size()) return 0;
  std::memcpy(out, m->bytes.data(), m->bytes.size());
  return static_cast<UINT>(m->bytes.size());
}

// The bytes are copied, so the caller keeps its buffer.
HMETAFILE WINAPI SetMetaFileBitsEx(UINT n, const BYTE* b) {
  if (!ValidWmf(b, n)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return AddWmf(std::vector<uint8_t>(b, b + n));
}

HMETAFILE WINAPI GetMetaFileA(LPCSTR name) {
  std::vector<uint8_t> b;
  if (!ReadWholeFile(name, b)) return nullptr;
  // A placeable file has 22 extra bytes before the normal header, which the metafile in memory
  // does not include.
  size_t skip = b.size() >= 22 && Rd32(b.data()) == META_PLACEABLE_KEY ? 22 : 0;
  return SetMetaFileBitsEx(static_cast<UINT>(b.size() - skip), b.data() + skip);
}

// Gives a new handle with its own copy of the bytes; a null file name means a copy in memory only.
HMETAFILE WINAPI CopyMetaFileA(HMETAFILE h, LPCSTR file) {
  auto m = g_wmfs.Get(h);
  if (!m) return nullptr;
  if (file && !ReplaceWholeFile(file, m->bytes.data(), m->bytes.size())) return nullptr;
  return AddWmf(m->bytes);
}

BOOL WINAPI PlayMetaFile(HDC h, HMETAFILE hmf) {
  auto m = g_wmfs.Get(hmf);
  if (!GetDc(h) || !m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The records change mapping, colours and selected objects, and this keeps those changes from
  // staying in the caller's DC. Restoring to this level also undoes any SaveDC in the records that
  // has no matching restore.
  int level = SaveDC(h);
  PlayWmf(h, m->bytes.data(), m->bytes.size());
  RestoreDC(h, level);
  return TRUE;
}

// The picture in the logical units of the mapping mode asked for: the scalable modes
// get 0.01 mm units (coarser when the picture would not fit 16-bit coordinates) with
// the window set to the picture; the fixed modes their own units, y upwards but in
// MM_TEXT, where a unit is a pixel of the reference device.
UINT WINAPI GetWinMetaFileBits(HENHMETAFILE hemf, UINT n, LPBYTE out, INT mapMode, HDC ref) {
  ENHMETAHEADER hd{};
  if (!GetEnhMetaFileHeader(hemf, sizeof(hd), &hd)) return 0;
  if (mapMode < MM_MIN || mapMode > MM_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Without a usable reference DC the screen's sizes are used, which matters only for MM_TEXT
  // below.
  auto rdc = ref ? GetDc(ref) : nullptr;
  DcCaps caps = rdc ? rdc->caps : ScreenCaps();
  RECT f{hd.rclFrame.left, hd.rclFrame.top, hd.rclFrame.right, hd.rclFrame.bottom};
  HDC mdc = CreateMetaFileA(nullptr);
  RECT r;
  if (mapMode == MM_ISOTROPIC || mapMode == MM_ANISOTROPIC) {
    // A frame edge at 50000 exceeds 32000, so unit becomes 10 and the edge 5000. Without this the
    // recorder would clamp the coordinates and squash the picture.
    int unit = 1;
    while (std::max({std::abs(f.left), std::abs(f.right), std::abs(f.top), std::abs(f.bottom)}) / unit > 32000) unit *= 10;
    r = RECT{f.left / unit, f.top / unit, f.right / unit, f.bottom / unit};
    SetMapMode(mdc, mapMode);
    SetWindowOrgEx(mdc, r.left, r.top, nullptr);
    // At least 1 each way, so that a flat or empty frame does not give a window of size 0.
    SetWindowExtEx(mdc, std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top), nullptr);
  } else {
    // Logical units per 0.01 mm, and the direction of y.
    double per = 1;
    // The frame is in 0.01 mm, so one inch is 2540: that gives 100 units in MM_LOENGLISH and 1440
    // in MM_TWIPS. MM_HIMETRIC has units of that size already and keeps the 1.
    switch (mapMode) {
      case MM_LOMETRIC: per = 0.1; break;
      case MM_LOENGLISH: per = 1 / 25.4; break;
      case MM_HIENGLISH: per = 1 / 2.54; break;
      case MM_TWIPS: per = 1440 / 2540.0; break;
      case MM_TEXT: per = static_cast<double>(caps.horzRes) / (caps.horzSize * 100.0); break;
      default: break;
    }
    // The frame's y runs downwards, so it is negated for the modes where y points up: a bottom of
    // 2540 becomes -100 in MM_LOENGLISH.
    double sy = mapMode == MM_TEXT ? per : -per;
    auto cx = [&](LONG v) { return static_cast<LONG>(std::lround(v * per)); };
    auto cy = [&](LONG v) { return static_cast<LONG>(std::lround(v * sy)); };
    r = RECT{cx(f.left), cy(f.top), cx(f.right), cy(f.bottom)};
    SetMapMode(mdc, mapMode);
  }
  // The mapping was set before this, since the recorder writes calls in the order they arrive and
  // the picture has to follow its window settings.
  PlayEnhMetaFile(mdc, hemf, &r);
  HMETAFILE wmf = CloseMetaFile(mdc);
  UINT size = GetMetaFileBitsEx(wmf, 0, nullptr);
  UINT result = size;
  // A null buffer asks for the size only, and a buffer that is too small gives 0.
  if (out) result = n >= size ? GetMetaFileBitsEx(wmf, n, out) : 0;
  DeleteMetaFile(wmf);
  return result;
}

// The Windows metafile made here is only a step on the way and is deleted once played; the
// enhanced metafile returned belongs to the caller.
HENHMETAFILE WINAPI SetWinMetaFileBits(UINT n, const BYTE* b, HDC ref, const void*) {
  HMETAFILE w = SetMetaFileBitsEx(n, b);
  if (!w) return nullptr;
  HDC e = CreateEnhMetaFileA(ref, nullptr, nullptr, nullptr);
  PlayMetaFile(e, w);
  DeleteMetaFile(w);
  return CloseEnhMetaFile(e);
}

namespace kest {
// Writes a 22-byte placeable header followed by the metafile's own bytes unchanged. GetMetaFileA
// skips this header again when reading.
BOOL WritePlaceableMetaFile(HMETAFILE hmf, const std::string& pathIn, const RECT& b, WORD inch) {
  auto m = gdi::g_wmfs.Get(hmf);
  if (!m) return FALSE;
  std::vector<uint8_t> h;
  gdi::Put32(h, META_PLACEABLE_KEY);
  gdi::Put16(h, 0);
  for (LONG v : {b.left, b.top, b.right, b.bottom}) gdi::Put16(h, gdi::C16(v));
  // Units per inch for the box above: a box 1000 wide with 500 units per inch is two inches wide.
  gdi::Put16(h, inch);
  gdi::Put32(h, 0);
  uint16_t sum = 0;
  // The checksum is the XOR of the ten words before it, that is 20 bytes: key 4, handle 2, box 8,
  // inch 2 and reserved 4. All of them must be in place before this loop runs.
  for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<uint16_t>(h[i] | (h[i + 1] << 8));
  gdi::Put16(h, sum);
  h.insert(h.end(), m->bytes.begin(), m->bytes.end());
  return gdi::ReplaceWholeFile(pathIn, h.data(), h.size()) ? TRUE : FALSE;
}
}  // namespace kest
