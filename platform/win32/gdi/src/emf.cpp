// Enhanced metafiles: the recorder behind metafile DCs (records in the documented
// byte layout), the handle calls, and playback into any DC.
#include "gdiprivate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace kest::gdi {

// Holds one complete metafile image, header record first. The handle calls share it through
// shared_ptr, so a caller that fetched the entry keeps the bytes after the handle is deleted.
struct EmfData {
  std::vector<uint8_t> bytes;
};
HandleTable<EmfData> g_emfs{HandleKind::EnhMetaFile};

namespace {
// Writes the low byte first whatever the host's byte order, as the metafile layout requires.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies the float's bit pattern through memcpy, because reading it through a cast pointer would
// break the aliasing rules.
void PutF(std::vector<uint8_t>& b, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  Put32(b, v);
}
// Pads relative to the start of the buffer, not of the record. That works because records end on a
// multiple of four, so the next one starts aligned.
void Pad4(std::vector<uint8_t>& b) {
  while (b.size() % 4) b.push_back(0);
}
// Tells Poly whether the compact 16-bit form can hold the points. An empty list fits, so a figure
// with no points takes the compact form.
bool Fits16(const POINT* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i].x < -32768 || p[i].x > 32767 || p[i].y < -32768 || p[i].y > 32767) return false;
  return true;
}

// A 32-bit bottom-up DIB of part of a bitmap: header then pixels.
void DibOf(const BitmapObj& b, int sx, int sy, int sw, int sh, std::vector<uint8_t>& bmi, std::vector<uint8_t>& bits) {
  // Extents may come in negative, so the caller passes the smaller corner as sx, sy. A zero extent
  // becomes 1, so the DIB has at least one pixel.
  sw = std::max(1, std::abs(sw)), sh = std::max(1, std::abs(sh));
  bmi.clear();
  // These fields make a 40-byte BITMAPINFOHEADER. The positive height is what marks the rows as
  // bottom-up, so the pixel loop below has to flip them.
  Put32(bmi, 40);
  Put32(bmi, static_cast<uint32_t>(sw));
  Put32(bmi, static_cast<uint32_t>(sh));
  Put16(bmi, 1);
  Put16(bmi, 32);
  Put32(bmi, BI_RGB);
  Put32(bmi, static_cast<uint32_t>(sw * sh * 4));
  for (int i = 0; i < 4; ++i) Put32(bmi, 0);
  // Cairo may hold pending drawing for the surface; without the flush the pixel data read next
  // could be stale.
  cairo_surface_flush(b.surf);
  const uint8_t* d = cairo_image_surface_get_data(b.surf);
  int ds = cairo_image_surface_get_stride(b.surf);
  bits.assign(static_cast<size_t>(sw) * sh * 4, 0);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      int px = sx + x, py = sy + y;
      uint32_t v = 0;
      // Pixels outside the source bitmap stay 0, so a part that hangs over an edge is filled out
      // with black instead of reading past the surface.
      if (px >= 0 && py >= 0 && px < b.w && py < b.h) v = reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(py) * ds)[px];
      // Row y goes to row sh - 1 - y: with sh = 3, the top row 0 is stored as row 2, the last in
      // memory.
      std::memcpy(&bits[(static_cast<size_t>(sh - 1 - y) * sw + x) * 4], &v, 4);
      // The fourth byte is reserved in a 32-bit BI_RGB DIB, so whatever the surface kept there is
      // cleared.
      bits[(static_cast<size_t>(sh - 1 - y) * sw + x) * 4 + 3] = 0;
    }
}
}  // namespace

// Driver that turns the calls made on a metafile DC into records. Do picks a writer by the payload
// a call carries, the writers append to m_rec between Begin and End, and Finish puts a header in
// front once the totals are known. Objects are written lazily: the first Select of a non-stock
// handle emits its creation record, and Deleted frees the slot.
class EmfRecorder : public Driver {
 public:
  EmfRecorder(const DcCaps& caps, const RECT* frame, const char* file, const char* desc) : m_caps(caps) {
    if (frame) m_frame = *frame, m_hasFrame = true;
    if (file) m_file = file;
    if (desc) {
      // "application\0picture\0\0"
      const char* p = desc;
      // Each part is converted by itself with its zero kept, and an empty part ends the loop.
      // "A\0B\0\0" gives A, 0, B, 0 here and the closing 0 below, five units in all.
      while (*p) {
        std::u16string part = Utf8To16(p, static_cast<int>(std::strlen(p)));
        m_desc += part;
        m_desc.push_back(0);
        p += std::strlen(p) + 1;
      }
      m_desc.push_back(0);
    }
  }

  // The order of the tests matters: text, blits and fills are recognised by their payload pointers
  // before the kind is looked at, and the plain integer form is what remains when nothing else
  // matched.
  void Do(DC& dc, const Call& c) override {
    if (c.kind >= kCallNote) return;
    // Bounds grow before the record is written and use the DC's current state. They end up in the
    // header, and in the frame if the caller gave none.
    if (auto b = CallBounds(dc, c)) AddBounds(*b);
    if (c.text) {
      const TextRun& t = *c.text;
      Text(dc, t.x, t.y, t.opts, t.rc, *t.text, t.ascii, t.dx);
    } else if (c.blt) {
      const BltOp& b = *c.blt;
      Blt(dc, b.x, b.y, b.w, b.h, b.src, b.sx, b.sy, b.sw, b.sh, b.rop);
    } else if (c.boxes) {
      // An area fill with its own brush selects it around the fills, as the caller would.
      if (c.object) Select(c.obj, *c.object);
      // Blt takes a width and a height, so the right and bottom members of these boxes are passed
      // as extents, not as edges.
      for (const RECT& x : *c.boxes) Blt(dc, x.left, x.top, x.right, x.bottom, nullptr, 0, 0, 0, 0, c.rop);
      // Selects the DC's own brush again; without this, later figures would play back with the
      // fill's brush.
      if (c.object && dc.st.brush.p) Select(dc.st.brush.h, *dc.st.brush.p);
    } else if (c.kind == EMR_SELECTOBJECT) {
      // A bitmap selection gets no record, as the metafile object table has no creation record for
      // bitmaps.
      if (c.object && c.object->type != OBJ_BITMAP) Select(c.obj, *c.object);
    } else if (c.kind == EMR_EXTSELECTCLIPRGN) {
      // A region is kept as its bounding box, intersected.
      if (auto* r = static_cast<const RegionObj*>(c.object)) {
        RECT b = RgnBox(r->rgn);
        // The region is in device units, but playback maps the record's corners as logical ones,
        // so the box is converted back with the mapping in force now.
        POINT a = DpToLp(dc.st, POINT{b.left, b.top}), e = DpToLp(dc.st, POINT{b.right, b.bottom});
        int32_t v[4] = {a.x, a.y, e.x, e.y};
        Simple(EMR_INTERSECTCLIPRECT, v, 4);
      }
    } else if (c.kind == EMR_GDICOMMENT) {
      // For a comment, a[0] is the byte count that GdiComment stored, and the bytes are read from
      // the caller's buffer during this call.
      Comment(c.data, static_cast<UINT>(c.a[0]));
    } else if (c.pts) {
      Poly(dc, c.kind, c.pts, c.npts, c.counts, c.ncounts);
    } else {
      Simple(c.kind, c.a, c.n);
    }
  }

  // Writes a record that is nothing but 32-bit parameters. Four of them give 8 + 4 * 4 = 24 bytes,
  // the length ClipRectRec and BoxRec ask for at playback.
  void Simple(DWORD emr, const int32_t* a, int n) {
    Begin(emr);
    for (int i = 0; i < n; ++i) Put32(m_rec, static_cast<uint32_t>(a[i]));
    End();
  }

