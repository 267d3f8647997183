// Any bytes as a report file: nothing outside the bytes is read, and a
// script read comes back unchanged through a written file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../src/ReportFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  auto script = reportfile::Read(file);
  if (script && reportfile::Read(reportfile::Write(*script)) != script) std::abort();
  return 0;
}
