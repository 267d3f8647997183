// Feeds arbitrary scripts to the compiler in-process. A script may include
// "a.h" and name "a.ico"/"a.bmp": each is the same input again, so header,
// icon and bitmap readers see hostile bytes too.
#include "Core.h"

#include <cstddef>
#include <cstdint>

namespace {

class MemoryFiles : public kestrc::FileAccess {
 public:
  explicit MemoryFiles(std::string text) : m_text(std::move(text)) {}
  std::optional<std::string> Find(const std::string& path) override {
    if (++m_finds > 8) return std::nullopt;  // nested self-includes stay cheap
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (base == "script.rc" || base == "a.h" || base == "a.rc" || base == "a.ico" || base == "a.cur" ||
        base == "a.bmp")
      return "/mem/" + base;
    return std::nullopt;
  }
  bool Read(const std::string&, std::string& out) override {
    out = m_text;
    return true;
  }

 private:
  std::string m_text;
  int m_finds = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFiles files(std::string(reinterpret_cast<const char*>(data), size));
  try {
    kestrc::Module m = kestrc::Compile("/mem/script.rc", kestrc::Options{}, files);
    (void)kestrc::EmitCpp(m, "script.rc");
  } catch (const kestrc::CompileError&) {
  }
  return 0;
}
