// Any file content: the import either refuses it or gives a record, without
// hanging on its counts or touching memory it should not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "FilterFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/confsvc-fuzz-" + std::to_string(getpid()) + ".flt";
  }();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  FilterRecord record;
  if (confsvc::ReadFilterFile(path.c_str(), record)) {
    if (record.key.IsEmpty() || record.key.GetLength() > confsvc::kMaxEntryText) std::abort();
  }
  return 0;
}
