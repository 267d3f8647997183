// The document as RTF that word processors read.
#include <kest/utf.h>

#include <algorithm>
#include <cstdio>

#include "LayoutDoc.h"
#include "LayoutSections.h"

namespace layout {

namespace {

// Turns a document into one RTF string by walking its blocks once for each band and keeping the
// atoms that belong to it. Runs refer to fonts and colours by index, and asking for an index adds
// the entry if it is new, first in the constructor and then while runs are written. The band texts
// must therefore exist before the two tables are put out, though the tables stand first in the
// result.
class RtfWriter {
 public:
  explicit RtfWriter(const Doc& doc) : m_doc(doc), m_sections(doc) {
    for (const CharFormat& f : doc.Formats()) {
      FontIndex(f.face);
      ColorIndex(f.color);
      ColorIndex(f.back);
    }
  }

  std::string Write() {
    std::string body = Section(kBody), header = Section(kHeader), footer = Section(kFooter);
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (size_t i = 0; i < m_fonts.size(); ++i) out += "{\\f" + std::to_string(i) + "\\fnil " + Escape(m_fonts[i]) + ";}";
    // The empty entry before the first colour is index 0, the reader's automatic colour, which is
    // why ColorIndex counts from 1.
    out += "}\n{\\colortbl;";
    for (COLORREF c : m_colors) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "\\red%u\\green%u\\blue%u;", unsigned(GetRValue(c)), unsigned(GetGValue(c)),
                    unsigned(GetBValue(c)));
      out += buf;
    }
    out += "}\n\\paperw11907\\paperh16840\\margl1134\\margr1134\\margt1134\\margb1134\n";
    if (!header.empty()) out += "{\\header " + header + "}\n";
    if (!footer.empty()) out += "{\\footer " + footer + "}\n";
    return out + body + "}\n";
  }

 private:
  size_t FontIndex(const std::string& face) {
    for (size_t i = 0; i < m_fonts.size(); ++i)
      if (m_fonts[i] == face) return i;
    m_fonts.push_back(face);
    return m_fonts.size() - 1;
  }
  size_t ColorIndex(COLORREF c) {
    for (size_t i = 0; i < m_colors.size(); ++i)
      if (m_colors[i] == c) return i + 1;
    m_colors.push_back(c);
    return m_colors.size();
  }

