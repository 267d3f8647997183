// methpics: draws every symbol picture through the platform's metafile
// recorder and writes them, byte for byte, as a C++ source.
//   methpics symbol_shapes.txt SymbolPictures.cpp
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The design grid: 250 x 156 device units in a frame of 7813 x 4875
// hundredths of a millimetre; round shapes use a square frame.
constexpr int kW = 250, kH = 156;

void Poly(HDC dc, std::initializer_list<POINT> pts) {
  std::vector<POINT> v(pts);
  Polygon(dc, v.data(), int(v.size()));
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

COLORREF FillOf(const std::string& shape) {
  static const std::map<std::string, COLORREF> fills = {
      {"hexagon", RGB(255, 160, 200)}, {"rrect", RGB(120, 230, 120)}, {"ellipse", RGB(255, 255, 160)},
      {"person", RGB(255, 255, 160)},  {"circle", RGB(200, 200, 200)}, {"doc", RGB(255, 255, 255)},
      {"cylinder", RGB(190, 210, 255)}, {"diamond", RGB(255, 220, 150)}, {"triangle", RGB(255, 190, 120)},
      {"chevron", RGB(140, 220, 140)}, {"hexrect", RGB(140, 220, 140)}, {"house", RGB(230, 210, 180)}};
  auto f = fills.find(shape);
  return f == fills.end() ? RGB(200, 225, 255) : f->second;
}

void Draw(HDC dc, const std::string& shape, const std::string& label, bool square) {
  const int w = square ? kH : kW, h = kH;
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(FillOf(shape));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  const int m = 4;
  if (shape == "rrect") RoundRect(dc, m, m, w - m, h - m, 40, 40);
  else if (shape == "ellipse") Ellipse(dc, m, m, w - m, h - m);
  else if (shape == "circle" || shape == "clock" || shape == "gear") Ellipse(dc, m, m, w - m, h - m);
  else if (shape == "hexagon") Poly(dc, {{m, h / 2}, {40, m}, {w - 40, m}, {w - m, h / 2}, {w - 40, h - m}, {40, h - m}});
  else if (shape == "diamond") Poly(dc, {{w / 2, m}, {w - m, h / 2}, {w / 2, h - m}, {m, h / 2}});
  else if (shape == "triangle") Poly(dc, {{w / 2, m}, {w - m, h - m}, {m, h - m}});
  else if (shape == "chevron") Poly(dc, {{m, m}, {w - 40, m}, {w - m, h / 2}, {w - 40, h - m}, {m, h - m}, {40, h / 2}});
  else if (shape == "arrowr") Poly(dc, {{m, 50}, {170, 50}, {170, m}, {w - m, h / 2}, {170, h - m}, {170, 106}, {m, 106}});
  else if (shape == "arrowl") Poly(dc, {{w - m, 50}, {80, 50}, {80, m}, {m, h / 2}, {80, h - m}, {80, 106}, {w - m, 106}});
  else if (shape == "arrowu") Poly(dc, {{50, h - m}, {50, 60}, {m, 60}, {w / 2, m}, {w - m, 60}, {w - 50, 60}, {w - 50, h - m}});
  else if (shape == "arrowd") Poly(dc, {{50, m}, {50, 96}, {m, 96}, {w / 2, h - m}, {w - m, 96}, {w - 50, 96}, {w - 50, m}});
  else if (shape == "star") {
    std::vector<POINT> pts;
    for (int i = 0; i < 10; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 5, r = (i % 2 ? 0.4 : 1.0) * (h / 2 - m);
      pts.push_back({LONG(w / 2 + r * std::cos(a)), LONG(h / 2 + r * std::sin(a))});
    }
    Polygon(dc, pts.data(), int(pts.size()));
  } else if (shape == "doc" || shape == "docs") {
    if (shape == "docs") Poly(dc, {{m + 16, m}, {w - m, m}, {w - m, h - 30}, {m + 16, h - 30}});
    Poly(dc, {{m, m + 12}, {w - m - 16, m + 12}, {w - m - 16, h - 30}, {w / 2, h - 40}, {m, h - 18}});
  } else if (shape == "cylinder") {
    Rectangle(dc, m, 24, w - m, h - 24);
    Ellipse(dc, m, h - 44, w - m, h - m);
    Ellipse(dc, m, m, w - m, 44);
  } else if (shape == "person") {
    Rectangle(dc, m, m, w - m, h - m);
    Ellipse(dc, 20, 30, 60, 70);
    Arc(dc, 10, 72, 70, 140, 70, 106, 10, 106);
  } else if (shape == "house") {
    Poly(dc, {{w / 2, m}, {w - m, 60}, {w - m, h - m}, {m, h - m}, {m, 60}});
  } else if (shape == "hexrect") {
    Rectangle(dc, m, m, w - m, h - m);
    Poly(dc, {{m + 10, h / 2}, {30, 20}, {70, 20}, {90, h / 2}, {70, h - 20}, {30, h - 20}});
  } else if (shape == "note" || shape == "legend" || shape == "envelope" || shape == "folder" ||
             shape == "flag" || shape == "cloud") {
    Poly(dc, {{m, m}, {w - 40, m}, {w - m, 40}, {w - m, h - m}, {m, h - m}});
    Line(dc, w - 40, m, w - 40, 40);
    Line(dc, w - 40, 40, w - m, 40);
  } else if (shape == "hline") {
    Line(dc, m, h / 2, w - m, h / 2);
  } else if (shape == "vline") {
    Line(dc, w / 2, m, w / 2, h - m);
  } else if (shape == "lane" || shape == "pool") {
    Rectangle(dc, m, m, w - m, h - m);
    Line(dc, 40, m, 40, h - m);
  } else if (shape == "vlane") {
    Rectangle(dc, m, m, w - m, h - m);
    Line(dc, m, 30, w - m, 30);
  } else if (shape == "bracel" || shape == "bracer") {
    const bool left = shape == "bracel";
    Arc(dc, left ? 100 : 40, m, left ? 200 : 140, h / 2, 150, m, 150, h / 2);
    Line(dc, w / 2, m, w / 2, h - m);
  } else if (shape == "check") {
    Line(dc, 40, 80, 100, 140);
    Line(dc, 100, 140, 210, 20);
  } else if (shape == "cross") {
    Line(dc, 60, 20, 190, 136);
    Line(dc, 190, 20, 60, 136);
  } else if (shape == "lightr" || shape == "lighty" || shape == "lightg") {
    const COLORREF c = shape == "lightr" ? RGB(255, 0, 0) : shape == "lighty" ? RGB(255, 255, 0) : RGB(0, 200, 0);
    HBRUSH lamp = CreateSolidBrush(c);
    SelectObject(dc, lamp);
    Ellipse(dc, w / 2 - 60, m, w / 2 + 60, h - m);
    SelectObject(dc, brush);
    DeleteObject(lamp);
  } else if (shape == "text") {
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 20, 60, "Text", 4);
  } else if (shape == "monitor") {
    Rectangle(dc, 30, m, w - 30, h - 40);
    Rectangle(dc, 90, h - 40, w - 90, h - m);
  } else if (shape == "qmark" || shape == "emark") {
    Ellipse(dc, 70, m, w - 70, h - m);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, w / 2 - 6, h / 2 - 10, shape == "qmark" ? "?" : "!", 1);
  } else {
    Rectangle(dc, m, m, w - m, h - m);
  }
  if (shape == "frame" || shape == "titleblock") {
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, m + 10, m + 10, w - m - 10, h - m - 10);
  }
  if (!label.empty() && label != "-") {
    SetBkMode(dc, TRANSPARENT);
    if (label == "X") {
      Line(dc, w / 2 - 30, h / 2 - 30, w / 2 + 30, h / 2 + 30);
      Line(dc, w / 2 + 30, h / 2 - 30, w / 2 - 30, h / 2 + 30);
    } else if (label == "^") {
      Line(dc, w / 2 - 30, h / 2 + 30, w / 2, h / 2 - 30);
      Line(dc, w / 2, h / 2 - 30, w / 2 + 30, h / 2 + 30);
    } else if (label == "v") {
      Line(dc, w / 2 - 30, h / 2 - 30, w / 2, h / 2 + 30);
      Line(dc, w / 2, h / 2 + 30, w / 2 + 30, h / 2 - 30);
    }
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

bool Square(const std::string& shape) {
  return shape == "circle" || shape == "clock" || shape == "gear" || shape == "star" || shape == "check" ||
         shape == "cross" || shape == "qmark" || shape == "emark";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: methpics shapes.txt out.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::map<int, std::vector<BYTE>> pics;
  int slot;
  std::string shape, label;
  while (in >> slot >> shape >> label) {
    const bool square = Square(shape);
    // The frame in hundredths of a millimetre for the 250 x 156 design, or
    // about 3000 x 3000 for the round ones.
    RECT frame{0, 0, square ? 3000 : 7813, square ? 3000 : 4875};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Kest method\0symbol\0");
    if (!dc) {
      std::cerr << "methpics: cannot record slot " << slot << "\n";
      return 1;
    }
    Draw(dc, shape, label, square);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
    std::vector<BYTE> bytes(size);
    GetEnhMetaFileBits(emf, size, bytes.data());
    DeleteEnhMetaFile(emf);
    if (size == 0) {
      std::cerr << "methpics: empty picture for slot " << slot << "\n";
      return 1;
    }
    pics[slot] = std::move(bytes);
  }
  std::ofstream out(argv[2]);
  out << "// Generated by methpics: the symbol pictures as stored metafiles. Do not edit.\n"
         "#include \"MethodTables.h\"\n\nnamespace {\n\n";
  for (auto& [s, bytes] : pics) {
    out << "alignas(4) const unsigned char kPic" << s << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) out << (i % 24 ? "" : "\n  ") << unsigned(bytes[i]) << ",";
    out << "\n};\n";
  }
  out << "\n}  // namespace\n\nMethTable<SymbolPictureSlot> ShippedSymbolPictures() {\n"
         "  static SymbolPictureSlot slots[500] = {};\n  static const bool filled = [] {\n";
  for (auto& [s, bytes] : pics) out << "    slots[" << s << "] = {kPic" << s << ", sizeof kPic" << s << "};\n";
  out << "    return true;\n  }();\n  (void)filled;\n  return MakeTable(slots);\n}\n";
  return 0;
}
