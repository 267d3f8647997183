// Invariants of the method's content: what the method's answers and the
// components that read it rely on.
#include "MethodContent.h"

#include <set>
#include <sstream>

namespace methgen {

namespace {

// Collects faults instead of stopping at the first, so one Run reports what it finds across the
// tables. The content is held by const reference and has to outlive the checker. Cells are
// addressed by position, so each row must be long enough for the cell asked for.
struct Checker {
  const Content& c;
  std::vector<std::string> faults;

  void Fail(const std::string& what) { faults.push_back(what); }

  // The distinct values of one column. Because it is a set, repeated values fall together and its
  // size is the number of different values, which the test of the linked attribute types relies
  // on.
  std::set<long> Column(const std::string& table, size_t cell) {
    std::set<long> s;
    for (const Row& r : c.Get(table).rows) s.insert(r[cell]);
    return s;
  }

  // A value is a repeat when insert reports that it was already in the set, so a value found three
  // times gives two faults. `except` names the one value that may repeat; with the default of -1,
  // a repeated -1 passes.
  void Unique(const std::string& table, size_t cell, long except = -1) {
    std::set<long> seen;
    for (const Row& r : c.Get(table).rows)
      if (!seen.insert(r[cell]).second && r[cell] != except) Fail(table + ": key repeated " + std::to_string(r[cell]));
  }

  void Count(const std::string& table, size_t rows) {
    if (c.Get(table).rows.size() != rows)
      Fail(table + ": " + std::to_string(c.Get(table).rows.size()) + " rows, want " + std::to_string(rows));
  }

  // Tests each cell of a column against the key set of another table. With zeroOk a 0 means no
  // reference and passes even though the set lacks it; without it, 0 has to be a member like other
  // numbers.
  void Refs(const std::string& table, size_t cell, const std::set<long>& targets, const std::string& what,
            bool zeroOk = false) {
    for (const Row& r : c.Get(table).rows)
      if (!(zeroOk && r[cell] == 0) && !targets.count(r[cell]))
        Fail(table + ": " + what + " " + std::to_string(r[cell]) + " unknown");
  }

  // Compares whole rows, so the length and the cell order count as well as the values. The row may
  // stand anywhere; where the position matters, Run compares by index instead.
  void Has(const std::string& table, const Row& row) {
    for (const Row& r : c.Get(table).rows)
      if (r == row) return;
    std::ostringstream os;
    os << table << ": row (";
    for (long v : row) os << v << ",";
    os << ") missing";
    Fail(os.str());
  }

