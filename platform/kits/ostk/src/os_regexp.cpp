/*
 * Compiles a pattern into a flat row of nodes and matches text by tracking every node the match
 * could currently stand before. compile() decodes the pattern with NextChar, and match() decodes
 * the text the same way, so both compare code points. State k means that nodes 0 to k-1 are
 * satisfied, and state count means the whole pattern is. The nodes do not change during matching;
 * the state sets are local to each call.
 */
#include <ostk/os_regexp.h>

#include <algorithm>

namespace {

// Invalid bytes become code points beyond Unicode, one per byte, so they only
// match themselves or ".".
constexpr char32_t kBadByteBase = 0x110000;

// Decodes one UTF-8 character at s[i], advancing i.
char32_t NextChar(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++i;
    return kBadByteBase + b0;
  }
  // A sequence cut off by the end of the text uses up its first byte only, so the bytes after it
  // are decoded afresh.
  if (i + len > s.size()) {
    ++i;
    return kBadByteBase + b0;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kBadByteBase + b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++i;
    return kBadByteBase + b0;
  }
  i += len;
  return cp;
}

}  // namespace

bool os_regexp::Node::accepts(char32_t c) const {
  switch (kind) {
    case Kind::Literal:
      return c == ch;
    case Kind::Any:
      return true;
    case Kind::Class: {
      bool in = false;
      for (const Range& r : ranges) {
        if (c >= r.lo && c <= r.hi) {
          in = true;
          break;
        }
      }
      return in != negated;
    }
  }
  return false;
}

bool os_regexp::compile(std::string_view pattern) {
  // The pattern text is kept even when compilation fails, but the old nodes are dropped first, so
  // a failed compile never leaves the previous pattern active.
  m_pattern.assign(pattern);
  m_nodes.clear();
  m_valid = false;

  std::vector<Node> nodes;
  size_t i = 0;
  while (i < pattern.size()) {
    const char32_t c = NextChar(pattern, i);
    if (c == U'*' || c == U'+' || c == U'?') {
      // A repeat needs an element of its own to repeat.
      if (nodes.empty() || nodes.back().repeat != Repeat::One) return false;
      Node& last = nodes.back();
      if (c == U'*') {
        last.repeat = Repeat::Star;
      } else if (c == U'?') {
        last.repeat = Repeat::Optional;
      } else {
        // For "a+" the row becomes a, a*. The added node is a Star, so a further repeat sign, as
        // in "a+?", is rejected.
        Node again = last;  // x+ is x x*
        again.repeat = Repeat::Star;
        nodes.push_back(std::move(again));
      }
      continue;
    }
    Node n;
    if (c == U'.') {
      n.kind = Kind::Any;
    } else if (c == U'\\') {
      if (i >= pattern.size()) return false;
      n.ch = NextChar(pattern, i);
    } else if (c == U'[') {
      n.kind = Kind::Class;
      if (i < pattern.size() && pattern[i] == '^') {
        n.negated = true;
        ++i;
      }
      bool first = true;
      bool closed = false;
      while (i < pattern.size()) {
        char32_t lo = NextChar(pattern, i);
        // The first character of a class is never its end, so "[]a]" accepts "]" and "a".
        if (lo == U']' && !first) {
          closed = true;
          break;
        }
        first = false;
        if (lo == U'\\') {
          if (i >= pattern.size()) return false;
          lo = NextChar(pattern, i);
        }
        char32_t hi = lo;
        // A "-" between two characters makes a range; before "]" it is literal.
        if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
          ++i;
          hi = NextChar(pattern, i);
          if (hi == U'\\') {
            if (i >= pattern.size()) return false;
            hi = NextChar(pattern, i);
          }
          // A reversed range such as "z-a" makes the whole pattern malformed.
          if (hi < lo) return false;
        }
        n.ranges.push_back({lo, hi});
      }
      if (!closed) return false;
    } else {
      n.ch = c;
    }
    nodes.push_back(std::move(n));
  }
  m_nodes = std::move(nodes);
  m_valid = true;
  return true;
}

long os_regexp::match(std::string_view text) const {
  if (!m_valid) return -1;
  const size_t count = m_nodes.size();
  // active[k]: the simulation may stand before node k (k == count: done).
  std::vector<char> active(count + 1, 0), next(count + 1, 0);

  // Adds state k and every state reachable from it without reading.
  auto close = [&](std::vector<char>& set, size_t k) {
    // Star and Optional nodes may match nothing, so the state after them opens too. For "a*b",
    // adding state 0 also adds state 1, then stops because b must be read. A state already set has
    // had its successors added.
    while (k <= count && !set[k]) {
      set[k] = 1;
      if (k == count || m_nodes[k].repeat == Repeat::One) break;
      ++k;
    }
  };

  close(active, 0);
  // A pattern that can match nothing, such as "" or "a*", already has a match of length 0.
  long best = active[count] ? 0 : -1;
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = NextChar(text, pos);
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (size_t k = 0; k < count; ++k) {
      if (!active[k] || !m_nodes[k].accepts(c)) continue;
      any = true;
      if (m_nodes[k].repeat == Repeat::Star) {
        // A Star may read again, so its state stays open; close() also adds the state after it.
        close(next, k);
      } else {
        close(next, k + 1);
      }
    }
    // With no state left, further text cannot lengthen the match.
    if (!any) break;
    active.swap(next);
    // pos already stands after the character read, so it is the match length in bytes; later
    // matches replace shorter ones.
    if (active[count]) best = static_cast<long>(pos);
  }
  return best;
}
