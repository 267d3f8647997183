#include <gtest/gtest.h>
#include <ostk/ostk.h>

#include <type_traits>

namespace {

// The toolkit's names are the standard types themselves, so a container built
// by one module is the same type in every other.
static_assert(std::is_same_v<list<string>, std::list<std::string>>);
static_assert(std::is_same_v<map<long, string>, std::map<long, std::string>>);
static_assert(std::is_same_v<set<long>, std::set<long>>);
static_assert(std::is_same_v<vector<int>, std::vector<int>>);
static_assert(std::is_same_v<pair<int, long>, std::pair<int, long>>);
static_assert(std::is_same_v<os_string, std::string>);
static_assert(std::is_same_v<hash_map<long, int>, std::unordered_map<long, int>>);
static_assert(std::is_same_v<hash_set<string>, std::unordered_set<std::string>>);

TEST(OstkContainers, UnqualifiedNamesWork) {
  list<string> names{"b", "a", "b"};
  auto kept = names.begin();  // list iterators survive insertion and erasure elsewhere
  names.push_front("c");
  names.erase(std::next(kept));
  EXPECT_EQ(*kept, "b");
  names.sort();
  names.unique();
  EXPECT_EQ(names, (list<string>{"b", "c"}));
  hash_map<string, long> counts;
  ++counts["x"];
  EXPECT_EQ(counts.at("x"), 1);
}

}  // namespace
