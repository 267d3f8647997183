// The drawing layer's files (metafiles, bitmaps, print jobs) under the platform's
// path rules: "\" or "/", a name found ignoring case as CreateFileA finds it, and a
// written file replaced all at once, so a reader never sees it half-written.
#include "gdiprivate.h"

#include <kest/paths.h>

#include <fstream>
#include <iterator>

namespace kest::gdi {

bool ReadWholeFile(const char* name, std::vector<uint8_t>& out) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::ifstream f(ResolvePath(name), std::ios::binary);
  if (!f) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

bool ReplaceWholeFile(const std::string& name, const uint8_t* data, size_t n) {
  if (name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return WriteFileAtomically(ResolvePath(name.c_str()), std::string(reinterpret_cast<const char*>(data), n));
}

cairo_status_t AppendToBuffer(void* closure, const unsigned char* data, unsigned int n) {
  auto* b = static_cast<std::vector<uint8_t>*>(closure);
  b->insert(b->end(), data, data + n);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace kest::gdi
