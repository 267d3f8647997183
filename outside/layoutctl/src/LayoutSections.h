// Which band every atom belongs to: the header stands between a pair of
// kHeaderSeparator characters, the footer between a pair of
// kFooterSeparator, the rest is the body. The separators, and the space
// written beside each, are not shown.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "LayoutDoc.h"

namespace layout {

enum : int { kBody = 0, kHeader = 1, kFooter = 2 };
constexpr char32_t kHeaderSeparator = 0x11;
constexpr char32_t kFooterSeparator = 0x10;

class Sections {
 public:
  explicit Sections(const Doc& doc);
  int Of(const Where& w) const;
  bool Hidden(const Where& w) const;

 private:
  struct Info {
    std::vector<uint8_t> section, hidden;
  };
  const Info* Find(const Where& w) const;
  std::map<std::tuple<size_t, int, int>, Info> m_paras;
};

}  // namespace layout
