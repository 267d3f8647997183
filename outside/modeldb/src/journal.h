// Row images of the bracket journal: what a row held before a bracket wrote
// it, and the lists of rows a bracket created. The reader never trusts the
// stored bytes: a cut or malformed image is reported, not followed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mdb {

class Stmt;

// Kinds of journal entries (column "existed").
constexpr int kJournalAbsent = 0;   // the row did not exist: undo deletes it
constexpr int kJournalImage = 1;    // the row's image: undo puts it back
constexpr int kJournalCreated = 2;  // the image lists ids created by the bracket

struct ImageValue {
  int type = 0;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
  int64_t i = 0;
  double d = 0;
  std::string bytes;
};

void PutU32(std::string& out, uint32_t v);
// The image of the row st is on: per column a type byte and the value.
std::string EncodeRow(Stmt& st);
// False, with the reason, when the image is cut, overlong or names an
// unknown column type.
bool DecodeRow(const unsigned char* p, size_t n, std::vector<ImageValue>& out, std::string& why);
// The ids of an entry of kind kJournalCreated.
bool DecodeCreated(const unsigned char* p, size_t n, std::vector<uint32_t>& out, std::string& why);

}  // namespace mdb
