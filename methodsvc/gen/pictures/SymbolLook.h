// What a symbol picture shows, derived from the method's symbol data: the
// shape and colour of the symbol's kind, the object type's short name and
// emblem, and a badge for each variant of an object type beyond its first.
#pragma once

#include "../MethodContent.h"

#include <array>
#include <cstdint>
#include <string>

namespace methgen {

// Kinds of symbol, named by the symbol group of the symbol table (a variant
// symbol's group is its kind's group plus twelve); free drawing symbols have
// group 0.
enum class SymbolKind { Free, Function, Organisation, Event, Data, System, Rule, Product, Goal, Risk, Location,
                        Resource, Other, Retired };

struct SymbolLook {
  SymbolKind kind = SymbolKind::Free;
  std::string shape;    // outline of the picture ("rect", "hexagon", ... )
  uint32_t fill = 0;    // 0x00BBGGRR, as a COLORREF
  std::string glyph;    // short name drawn inside, may be empty
  std::string emblem;   // small picture beside the glyph, may be empty
  std::string badge;    // variant badge in the upper right corner, may be empty
  std::string label;    // operator of a rule ("^", "v", "X"), may be empty
  int stack = 0;        // outlines drawn behind: 1 for a type, 2 for a class
  bool round = false;   // drawn in the square frame
  std::string name;     // the symbol's English name (for the record only)
};

// One look per picture slot; slots without a picture have an empty shape.
// Every look with a shape differs from every other one.
std::array<SymbolLook, 500> DeriveLooks(const Content& c);

// Shapes drawn in the square frame.
bool IsRoundShape(const std::string& shape);

}  // namespace methgen