  // Writes a figure in 16-bit form when every coordinate fits, else in the 32-bit form of the same
  // figure. One point at x = 40000 is enough to widen the whole record. The caller passes the
  // 16-bit type in both cases.
  void Poly(DC& dc, DWORD emr16, const POINT* pts, int n, const int* counts, int ncounts) {
    bool small = Fits16(pts, n);
    DWORD type = emr16;
    if (!small) {
      switch (emr16) {
        case EMR_POLYLINE16: type = EMR_POLYLINE; break;
        case EMR_POLYGON16: type = EMR_POLYGON; break;
        case EMR_POLYBEZIER16: type = EMR_POLYBEZIER; break;
        case EMR_POLYLINETO16: type = EMR_POLYLINETO; break;
        case EMR_POLYBEZIERTO16: type = EMR_POLYBEZIERTO; break;
        case EMR_POLYPOLYLINE16: type = EMR_POLYPOLYLINE; break;
        default: type = EMR_POLYPOLYGON; break;
      }
    }
    Begin(type);
    // Right and bottom below left and top mean an empty box, which is what a figure without points
    // records. Otherwise the box is in device units, while the points that follow stay logical.
    RECT b{0, 0, -1, -1};
    for (int i = 0; i < n; ++i) {
      POINT d = LpToDp(dc.st, pts[i]);
      if (i == 0) b = RECT{d.x, d.y, d.x, d.y};
      b.left = std::min(b.left, d.x), b.top = std::min(b.top, d.y), b.right = std::max(b.right, d.x), b.bottom = std::max(b.bottom, d.y);
    }
    for (LONG v : {b.left, b.top, b.right, b.bottom}) Put32(m_rec, static_cast<uint32_t>(v));
    // Multi-part figures carry the part count, the total point count and then the length of each
    // part, so their points start at offset 32 + 4 * ncounts. Single figures have just the point
    // count and start at 28. PolyPolyRec and PolyRec rely on these offsets.
    if (counts) {
      Put32(m_rec, static_cast<uint32_t>(ncounts));
      Put32(m_rec, static_cast<uint32_t>(n));
      for (int i = 0; i < ncounts; ++i) Put32(m_rec, static_cast<uint32_t>(counts[i]));
    } else {
      Put32(m_rec, static_cast<uint32_t>(n));
    }
    for (int i = 0; i < n; ++i) {
      if (small) {
        Put16(m_rec, static_cast<uint16_t>(pts[i].x));
        Put16(m_rec, static_cast<uint16_t>(pts[i].y));
      } else {
        Put32(m_rec, static_cast<uint32_t>(pts[i].x));
        Put32(m_rec, static_cast<uint32_t>(pts[i].y));
      }
    }
    Pad4(m_rec);
    End();
  }

  // Selects an object by number. Stock objects need no creation record; others get a slot and a
  // creation record the first time and are selected by that slot afterwards.
  void Select(HGDIOBJ h, const Obj& o) {
    for (int i = 0; i <= STOCK_LAST; ++i)
      if (Stock(i) == h) {
        // The high bit marks a stock object and the low bits are its index: stock object 7 is
        // written as 0x80000007. SelectRec takes it apart the same way.
        int32_t v = static_cast<int32_t>(ENHMETA_STOCK_OBJECT | static_cast<uint32_t>(i));
        Begin(EMR_SELECTOBJECT);
        Put32(m_rec, static_cast<uint32_t>(v));
        End();
        return;
      }
    auto it = m_index.find(h);
    uint32_t idx;
    if (it != m_index.end()) {
      idx = it->second;
    } else {
      // Slot 0 stands for the metafile itself, so the search starts at 1 and takes the lowest free
      // slot. If 1, 2 and 3 were taken and 2 was deleted, the next object gets 2, which keeps the
      // table small.
      idx = 1;
      while (idx < m_used.size() && m_used[idx]) ++idx;
      if (idx >= m_used.size()) m_used.resize(idx + 1, false);
      m_used[idx] = true;
      m_index[h] = idx;
      m_maxHandle = std::max(m_maxHandle, idx);
      // The creation record has to come before the selection below, since playback fills the slot
      // from it and skips the selection of an empty one.
      Create(idx, o);
    }
    Begin(EMR_SELECTOBJECT);
    Put32(m_rec, idx);
    End();
  }

  // Called when an object goes away. A handle that was never selected here has no slot and needs
  // no record. Forgetting the handle matters as well: if the same handle value is reused for a new
  // object, Select has to write a new creation record.
  void Deleted(HGDIOBJ h) override {
    auto it = m_index.find(h);
    if (it == m_index.end()) return;
    Begin(EMR_DELETEOBJECT);
    Put32(m_rec, it->second);
    End();
    // The slot number is read through the iterator, so this comes before the erase. m_maxHandle is
    // left alone, because the header's table size must cover the highest slot ever used.
    m_used[it->second] = false;
    m_index.erase(it);
  }

  // Writes narrow text if the caller gave bytes, wide text otherwise. The fixed part is 76 bytes,
  // followed by the padded string and one 32-bit advance per recorded character. The record's own
  // bounds are left empty; Do has already grown the overall bounds.
  void Text(DC& dc, int x, int y, UINT opts, const RECT* rc, const std::u16string& w, const std::string* a,
            const std::vector<int>& dx) {
    Begin(a ? EMR_EXTTEXTOUTA : EMR_EXTTEXTOUTW);
    for (int32_t v : {0, 0, -1, -1}) Put32(m_rec, static_cast<uint32_t>(v));
    Put32(m_rec, GM_COMPATIBLE);
    // Hundredths of a millimetre per logical unit: with a scale of 1 on a device 320 mm and 1280
    // pixels wide this is 320 * 100 / 1280 = 25.
    PutF(m_rec, static_cast<float>(std::fabs(ScaleX(dc.st)) * m_caps.horzSize * 100.0 / m_caps.horzRes));
    PutF(m_rec, static_cast<float>(std::fabs(ScaleY(dc.st)) * m_caps.vertSize * 100.0 / m_caps.vertRes));
    uint32_t nChars = static_cast<uint32_t>(a ? a->size() : w.size());
    uint32_t strBytes = a ? nChars : nChars * 2;
    // The advances need four-byte alignment, so the string length is rounded up. Three wide
    // characters take 6 bytes, rounded to 8, which puts the advances at 84. Pad4 below must add
    // exactly the same gap.
    uint32_t offString = 76, offDx = offString + ((strBytes + 3) / 4) * 4;
    Put32(m_rec, static_cast<uint32_t>(x));
    Put32(m_rec, static_cast<uint32_t>(y));
    Put32(m_rec, nChars);
    Put32(m_rec, offString);
    Put32(m_rec, opts);
    RECT r = rc ? *rc : RECT{0, 0, -1, -1};
    for (LONG v : {r.left, r.top, r.right, r.bottom}) Put32(m_rec, static_cast<uint32_t>(v));
    Put32(m_rec, offDx);
    if (a) m_rec.insert(m_rec.end(), a->begin(), a->end());
    else
      for (char16_t c : w) Put16(m_rec, static_cast<uint16_t>(c));
    Pad4(m_rec);
    // One advance per recorded character (per byte for the narrow record).
    if (a) {
      // A dx shorter than the text is filled out with zeros, so the array has nChars entries, the
      // number the reader takes for granted.
      for (size_t i = 0; i < a->size(); ++i) Put32(m_rec, static_cast<uint32_t>(i < dx.size() ? dx[i] : 0));
    } else {
      for (size_t i = 0; i < w.size(); ++i) Put32(m_rec, static_cast<uint32_t>(i < dx.size() ? dx[i] : 0));
    }
    End();
  }

