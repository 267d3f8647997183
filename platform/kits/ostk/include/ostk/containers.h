// The toolkit's containers and string: the standard library's own templates,
// named in namespace ostk. Because they are the standard types themselves, a
// list<CString> built in one module is the very same type in every other one.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ostk {

using std::list;
using std::make_pair;
using std::map;
using std::pair;
using std::set;
using std::string;
using std::vector;

using os_string = std::string;

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
using hash_map = std::unordered_map<K, V, Hash, Eq>;

template <class K, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
using hash_set = std::unordered_set<K, Hash, Eq>;

}  // namespace ostk
