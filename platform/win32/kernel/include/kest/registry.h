// The registry store behind the Reg* functions: a tree of keys and typed values,
// its text form, and the files it lives in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kest::reg {

constexpr size_t kMaxKeyDepth = 512;  // as deep as Win32 lets keys nest

struct Value {
  std::string name;  // as first written; "" is the default value
  uint32_t type = 0;
  std::string data;  // the bytes as stored
};

struct Key {
  std::string name;  // as first written
  std::vector<Value> values;                 // in the order first written
  std::vector<std::unique_ptr<Key>> subkeys;  // kept sorted, ignoring case

  Key* FindSubkey(std::string_view n) const;
  Key* AddSubkey(std::string_view n);  // the existing one when present
  bool RemoveSubkey(std::string_view n);
  Value* FindValue(std::string_view n);
  void SetValue(std::string_view n, uint32_t type, std::string data);
  bool RemoveValue(std::string_view n);
  std::unique_ptr<Key> Clone() const;
};

// Reads the text form into `root` (which starts empty). Keeps everything that
// could be read; returns false when some part was damaged or the end mark was
// missing. A damaged line that may have been a key line ends the current key:
// values up to the next sound key line are dropped, never filed under another
// key. `report`, when given, gets one line per thing dropped.
bool ParseRegistryText(std::string_view text, Key& root, std::string* report = nullptr);
// Writes the text form of a tree; ParseRegistryText reads it back unchanged.
std::string FormatRegistryText(const Key& root);

// The files of the two trees (see README for where they live).
std::string UserRegistryFile();
std::string MachineRegistryFile();

}  // namespace kest::reg

namespace kest {
// Forgets the trees held in memory, so the next call reads the files again (as a
// restarted program would). Open key handles stay valid.
void ReloadRegistryForTests();
}  // namespace kest