  // Without a source this writes a pattern fill; with one, it embeds the needed part of the bitmap
  // as a DIB, so the metafile does not depend on the bitmap later on.
  void Blt(DC& dc, int x, int y, int cx, int cy, const BitmapObj* src, int sx, int sy, int sw, int sh, DWORD rop) {
    if (!src) {
      Begin(EMR_BITBLT);
      for (int32_t v : {0, 0, -1, -1, x, y, cx, cy}) Put32(m_rec, static_cast<uint32_t>(v));
      // The raster operation is followed by a zero source origin, an identity transform, the
      // background colour and five zeros, which brings the record to 100 bytes. The zero at offset
      // 88, the size of the bitmap header, is how PatBltRec knows there is no source.
      Put32(m_rec, rop);
      Put32(m_rec, 0);
      Put32(m_rec, 0);
      for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) PutF(m_rec, f);
      Put32(m_rec, dc.st.bkColor);
      for (int i = 0; i < 5; ++i) Put32(m_rec, 0);
      End();
      return;
    }
    std::vector<uint8_t> bmi, bits;
    // The smaller corner is where a negative extent really begins: sx = 10 with sw = -4 copies the
    // four columns from 6. As just this part is embedded, the record's source origin is 0, 0.
    DibOf(*src, std::min(sx, sx + sw), std::min(sy, sy + sh), sw, sh, bmi, bits);
    Begin(EMR_STRETCHDIBITS);
    for (int32_t v : {0, 0, -1, -1, x, y, 0, 0, std::abs(sw), std::abs(sh)}) Put32(m_rec, static_cast<uint32_t>(v));
    // The fixed part is 80 bytes, so the 40-byte DIB header sits at 80 and the pixels at 120.
    Put32(m_rec, 80);
    Put32(m_rec, static_cast<uint32_t>(bmi.size()));
    Put32(m_rec, static_cast<uint32_t>(80 + bmi.size()));
    Put32(m_rec, static_cast<uint32_t>(bits.size()));
    Put32(m_rec, DIB_RGB_COLORS);
    Put32(m_rec, rop);
    Put32(m_rec, static_cast<uint32_t>(cx));
    Put32(m_rec, static_cast<uint32_t>(cy));
    m_rec.insert(m_rec.end(), bmi.begin(), bmi.end());
    m_rec.insert(m_rec.end(), bits.begin(), bits.end());
    End();
  }

  // The first box is taken as it is. Merging it with the zeroed m_bounds would pull the origin
  // into the picture's extent.
  void AddBounds(const RECT& r) {
    if (!m_hasBounds) m_bounds = r, m_hasBounds = true;
    else {
      m_bounds.left = std::min(m_bounds.left, r.left), m_bounds.top = std::min(m_bounds.top, r.top);
      m_bounds.right = std::max(m_bounds.right, r.right), m_bounds.bottom = std::max(m_bounds.bottom, r.bottom);
    }
  }

  // The stated count is the length without padding: 5 bytes of data make 12 + 5 = 17, padded to a
  // 20-byte record that still says 5.
  void Comment(const BYTE* data, UINT n) {
    Begin(EMR_GDICOMMENT);
    Put32(m_rec, n);
    m_rec.insert(m_rec.end(), data, data + n);
    Pad4(m_rec);
    End();
  }

  // Closes the record list and returns the full image. The header comes first in the file but
  // needs the bounds, the sizes and the counts, so it is built last. To be called once, since each
  // call appends an end record.
  std::vector<uint8_t> Finish() {
    Begin(EMR_EOF);
    // No palette entries, their nominal offset, and the record's own length repeated as its last
    // field: 8 + 3 * 4 = 20 bytes.
    Put32(m_rec, 0);
    Put32(m_rec, 16);
    Put32(m_rec, 20);
    End();
    std::vector<uint8_t> h;
    RECT b = m_hasBounds ? m_bounds : RECT{0, 0, -1, -1};
    RECT f = m_frame;
    if (!m_hasFrame) {
      if (!m_hasBounds) f = RECT{0, 0, 0, 0};
      else {
        // Without a frame from the caller, the device bounds are converted to hundredths of a
        // millimetre. On a device 320 mm and 1280 pixels wide, 400 pixels become 400 * 100 * 320 /
        // 1280 = 10000, or 100 mm.
        auto cx = [&](LONG v) { return static_cast<LONG>(std::lround(v * 100.0 * m_caps.horzSize / m_caps.horzRes)); };
        auto cy = [&](LONG v) { return static_cast<LONG>(std::lround(v * 100.0 * m_caps.vertSize / m_caps.vertRes)); };
        f = RECT{cx(b.left), cy(b.top), cx(b.right), cy(b.bottom)};
      }
    }
    // The description belongs to the header record, so its padded length counts in the header
    // size: five units are 10 bytes, padded to 12, giving 108 + 12 = 120.
    uint32_t descBytes = static_cast<uint32_t>(m_desc.size() * 2), descPadded = (descBytes + 3) / 4 * 4;
    uint32_t headerSize = 108 + descPadded;
    Put32(h, EMR_HEADER);
    Put32(h, headerSize);
    for (LONG v : {b.left, b.top, b.right, b.bottom, f.left, f.top, f.right, f.bottom}) Put32(h, static_cast<uint32_t>(v));
    Put32(h, ENHMETA_SIGNATURE);
    Put32(h, 0x10000);
    Put32(h, static_cast<uint32_t>(headerSize + m_rec.size()));
    // m_records does not include the header, which is a record too.
    Put32(h, m_records + 1);
    // The table size counts slot 0, so a highest slot of 3 is stored as 4. Playback allocates its
    // handle table from this number.
    Put16(h, static_cast<uint16_t>(m_maxHandle + 1));
    Put16(h, 0);
    Put32(h, static_cast<uint32_t>(m_desc.size()));
    Put32(h, m_desc.empty() ? 0 : 108);
    Put32(h, 0);
    Put32(h, static_cast<uint32_t>(m_caps.horzRes));
    Put32(h, static_cast<uint32_t>(m_caps.vertRes));
    Put32(h, static_cast<uint32_t>(m_caps.horzSize));
    Put32(h, static_cast<uint32_t>(m_caps.vertSize));
    // Three zeros state that there is no pixel format and no OpenGL content. The device size
    // follows once more, in micrometres.
    Put32(h, 0);
    Put32(h, 0);
    Put32(h, 0);
    Put32(h, static_cast<uint32_t>(m_caps.horzSize * 1000));
    Put32(h, static_cast<uint32_t>(m_caps.vertSize * 1000));
    for (char16_t c : m_desc) Put16(h, static_cast<uint16_t>(c));
    Pad4(h);
    h.insert(h.end(), m_rec.begin(), m_rec.end());
    return h;
  }

  const std::string& File() const { return m_file; }

 private:
  // Remembers where the record starts and leaves its size 0 for End to patch. There is just one
  // m_start, so records cannot be nested: a creation record must be ended before the selection
  // that needs it is begun.
  void Begin(DWORD type) {
    m_start = m_rec.size();
    Put32(m_rec, type);
    Put32(m_rec, 0);
  }
  void End() {
    uint32_t size = static_cast<uint32_t>(m_rec.size() - m_start);
    // The size covers the type and size fields too. A record whose data is not a multiple of four
    // has to be padded before this point, or the walk during playback would stop there.
    std::memcpy(&m_rec[m_start + 4], &size, 4);
    ++m_records;
  }
  // Writes the creation record for a slot, in the form that belongs to the object's type. The slot
  // number comes first in each of them, which is where playback looks for it.
  void Create(uint32_t idx, const Obj& o) {
    if (o.type == OBJ_PEN) {
      auto& p = static_cast<const PenObj&>(o);
      Begin(EMR_CREATEPEN);
      Put32(m_rec, idx);
      Put32(m_rec, p.style);
      Put32(m_rec, static_cast<uint32_t>(p.width));
      // A logical pen's width is a point of which GDI uses just x, so y is written as 0.
      Put32(m_rec, 0);
      Put32(m_rec, p.color);
      End();
    } else if (o.type == OBJ_EXTPEN) {
      auto& p = static_cast<const PenObj&>(o);
      Begin(EMR_EXTCREATEPEN);
      Put32(m_rec, idx);
      for (int i = 0; i < 4; ++i) Put32(m_rec, 0);  // no brush bitmap
      Put32(m_rec, p.style);
      Put32(m_rec, static_cast<uint32_t>(p.width));
      Put32(m_rec, p.brushStyle);
      Put32(m_rec, p.color);
      Put32(m_rec, static_cast<uint32_t>(p.hatch));
      Put32(m_rec, static_cast<uint32_t>(p.user.size()));
      for (DWORD d : p.user) Put32(m_rec, d);
      End();
    } else if (o.type == OBJ_BRUSH) {
      auto& b = static_cast<const BrushObj&>(o);
      // A pattern brush embeds its bitmap as a DIB after 32 fixed bytes, with the pixels at 32 +
      // 40 = 72. One without a bitmap falls through and is recorded as a solid brush of its
      // colour.
      if (b.style == BS_PATTERN && b.pattern) {
        std::vector<uint8_t> bmi, bits;
        DibOf(*b.pattern, 0, 0, b.pattern->w, b.pattern->h, bmi, bits);
        Begin(EMR_CREATEDIBPATTERNBRUSHPT);
        Put32(m_rec, idx);
        Put32(m_rec, DIB_RGB_COLORS);
        Put32(m_rec, 32);
        Put32(m_rec, static_cast<uint32_t>(bmi.size()));
        Put32(m_rec, static_cast<uint32_t>(32 + bmi.size()));
        Put32(m_rec, static_cast<uint32_t>(bits.size()));
        m_rec.insert(m_rec.end(), bmi.begin(), bmi.end());
        m_rec.insert(m_rec.end(), bits.begin(), bits.end());
        End();
        return;
      }
      Begin(EMR_CREATEBRUSHINDIRECT);
      Put32(m_rec, idx);
      Put32(m_rec, b.style == BS_PATTERN ? BS_SOLID : b.style);
      Put32(m_rec, b.color);
      Put32(m_rec, static_cast<uint32_t>(b.hatch));
      End();
    } else if (o.type == OBJ_FONT) {
      auto& f = static_cast<const FontObj&>(o);
      Begin(EMR_EXTCREATEFONTINDIRECTW);
      Put32(m_rec, idx);
      const LOGFONTA& lf = f.lf;
      for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight}) Put32(m_rec, static_cast<uint32_t>(v));
      for (BYTE v : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision,
                     lf.lfQuality, lf.lfPitchAndFamily})
        m_rec.push_back(v);
      // The name may fill its array without a closing zero, so the length is bounded. It is then
      // stretched or cut to LF_FACESIZE units and the last one forced to zero, because the
      // record's field has a fixed width.
      std::u16string face = Utf8To16(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
      face.resize(LF_FACESIZE, 0);
      face[LF_FACESIZE - 1] = 0;
      for (char16_t c : face) Put16(m_rec, static_cast<uint16_t>(c));
      // The rest of the extended font record (full name, style, script, panose): empty.
      for (int i = 0; i < 320 - 92; ++i) m_rec.push_back(0);
      End();
    }
  }

  DcCaps m_caps;
  RECT m_frame{};
  bool m_hasFrame = false;
  // Union of the boxes passed to AddBounds; meaningful once m_hasBounds is set.
  RECT m_bounds{};
  bool m_hasBounds = false;
  std::string m_file;
  std::u16string m_desc;
  // Everything after the header, finished records back to back. Finish appends it to the header
  // unchanged.
  std::vector<uint8_t> m_rec;
  size_t m_start = 0;
  uint32_t m_records = 0;
  // Slot of each live object that has been selected so far. An entry here goes together with a
  // true flag in m_used.
  std::map<HGDIOBJ, uint32_t> m_index;
  // Starts with slot 0 taken, which keeps that number out of Select's search.
  std::vector<bool> m_used{true};
  uint32_t m_maxHandle = 0;
};

