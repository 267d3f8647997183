// Random bytes as a Windows metafile: accepted or refused, played safely.
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <vector>

// Gives inputs of 18 bytes or more with an odd first byte a header start of type 1 and size 9
// words (18 bytes), so that more of them get as far as PlayMetaFile. The 64 x 64 target is made
// once and kept for later runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> b(data, data + size);
  if (b.size() >= 18 && (b[0] & 1)) b[0] = 1, b[1] = 0, b[2] = 9, b[3] = 0;
  HMETAFILE h = SetMetaFileBitsEx(static_cast<UINT>(b.size()), b.data());
  if (!h) return 0;
  static HDC dc = [] {
    HDC mem = CreateCompatibleDC(nullptr);
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    SelectObject(mem, CreateCompatibleBitmap(screen, 64, 64));
    DeleteDC(screen);
    return mem;
  }();
  PlayMetaFile(dc, h);
  DeleteMetaFile(h);
  return 0;
}
