// Any bytes as a picture file: read, inserted, laid out and written as RTF
// without reading outside what was given. (Playing the metafile is the
// platform's, fuzzed there.)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "LayoutDoc.h"
#include "LayoutPainter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/kest-layout-fuzz-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  layout::Doc doc;
  doc.InsertText("a");
  if (doc.InsertPictureFile(path)) {
    doc.InsertText("b");
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 64, 64);
    HGDIOBJ old = SelectObject(dc, bmp);
    {
      layout::Painter painter(doc, dc, 96, 60);
      painter.HitTest(30, 30);
    }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    layout::WriteRtf(doc);
  }
  return 0;
}
