// Arrays: sizing (Dim, ReDim with Preserve), element access with bounds
// checks, and the built-ins that make and read them.
#include "machine.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace kest::basic {

// Keeps arrays as one flat item list plus a pair of lower bound and element count per dimension.
// NewArray builds each fresh array, for Redim, Array and Split alike, and FlatIndex turns script
// subscripts into a place in the list for ArrayGet and ArraySet. An array can be shared by several
// values, so ArraySet copies it before writing. Elements are claimed against a process-wide count
// before they are allocated.
std::atomic<int64_t> g_arrayElements{0};

namespace {
// Elements of all arrays alive in the process: a mistyped bound, or arrays
// made in a loop, fail with Out of memory instead of eating memory.
constexpr int64_t kMaxElements = 1 << 24;

// Must run before the allocation it pays for; when it raises, the count is unchanged.
void Claim(int64_t n) {
  if (n > kMaxElements - g_arrayElements) Raise(7);
  g_arrayElements += n;
}

// The last subscript varies fastest. With bounds 0 To 1 and 1 To 3, subscripts (1, 2) become
// offsets 1 and 1, so the place is 1 * 3 + 1 = 4.
int64_t FlatIndex(const SharedArr& a, const Value* idx, int argc) {
  if (argc != int(a.dims.size())) Raise(9);
  int64_t flat = 0;
  for (int k = 0; k < argc; ++k) {
    int64_t i = ToLong(idx[k]) - a.dims[size_t(k)].first;
    if (i < 0 || i >= a.dims[size_t(k)].second) Raise(9);
    flat = flat * a.dims[size_t(k)].second + i;
  }
  return flat;
}
}  // namespace

SharedArr* NewArray(const std::vector<std::pair<int64_t, int64_t>>& bounds, const Value& init) {
  auto a = std::make_unique<SharedArr>();
  int64_t total = bounds.empty() ? 0 : 1;
  for (auto [lo, hi] : bounds) {
    // An upper bound one below the lower is allowed and makes an empty dimension, as Split of an
    // empty text needs.
    if (hi < lo - 1) Raise(9);
    int64_t n = hi - lo + 1;
    // Dividing first keeps the product from overflowing: for 5000 by 5000, 5000 > 16777216 / 5000
    // = 3355 raises before the multiplication.
    if (n > 0 && total > kMaxElements / n) Raise(7);
    total *= n;
    a->dims.push_back({lo, n});
  }
  Claim(total);
  try {
    a->items.assign(size_t(total), init);
  } catch (...) {
    // The claim is given back when filling fails, or the count would stay too high for the rest of
    // the process.
    g_arrayElements -= total;
    throw;
  }
  return a.release();
}

// Bounds come as lower and upper per dimension, or only the upper (lower 0)
// where the bit of that dimension in `explicitLower` is clear.
std::vector<std::pair<int64_t, int64_t>> PopBounds(std::vector<Value>& stack, int ndims, int explicitLower) {
  // With ndims 2 and explicitLower 2 the stack ends in three values: the upper bound of the first
  // dimension, then lower and upper of the second.
  int n = 0;
  for (int k = 0; k < ndims; ++k) n += (explicitLower >> k & 1) ? 2 : 1;
  size_t base = stack.size() - size_t(n);
  std::vector<std::pair<int64_t, int64_t>> bounds;
  size_t at = base;
  for (int k = 0; k < ndims; ++k) {
    int64_t lo = 0;
    if (explicitLower >> k & 1) lo = ToLong(stack[at++]);
    bounds.push_back({lo, ToLong(stack[at++])});
  }
  stack.resize(base);
  return bounds;
}

// The old array is still alive while the new one is claimed, so both count towards the limit.
// Preserve needs an equal number of dimensions unless the old array has no items.
Value Redim(const Value& old, const std::vector<std::pair<int64_t, int64_t>>& bounds, bool preserve, const Value& init) {
  SharedArr* a = NewArray(bounds, init);
  Value made = Value::Array(a);
  if (!preserve || old.t != VT::Array) return made;
  const SharedArr& o = *old.arr;
  if (o.dims.size() != a->dims.size() || o.items.empty() || a->items.empty()) {
    if (!o.items.empty() && o.dims.size() != a->dims.size()) Raise(9);
    return made;
  }
  // Each old element whose indices lie inside the new bounds keeps its place.
  size_t nd = o.dims.size();
  // Subscript offsets of the current old element, stepped like an odometer with the last dimension
  // first, the order of the flat list. Going from 0 To 4 to 2 To 6, old place 3 gives 0 + 3 - 2 =
  // 1.
  std::vector<int64_t> at(nd, 0);
  for (size_t flat = 0; flat < o.items.size(); ++flat) {
    int64_t dst = 0;
    bool inside = true;
    for (size_t k = 0; k < nd; ++k) {
      int64_t i = o.dims[k].first + at[k] - a->dims[k].first;
      if (i < 0 || i >= a->dims[k].second) inside = false;
      dst = dst * a->dims[k].second + i;
    }
    if (inside) a->items[size_t(dst)] = o.items[flat];
    for (size_t k = nd; k-- > 0;) {
      if (++at[k] < o.dims[k].second) break;
      at[k] = 0;
    }
  }
  return made;
}