  static std::string Escape(const std::string& utf8) {
    std::string out;
    size_t i = 0;
    char32_t cp;
    while (i < utf8.size()) {
      kest::DecodeUtf8(utf8, i, cp);
      AppendChar(out, cp);
    }
    return out;
  }
  static void AppendChar(std::string& out, char32_t cp) {
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += char(cp);
    } else if (cp == '\t') {
      out += "\\tab ";
    } else if (cp >= 0x20 && cp < 0x80) {
      out += char(cp);
    } else if (cp >= 0xA0 && cp <= 0xFF) {
      // Latin-1 letters as the code page's bytes: every reader takes those.
      static const char* hex = "0123456789abcdef";
      out += "\\'";
      out += hex[cp >> 4];
      out += hex[cp & 15];
    } else if (cp >= 0x80) {
      std::u16string units;
      kest::AppendUtf16(units, uint32_t(cp));
      for (char16_t u : units) out += "\\u" + std::to_string(int16_t(u)) + "?";
    }
  }

  std::string RunStart(const CharFormat& f) {
    // Opens a group that Runs closes. \fs counts half points, so 12 points give \fs24.
    std::string s = "{\\f" + std::to_string(FontIndex(f.face)) + "\\fs" + std::to_string(f.points * 2);
    if (f.bold) s += "\\b";
    if (f.italic) s += "\\i";
    if (f.underline) s += "\\ul";
    s += "\\cf" + std::to_string(ColorIndex(f.color));
    if (f.back != RGB(255, 255, 255)) s += "\\cb" + std::to_string(ColorIndex(f.back));
    // The space ends the last control word; without it, text starting with a digit would be read
    // as part of that word's number.
    return s + " ";
  }

  // The atoms of one paragraph that belong to the section, as runs; empty
  // when none does.
  std::string Runs(const Para& p, const Where& at, int section) {
    std::string out;
    // The format index of the group now open, -1 for none. A picture closes the group, so the text
    // after it starts a new one even in the same format.
    int open = -1;
    for (size_t i = 0; i < p.atoms.size(); ++i) {
      const Atom& a = p.atoms[i];
      Where w = at;
      w.atom = i;
      if (!a.Counts() || m_sections.Of(w) != section || m_sections.Hidden(w)) continue;
      if (a.kind == Atom::Picture) {
        if (open >= 0) out += "}";
        open = -1;
        out += Pict(m_doc.Pictures()[size_t(a.picture)]);
        continue;
      }
      if (int(a.fmt) != open) {
        if (open >= 0) out += "}";
        out += RunStart(m_doc.Format(a.fmt));
        open = int(a.fmt);
      }
      AppendChar(out, a.ch);
    }
    if (open >= 0) out += "}";
    return out;
  }

  static std::string Pict(const Picture& pic) {
    // The size comes in tenths of a millimetre: \picw and \pich take hundredths, the goal sizes
    // twips. A width of 254 gives \picw2540 and \picwgoal1440, one inch.
    std::string s = "{\\pict\\wmetafile8\\picw" + std::to_string(pic.width * 10) + "\\pich" +
                    std::to_string(pic.height * 10) + "\\picwgoal" + std::to_string(pic.width * 1440 / 254) +
                    "\\pichgoal" + std::to_string(pic.height * 1440 / 254) + "\n";
    static const char* hex = "0123456789abcdef";
    for (size_t i = 0; i < pic.wmf.size(); ++i) {
      s += hex[pic.wmf[i] >> 4];
      s += hex[pic.wmf[i] & 15];
      if (i % 64 == 63) s += "\n";
    }
    return s + "}";
  }

  static std::string ParaProps(const ParaFormat& f) {
    static const char* align[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    // \li is the indent of the later lines, and \fi that of the first line relative to it. With
    // first 1 and second 2 (centimetres) this gives \li1134 and \fi-567, a hanging indent.
    long li = long(f.second * 567), fi = long(f.first * 567) - li;
    return std::string(align[f.align & 3]) + "\\li" + std::to_string(li) + "\\fi" + std::to_string(fi) + " ";
  }

  std::string Section(int section) {
    std::string out;
    const auto& blocks = m_doc.Blocks();
    for (size_t b = 0; b < blocks.size(); ++b) {
      const Block& blk = blocks[b];
      if (!blk.table) {
        std::string runs = Runs(blk.para, Where{b, -1, -1, 0}, section);
        if (!runs.empty()) out += "\\pard\\plain " + ParaProps(blk.para.fmt) + runs + "\\par\n";
        continue;
      }
      // A table goes into the band of its first cell's first atom, or into the body if that cell
      // is empty, so its rows are not repeated for each band.
      if (blk.rows.empty() || blk.rows[0].cells.empty() || m_sections.Of(Where{b, 0, 0, 0}) != section) continue;
      for (size_t r = 0; r < blk.rows.size(); ++r) {
        const Row& row = blk.rows[r];
        out += "\\trowd\\trgaph108";
        long right = 0;
        for (const Cell& c : row.cells) {
          // \cellx wants each cell's right edge from the row's start, so the widths add up: 1000
          // and 2000 give 1000 and 3000. The minimum of 1 keeps the edges rising.
          right += std::max(c.width, 1L);
          out += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + std::to_string(right);
        }
        out += "\n";
        for (size_t c = 0; c < row.cells.size(); ++c) {
          const Cell& cell = row.cells[c];
          static const char* align[] = {"\\ql", "\\qc", "\\qr"};
          out += "\\pard\\plain\\intbl" + std::string(align[cell.align % 3]) + " " +
                 Runs(cell.para, Where{b, int(r), int(c), 0}, section) + "\\cell\n";
        }
        out += "\\row\n";
      }
      out += "\\pard\n";
    }
    return out;
  }

  const Doc& m_doc;
  Sections m_sections;
  std::vector<std::string> m_fonts;
  std::vector<COLORREF> m_colors;
};

}  // namespace

std::string WriteRtf(const Doc& doc) { return RtfWriter(doc).Write(); }

}  // namespace layout