std::unique_ptr<Driver> NewEmfRecorder(DC& dc, const RECT* frame, const char* file, const char* desc) {
  return std::make_unique<EmfRecorder>(dc.caps, frame, file, desc);
}

// Takes the bytes over and returns a new handle. Nothing is checked here; bytes from outside go
// through ValidEmf in SetEnhMetaFileBits first.
HENHMETAFILE AddEmf(std::vector<uint8_t> bytes) {
  auto d = std::make_shared<EmfData>();
  d->bytes = std::move(bytes);
  return HandleTable<EmfData>::ToHandle<HENHMETAFILE>(g_emfs.Add(d));
}

std::shared_ptr<EmfData> GetEmf(HENHMETAFILE h) { return g_emfs.Get(h); }

// Reads through memcpy, so the address needs no alignment.
static uint32_t Rd32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Accepts an image whose header is at least the 88 bytes of the shortest form, carries the
// signature and states exactly n bytes in total, so trailing data is refused. The records behind
// the header are not looked at; EnumEnhMetaFile checks their sizes as it walks.
bool ValidEmf(const uint8_t* b, size_t n) {
  if (!b || n < 88) return false;
  if (Rd32(b) != EMR_HEADER || Rd32(b + 40) != ENHMETA_SIGNATURE) return false;
  uint32_t hs = Rd32(b + 4), nb = Rd32(b + 48);
  return hs >= 88 && hs <= n && nb == n && (hs % 4) == 0;
}

// ---- playback -------------------------------------------------------------------------------
struct Playback {
  // State of one running enumeration, held on the stack of EnumEnhMetaFile. Recorded mapping
  // changes go to st and leave the target DC's mapping alone, so the target's own mapping still
  // applies to the coordinates that Tx and Ty produce.
  HDC hdc = nullptr;
  DcState st;  // the metafile's own mapping
  std::vector<DcState> saved;
  DcCaps caps;
  // The defaults pass metafile device units through unchanged, which is what an enumeration
  // without a rectangle uses.
  double ax = 1, bx = 0, ay = 1, by = 0;  // metafile device -> target logical
  LPHANDLETABLE table = nullptr;
  UINT nHandles = 0;
  const uint8_t* begin = nullptr;  // the enumeration's record buffer
  const uint8_t* end = nullptr;
};
// Running enumerations, innermost last. The pointers lead to locals of EnumEnhMetaFile, which
// pushes and pops them; they let a callback's PlayEnhMetaFileRecord find the state it belongs to.
static std::vector<Playback*> g_plays;

// Searches from the newest, so a metafile played inside another's callback finds its own state. A
// match on both DC and handle table wins; failing that, the newest enumeration on the DC is used.
static Playback* FindPlay(HDC h, LPHANDLETABLE t) {
  for (auto it = g_plays.rbegin(); it != g_plays.rend(); ++it)
    if ((*it)->hdc == h && (*it)->table == t) return *it;
  for (auto it = g_plays.rbegin(); it != g_plays.rend(); ++it)
    if ((*it)->hdc == h) return *it;
  return nullptr;
}

// Two steps: the recorded mapping takes the logical x to metafile device units, then ax and bx
// take it to the target. With ax = 0.5 and bx = -10, device x 40 becomes 10.
static int Tx(const Playback& p, int x) { return static_cast<int>(std::lround(p.ax * LxToDx(p.st, x) + p.bx)); }
static int Ty(const Playback& p, int y) { return static_cast<int>(std::lround(p.ay * LyToDy(p.st, y) + p.by)); }
// For lengths such as pen widths and corner sizes: both scales apply but no offset, and the result
// is positive even when an axis is flipped.
static int Len(const Playback& p, int v, bool y) {
  double s = y ? p.ay * ScaleY(p.st) : p.ax * ScaleX(p.st);
  return static_cast<int>(std::lround(std::fabs(v * s)));
}

// Hands an object over to the table, which owns it from then on. An object for slot 0 or for a
// slot past the table is deleted at once, since nothing would release it later, and an occupied
// slot loses its old object first.
static void Store(Playback& p, DWORD idx, HGDIOBJ obj) {
  if (idx == 0 || idx >= p.nHandles) {
    if (obj) DeleteObject(obj);
    return;
  }
  if (p.table->objectHandle[idx]) DeleteObject(p.table->objectHandle[idx]);
  p.table->objectHandle[idx] = obj;
}