const Value& ArrayGet(const Value& arr, const Value* idx, int argc) {
  return arr.arr->items[size_t(FlatIndex(*arr.arr, idx, argc))];
}

void ArraySet(Value& arr, const Value* idx, int argc, Value v) {
  // Checked before the copy below, so a bad subscript raises without changing or duplicating
  // anything.
  int64_t flat = FlatIndex(*arr.arr, idx, argc);
  if (arr.arr->refs > 1) {
    // Shared with another variable: this one gets its own copy first.
    Claim(int64_t(arr.arr->items.size()));
    auto* copy = new SharedArr{1, arr.arr->dims, arr.arr->items};
    arr = Value::Array(copy);
  }
  arr.arr->items[size_t(flat)] = std::move(v);
}

namespace {
const SharedArr& ArrayArg(const Value& v) {
  if (v.t != VT::Array) Raise(13);
  return *v.arr;
}
std::pair<int64_t, int64_t> Dim(Value* a, int argc) {
  const SharedArr& arr = ArrayArg(a[0]);
  int64_t d = argc > 1 ? ToLong(a[1]) : 1;
  if (d < 1 || d > int64_t(arr.dims.size())) Raise(9);
  return arr.dims[size_t(d - 1)];
}
}  // namespace

Value UBoundFn(Engine::Impl&, Value* a, int argc) {
  auto [lo, n] = Dim(a, argc);
  // An empty array with lower bound 0 answers -1, so a loop from 0 to UBound runs no pass.
  return Value::Long(lo + n - 1);
}
Value LBoundFn(Engine::Impl&, Value* a, int argc) { return Value::Long(Dim(a, argc).first); }
Value IsArrayFn(Engine::Impl&, Value* a, int) { return Value::Bool(a[0].t == VT::Array); }
Value ArrayFn(Engine::Impl&, Value* a, int argc) {
  SharedArr* arr = NewArray({{0, argc - 1}}, Value());
  for (int i = 0; i < argc; ++i) arr->items[size_t(i)] = a[i];
  return Value::Array(arr);
}
Value SplitFn(Engine::Impl&, Value* a, int argc) {
  std::string s = ToStr(a[0]);
  std::string sep = argc > 1 && a[1].t != VT::Empty ? ToStr(a[1]) : std::string(" ");
  int64_t limit = argc > 2 && a[2].t != VT::Empty ? ToLong(a[2]) : -1;
  std::vector<std::string> parts;
  if (!s.empty()) {
    size_t from = 0;
    for (;;) {
      size_t at = sep.empty() ? std::string::npos : s.find(sep, from);
      // The last part takes the whole rest: "a,b,c" with limit 2 gives "a" and "b,c". A limit of 0
      // or less means no limit, and an empty separator leaves the text in one part.
      if (at == std::string::npos || (limit > 0 && int64_t(parts.size()) == limit - 1)) {
        parts.push_back(s.substr(from));
        break;
      }
      parts.push_back(s.substr(from, at - from));
      from = at + sep.size();
    }
  }
  SharedArr* arr = NewArray({{0, int64_t(parts.size()) - 1}}, Value());
  for (size_t i = 0; i < parts.size(); ++i) arr->items[i] = Value::Str(parts[i]);
  return Value::Array(arr);
}
Value JoinFn(Engine::Impl&, Value* a, int argc) {
  const SharedArr& arr = ArrayArg(a[0]);
  if (arr.dims.size() > 1) Raise(5);
  std::string sep = argc > 1 && a[1].t != VT::Empty ? ToStr(a[1]) : std::string(" ");
  std::string out;
  for (size_t i = 0; i < arr.items.size(); ++i) {
    if (i) out += sep;
    out += ToStr(arr.items[i]);
    // Checked after each element, so the text is stopped soon after it passes 16777216 bytes.
    if (out.size() > (16u << 20)) Raise(14);
  }
  return Value::Str(out);
}

}  // namespace kest::basic
