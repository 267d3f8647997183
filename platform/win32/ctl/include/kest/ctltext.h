// The text rule the standard and the common controls share: items are found
// and sorted ignoring case by the national language support of the user's
// locale, so a list box, a combo box and a tree view agree with each other and
// with the rest of the platform.
#pragma once

#include <string>

namespace kest::ctl {

// Negative, zero or positive as a sorts before, with or after b, case ignored.
int CompareNoCase(const std::string& a, const std::string& b);

}  // namespace kest::ctl