namespace {
// One record being played: its bytes, checked against its stated size.
struct Record {
  const uint8_t* r;
  uint32_t type, size;
  bool Has(uint32_t n) const { return size >= n; }
  // The i-th 32-bit parameter; 0 past the record's end.
  int32_t Arg(int i) const {
    // Parameters start after the type and size fields, so i = 0 is at offset 8 and i = 4 at 24. U
    // below takes that byte offset directly.
    uint32_t at = 8 + 4 * static_cast<uint32_t>(i);
    return at + 4 <= size ? static_cast<int32_t>(Rd32(r + at)) : 0;
  }
  uint32_t U(uint32_t offset) const { return offset + 4 <= size ? Rd32(r + offset) : 0; }
};
using Handler = void (*)(Playback& p, const Record& r);

// The other mapping modes have fixed extents, so extent records are ignored in them.
bool Scalable(const DcState& st) { return st.mapMode == MM_ISOTROPIC || st.mapMode == MM_ANISOTROPIC; }

// ---- mapping: kept in the playback's own state, applied by Tx/Ty/Len --------------------------
void SetMapModeRec(Playback& p, const Record& r) {
  // Uses the device sizes from the metafile's header, not the target's, since the recorded
  // coordinates were meant for that device.
  if (r.Has(12) && r.Arg(0) >= MM_MIN && r.Arg(0) <= MM_MAX) ApplyMapMode(p.st, p.caps, r.Arg(0));
}
void SetExtRec(Playback& p, const Record& r) {
  // A zero extent is refused because the mapping divides by extents.
  if (!r.Has(16) || !r.Arg(0) || !r.Arg(1) || !Scalable(p.st)) return;
  (r.type == EMR_SETWINDOWEXTEX ? p.st.wndExt : p.st.vpExt) = SIZE{r.Arg(0), r.Arg(1)};
  // In isotropic mode a change to either extent can upset the equal scaling of the axes, so it is
  // worked out again after each one.
  IsotropicAdjust(p.st, p.caps);
}
void SetOrgRec(Playback& p, const Record& r) {
  if (r.Has(16)) (r.type == EMR_SETWINDOWORGEX ? p.st.wndOrg : p.st.vpOrg) = POINT{r.Arg(0), r.Arg(1)};
}
void ScaleExtRec(Playback& p, const Record& r) {
  if (!r.Has(24) || !r.Arg(1) || !r.Arg(3) || !Scalable(p.st)) return;
  SIZE& e = r.type == EMR_SCALEWINDOWEXTEX ? p.st.wndExt : p.st.vpExt;
  // The product is formed in 64 bits, as an extent times a numerator can exceed 32. An extent of
  // 1000 scaled by 3 / 2 becomes 1500.
  LONG nx = static_cast<LONG>(static_cast<int64_t>(e.cx) * r.Arg(0) / r.Arg(1));
  LONG ny = static_cast<LONG>(static_cast<int64_t>(e.cy) * r.Arg(2) / r.Arg(3));
  // Integer division can shrink an extent to 0, for example 1 * 1 / 2; the whole record is then
  // dropped and the old extents stay.
  if (nx && ny) e = SIZE{nx, ny}, IsotropicAdjust(p.st, p.caps);
}
void SaveDcRec(Playback& p, const Record&) {
  // The state lives in two places, attributes and clipping in the target DC and the mapping in
  // p.st, so both are saved and the two stacks stay in step.
  SaveDC(p.hdc);
  p.saved.push_back(p.st);
}
void RestoreDcRec(Playback& p, const Record& r) {
  if (!r.Has(12)) return;
  int n = r.Arg(0), count = static_cast<int>(p.saved.size());
  // Negative numbers count back from the newest, positive ones name a level from 1. With three
  // saved, -1 gives level 3 and 1 gives level 1.
  int level = n < 0 ? count + n + 1 : n;
  // Levels outside the metafile's own saves are refused, so a record cannot undo the save
  // EnumEnhMetaFile made or those of the application.
  if (n == 0 || level < 1 || level > count) return;
  p.st = p.saved[level - 1];
  // Restoring a level discards it and the ones above it. With three saved, going to level 1
  // empties the list and calls RestoreDC with -3.
  p.saved.resize(level - 1);
  // The target's own levels count from the playback's base.
  RestoreDC(p.hdc, -(count - level + 1));
}

// ---- attributes -------------------------------------------------------------------------------
template <int (*Fn)(HDC, int)>
void IntAttr(Playback& p, const Record& r) {
  // The setter is a template argument, so each instance is a plain function that fits the handler
  // table.
  if (r.Has(12)) Fn(p.hdc, r.Arg(0));
}
template <COLORREF (*Fn)(HDC, COLORREF)>
void ColorAttr(Playback& p, const Record& r) {
  if (r.Has(12)) Fn(p.hdc, static_cast<COLORREF>(r.Arg(0)));
}
void TextAlignRec(Playback& p, const Record& r) {
  if (r.Has(12)) SetTextAlign(p.hdc, static_cast<UINT>(r.Arg(0)));
}
void BrushOrgRec(Playback& p, const Record& r) {
  if (r.Has(16)) SetBrushOrgEx(p.hdc, Tx(p, r.Arg(0)), Ty(p, r.Arg(1)), nullptr);
}
void ClipRectRec(Playback& p, const Record& r) {
  if (!r.Has(24)) return;
  int l = Tx(p, r.Arg(0)), t = Ty(p, r.Arg(1)), rr = Tx(p, r.Arg(2)), b = Ty(p, r.Arg(3));
  r.type == EMR_INTERSECTCLIPRECT ? IntersectClipRect(p.hdc, l, t, rr, b) : ExcludeClipRect(p.hdc, l, t, rr, b);
}

// ---- figures ----------------------------------------------------------------------------------
void MoveToRec(Playback& p, const Record& r) {
  if (r.Has(16)) MoveToEx(p.hdc, Tx(p, r.Arg(0)), Ty(p, r.Arg(1)), nullptr);
}
void LineToRec(Playback& p, const Record& r) {
  if (r.Has(16)) LineTo(p.hdc, Tx(p, r.Arg(0)), Ty(p, r.Arg(1)));
}
void PixelRec(Playback& p, const Record& r) {
  if (r.Has(20)) SetPixel(p.hdc, Tx(p, r.Arg(0)), Ty(p, r.Arg(1)), static_cast<COLORREF>(r.Arg(2)));
}
void BoxRec(Playback& p, const Record& r) {
  if (!r.Has(24)) return;
  int l = Tx(p, r.Arg(0)), t = Ty(p, r.Arg(1)), rr = Tx(p, r.Arg(2)), b = Ty(p, r.Arg(3));
  r.type == EMR_RECTANGLE ? Rectangle(p.hdc, l, t, rr, b) : Ellipse(p.hdc, l, t, rr, b);
}
void RoundRectRec(Playback& p, const Record& r) {
  if (r.Has(32))
    RoundRect(p.hdc, Tx(p, r.Arg(0)), Ty(p, r.Arg(1)), Tx(p, r.Arg(2)), Ty(p, r.Arg(3)), Len(p, r.Arg(4), false), Len(p, r.Arg(5), true));
}
void ArcRec(Playback& p, const Record& r) {
  if (!r.Has(40)) return;
  int a[8];
  // The eight values are x, y pairs, so even positions map as x and odd ones as y: two corners of
  // the box, then the start and end points.
  for (int i = 0; i < 8; ++i) a[i] = (i % 2) ? Ty(p, r.Arg(i)) : Tx(p, r.Arg(i));
  auto fn = r.type == EMR_ARC ? Arc : r.type == EMR_CHORD ? Chord : Pie;
  fn(p.hdc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}
// Points of a poly record from `at` on: 16-bit pairs or 32-bit pairs, n of them.
bool ReadPoints(const Playback& p, const Record& r, uint32_t at, uint32_t n, bool small, std::vector<POINT>& pts) {
  uint32_t ps = small ? 4 : 8;
  // Dividing the room left, instead of multiplying n, keeps a huge count from overflowing past the
  // check. It also bounds the resize below.
  if (at > r.size || n > (r.size - at) / ps) return false;
  pts.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* q = r.r + at + i * ps;
    // The cast to int16_t restores the sign: bytes FF FF are 65535 before it and -1 after.
    int x = small ? static_cast<int16_t>(q[0] | (q[1] << 8)) : static_cast<int32_t>(Rd32(q));
    int y = small ? static_cast<int16_t>(q[2] | (q[3] << 8)) : static_cast<int32_t>(Rd32(q + 4));
    pts[i] = POINT{Tx(p, x), Ty(p, y)};
  }
  return true;
}
void PolyRec(Playback& p, const Record& r) {
  if (!r.Has(28)) return;
  // The 16-bit types of this handler all have numbers from EMR_POLYBEZIER16 up, and their 32-bit
  // counterparts lie below.
  bool small = r.type >= EMR_POLYBEZIER16;
  uint32_t n = r.U(24);
  std::vector<POINT> pts;
  if (!ReadPoints(p, r, 28, n, small, pts)) return;
  int k = static_cast<int>(n);
  switch (r.type) {
    case EMR_POLYLINE16: case EMR_POLYLINE: Polyline(p.hdc, pts.data(), k); break;
    case EMR_POLYGON16: case EMR_POLYGON: Polygon(p.hdc, pts.data(), k); break;
    case EMR_POLYBEZIER16: case EMR_POLYBEZIER: PolyBezier(p.hdc, pts.data(), n); break;
    case EMR_POLYLINETO16: case EMR_POLYLINETO: PolylineTo(p.hdc, pts.data(), n); break;
    default: PolyBezierTo(p.hdc, pts.data(), n); break;
  }
}
void PolyPolyRec(Playback& p, const Record& r) {
  if (!r.Has(32)) return;
  bool small = r.type == EMR_POLYPOLYGON16 || r.type == EMR_POLYPOLYLINE16;
  uint32_t np = r.U(24), n = r.U(28);
  // Limits the part count to what the record can hold before it sizes the vector.
  if (np == 0 || np > (r.size - 32) / 4) return;
  std::vector<INT> counts(np);
  uint64_t sum = 0;
  // Counts are added as unsigned into 64 bits, so the sum cannot wrap. A negative count adds at
  // least 2^31 and cannot be balanced by others; it fails the comparison with n or the size check
  // in ReadPoints.
  for (uint32_t i = 0; i < np; ++i) counts[i] = static_cast<INT>(Rd32(r.r + 32 + 4 * i)), sum += static_cast<uint32_t>(counts[i]);
  std::vector<POINT> pts;
  if (sum != n || !ReadPoints(p, r, 32 + 4 * np, n, small, pts)) return;
  if (r.type == EMR_POLYPOLYGON16 || r.type == EMR_POLYPOLYGON) {
    PolyPolygon(p.hdc, pts.data(), counts.data(), static_cast<int>(np));
  } else {
    std::vector<DWORD> dc(counts.begin(), counts.end());
    PolyPolyline(p.hdc, pts.data(), dc.data(), np);
  }
}

// ---- objects ----------------------------------------------------------------------------------
void CreatePenRec(Playback& p, const Record& r) {
  if (!r.Has(28)) return;
  LOGPEN lp{static_cast<UINT>(r.Arg(1)), POINT{Len(p, r.Arg(2), false), 0}, static_cast<COLORREF>(r.Arg(4))};
  Store(p, static_cast<DWORD>(r.Arg(0)), CreatePenIndirect(&lp));
}
void ExtCreatePenRec(Playback& p, const Record& r) {
  if (!r.Has(52)) return;
  DWORD style = static_cast<DWORD>(r.Arg(5)), width = static_cast<DWORD>(r.Arg(6)), nEntries = static_cast<DWORD>(r.Arg(11));
  if (nEntries > 16 || 52 + 4ull * nEntries > r.size) return;
  LOGBRUSH lb{static_cast<UINT>(r.Arg(7)), static_cast<COLORREF>(r.Arg(8)), static_cast<ULONG_PTR>(static_cast<uint32_t>(r.Arg(9)))};
  // The record's embedded bitmap is not read here, so a patterned pen is drawn solid in its
  // recorded colour.
  if (lb.lbStyle == BS_PATTERN || lb.lbStyle == BS_DIBPATTERN || lb.lbStyle == BS_DIBPATTERNPT) lb.lbStyle = BS_SOLID;
  std::vector<DWORD> entries(nEntries);
  for (DWORD i = 0; i < nEntries; ++i) entries[i] = Rd32(r.r + 52 + 4 * i);
  // Geometric widths are logical and scale with the picture; cosmetic ones are in device units and
  // stay as recorded.
  if ((style & PS_TYPE_MASK) == PS_GEOMETRIC) width = static_cast<DWORD>(Len(p, static_cast<int>(width), false));
  Store(p, static_cast<DWORD>(r.Arg(0)), ExtCreatePen(style, width, &lb, nEntries, nEntries ? entries.data() : nullptr));
}
void CreateBrushRec(Playback& p, const Record& r) {
  if (!r.Has(24)) return;
  LOGBRUSH lb{static_cast<UINT>(r.Arg(1)), static_cast<COLORREF>(r.Arg(2)), static_cast<ULONG_PTR>(static_cast<uint32_t>(r.Arg(3)))};
  // Styles that need more than a colour and a hatch become solid, since this record has no bitmap
  // to go with them.
  if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_HATCHED && lb.lbStyle != BS_NULL) lb.lbStyle = BS_SOLID;
  Store(p, static_cast<DWORD>(r.Arg(0)), CreateBrushIndirect(&lb));
}
// A DIB inside a record (header at offBmi, pixels at offBits), checked whole.
bool DibInRecord(const Record& r, uint32_t minOff, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, int maxSide,
                 BITMAPINFOHEADER& hd) {
  uint32_t size = r.size;
  // Sizes are compared with the room left after each offset, so that a large offset plus a large
  // size cannot wrap round and pass.
  if (offBmi < minOff || cbBmi < 40 || offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits) return false;
  std::memcpy(&hd, r.r + offBmi, sizeof(hd));
  if (hd.biWidth <= 0 || hd.biHeight == 0 || hd.biWidth > maxSide || std::abs(hd.biHeight) > maxSide) return false;
  if (hd.biBitCount != 1 && hd.biBitCount != 4 && hd.biBitCount != 8 && hd.biBitCount != 24 && hd.biBitCount != 32) return false;
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which rounds up to 16 bytes.
  // The 64-bit type keeps the product with the height from overflowing.
  uint64_t stride = ((static_cast<uint64_t>(hd.biWidth) * hd.biBitCount + 31) / 32) * 4;
  // Depths up to 8 bits need a full colour table of four bytes an entry, so 1024 bytes at 8 bits
  // and 8 at 1 bit.
  uint64_t palette = hd.biBitCount <= 8 ? (4ull << hd.biBitCount) : 0;
  return stride * std::abs(hd.biHeight) <= cbBits && std::max<uint64_t>(hd.biSize, 40) + palette <= cbBmi;
}
void PatternBrushRec(Playback& p, const Record& r) {
  if (!r.Has(32)) return;
  uint32_t offBmi = r.U(16), cbBmi = r.U(20), offBits = r.U(24), cbBits = r.U(28);
  BITMAPINFOHEADER hd;
  if (!DibInRecord(r, 32, offBmi, cbBmi, offBits, cbBits, 4096, hd)) return;
  std::vector<uint8_t> info(r.r + offBmi, r.r + offBmi + cbBmi);
  // Gives the copy room for a full 256-entry colour table, with zeros for entries the record does
  // not have.
  info.resize(std::max<size_t>(info.size(), sizeof(BITMAPINFOHEADER) + 1024), 0);
  std::vector<uint8_t> bits(r.r + offBits, r.r + offBits + cbBits);
  HBITMAP bm = CreateBitmap(hd.biWidth, std::abs(hd.biHeight), 1, 32, nullptr);
  SetDIBits(nullptr, bm, 0, static_cast<UINT>(std::abs(hd.biHeight)), bits.data(), reinterpret_cast<BITMAPINFO*>(info.data()), 0);
  Store(p, static_cast<DWORD>(r.Arg(0)), CreatePatternBrush(bm));
  // The bitmap was needed just to make the brush; the table keeps the brush, and this handle would
  // otherwise be left over.
  DeleteObject(bm);
}
void CreateFontRec(Playback& p, const Record& r) {
  if (!r.Has(12 + 92)) return;
  LOGFONTW lf;
  std::memcpy(&lf, r.r + 12, sizeof(lf));
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  // Len drops the sign, which has a meaning here: negative asks for character height, positive for
  // cell height. It is put back from the recorded value.
  lf.lfHeight = (lf.lfHeight < 0 ? -1 : 1) * Len(p, lf.lfHeight, true);
  // A small font can scale down to 0, which would ask GDI for its default height and come out far
  // too large, so it becomes one unit instead.
  if (lf.lfHeight == 0 && Rd32(r.r + 12) != 0) lf.lfHeight = -1;
  lf.lfWidth = Len(p, lf.lfWidth, false);
  Store(p, static_cast<DWORD>(r.Arg(0)), CreateFontIndirectW(&lf));
}
void SelectRec(Playback& p, const Record& r) {
  if (!r.Has(12)) return;
  uint32_t idx = static_cast<uint32_t>(r.Arg(0));
  if (idx & ENHMETA_STOCK_OBJECT) {
    if (HGDIOBJ o = GetStockObject(static_cast<int>(idx & 0x7FFFFFFF))) SelectObject(p.hdc, o);
  } else if (idx < p.nHandles && idx > 0 && p.table->objectHandle[idx]) {
    SelectObject(p.hdc, p.table->objectHandle[idx]);
  }
}
void DeleteRec(Playback& p, const Record& r) {
  if (!r.Has(12)) return;
  uint32_t idx = static_cast<uint32_t>(r.Arg(0));
  if (idx > 0 && idx < p.nHandles && p.table->objectHandle[idx]) {
    DeleteObject(p.table->objectHandle[idx]);
    // Clearing the slot keeps the clean-up at the end of the enumeration from deleting the object
    // a second time.
    p.table->objectHandle[idx] = nullptr;
  }
}

