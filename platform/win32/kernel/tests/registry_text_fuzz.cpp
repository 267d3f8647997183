// Random bytes into the registry file reader: it must never crash, and whatever
// it keeps must write out and read back unchanged.
#include <kest/registry.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kest::reg::Key root;
  kest::reg::ParseRegistryText(std::string_view(reinterpret_cast<const char*>(data), size), root);
  std::string text = kest::reg::FormatRegistryText(root);
  kest::reg::Key again;
  if (!kest::reg::ParseRegistryText(text, again)) std::abort();
  if (kest::reg::FormatRegistryText(again) != text) std::abort();
  return 0;
}
