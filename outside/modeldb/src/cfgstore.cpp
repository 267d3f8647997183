// Filters: one row per filter under its upper-case key, its six sets as rows
// of filter_items, its texts as attribute values of the filter object.
#include "cfgstore.h"

#include "handles.h"

using mdb::Conn;
using mdb::Stmt;

namespace {
// Widens an unsigned id to the signed 64-bit form that is bound, so ids above 2147483647 stay
// positive.
int64_t I(uint32_t v) { return static_cast<int64_t>(v); }
bool FilterOnly(long c) { return c == kClsFilter; }

// Shared by CreateFilter and GetFilter, so "abc" and "ABC" reach the same row. Only ASCII letters
// change, other bytes pass through, and null becomes the empty string.
std::string Upper(const char* key) {
  std::string k = key ? key : "";
  for (char& ch : k)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return k;
}

// Holds its own copy of the data from WriteConf until Apply writes it. The key in the copy is not
// written, so storing never renames a filter.
struct ConfPending : mdb::Pending {
  B_ConfDBData data;
  void Apply(Conn& c, uint32_t oid) override {
    // The object may have been deleted between WriteConf and this point.
    if (!c.ClassOf(oid)) throw ex_Db(ex_Db::ObjectDeleted);
    c.Touch("filters", oid);
    c.Q("UPDATE filters SET full_method=? WHERE id=?").Bind(1, data.fullMethod).Bind(2, I(oid)).Run();
    // The sets are replaced as a whole: old rows go first, so elements missing from the new data
    // do not survive.
    c.DeleteWhere("filter_items", "filter", oid);
    // Read once and counted up locally, so ids rise in the order of insertion.
    int64_t next = mdb::NextRowId(c, "filter_items");
    // Columns a set does not need hold 0. The layout must match the switch in ReadConf: a symbol
    // with model type 5, symbol 7 and order number 2 becomes set 4 with a=5, b=7, c=2.
    auto put = [&](int set, long a, long b, long cc, long d, long e) {
      int64_t id = next++;
      c.Touch("filter_items", id);
      c.Q("INSERT INTO filter_items(id, filter, set_no, a, b, c, d, e) VALUES(?, ?, ?, ?, ?, ?, ?, ?)")
          .Bind(1, id).Bind(2, I(oid)).Bind(3, set).Bind(4, a).Bind(5, b).Bind(6, cc).Bind(7, d).Bind(8, e).Run();
    };
    for (long v : data.modelTypes) put(1, v, 0, 0, 0, 0);
    for (long v : data.objTypes) put(2, v, 0, 0, 0, 0);
    for (auto& v : data.assigns) put(3, v.objType, v.modelType, 0, 0, 0);
    for (auto& v : data.symbols) put(4, v.modelType, v.symbol, v.orderNum, 0, 0);
    for (auto& v : data.cxns) put(5, v.modelType, v.cxnType, v.srcSymbol, v.destSymbol, v.orderNum);
    for (auto& v : data.attrs) put(6, v.itemType, v.itemKind, v.attrType, v.orderNum, 0);
  }
};
}  // namespace

int B_Filter::transform(const B_DbObject& obj) { return TransformIf(obj, FilterOnly); }

std::string B_Filter::Key() const {
  auto c = Conn();
  Stmt& s = c->Q("SELECT key FROM filters WHERE id=?");
  s.Bind(1, I(GetOID().Value()));
  if (!s.Step()) throw ex_Db(ex_Db::MissingFilter);
  return s.Text(0);
}

// Reads the stored rows only, so values given to WriteConf do not show here before they are
// applied. When the filter row is missing it throws before data is touched.
void B_Filter::ReadConf(B_ConfDBData& data) const {
  auto c = Conn();
  {
    Stmt& s = c->Q("SELECT key, full_method FROM filters WHERE id=?");
    s.Bind(1, I(GetOID().Value()));
    if (!s.Step()) throw ex_Db(ex_Db::MissingFilter);
    data.key = s.Text(0);
    data.fullMethod = static_cast<int32_t>(s.Int(1));
  }
  data.modelTypes.clear();
  data.objTypes.clear();
  data.assigns.clear();
  data.symbols.clear();
  data.cxns.clear();
  data.attrs.clear();
  Stmt& s = c->Q("SELECT set_no, a, b, c, d, e FROM filter_items WHERE filter=? ORDER BY id");
  s.Bind(1, I(GetOID().Value()));
  while (s.Step()) {
    long a = static_cast<long>(s.Int(1)), b = static_cast<long>(s.Int(2)), cc = static_cast<long>(s.Int(3));
    long d = static_cast<long>(s.Int(4)), e = static_cast<long>(s.Int(5));
    // Rows with another set number are skipped. Since order numbers take no part in comparison, of
    // two rows differing only there the one with the lower id is kept.
    switch (s.Int(0)) {
      case 1: data.modelTypes.insert(a); break;
      case 2: data.objTypes.insert(a); break;
      case 3: data.assigns.insert({a, b}); break;
      case 4: data.symbols.insert({a, b, cc}); break;
      case 5: data.cxns.insert({a, b, cc, d, e}); break;
      case 6: data.attrs.insert({a, b, cc, d}); break;
    }
  }
}

void B_Filter::WriteConf(const B_ConfDBData& data) {
  // Called only for its check: an invalid handle throws here rather than at Store.
  Conn();
  auto p = std::make_shared<ConfPending>();
  p->data = data;
  // A second call before Store replaces the values of the first; they are not merged.
  SetPending(p);
}

void B_Filter::Delete() {
  auto c = Conn();
  c->Write([&] { mdb::DeleteCascade(*c, GetOID().Value()); });
}

// Appends to out without clearing it, in key order, and returns the number added.
long B_KestRoot::GetFilters(std::list<B_Filter>& out, LockType) const {
  auto c = Conn();
  Stmt& s = c->Q("SELECT id FROM filters ORDER BY key");
  long n = 0;
  while (s.Step()) {
    out.push_back(c->Make<B_Filter>(static_cast<uint32_t>(s.Int(0)), kClsFilter));
    ++n;
  }
  return n;
}

B_Filter B_KestRoot::GetFilter(const char* key, LockType) const {
  mdb::Hook("GetFilter");
  auto c = Conn();
  Stmt& s = c->Q("SELECT id FROM filters WHERE key=?");
  s.Bind(1, Upper(key));
  // The error carries the key as the caller spelled it, not the upper-case form.
  if (!s.Step()) throw ex_Db(ex_Db::MissingFilter, key ? key : "");
  return c->Make<B_Filter>(static_cast<uint32_t>(s.Int(0)), kClsFilter);
}

B_Filter B_KestRoot::CreateFilter(const char* key) {
  auto c = Conn();
  std::string k = Upper(key);
  if (k.empty()) throw ex_Db(ex_Db::BadArgument, "empty filter key");
  uint32_t id = 0;
  c->Write([&] {
    Stmt& s = c->Q("SELECT 1 FROM filters WHERE key=?");
    s.Bind(1, k);
    // Thrown before NewOid, so a duplicate key takes no id.
    if (s.Step()) throw ex_Db(ex_Db::AlreadyExists, k);
    id = c->NewOid(kClsFilter);
    c->Touch("filters", id);
    c->Q("INSERT INTO filters(id, key, full_method) VALUES(?, ?, 0)").Bind(1, I(id)).Bind(2, k).Run();
  });
  return c->Make<B_Filter>(id, kClsFilter);
}