// ---- text and pictures ------------------------------------------------------------------------
void TextRec(Playback& p, const Record& r) {
  if (!r.Has(76)) return;
  uint32_t size = r.size, n = r.U(44), offS = r.U(48), opts = r.U(52), offDx = r.U(72);
  uint32_t unit = r.type == EMR_EXTTEXTOUTA ? 1 : 2;
  // n counts characters, so wide text needs twice as many bytes; the product is formed in 64 bits
  // before it is compared with the room left.
  if (n > size || offS > size || static_cast<uint64_t>(n) * unit > size - offS) return;
  std::vector<INT> dx;
  // The advances are optional. If their offset is 0 or the array would run past the record, dx
  // stays empty and the text is drawn with the font's own spacing.
  if (offDx && offDx <= size && static_cast<uint64_t>(n) * 4 <= size - offDx) {
    dx.resize(n);
    for (uint32_t i = 0; i < n; ++i) dx[i] = Len(p, static_cast<int32_t>(Rd32(r.r + offDx + 4 * i)), false);
  }
  RECT rc{Tx(p, r.Arg(10)), Ty(p, r.Arg(11)), Tx(p, r.Arg(12)), Ty(p, r.Arg(13))};
  const RECT* prc = (opts & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr;
  int x = Tx(p, r.Arg(7)), y = Ty(p, r.Arg(8));
  if (r.type == EMR_EXTTEXTOUTA) {
    ExtTextOutA(p.hdc, x, y, opts, prc, reinterpret_cast<const char*>(r.r + offS), n, dx.empty() ? nullptr : dx.data());
  } else {
    std::u16string w(n, 0);
    // Characters are put together from bytes, as the recorded offset need not be aligned for
    // 16-bit reads.
    for (uint32_t i = 0; i < n; ++i) w[i] = static_cast<char16_t>(r.r[offS + 2 * i] | (r.r[offS + 2 * i + 1] << 8));
    ExtTextOutW(p.hdc, x, y, opts, prc, w.data(), n, dx.empty() ? nullptr : dx.data());
  }
}
void PatBltRec(Playback& p, const Record& r) {
  if (!r.Has(100) || r.U(88) != 0) return;  // only pattern operations: no source bitmap
  // Both corners are mapped and the size taken from their difference, so neighbouring fills still
  // meet. At a scale of 1.5, fills at 0 and 1, each one unit wide, get edges 0, 2 and 3, with no
  // gap or overlap.
  int x0 = Tx(p, r.Arg(4)), y0 = Ty(p, r.Arg(5)), x1 = Tx(p, r.Arg(4) + r.Arg(6)), y1 = Ty(p, r.Arg(5) + r.Arg(7));
  PatBlt(p.hdc, x0, y0, x1 - x0, y1 - y0, static_cast<DWORD>(r.Arg(8)));
}
void StretchDibRec(Playback& p, const Record& r) {
  if (!r.Has(80)) return;
  uint32_t offBmi = r.U(48), cbBmi = r.U(52), offBits = r.U(56), cbBits = r.U(60);
  BITMAPINFOHEADER hd;
  if (!DibInRecord(r, 80, offBmi, cbBmi, offBits, cbBits, 32767, hd)) return;
  int x0 = Tx(p, r.Arg(4)), y0 = Ty(p, r.Arg(5)), x1 = Tx(p, r.Arg(4) + r.Arg(14)), y1 = Ty(p, r.Arg(5) + r.Arg(15));
  StretchDIBits(p.hdc, x0, y0, x1 - x0, y1 - y0, r.Arg(6), r.Arg(7), r.Arg(8), r.Arg(9), r.r + offBits,
                reinterpret_cast<const BITMAPINFO*>(r.r + offBmi), static_cast<UINT>(r.Arg(12)), static_cast<DWORD>(r.Arg(13)));
}

// The records this layer plays, by type; the others (header, end, comments, paths,
// palettes, world transforms) are passed over.
struct HandlerTable {
  // Indexed by record type, with null for types that are passed over. EMR_EXTCREATEPEN is the
  // highest type entered; a handler for a higher one needs a larger array, since the index is not
  // checked here.
  std::array<Handler, EMR_EXTCREATEPEN + 1> at{};
  HandlerTable() {
    at[EMR_SETMAPMODE] = SetMapModeRec;
    at[EMR_SETWINDOWEXTEX] = at[EMR_SETVIEWPORTEXTEX] = SetExtRec;
    at[EMR_SETWINDOWORGEX] = at[EMR_SETVIEWPORTORGEX] = SetOrgRec;
    at[EMR_SCALEWINDOWEXTEX] = at[EMR_SCALEVIEWPORTEXTEX] = ScaleExtRec;
    at[EMR_SAVEDC] = SaveDcRec;
    at[EMR_RESTOREDC] = RestoreDcRec;
    at[EMR_SETBKMODE] = IntAttr<SetBkMode>;
    at[EMR_SETROP2] = IntAttr<SetROP2>;
    at[EMR_SETPOLYFILLMODE] = IntAttr<SetPolyFillMode>;
    at[EMR_SETSTRETCHBLTMODE] = IntAttr<SetStretchBltMode>;
    at[EMR_SETARCDIRECTION] = IntAttr<SetArcDirection>;
    at[EMR_SETBKCOLOR] = ColorAttr<SetBkColor>;
    at[EMR_SETTEXTCOLOR] = ColorAttr<SetTextColor>;
    at[EMR_SETTEXTALIGN] = TextAlignRec;
    at[EMR_SETBRUSHORGEX] = BrushOrgRec;
    at[EMR_INTERSECTCLIPRECT] = at[EMR_EXCLUDECLIPRECT] = ClipRectRec;
    at[EMR_MOVETOEX] = MoveToRec;
    at[EMR_LINETO] = LineToRec;
    at[EMR_SETPIXELV] = PixelRec;
    at[EMR_RECTANGLE] = at[EMR_ELLIPSE] = BoxRec;
    at[EMR_ROUNDRECT] = RoundRectRec;
    at[EMR_ARC] = at[EMR_CHORD] = at[EMR_PIE] = ArcRec;
    for (DWORD t : {EMR_POLYLINE16, EMR_POLYGON16, EMR_POLYBEZIER16, EMR_POLYLINETO16, EMR_POLYBEZIERTO16, EMR_POLYLINE, EMR_POLYGON,
                    EMR_POLYBEZIER, EMR_POLYLINETO, EMR_POLYBEZIERTO})
      at[t] = PolyRec;
    at[EMR_POLYPOLYGON16] = at[EMR_POLYPOLYGON] = at[EMR_POLYPOLYLINE16] = at[EMR_POLYPOLYLINE] = PolyPolyRec;
    at[EMR_CREATEPEN] = CreatePenRec;
    at[EMR_EXTCREATEPEN] = ExtCreatePenRec;
    at[EMR_CREATEBRUSHINDIRECT] = CreateBrushRec;
    at[EMR_CREATEDIBPATTERNBRUSHPT] = at[EMR_CREATEMONOBRUSH] = PatternBrushRec;
    at[EMR_EXTCREATEFONTINDIRECTW] = CreateFontRec;
    at[EMR_SELECTOBJECT] = SelectRec;
    at[EMR_DELETEOBJECT] = DeleteRec;
    at[EMR_EXTTEXTOUTA] = at[EMR_EXTTEXTOUTW] = TextRec;
    at[EMR_BITBLT] = PatBltRec;
    at[EMR_STRETCHDIBITS] = StretchDibRec;
  }
};
const HandlerTable g_handlers;
}  // namespace

