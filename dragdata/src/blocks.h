// The byte layouts of the clipboard and drag blocks. Blocks come from other
// programs, so the readers trust no size or count they find: every one is
// bounded by the bytes really present, and a block that does not parse in
// full yields nothing.
#pragma once

#include <dbtypes/DbObjectRef.h>
#include <ostk/containers.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dragdata {

struct ObjectBlock {
  std::string text1;
  std::string text2;
  ostk::list<DbObjectRef> objects;
};

// total size (4), first text, second text (archive string form), count (4),
// then per element: length n (4), n characters of the object id's text form,
// class number (4). Integers little-endian.
std::vector<uint8_t> WriteObjectBlock(const ObjectBlock& block);
// False, leaving *out untouched, unless the whole block parses within both
// the total size it states and the `available` bytes.
bool ReadObjectBlock(const uint8_t* data, size_t available, ObjectBlock* out);

// total size (4) then the payload; under CF_TEXT a payload whose last byte is
// not 0 (or that is empty) gets a 0 byte, counted in the size.
std::vector<uint8_t> WriteRawBlock(unsigned format, const uint8_t* payload, size_t length);
bool ReadRawBlock(const uint8_t* data, size_t available, std::vector<uint8_t>* payload);

// The framework archive's string form: a length prefix of 1, 3 or 7 bytes,
// then the characters.
void AppendArchiveString(std::vector<uint8_t>& out, const std::string& s);

}  // namespace dragdata
