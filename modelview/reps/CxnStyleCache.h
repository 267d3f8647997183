// The line styles the method's connection rules choose, kept for the process:
// every connection drawn asks for its style, and the rule lookup behind it is
// the same for every connection of the same kind between the same symbols.
#pragma once

#include <cstddef>

class CxnStyleCache {
 public:
  struct Key {
    long modelType, sourceSymbol, targetSymbol, cxnType;
    friend bool operator<(const Key& a, const Key& b);
  };
  // True with the style written when the key was entered before.
  static bool Lookup(const Key& key, long& style);
  static void Enter(const Key& key, long style);
  static void Clear();
  static size_t Size();
};
