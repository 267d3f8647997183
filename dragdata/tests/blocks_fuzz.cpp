// Reads arbitrary bytes as an object block and as a raw block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../src/blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so reading one byte past the end is caught.
  std::vector<uint8_t> block(data, data + size);
  dragdata::ObjectBlock objects;
  if (dragdata::ReadObjectBlock(block.data(), block.size(), &objects)) {
    // What parsed writes back to a block that parses to the same content.
    std::vector<uint8_t> again = dragdata::WriteObjectBlock(objects);
    dragdata::ObjectBlock back;
    if (!dragdata::ReadObjectBlock(again.data(), again.size(), &back) || back.text1 != objects.text1 ||
        back.text2 != objects.text2 || !(back.objects == objects.objects))
      __builtin_trap();
  }
  std::vector<uint8_t> payload;
  if (dragdata::ReadRawBlock(block.data(), block.size(), &payload) && payload.size() + 4 > block.size())
    __builtin_trap();
  return 0;
}