// Runs the handler for one record. A type without a handler still counts as success; false means
// the record is too short for its own type and size fields. The caller must have made sure that
// size bytes are readable.
static bool PlayRecord(Playback& p, const uint8_t* r, uint32_t size) {
  if (size < 8) return false;
  Record rec{r, Rd32(r), size};
  if (rec.type < g_handlers.at.size() && g_handlers.at[rec.type]) g_handlers.at[rec.type](p, rec);
  return true;
}

}  // namespace kest::gdi

using namespace kest::gdi;

HDC WINAPI CreateEnhMetaFileA(HDC ref, LPCSTR file, const RECT* frame, LPCSTR desc) {
  // No reference DC means the screen's measurements; a handle that is given but unknown is an
  // error.
  auto r = ref ? GetDc(ref) : nullptr;
  if (ref && !r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto dc = std::make_shared<DC>();
  dc->kind = DcKind::EnhMeta;
  dc->caps = r ? r->caps : ScreenCaps();
  ResetState(*dc);
  // The recorder copies the DC's caps, so they have to be set before this. The file name is just
  // kept for now; CloseEnhMetaFile writes the file.
  dc->chain.push_back(NewEmfRecorder(*dc, frame, file, desc));
  return AddDc(dc);
}

// Ends the recording and turns it into a metafile handle. The DC is gone afterwards even when the
// file cannot be written, in which case no handle is returned.
HENHMETAFILE WINAPI CloseEnhMetaFile(HDC h) {
  auto dc = GetDc(h);
  auto* rec = dc ? dc->Find<EmfRecorder>() : nullptr;
  if (!rec) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::vector<uint8_t> bytes = rec->Finish();
  if (!rec->File().empty() && !ReplaceWholeFile(rec->File(), bytes.data(), bytes.size())) {
    g_dcs.Remove(h);
    return nullptr;
  }
  g_dcs.Remove(h);
  return AddEmf(std::move(bytes));
}

BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE h) {
  if (!g_emfs.Remove(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE h, UINT n, LPBYTE out) {
  auto e = GetEmf(h);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // A null buffer asks for the size. A buffer that is too small gets nothing, as part of a
  // metafile would be of no use.
  if (!out) return static_cast<UINT>(e->bytes.size());
  if (n < e->bytes.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, e->bytes.data(), e->bytes.size());
  return static_cast<UINT>(e->bytes.size());
}

HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT n, const BYTE* b) {
  if (!ValidEmf(b, n)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return AddEmf(std::vector<uint8_t>(b, b + n));
}

HENHMETAFILE WINAPI CopyEnhMetaFileA(HENHMETAFILE h, LPCSTR file) {
  auto e = GetEmf(h);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The file is written first, so a failed write leaves no new handle behind. Without a name the
  // copy is made in memory alone.
  if (file && !ReplaceWholeFile(file, e->bytes.data(), e->bytes.size())) return nullptr;
  return AddEmf(e->bytes);
}

HENHMETAFILE WINAPI GetEnhMetaFileA(LPCSTR name) {
  std::vector<uint8_t> b;
  if (!ReadWholeFile(name, b)) return nullptr;
  // The file's bytes go through the same header check as bytes handed in by a caller.
  return SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data());
}

UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE h, UINT n, LPENHMETAHEADER out) {
  auto e = GetEmf(h);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The stated header size can include the description, so it is cut to the structure's size.
  uint32_t hs = std::min<uint32_t>(Rd32(e->bytes.data() + 4), sizeof(ENHMETAHEADER));
  if (!out) return hs;
  UINT k = std::min<UINT>(n, hs);
  // Clears what the caller can hold before copying, so fields missing from a short header read as
  // 0. With an 88-byte header and n = 108, 88 bytes are copied and the last 20 are zero.
  std::memset(out, 0, std::min<size_t>(n, sizeof(ENHMETAHEADER)));
  std::memcpy(out, e->bytes.data(), k);
  return k;
}

