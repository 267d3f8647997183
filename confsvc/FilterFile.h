// Filter exchange files: a filter record written to and read from a text file
// in the initialization-file layout, one entry per field.
#pragma once

#include <confapi/FilterRecord.h>

namespace confsvc {

// Writes the record's sections, one entry at a time, leaving other entries of
// the file in place. 0 when every entry was written; 1 at the first entry that
// could not be (nothing is written after it).
int WriteFilterFile(const FilterRecord& record, const char* path);

// Reads a file into an empty record. False, with the record to be discarded,
// for a file that is missing or damaged: no key (or "ERROR", empty, longer
// than 511 characters), a present number that is not a 32-bit decimal, a
// count larger than the rows present, or a row whose type number is missing
// or 0 where no type has that number. Of a section written twice, the first
// counts (the profile-file rule).
bool ReadFilterFile(const char* path, FilterRecord& record);

// Longest key and text an entry carries back from a file.
inline constexpr int kMaxEntryText = 511;

}  // namespace confsvc
