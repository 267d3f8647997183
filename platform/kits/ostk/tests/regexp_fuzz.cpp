// Splits the input at its first NUL into a pattern and a text and matches them.
#include <ostk/os_regexp.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find('\0');
  const std::string_view pattern = all.substr(0, cut);
  const std::string_view text = cut == std::string_view::npos ? all : all.substr(cut + 1);
  os_regexp re;
  if (re.compile(pattern)) {
    const long n = re.match(text);
    if (n > static_cast<long>(text.size())) __builtin_trap();
  }
  return 0;
}
