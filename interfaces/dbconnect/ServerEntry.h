// One configured database server: its name (also the name of its registry
// value) and the text stored for it. Entries are told apart and ordered by
// Name alone, byte by byte and case-sensitively.
#pragma once

#include <afx.h>

#include <cstring>

struct ServerEntry {
  CString Name;
  CString Text;

  ServerEntry() = default;
  explicit ServerEntry(const CString& name) : Name(name), Text(name) {}
  ServerEntry(const CString& name, const CString& text) : Name(name), Text(text.IsEmpty() ? name : text) {}

  friend bool operator<(const ServerEntry& a, const ServerEntry& b) {
    return std::strcmp(a.Name, b.Name) < 0;
  }
  friend bool operator==(const ServerEntry& a, const ServerEntry& b) {
    return std::strcmp(a.Name, b.Name) == 0;
  }
};
