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

// The row counts the method's tables must have; the generator fills each table
// to its count and the invariant check pins it.
namespace required {
constexpr size_t kItemKinds = 14, kDataTypes = 16, kAttrTypes = 949, kAttrValues = 329, kAttrTypeValues = 861,
                 kAttrGroupMembers = 227, kAttrAllocs = 2796, kAttrRanges = 1, kAttrTypeLinks = 616,
                 kModelTypes = 83, kModelTypeGroups = 118, kObjTypes = 181, kAssigns = 122, kSymbols = 389,
                 kNamedGroups = 25, kSymbolLayouts = 500, kSymbolLayoutGroups = 722, kModelSymbols = 995,
                 kPaletteSymbols = 122, kModelSymbolRules = 1068, kSymbolRules = 502, kSymbolAttrDefaults = 436,
                 kCxnTypes = 348, kLineStyles = 20, kCxnRules = 2044, kCxnRuleStyles = 2044, kCxnRuleGroups = 310,
                 kModelCxnRules = 3440, kModelCxnOccRules = 5308, kCxnOccRules = 3209, kCxnAux = 35, kAuxNames = 2,
                 kObjRelations = 2;
}  // namespace required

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
