/*
 * Keeps one map from connection key to line style for the whole process; lookup, entry, clearing
 * and count each hold the same mutex, so calls from several threads take turns.
 */
#include "CxnStyleCache.h"

#include <map>
#include <mutex>
#include <tuple>

namespace {
std::mutex g_lock;
std::map<CxnStyleCache::Key, long>& Styles() {
  static std::map<CxnStyleCache::Key, long> styles;
  return styles;
}
}  // namespace

bool operator<(const CxnStyleCache::Key& a, const CxnStyleCache::Key& b) {
  // The fields are compared in this order, so keys that differ only in cxnType are separate
  // entries.
  return std::tie(a.modelType, a.sourceSymbol, a.targetSymbol, a.cxnType) <
         std::tie(b.modelType, b.sourceSymbol, b.targetSymbol, b.cxnType);
}

bool CxnStyleCache::Lookup(const Key& key, long& style) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = Styles().find(key);
  if (it == Styles().end()) return false;
  style = it->second;
  return true;
}

void CxnStyleCache::Enter(const Key& key, long style) {
  std::lock_guard<std::mutex> hold(g_lock);
  // Overwrites the style of a key already present.
  Styles()[key] = style;
}

void CxnStyleCache::Clear() {
  std::lock_guard<std::mutex> hold(g_lock);
  Styles().clear();
}

size_t CxnStyleCache::Size() {
  std::lock_guard<std::mutex> hold(g_lock);
  return Styles().size();
}
