// The method's content as the generator builds it: every table as rows of
// integers, the texts of every string id in both languages, and the shape of
// every symbol picture.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace methgen {

using Row = std::vector<long>;

// What an allocation, a model's symbol row or a model's rule row names: one
// attribute type, symbol or style row, or a group of them.
constexpr long kEntryOne = 1;
constexpr long kEntryGroup = 2;

// Model-type groups below this one are listed and assignable.
constexpr long kFirstUnlistedGroup = 13;

// The boolean data type's values: the attribute values named by the words for
// false and true.
constexpr long kValueNo = 4;
constexpr long kValueYes = 5;

struct Table {
  std::string name;      // table name in the component
  std::string rowType;   // record type in the component
  std::vector<int> nameCells;  // cells that hold string ids
  int textCell = -1;     // cell that holds a text (the data type's code)
  std::vector<Row> rows;
  std::vector<std::string> texts;  // per row, for textCell
};

struct Text {
  std::string en, de;
};

struct Content {
  std::vector<Table> tables;              // in the order they are written
  std::map<long, Text> strings;           // string id -> texts
  std::array<std::string, 500> shapes;    // picture slot -> shape name ("" = empty)
  std::array<std::string, 500> labels;    // short text drawn into some pictures

  Table& Get(const std::string& name);
  const Table& Get(const std::string& name) const;
};

Content BuildContent();
// Returns the list of broken invariants (empty when the content is sound).
std::vector<std::string> CheckContent(const Content& c);

}  // namespace methgen