  // Sizes and keys come first, then names and references, then tallies, and at the end single rows
  // that the system names by number. A failed test does not stop the later ones, so one cause can
  // show up again further down.
  void Run() {
    const std::pair<const char*, size_t> counts[] = {
        {"ItemKindTable", required::kItemKinds},
        {"DataTypeTable", required::kDataTypes},
        {"AttrTypeTable", required::kAttrTypes},
        {"AttrValueTable", required::kAttrValues},
        {"AttrTypeValueTable", required::kAttrTypeValues},
        {"AttrGroupMemberTable", required::kAttrGroupMembers},
        {"AttrAllocTable", required::kAttrAllocs},
        {"AttrRangeTable", required::kAttrRanges},
        {"AttrTypeLinkTable", required::kAttrTypeLinks},
        {"ModelTypeTable", required::kModelTypes},
        {"ModelTypeGroupTable", required::kModelTypeGroups},
        {"ObjTypeTable", required::kObjTypes},
        {"AssignTable", required::kAssigns},
        {"SymbolTable", required::kSymbols},
        {"NamedGroupTable", required::kNamedGroups},
        {"SymbolLayoutTable", required::kSymbolLayouts},
        {"SymbolLayoutGroupMap", required::kSymbolLayoutGroups},
        {"ModelSymbolTable", required::kModelSymbols},
        {"PaletteSymbolTable", required::kPaletteSymbols},
        {"ModelSymbolRuleMap", required::kModelSymbolRules},
        {"SymbolRuleTable", required::kSymbolRules},
        {"SymbolAttrDefaultTable", required::kSymbolAttrDefaults},
        {"CxnTypeTable", required::kCxnTypes},
        {"LineStyleTable", required::kLineStyles},
        {"CxnRuleTable", required::kCxnRules},
        {"CxnRuleStyleTable", required::kCxnRuleStyles},
        {"CxnRuleGroupTable", required::kCxnRuleGroups},
        {"ModelCxnRuleTable", required::kModelCxnRules},
        {"ModelCxnOccRuleMap", required::kModelCxnOccRules},
        {"CxnOccRuleTable", required::kCxnOccRules},
        {"CxnAuxTable", required::kCxnAux},
        {"AuxNameTable", required::kAuxNames},
        {"ObjRelationTable", required::kObjRelations}};
    for (auto& [t, n] : counts) Count(t, n);
    for (auto t : {"AttrTypeTable", "AttrValueTable", "AttrAllocTable", "ModelTypeTable", "ObjTypeTable",
                   "SymbolTable", "SymbolLayoutTable", "ModelSymbolTable", "SymbolRuleTable", "CxnTypeTable",
                   "LineStyleTable", "CxnRuleTable", "CxnRuleStyleTable", "ModelCxnRuleTable", "AttrTypeLinkTable"})
      Unique(t, 0);
    // Id 3159 may repeat here. This call would also pass if it stood once or three times, so the
    // count at the end of Run settles that it stands exactly twice.
    Unique("CxnOccRuleTable", 0, 3159);

    // Every string id 0 to 2768 is named exactly once, with texts in both languages.
    std::vector<int> uses(2769, 0);
    // Counts a use per name cell, not per row, since model and connection types have two names
    // each. The range test comes before the count because the id is the index into uses, whose
    // last slot is 2768.
    for (const Table& t : c.tables)
      for (const Row& r : t.rows)
        for (int cell : t.nameCells) {
          if (r[size_t(cell)] < 0 || r[size_t(cell)] > 2768) Fail(t.name + ": name id out of range");
          else ++uses[size_t(r[size_t(cell)])];
        }
    // A count of 0 shows a gap in the id ranges that the builder hands out, a count of 2 shows two
    // names sharing one id.
    for (long id = 0; id <= 2768; ++id) {
      if (uses[size_t(id)] != 1) Fail("string " + std::to_string(id) + " used " + std::to_string(uses[size_t(id)]) + " times");
      auto s = c.strings.find(id);
      if (s == c.strings.end() || s->second.en.empty() || s->second.de.empty())
        Fail("string " + std::to_string(id) + " has no text");
    }

    const auto objTypes = Column("ObjTypeTable", 0), modelTypes = Column("ModelTypeTable", 0);
    const auto symbols = Column("SymbolTable", 0), cxnTypes = Column("CxnTypeTable", 0);
    const auto attrTypes = Column("AttrTypeTable", 0), rules = Column("CxnRuleTable", 0);
    const auto styles = Column("CxnRuleStyleTable", 0), layouts = Column("SymbolLayoutTable", 0);
    // Symbols may belong to no object type, so 0 joins the targets for this one column. The rule
    // table is tested against objTypes itself, where 0 is a fault.
    auto withZero = objTypes;
    withZero.insert(0);
    Refs("SymbolTable", 3, withZero, "object type");
    Refs("CxnRuleTable", 1, cxnTypes, "connection type");
    Refs("CxnRuleTable", 2, objTypes, "object type");
    Refs("CxnRuleTable", 3, objTypes, "object type");
    Refs("CxnRuleStyleTable", 1, rules, "rule");
    Refs("CxnRuleStyleTable", 4, Column("LineStyleTable", 0), "line style");
    Refs("CxnRuleGroupTable", 2, styles, "style row");
    Refs("CxnOccRuleTable", 1, styles, "style row");
    Refs("ModelCxnRuleTable", 1, modelTypes, "model type");
    Refs("ModelSymbolTable", 1, modelTypes, "model type");
    Refs("ModelCxnOccRuleMap", 0, modelTypes, "model type");
    Refs("ModelCxnOccRuleMap", 1, Column("CxnOccRuleTable", 0), "occurrence rule");
    Refs("ModelSymbolRuleMap", 1, Column("SymbolRuleTable", 0), "symbol rule");
    Refs("SymbolRuleTable", 1, symbols, "symbol");
    Refs("PaletteSymbolTable", 2, symbols, "symbol");
    Refs("SymbolLayoutGroupMap", 1, layouts, "layout");
    Refs("SymbolLayoutTable", 3, attrTypes, "attribute type", true);
    Refs("AttrTypeLinkTable", 0, attrTypes, "attribute type");
    Refs("AttrTypeLinkTable", 1, attrTypes, "attribute type");
    Refs("AttrTypeValueTable", 1, attrTypes, "attribute type");
    Refs("AttrTypeValueTable", 2, Column("AttrValueTable", 0), "value");
    Refs("AttrGroupMemberTable", 2, attrTypes, "attribute type");
    Refs("CxnAuxTable", 0, cxnTypes, "connection type");
    Refs("CxnAuxTable", 1, attrTypes, "attribute type");
    Refs("AssignTable", 1, objTypes, "object type");
    Refs("AssignTable", 3, modelTypes, "model type");
    Refs("SymbolAttrDefaultTable", 0, objTypes, "object type");

    // A style row's symbols draw the object types of its rule.
    std::map<long, long> objOfSymbol;
    for (const Row& r : c.Get("SymbolTable").rows) objOfSymbol.emplace(r[0], r[3]);
    std::map<long, Row> ruleById;
    for (const Row& r : c.Get("CxnRuleTable").rows) ruleById.emplace(r[0], r);
    // A 0 in a symbol cell leaves that end open, so just the named symbols are compared with the
    // rule. Style row 695 names source 7 and target 6, which both draw object type 11, the type at
    // both ends of its rule. The four tallies add up to one per style row: 1991 + 10 + 37 + 6 =
    // 2044.
    int none = 0, src = 0, dst = 0, both = 0;
    for (const Row& s : c.Get("CxnRuleStyleTable").rows) {
      const Row& rule = ruleById[s[1]];
      if (s[2] && objOfSymbol[s[2]] != rule[2]) Fail("style row " + std::to_string(s[0]) + ": source symbol");
      if (s[3] && objOfSymbol[s[3]] != rule[3]) Fail("style row " + std::to_string(s[0]) + ": target symbol");
      (s[2] ? (s[3] ? both : src) : (s[3] ? dst : none))++;
    }
    if (none != 1991 || src != 10 || dst != 37 || both != 6)
      Fail("style rows by symbols: " + std::to_string(none) + "/" + std::to_string(src) + "/" +
           std::to_string(dst) + "/" + std::to_string(both));
    // The marks of the line styles are end symbols: of no object type, drawn as one.
    for (const Row& r : c.Get("LineStyleTable").rows)
      for (size_t end : {4u, 5u}) {
        const long mark = r[end];
        if (mark == 0) continue;
        // The symbol has to be found before its number is used as an index into shapes; otherwise
        // the || stops there. rfind with position 0 tests whether the shape name starts with
        // "end".
        const auto it = objOfSymbol.find(mark);
        if (it == objOfSymbol.end() || it->second != 0 || c.shapes[size_t(mark)].rfind("end", 0) != 0)
          Fail("line style " + std::to_string(r[0]) + ": mark " + std::to_string(mark) + " is no end symbol");
      }
    int noObj = 0;
    for (auto& [s, o] : objOfSymbol) noObj += o == 0;
    if (noObj != 50) Fail("symbols of no object type: " + std::to_string(noObj));
    int dt0 = 0;
    for (const Row& r : c.Get("AttrTypeTable").rows) dt0 += r[3] == 0;
    if (dt0 != 91) Fail("attribute types of data type 0: " + std::to_string(dt0));
    // Number-with-unit attributes name an enumerated unit type and one of its values.
    std::map<long, Row> attrByNum;
    for (const Row& r : c.Get("AttrTypeTable").rows) attrByNum.emplace(r[0], r);
    for (const Row& r : c.Get("AttrTypeTable").rows)
      if (r[3] == 15) {
        // Cell 7 is the unit attribute type and cell 8 the base value. For attribute 57 these are
        // 70 and 25: 70 has to be of data type 3 and its value list has to contain 25. count goes
        // first, since operator[] would insert an empty row for an unknown number.
        bool ok = attrByNum.count(r[7]) && attrByNum[r[7]][3] == 3;
        bool hasBase = false;
        for (const Row& v : c.Get("AttrTypeValueTable").rows) hasBase |= v[1] == r[7] && v[2] == r[8];
        if (!ok || !hasBase) Fail("attribute " + std::to_string(r[0]) + ": unit");
      }
    // Allocations name an attribute type or a group that has members, under a
    // type of their item kind; every attribute type is reachable by some item.
    std::map<long, std::set<long>> groups;
    for (const Row& r : c.Get("AttrGroupMemberTable").rows) groups[r[1]].insert(r[2]);
    if (groups.size() != 8 || !groups.count(1) || !groups.count(9) || groups.count(5))
      Fail("attribute groups are not 1, 2, 3, 4, 6, 7, 8, 9");
    // These three kinds have type numbers. An allocation under one of them must name a known type;
    // under another kind, such as 10001, its type cell must be 0.
    const std::map<long, std::set<long>> typesOfKind = {{10005, modelTypes}, {10008, cxnTypes}, {10009, objTypes}};
    std::set<long> fifth, reachable;
    for (const Row& r : c.Get("AttrAllocTable").rows) {
      fifth.insert(r[4]);
      auto k = typesOfKind.find(r[1]);
      if (k != typesOfKind.end() ? !k->second.count(r[2]) : r[2] != 0)
        Fail("allocation " + std::to_string(r[0]) + ": type number");
      // An entry for a single attribute reaches that attribute, an entry for a group reaches its
      // members. The union is compared with the attribute types below, so an attribute that leaves
      // its group without an allocation of its own is reported there.
      if (r[3] == kEntryOne && attrTypes.count(r[4])) reachable.insert(r[4]);
      else if (r[3] == kEntryGroup && groups.count(r[4])) reachable.insert(groups[r[4]].begin(), groups[r[4]].end());
      else Fail("allocation " + std::to_string(r[0]) + ": names nothing");
    }
    // Group and attribute numbers share this cell and are counted together, so group 1 and
    // attribute 1 make one distinct number.
    if (fifth.size() != 759) Fail("distinct allocated numbers: " + std::to_string(fifth.size()));
    if (reachable != attrTypes) Fail("attribute types allocated to no item: " + std::to_string(attrTypes.size() - reachable.size()));
    if (Column("AttrTypeLinkTable", 1).size() != 92)
      Fail("linked attribute types: " + std::to_string(Column("AttrTypeLinkTable", 1).size()));

    // Model types without a group, and the states.
    std::set<long> grouped = Column("ModelTypeGroupTable", 2);
    int ungrouped = 0;
    for (long m : modelTypes) ungrouped += !grouped.count(m);
    if (ungrouped != 13) Fail("model types without group: " + std::to_string(ungrouped));
    for (const Row& r : c.Get("ModelCxnRuleTable").rows)
      if (r[4] != 0 && r[4] != -1 && r[4] != 1) Fail("model rule state");
    int usage0 = 0;
    for (const Row& r : c.Get("ModelSymbolTable").rows) usage0 += r[5] == 0;
    if (usage0 != 20) Fail("model symbols of usage 0: " + std::to_string(usage0));
    // Object types are numbered 1 to 190 and symbols 1 to 405, with gaps.
    auto spans = [&](const std::set<long>& numbers, long last, const std::string& what) {
      if (numbers.empty() || *numbers.begin() != 1 || *numbers.rbegin() != last)
        Fail(what + " numbers do not run from 1 to " + std::to_string(last));
    };
    spans(objTypes, 190, "object type");
    spans(symbols, 405, "symbol");
    // Pictures for every symbol number, nothing in slot 0 and 406 to 499.
    for (long s : symbols)
      if (c.shapes[size_t(s)].empty()) Fail("symbol " + std::to_string(s) + " has no picture");
    if (!c.shapes[0].empty()) Fail("slot 0 holds a picture");
    for (size_t i = 406; i < 500; ++i)
      if (!c.shapes[i].empty()) Fail("slot " + std::to_string(i) + " holds a picture");
    // Counts the retired symbol numbers too: they have a picture but no row in the symbol table,
    // which is why this loop runs over slots and not over symbols.
    int pictures = 0;
    for (size_t i = 1; i <= 405; ++i) pictures += !c.shapes[i].empty();
    if (pictures != 405) Fail("pictures: " + std::to_string(pictures));

    // The data types are given in full: number, name id and code text.
    static const char* const kDataTypeCodes[16] = {"1", "2", "2", "1", "3", "3", "3", "3",
                                                    "4", "4", "4", "4", "5", "6", "7", "8"};
    const Table& dataTypes = c.Get("DataTypeTable");
    // Bounded by the rows as well as by 16, so a short table is not read past its end; its wrong
    // size was reported by Count. Cell 2 of the row is 0, and the code text is compared in texts
    // at the same index.
    for (size_t i = 0; i < dataTypes.rows.size() && i < 16; ++i) {
      const Row want{long(i + 1), long(i), 0};
      if (dataTypes.rows[i] != want || dataTypes.texts[i] != kDataTypeCodes[i])
        Fail("DataTypeTable: row " + std::to_string(i + 1) + " is not (" + std::to_string(i + 1) + ", " +
             std::to_string(i) + ", \"" + kDataTypeCodes[i] + "\")");
    }

    // The boolean values carry the words for false and true in both languages.
    const std::pair<long, Text> booleanWords[] = {{kValueNo, {"No", "Nein"}}, {kValueYes, {"Yes", "Ja"}}};
    for (const auto& [value, words] : booleanWords) {
      // A value that is absent, has no text or carries other words leaves named false and gives
      // the same fault.
      bool named = false;
      for (const Row& r : c.Get("AttrValueTable").rows)
        if (r[0] == value) {
          auto s = c.strings.find(r[1]);
          named = s != c.strings.end() && s->second.en == words.en && s->second.de == words.de;
        }
      if (!named) Fail("attribute value " + std::to_string(value) + " is not \"" + words.en + "\"/\"" + words.de + "\"");
    }

    // The rows the rest of the system names.
    Has("AttrTypeTable", {1, 16, 81, 1, 0, 0, 0, 0, 0});
    // Name ids rise with the attribute numbers from 16, so these rows also catch a shift in the
    // numbering: attribute 3 has 16 + 2 = 18 and attribute 57 has 16 + 56 = 72.
    Has("AttrTypeTable", {3, 18, 10, 5, 0, 1, 0, 0, 0});
    Has("AttrTypeTable", {57, 72, 20, 15, 0, 1, 0, 70, 25});
    for (auto r : {Row{1, 965, 0, 0}, Row{25, 989, 1, 25}, Row{26, 990, 1000, 25}, Row{27, 991, 1000000, 25}})
      Has("AttrValueTable", r);
    Has("AttrTypeValueTable", {1, 4, 1, 0, 0});
    Has("AttrTypeValueTable", {4, 6, 5, 102, 100});
    Has("AttrGroupMemberTable", {1, 1, 1});
    Has("AttrGroupMemberTable", {2, 1, 55});
    for (auto r : {Row{1, 10001, 0, 1, 1000}, Row{10, 10003, 0, 2, 3}, Row{919, 10009, 1, 2, 1},
                   Row{920, 10009, 1, 1, 102}})
      Has("AttrAllocTable", r);
    Has("AttrTypeLinkTable", {12, 2});
    Has("AttrTypeLinkTable", {13, 2});
    Has("ModelTypeTable", {1, 2004, 2005});
    Has("ModelTypeTable", {2, 2006, 2007});
    // The order of the first rows matters here, so they are compared by index. The size test comes
    // first and keeps the indexes in range.
    const auto& mtg = c.Get("ModelTypeGroupTable").rows;
    if (mtg.size() < 3 || mtg[0] != Row{1, 10005, 1} || mtg[1] != Row{2, 10005, 6} || mtg[2] != Row{3, 10005, 12})
      Fail("ModelTypeGroupTable: first rows");
    Has("ObjTypeTable", {1, 2170});
    Has("ObjTypeTable", {2, 2171});
    Has("AssignTable", {10009, 2, 10005, 35, 1, 0});
    Has("AssignTable", {10009, 6, 10005, 16, 1, -1});
    Has("SymbolTable", {1, 2351, 3, 18, 0, -1});
    Has("SymbolTable", {102, 2452, 0, 0, 0, 0});
    Has("SymbolLayoutTable", {1, 0, 0, 0, 0});
    Has("SymbolLayoutTable", {2, 0, 0, 103, 1});
    Has("SymbolLayoutTable", {4, 0, 0, 76, 2});
    const auto& lg = c.Get("SymbolLayoutGroupMap").rows;
    if (lg.size() < 3 || lg[0] != Row{1, 1} || lg[1] != Row{1, 10} || lg[2] != Row{1, 17})
      Fail("SymbolLayoutGroupMap: first rows");
    for (auto r : {Row{3, 1, 1, 97, -1, 7}, Row{1, 1, 1, 4, -1, 7}, Row{949, 100, 2, 7, 0, 7}})
      Has("ModelSymbolTable", r);
    Has("PaletteSymbolTable", {1, 1, 43, 0});
    Has("PaletteSymbolTable", {87, 7, 336, -1});
    const auto& msr = c.Get("ModelSymbolRuleMap").rows;
    if (msr.size() < 3 || msr[0] != Row{1, 153} || msr[1] != Row{1, 151} || msr[2] != Row{1, 9})
      Fail("ModelSymbolRuleMap: first rows");
    Has("SymbolRuleTable", {1, 1, 0, 0, 1});
    Has("SymbolRuleTable", {2, 1, 1, 0, 0});
    for (auto r : {Row{1, 0, 1, 2, 1, 5}, Row{1, 0, 108, 2, 1, 8}, Row{27, 27, 1, 2, 1, 5}})
      Has("SymbolAttrDefaultTable", r);
    // Each connection type takes two name ids from 1294 on. Number 103 is the 68th type in the
    // table, which gives 1294 + 2 * 67 = 1428.
    Has("CxnTypeTable", {1, 1294, 1295, -1});
    Has("CxnTypeTable", {103, 1428, 1429, 0});
    int flag0 = 0;
    for (const Row& r : c.Get("CxnTypeTable").rows) flag0 += r[3] == 0;
    if (flag0 != 40) Fail("connection types of flag 0: " + std::to_string(flag0));
    for (auto r : {Row{1, 3, 43, 43}, Row{26, 10, 43, 22}, Row{541, 78, 11, 19}}) Has("CxnRuleTable", r);
    for (auto r : {Row{1, 1, 0, 0, 1}, Row{536, 536, 7, 0, 2}, Row{541, 541, 0, 8, 2}, Row{695, 695, 7, 6, 2},
                   Row{1982, 695, 7, 7, 2}})
      Has("CxnRuleStyleTable", r);
    Has("CxnRuleGroupTable", {1, 1, 101});
    Has("CxnRuleGroupTable", {2, 1, 105});
    for (auto r : {Row{1, 1, 1, 1724, 0, 7}, Row{66, 1, 1, 55, -1, 7}, Row{69, 1, 1, 852, 1, 7},
                   Row{323, 13, 2, 1, 0, 7}})
      Has("ModelCxnRuleTable", r);
    const auto& mo = c.Get("ModelCxnOccRuleMap").rows;
    if (mo.size() < 3 || mo[0] != Row{1, 2937} || mo[1] != Row{1, 6} || mo[2] != Row{1, 951})
      Fail("ModelCxnOccRuleMap: first rows");
    for (auto r : {Row{1, 1, 0, 1, 0}, Row{117, 75, 9, 0, 0}, Row{2583, 1510, 0, 3, 3520}}) Has("CxnOccRuleTable", r);
    int dup = 0;
    for (const Row& r : c.Get("CxnOccRuleTable").rows) dup += r[0] == 3159;
    if (dup != 2) Fail("CxnOccRuleTable: id 3159 not twice");
  }
};

}  // namespace

// An empty result means that no test failed. The faults come back in the order in which Run met
// them.
std::vector<std::string> CheckContent(const Content& c) {
  Checker k{c, {}};
  k.Run();
  return k.faults;
}

}  // namespace methgen
