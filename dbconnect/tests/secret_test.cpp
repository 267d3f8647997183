// A secret is overwritten before its memory is given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "YSecret.h"

namespace {

// Records what each block held at the moment it was given back.
struct Freed {
  std::vector<std::string> blocks;
};
// Every copy and rebound form shares one Freed, so blocks given back by any of them land in the
// same record.
template <class T>
struct RecordingAlloc {
  using value_type = T;
  Freed* freed;
  explicit RecordingAlloc(Freed* f) : freed(f) {}
  template <class U>
  RecordingAlloc(const RecordingAlloc<U>& o) : freed(o.freed) {}
  T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, size_t n) {
    // The bytes must be copied before the deallocation; afterwards they may not be read.
    freed->blocks.emplace_back(reinterpret_cast<const char*>(p), n);
    std::allocator<T>().deallocate(p, n);
  }
};

TEST(Secret, EveryBlockIsZeroWhenGivenBack) {
  struct Case {
    const char* what;
    void (*run)(YSecretT<RecordingAlloc<char>>&);
    const char* left;  // what the secret holds afterwards
  } cases[] = {
      {"replaced", [](auto& s) { s.Set("second-Passw0rd"); }, "second-Passw0rd"},
      {"replaced by a shorter one", [](auto& s) { s.Set("x"); }, "x"},
      {"cleared", [](auto& s) { s.Clear(); }, ""},
      {"destroyed", [](auto&) {}, "first-Passw0rd"},
  };
  for (const Case& tc : cases) {
    Freed freed;
    {
      // The inner scope ends the secret's life before the check, so the block freed by its
      // destructor is judged too. In the last case nothing else frees one.
      YSecretT<RecordingAlloc<char>> secret{RecordingAlloc<char>(&freed)};
      secret.Set("first-Passw0rd");
      tc.run(secret);
      EXPECT_STREQ(tc.left, secret.c_str()) << tc.what;
    }
    // Without a recorded block the loop below would pass without checking anything.
    ASSERT_FALSE(freed.blocks.empty()) << tc.what;
    for (const std::string& b : freed.blocks) EXPECT_EQ(std::string(b.size(), '\0'), b) << tc.what;
  }
}

}  // namespace
