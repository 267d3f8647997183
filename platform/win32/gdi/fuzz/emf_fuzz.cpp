// Random bytes as an enhanced metafile: accepted or refused, played without
// reading outside the buffer.
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Give the input a plausible header often enough to reach the records.
  std::vector<uint8_t> b(data, data + size);
  if (b.size() >= 88 && (b[0] & 1)) {
    uint32_t v = EMR_HEADER, sig = ENHMETA_SIGNATURE, n = static_cast<uint32_t>(b.size()), hs = 88;
    std::memcpy(&b[0], &v, 4);
    std::memcpy(&b[4], &hs, 4);
    std::memcpy(&b[40], &sig, 4);
    std::memcpy(&b[48], &n, 4);
  }
  HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data());
  if (!h) return 0;
  static HDC dc = [] {
    HDC mem = CreateCompatibleDC(nullptr);
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    SelectObject(mem, CreateCompatibleBitmap(screen, 64, 64));
    DeleteDC(screen);
    return mem;
  }();
  RECT r{0, 0, 64, 64};
  PlayEnhMetaFile(dc, h, &r);
  DeleteEnhMetaFile(h);
  return 0;
}