UINT WINAPI GetEnhMetaFileDescriptionA(HENHMETAFILE h, UINT n, LPSTR out) {
  auto e = GetEmf(h);
  if (!e) return GDI_ERROR;
  const uint8_t* b = e->bytes.data();
  uint32_t nd = Rd32(b + 60), od = Rd32(b + 64);
  // Offsets 60 and 64 hold the length in 16-bit units and the byte offset. A missing description,
  // or one that would run past the data, gives 0.
  if (nd == 0 || od == 0 || od > e->bytes.size() || nd > (e->bytes.size() - od) / 2) return 0;
  std::u16string w(nd, 0);
  for (uint32_t i = 0; i < nd; ++i) w[i] = static_cast<char16_t>(b[od + 2 * i] | (b[od + 2 * i + 1] << 8));
  std::string s;
  for (size_t i = 0; i < w.size(); ++i) {
    // Each part is converted separately and its zero put back, so the list structure survives the
    // change of encoding. A last part without a zero runs to the end of the text.
    size_t j = w.find(u'\0', i);
    if (j == std::string::npos) j = w.size();
    s += Utf16To8(w.data() + i, static_cast<int>(j - i));
    s.push_back(0);
    i = j;
  }
  if (!out) return static_cast<UINT>(s.size());
  UINT k = std::min<UINT>(n, static_cast<UINT>(s.size()));
  std::memcpy(out, s.data(), k);
  return k;
}

BOOL WINAPI GdiComment(HDC h, UINT n, const BYTE* data) {
  auto dc = LookupDc(h);
  // Null data is allowed for an empty comment. The upper limit keeps the count positive in the
  // signed 32-bit argument that carries it to the recorder.
  if (!dc || (!data && n) || n > 0x7FFFFFF0) return FALSE;
  Call c;
  c.kind = EMR_GDICOMMENT, c.name = "GdiComment", c.data = data;
  c.a[0] = static_cast<int32_t>(n), c.n = 1;
  Dispatch(*dc, c);
  return TRUE;
}

// Walks the records in order, giving them to the callback or, without one, playing them into the
// DC. The DC's state is saved before and restored after. A zero from the callback stops the walk
// and is returned as FALSE.
BOOL WINAPI EnumEnhMetaFile(HDC hdc, HENHMETAFILE hemf, ENHMFENUMPROC proc, LPVOID param, const RECT* rect) {
  auto e = GetEmf(hemf);
  if (!e || !ValidEmf(e->bytes.data(), e->bytes.size())) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A writable copy: the callback may change records before they are played.
  std::vector<uint8_t> buf = e->bytes;
  const uint8_t* b = buf.data();
  Playback p;
  p.hdc = hdc;
  // At least 1, as the scale computations divide by these header values.
  p.caps.horzRes = std::max<int32_t>(1, static_cast<int32_t>(Rd32(b + 72)));
  p.caps.vertRes = std::max<int32_t>(1, static_cast<int32_t>(Rd32(b + 76)));
  p.caps.horzSize = std::max<int32_t>(1, static_cast<int32_t>(Rd32(b + 80)));
  p.caps.vertSize = std::max<int32_t>(1, static_cast<int32_t>(Rd32(b + 84)));
  RECTL frame;
  std::memcpy(&frame, b + 24, sizeof(frame));
  // Hundredths of a millimetre per metafile pixel, the unit of the frame. The frame's extents are
  // subtracted as doubles, so extreme edges cannot overflow.
  double mmx = 100.0 * p.caps.horzSize / p.caps.horzRes, mmy = 100.0 * p.caps.vertSize / p.caps.vertRes;
  double fw = static_cast<double>(frame.right) - frame.left, fh = static_cast<double>(frame.bottom) - frame.top;
  if (rect) {
    double rw = rect->right - rect->left, rh = rect->bottom - rect->top;
    // Maps the frame onto the rectangle. With 25 units a pixel, a frame from 1000 that is 8000
    // wide and a rectangle from 10 that is 160 wide, ax = 25 * 160 / 8000 = 0.5 and bx = 10 - 1000
    // * 160 / 8000 = -10. A frame without width puts everything at the rectangle's left edge.
    p.ax = fw != 0 ? mmx * rw / fw : 0, p.bx = rect->left - (fw != 0 ? frame.left * rw / fw : 0);
    p.ay = fh != 0 ? mmy * rh / fh : 0, p.by = rect->top - (fh != 0 ? frame.top * rh / fh : 0);
  }
  uint16_t nh = static_cast<uint16_t>(b[56] | (b[57] << 8));
  // At least one slot, because slot 0 is filled with the metafile's own handle whatever the header
  // says.
  p.nHandles = std::max<UINT>(1, nh);
  std::vector<HGDIOBJ> handles(p.nHandles, nullptr);
  handles[0] = reinterpret_cast<HGDIOBJ>(hemf);
  p.table = reinterpret_cast<LPHANDLETABLE>(handles.data());
  int level = 0;
  auto dc = hdc ? GetDc(hdc) : nullptr;
  if (dc) {
    level = SaveDC(hdc);
    // A metafile records changes from GDI's default state, so the target is set to those defaults
    // first; otherwise the application's colours and objects would show through.
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    SetBkMode(hdc, OPAQUE), SetBkColor(hdc, RGB(255, 255, 255)), SetTextColor(hdc, 0), SetTextAlign(hdc, 0), SetROP2(hdc, R2_COPYPEN);
  }
  p.begin = buf.data();
  p.end = buf.data() + buf.size();
  g_plays.push_back(&p);
  BOOL ok = TRUE;
  size_t off = 0, n = buf.size();
  while (off + 8 <= n) {
    // Type and size are read before the callback runs, so the step to the next record holds even
    // if the callback rewrites this one.
    uint32_t type = Rd32(&buf[off]), size = Rd32(&buf[off + 4]);
    // A size that is too small, unaligned or larger than the rest ends the walk; a zero size would
    // otherwise loop for ever. The result stays TRUE in that case.
    if (size < 8 || size % 4 || size > n - off) break;
    if (proc) {
      if (!proc(hdc, p.table, reinterpret_cast<const ENHMETARECORD*>(&buf[off]), static_cast<int>(p.nHandles),
                reinterpret_cast<LPARAM>(param))) {
        ok = FALSE;
        break;
      }
    } else if (dc) {
      PlayRecord(p, &buf[off], size);
    }
    off += size;
    if (type == EMR_EOF) break;
  }
  g_plays.pop_back();
  // Releases objects the records created but did not delete. Slot 0 is left out, as it is the
  // caller's metafile.
  for (UINT i = 1; i < p.nHandles; ++i)
    if (handles[i]) DeleteObject(handles[i]);
  if (dc && level) RestoreDC(hdc, level);
  return ok;
}

BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, const RECT* rect) {
  // A rectangle is required here, while EnumEnhMetaFile also works without one.
  if (!GetDc(hdc) || !rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return EnumEnhMetaFile(hdc, hemf, nullptr, nullptr, rect);
}

BOOL WINAPI PlayEnhMetaFileRecord(HDC hdc, LPHANDLETABLE table, const ENHMETARECORD* rec, UINT) {
  if (!rec) return FALSE;
  // The record needs the mapping and handle table of a running enumeration, so this fails outside
  // an EnumEnhMetaFile callback for the same DC.
  Playback* p = FindPlay(hdc, table);
  if (!p || !GetDc(hdc)) return FALSE;
  // A record of the enumeration must stay inside its buffer, whatever the callback
  // changed; another caller's record is trusted for its stated size.
  uint32_t size = rec->nSize;
  if (size < 8) return FALSE;
  auto* at = reinterpret_cast<const uint8_t*>(rec);
  if (at >= p->begin && at < p->end && size > static_cast<size_t>(p->end - at)) return FALSE;
  return PlayRecord(*p, reinterpret_cast<const uint8_t*>(rec), size) ? TRUE : FALSE;
}
