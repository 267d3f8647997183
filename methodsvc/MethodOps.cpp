/*
 * Answers questions about attributes, connections, symbols and model types by reading the method's
 * tables. Keyed questions go through m_ix to a row number and from there into m_t; the others scan
 * a table from its first row, so table order decides which of several matching rows wins.
 * Questions built on a model type's rule set take its style rows, follow each to its rule, and
 * compare symbols or object types. The rule sets are resolved once and kept, so tables and indexes
 * must be filled before the first such question. List operations append to the caller's list
 * without clearing it, so entries already there count in the result.
 */
#include "MethodOps.h"

#include <algorithm>

namespace {

// Copies the row found by a unique index into the caller's record.
template <class Row>
HRESULT CopyIndexed(const LookupIndex& ix, const MethTable<Row>& t, long key, Row* rec) {
  // The range check comes before the narrowing cast. Where long has 64 bits, 4294967301 would
  // otherwise be cut to 5 and return the row of key 5.
  if (key < INT32_MIN || key > INT32_MAX) return METH_NOT_FOUND;
  const std::int32_t r = ix.Find(static_cast<std::int32_t>(key));
  if (r < 0) return METH_NOT_FOUND;
  // A null rec is allowed and turns the call into a test for existence.
  if (rec) *rec = t[r];
  return S_OK;
}

// Copies the first row in table order that satisfies `pred`.
template <class Row, class Pred>
HRESULT CopyFirst(const MethTable<Row>& t, Row* rec, Pred pred) {
  // Walks from row 0, so among rows that satisfy the predicate the lowest row wins, which is also
  // the row a unique index would keep for a repeated key.
  for (const Row& row : t)
    if (pred(row)) {
      if (rec) *rec = row;
      return S_OK;
    }
  return METH_NOT_FOUND;
}

// Gives a pointer into the table itself and not a copy, so it is usable only while the table's
// rows stay in place. A key outside the 32-bit range and a key without a row both give null, which
// callers must test.
template <class Row>
const Row* Indexed(const LookupIndex& ix, const MethTable<Row>& t, long key) {
  if (key < INT32_MIN || key > INT32_MAX) return nullptr;
  const std::int32_t r = ix.Find(static_cast<std::int32_t>(key));
  return r < 0 ? nullptr : &t[r];
}

// Passes row numbers to f in index order. The walk cannot be stopped from inside f, so callers
// that want only the first match keep a found flag and return early on the remaining rows.
template <class F>
void VisitKey(const LookupIndex& ix, long key, F&& f) {
  if (key < INT32_MIN || key > INT32_MAX) return;
  ix.ForEach(static_cast<std::int32_t>(key), f);
}

// unique drops only neighbouring repeats, so the sort has to come first: 7, 3, 7 becomes 3, 7, 7
// and then 3, 7.
void SortUnique(ostk::list<long>& l) {
  l.sort();
  l.unique();
}

// A null list contains nothing, so an operation that is given no symbols or object types rejects
// every candidate it tests against that list.
bool Contains(const ostk::list<long>* l, long v) {
  return l && std::find(l->begin(), l->end(), v) != l->end();
}

}  // namespace

// ---------------------------------------------------------------- virtuals

void YMethodOps::GetAttrAllocs(long itemKind, long typeNumber, ostk::list<long>& out) {
  // An allocation row names either one attribute type or a group, and a group is replaced by its
  // members. An attribute type reached both ways still comes out once, because the list is sorted
  // and made unique at the end.
  for (const AttrAllocRecord& a : m_t.attrAllocs) {
    if (a.itemKind != itemKind || a.typeNumber != typeNumber) continue;
    if (a.entryKind == METH_ENTRY_ONE) {
      out.push_back(a.item);
    } else if (a.entryKind == METH_ENTRY_GROUP) {
      for (const AttrGroupMemberRow& m : m_t.attrGroupMembers)
        if (m.group == a.item) out.push_back(m.attrType);
    }
  }
  SortUnique(out);
}

// Lists the symbols a model type offers in the order of their rows, not of their numbers. Repeats
// are kept: a symbol that is entered directly and also through a palette group appears twice.
void YMethodOps::GetModelSymbols(long modelType, ostk::list<long>& out) {
  struct Element { std::int32_t symbol, rowId, paletteRowId; };
  std::vector<Element> elems;
  VisitKey(m_ix[IX_MODELSYMBOL_MODEL], modelType, [&](std::int32_t r) {
    const ModelSymbolRecord& ms = m_t.modelSymbols[r];
    if (ms.entryKind == METH_ENTRY_ONE) {
      // A direct entry has no palette row and carries 0 in that place.
      elems.push_back({ms.item, ms.rowId, 0});
    } else if (ms.entryKind == METH_ENTRY_GROUP) {
      for (const PaletteSymbolRow& p : m_t.paletteSymbols)
        if (p.group == ms.item) elems.push_back({p.symbol, ms.rowId, p.rowId});
    }
  });
  // Index order is not necessarily row-id order, so the elements are sorted by model-symbol row
  // and then by palette row. A group entry with row id 4 and palette rows 9 and 2, together with a
  // direct entry with row id 3, gives the direct symbol, then palette row 2, then palette row 9.
  std::stable_sort(elems.begin(), elems.end(), [](const Element& a, const Element& b) {
    return a.rowId != b.rowId ? a.rowId < b.rowId : a.paletteRowId < b.paletteRowId;
  });
  for (const Element& e : elems) out.push_back(e.symbol);
}

// A model type without a group row is given METH_FIRST_UNLISTED_GROUP and so fails the comparison,
// just like one whose first group row lies at or above that limit.
void YMethodOps::GetModelTypes(ostk::list<long>& out) {
  for (const ModelTypeRecord& m : m_t.modelTypes)
    if (ModelTypeGroupOrUnlisted(m.number) < METH_FIRST_UNLISTED_GROUP) out.push_back(m.number);
}

void YMethodOps::GetCxnTypes(long modelType, long src, long dst, long srcObjType, long dstObjType,
                             ostk::list<long>& out) {
  // A style row fixing both ends as asked admits its connection type; one
  // that leaves an end open (0) admits it only between the rule's object types.
  const ModelRuleIndex& rules = Rules();
  // Looks up one pair of ends in the rule index. A null result means that no style row of the
  // model type has exactly this pair, and adds nothing.
  auto take = [&](long s, long t, bool exact) {
    if (const auto* entries = rules.Ends(modelType, s, t))
      for (const ModelRuleIndex::Entry& e : *entries)
        if (exact || (e.sourceObjType == srcObjType && e.targetObjType == dstObjType)) out.push_back(e.cxnType);
  };
  // The guards stop a pair from being asked twice when the caller passes 0 for an end. With src 7
  // and dst 5 the pairs are (7,5), (0,5), (7,0) and (0,0); with src 0 and dst 5 only (0,5) and
  // (0,0) remain, and (0,5) then counts as exact and skips the object type test.
  take(src, dst, true);
  if (src != 0) take(0, dst, false);
  if (dst != 0) take(src, 0, false);
  if (src != 0 && dst != 0) take(0, 0, false);
  SortUnique(out);
}

void YMethodOps::GetCxnTypesForSymbols(long modelType, long src, long dst, ostk::list<long>& out) {
  // The qualified name bypasses virtual dispatch, so this calls the base GetCxnTypes even when a
  // derived class overrides it. A class that narrows one of the two has to override the other as
  // well for both to agree.
  YMethodOps::GetCxnTypes(modelType, src, dst, SymbolObjType(src), SymbolObjType(dst), out);
}

// Keeps the order of the assignment table and does not remove repeats. The group limit is the one
// GetModelTypes applies, so a model type without a group row is left out here too.
void YMethodOps::GetAssignableModelTypes(long objType, ostk::list<long>& out) {
  for (const AssignRecord& a : m_t.assigns)
    if (a.objKind == METH_KIND_OBJDEF && a.objType == objType && a.modelKind == METH_KIND_MODEL &&
        ModelTypeGroupOrUnlisted(a.modelType) < METH_FIRST_UNLISTED_GROUP)
      out.push_back(a.modelType);
}

void YMethodOps::GetObjTypes(ostk::list<long>& out) {
  for (const ObjTypeRecord& o : m_t.objTypes) out.push_back(o.number);
}

long YMethodOps::FindAttrAlloc(long itemKind, long typeNumber, long attrType, long& allocId,
                               long& memberId) {
  // Both results are cleared first, so a miss leaves zeros. After a hit, memberId stays 0 for a
  // direct entry and holds the member's row id for a group entry. The first matching allocation
  // row in table order wins, whichever of the two kinds it is.
  allocId = 0;
  memberId = 0;
  for (const AttrAllocRecord& a : m_t.attrAllocs) {
    if (a.itemKind != itemKind || a.typeNumber != typeNumber) continue;
    if (a.entryKind == METH_ENTRY_ONE && a.item == attrType) {
      allocId = a.allocId;
      return S_OK;
    }
    if (a.entryKind == METH_ENTRY_GROUP) {
      for (const AttrGroupMemberRow& m : m_t.attrGroupMembers)
        if (m.group == a.item && m.attrType == attrType) {
          allocId = a.allocId;
          memberId = m.rowId;
          return S_OK;
        }
    }
  }
  return METH_NOT_FOUND;
}

// The full method admits everything.
long YMethodOps::IsAttrInFilter(long, long, long) { return METH_ADMITTED; }
long YMethodOps::IsCxnInFilter(long, long, long, long) { return METH_ADMITTED; }
long YMethodOps::IsSymbolInFilter(long, long) { return METH_ADMITTED; }
long YMethodOps::IsModelTypeInFilter(long) { return METH_ADMITTED; }
long YMethodOps::IsObjTypeInFilter(long) { return METH_ADMITTED; }
long YMethodOps::IsAssignInFilter(long, long) { return METH_ADMITTED; }

// ---------------------------------------------------------------- helpers

std::vector<std::int32_t> YMethodOps::CollectRuleSet(long modelType) const {
  // Resolves a model type's rows to style-row ids, replacing each group entry by the group's
  // members. It reads only tables and indexes, because Rules() hands it to the rule index while
  // that is being built.
  std::vector<std::int32_t> ids;
  VisitKey(m_ix[IX_MODELCXNRULE_MODEL], modelType, [&](std::int32_t r) {
    const ModelCxnRuleRecord& m = m_t.modelCxnRules[r];
    if (m.entryKind == METH_ENTRY_ONE) {
      // The state is tested for direct entries only; a group entry is expanded whatever its state
      // is.
      if (m.state == 0) ids.push_back(m.item);
    } else if (m.entryKind == METH_ENTRY_GROUP) {
      for (const CxnRuleGroupRow& g : m_t.cxnRuleGroups)
        if (g.group == m.item) ids.push_back(g.styleRowId);
    }
  });
  // std::unique needs equal ids side by side. The ascending order also matters to GetCxnRuleStyle,
  // where a later style row can override an earlier one.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

const ModelRuleIndex& YMethodOps::Rules() const {
  // Several threads may ask the first rule question together: one builds, the others wait for it.
  // If the build throws, the flag stays unset and the next call tries again. Nothing reached from
  // the callback may call Rules(), since that would enter the same once_flag from inside its own
  // call.
  std::call_once(m_rulesBuilt, [this] {
    m_rules = std::make_unique<ModelRuleIndex>(m_t, m_ix, [this](long m) { return CollectRuleSet(m); });
  });
  return *m_rules;
}

const std::vector<std::int32_t>& YMethodOps::ModelRuleSet(long modelType) const {
  return Rules().RuleSet(modelType);
}

long YMethodOps::SymbolObjType(long symbol) const {
  const SymbolRecord* s = Indexed(m_ix[IX_SYMBOL], m_t.symbols, symbol);
  return s ? s->objType : kNoObjType;
}

long YMethodOps::ModelTypeGroupOrUnlisted(long modelType) const {
  // GetModelTypeGroup leaves its output untouched on a miss, so the value set here is what a model
  // type without a group row gets.
  long group = METH_FIRST_UNLISTED_GROUP;
  GetModelTypeGroup(modelType, &group);
  return group;
}

// ---------------------------------------------------------------- attributes

HRESULT YMethodOps::GetAttrAllocCount(long* count) const {
  if (count) *count = static_cast<long>(m_t.attrAllocs.count);
  return S_OK;
}

// The key is the item of the allocation row and not its allocId, because that is what index 0 is
// filled with. If several rows share an item, the first one answers.
HRESULT YMethodOps::GetAttrAlloc(long number, AttrAllocRecord* rec) const {
  return CopyIndexed(m_ix[IX_ATTRALLOC_ITEM], m_t.attrAllocs, number, rec);
}

HRESULT YMethodOps::GetAttrTypeValue(long attrType, long value, AttrTypeValueRecord* rec) const {
  return CopyFirst(m_t.attrTypeValues, rec, [&](const AttrTypeValueRecord& r) {
    return r.attrType == attrType && r.value == value;
  });
}

// Unlike the record pointers, the output list is dereferenced without a test here and in the other
// list operations, so callers must pass a real list.
HRESULT YMethodOps::GetAttrTypeValues(long attrType, ostk::list<long>* out) const {
  for (const AttrTypeValueRecord& r : m_t.attrTypeValues)
    if (r.attrType == attrType) out->push_back(r.value);
  return ListResult(*out);
}

HRESULT YMethodOps::GetAttrGroupMembers(long group, ostk::list<long>* out) const {
  for (const AttrGroupMemberRow& r : m_t.attrGroupMembers)
    if (r.group == group) out->push_back(r.attrType);
  return ListResult(*out);
}

HRESULT YMethodOps::GetAttrType(long attrType, AttrTypeRecord* rec) const {
  return CopyIndexed(m_ix[IX_ATTRTYPE], m_t.attrTypes, attrType, rec);
}

HRESULT YMethodOps::GetAttrValue(long value, AttrValueRecord* rec) const {
  return CopyFirst(m_t.attrValues, rec, [&](const AttrValueRecord& r) { return r.number == value; });
}

// Follows links forward, while GetAttrTypeLinkedBy reads the same table backward. For a row
// linking 10 to 20, this call gives 20 when asked for 10, and the other gives 10 when asked for
// 20.
HRESULT YMethodOps::GetAttrTypeLinks(long attrType, ostk::list<long>* out) const {
  VisitKey(m_ix[IX_ATTRLINK_FIRST], attrType,
           [&](std::int32_t r) { out->push_back(m_t.attrTypeLinks[r].linkedAttrType); });
  return ListResult(*out);
}

HRESULT YMethodOps::GetAttrTypeLinkedBy(long attrType, ostk::list<long>* out) const {
  VisitKey(m_ix[IX_ATTRLINK_SECOND], attrType,
           [&](std::int32_t r) { out->push_back(m_t.attrTypeLinks[r].attrType); });
  return ListResult(*out);
}

HRESULT YMethodOps::GetDataType(long dataType, DataTypeRecord* rec) const {
  return CopyFirst(m_t.dataTypes, rec, [&](const DataTypeRecord& r) { return r.number == dataType; });
}

HRESULT YMethodOps::GetAttrRange(long attrType, AttrRangeRecord* rec) const {
  return CopyFirst(m_t.attrRanges, rec, [&](const AttrRangeRecord& r) { return r.attrType == attrType; });
}

// ---------------------------------------------------------------- connections

HRESULT YMethodOps::GetValidCxnTypesForObjs(long modelType, const ostk::list<long>* symbols,
                                            const ostk::list<long>* objTypes,
                                            ostk::list<CxnTriple>* out) const {
  // Rules whose style row leaves an end open are collected here and expanded in a second pass. A
  // row that fixes both ends needs no expansion and yields its triple at once.
  std::vector<std::int32_t> loose;
  for (std::int32_t id : ModelRuleSet(modelType)) {
    const CxnRuleStyleRecord* s = Indexed(m_ix[IX_CXNRULESTYLE], m_t.cxnRuleStyles, id);
    if (!s) continue;
    const bool srcSet = s->sourceSymbol != 0, dstSet = s->targetSymbol != 0;
    if (srcSet && dstSet) {
      // With both ends fixed, the two symbols decide alone; the caller's object types are not
      // consulted.
      if (Contains(symbols, s->sourceSymbol) && Contains(symbols, s->targetSymbol))
        for (const CxnRuleRecord& r : m_t.cxnRules)
          if (r.ruleId == s->ruleId) out->push_back({r.cxnType, s->sourceSymbol, s->targetSymbol});
    } else if (srcSet || dstSet) {
      if (Contains(symbols, srcSet ? s->sourceSymbol : s->targetSymbol)) loose.push_back(s->ruleId);
    } else {
      loose.push_back(s->ruleId);
    }
  }
  for (std::int32_t ruleId : loose) {
    const CxnRuleRecord* r = Indexed(m_ix[IX_CXNRULE], m_t.cxnRules, ruleId);
    // An open rule counts only if both of its object types are among those the caller named. A
    // null objTypes list therefore switches this whole pass off.
    if (!r || !Contains(objTypes, r->sourceObjType) || !Contains(objTypes, r->targetObjType)) continue;
    // Pairs every offered symbol of the source object type with every offered symbol of the target
    // type: two sources and three targets give six triples for the rule.
    for (const SymbolRecord& s1 : m_t.symbols) {
      if (s1.objType != r->sourceObjType || !Contains(symbols, s1.number)) continue;
      for (const SymbolRecord& s2 : m_t.symbols)
        if (s2.objType == r->targetObjType && Contains(symbols, s2.number))
          out->push_back({r->cxnType, s1.number, s2.number});
    }
  }
  // The same rule can be collected through several style rows and then yields the same triples
  // again, so they are sorted and reduced here. The call reports S_OK even when the list stays
  // empty, unlike the operations that end in ListResult.
  out->sort();
  out->unique();
  return S_OK;
}

HRESULT YMethodOps::GetCxnRulesForObjTypes(long srcObjType, long dstObjType,
                                           ostk::list<long>* out) const {
  for (const CxnRuleRecord& r : m_t.cxnRules)
    if (r.sourceObjType == srcObjType && r.targetObjType == dstObjType) out->push_back(r.ruleId);
  return ListResult(*out);
}

HRESULT YMethodOps::GetLineStyle(long styleId, LineStyleRecord* rec) const {
  return CopyIndexed(m_ix[IX_LINESTYLE], m_t.lineStyles, styleId, rec);
}

// Finds the line style in two steps. The object types of both symbols and the connection type
// select one rule, the first in table order; then the model type's style rows for that rule
// compete, and the row that fixes more ends wins.
HRESULT YMethodOps::GetCxnRuleStyle(long modelType, long src, long dst, long cxnType,
                                    long* lineStyle) const {
  const long os = SymbolObjType(src), ot = SymbolObjType(dst);
  const CxnRuleRecord* rule = nullptr;
  for (const CxnRuleRecord& r : m_t.cxnRules)
    if (r.cxnType == cxnType && r.sourceObjType == os && r.targetObjType == ot) {
      rule = &r;
      break;
    }
  if (!rule) return METH_NOT_FOUND;
  bool stored = false;
  long style = 0;
  // Rows come in ascending id. If row 3 leaves both ends open with style 1, row 5 fixes the source
  // with style 2 and row 8 fixes the target with style 4, the answer is 4. A row fixing both ends
  // would end the search at once with its own style.
  for (std::int32_t id : ModelRuleSet(modelType)) {
    const CxnRuleStyleRecord* s = Indexed(m_ix[IX_CXNRULESTYLE], m_t.cxnRuleStyles, id);
    if (!s || s->ruleId != rule->ruleId) continue;
    if (s->sourceSymbol == src && s->targetSymbol == dst) {
      if (lineStyle) *lineStyle = s->lineStyle;
      return S_OK;
    }
    if ((s->sourceSymbol == src && s->targetSymbol == 0) ||
        (s->sourceSymbol == 0 && s->targetSymbol == dst)) {
      style = s->lineStyle;  // a later row fixing one end overrides
      stored = true;
    } else if (s->sourceSymbol == 0 && s->targetSymbol == 0 && !stored) {
      // A row with both ends open is only a default: it is taken while nothing is stored, so the
      // first such row counts and it never replaces a row that fixes one end.
      style = s->lineStyle;
      stored = true;
    }
  }
  if (!stored) return METH_NOT_FOUND;
  if (lineStyle) *lineStyle = style;
  return S_OK;
}

// Works in two passes: first it gathers the style rows that admit this connection between the two
// symbols, then it takes the model type's first occurrence rule, in index order, that refers to
// one of them.
HRESULT YMethodOps::GetCxnOccRule(long modelType, long src, long dst, long cxnType,
                                  CxnOccRuleRecord* rec) const {
  const long os = SymbolObjType(src), ot = SymbolObjType(dst);
  std::vector<std::int32_t> admitted;
  for (std::int32_t id : ModelRuleSet(modelType)) {
    const CxnRuleStyleRecord* s = Indexed(m_ix[IX_CXNRULESTYLE], m_t.cxnRuleStyles, id);
    if (!s) continue;
    const bool exact = s->sourceSymbol == src && s->targetSymbol == dst;
    // A loose row has at least one open end and does not contradict the symbols asked for. It says
    // nothing about the open end, so the object types of its rule must match as well; an exact row
    // is accepted without that test.
    const bool loose = !exact && (s->sourceSymbol == 0 || s->sourceSymbol == src) &&
                       (s->targetSymbol == 0 || s->targetSymbol == dst);
    if (!exact && !loose) continue;
    const CxnRuleRecord* r = Indexed(m_ix[IX_CXNRULE], m_t.cxnRules, s->ruleId);
    if (!r || r->cxnType != cxnType) continue;
    if (exact || (r->sourceObjType == os && r->targetObjType == ot)) admitted.push_back(id);
  }
  // binary_search below relies on ascending order.
  std::sort(admitted.begin(), admitted.end());
  const CxnOccRuleRecord* found = nullptr;
  VisitKey(m_ix[IX_MODELCXNOCC_MODEL], modelType, [&](std::int32_t r) {
    // The visit cannot be broken off, so rows after the first hit are skipped here.
    if (found) return;
    const CxnOccRuleRecord* occ =
        Indexed(m_ix[IX_CXNOCCRULE], m_t.cxnOccRules, m_t.modelCxnOccRules[r].ruleId);
    if (occ && std::binary_search(admitted.begin(), admitted.end(), occ->styleRowId)) found = occ;
  });
  if (!found) return METH_NOT_FOUND;
  if (rec) *rec = *found;
  return S_OK;
}

HRESULT YMethodOps::GetValidDestSymbols(long modelType, long src, long srcObjType,
                                        ostk::list<long>* out) const {
  for (std::int32_t id : ModelRuleSet(modelType)) {
    const CxnRuleStyleRecord* s = Indexed(m_ix[IX_CXNRULESTYLE], m_t.cxnRuleStyles, id);
    // A row tied to a different source symbol is of no use; one with an open source stays in and
    // is judged by its rule's source object type.
    if (!s || (s->sourceSymbol != 0 && s->sourceSymbol != src)) continue;
    // A row that fixes both ends names its target outright, so neither the rule nor srcObjType is
    // looked at.
    if (s->sourceSymbol != 0 && s->targetSymbol != 0) {
      out->push_back(s->targetSymbol);
      continue;
    }
    const CxnRuleRecord* r = Indexed(m_ix[IX_CXNRULE], m_t.cxnRules, s->ruleId);
    if (!r || r->sourceObjType != srcObjType) continue;
    for (const SymbolRecord& sym : m_t.symbols)
      if (sym.objType == r->targetObjType) out->push_back(sym.number);
  }
  SortUnique(*out);
  // An empty list is still reported as S_OK; callers have to look at the list itself.
  return S_OK;
}

// Goes from model rows to style rows to rules, carrying the state of the model row along, and
// pairs it with the connection type at the end. It does not use ModelRuleSet because that holds
// bare ids and drops direct entries with a non-zero state, while here those are reported. Repeats
// stay in, in the order of the model rows.
HRESULT YMethodOps::GetModelCxnRuleList(long modelType, long dst, long srcObjType, long dstObjType,
                                        ostk::list<CxnPair>* out) const {
  std::vector<std::pair<std::int32_t, std::int32_t>> styleRows;  // (style-row id, state)
  for (const ModelCxnRuleRecord& m : m_t.modelCxnRules) {
    if (m.modelType != modelType) continue;
    if (m.entryKind == METH_ENTRY_ONE) {
      styleRows.push_back({m.item, m.state});
    } else if (m.entryKind == METH_ENTRY_GROUP) {
      for (const CxnRuleGroupRow& g : m_t.cxnRuleGroups)
        if (g.group == m.item) styleRows.push_back({g.styleRowId, m.state});
    }
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> rules;  // (rule id, state)
  for (const auto& [id, state] : styleRows)
    for (const CxnRuleStyleRecord& s : m_t.cxnRuleStyles)
      if (s.styleRowId == id && (s.targetSymbol == dst || s.targetSymbol == 0))
        rules.push_back({s.ruleId, state});
  for (const auto& [ruleId, state] : rules)
    for (const CxnRuleRecord& r : m_t.cxnRules)
      if (r.ruleId == ruleId && r.sourceObjType == srcObjType && r.targetObjType == dstObjType) {
        out->push_back({r.cxnType, state});
        // One pair per collected rule is enough; further rows with the same rule id are not looked
        // at.
        break;
      }
  return S_OK;
}

// Compares the item alone. Neither the model type nor the entry kind is tested, so the first row
// in table order answers, whichever model type it belongs to.
HRESULT YMethodOps::GetModelCxnRuleRow(long item, ModelCxnRuleRecord* rec) const {
  return CopyFirst(m_t.modelCxnRules, rec, [&](const ModelCxnRuleRecord& r) { return r.item == item; });
}

HRESULT YMethodOps::GetCxnType(long cxnType, CxnTypeRecord* rec) const {
  return CopyIndexed(m_ix[IX_CXNTYPE], m_t.cxnTypes, cxnType, rec);
}

HRESULT YMethodOps::GetCxnAuxRows(long cxnType, long attrType, CxnAuxRecord* rec) const {
  return CopyFirst(m_t.cxnAux, rec, [&](const CxnAuxRecord& r) {
    return r.cxnType == cxnType && r.attrType == attrType;
  });
}

HRESULT YMethodOps::GetCxnRuleGroupMembers(long group, ostk::list<long>* out) const {
  for (const CxnRuleGroupRow& g : m_t.cxnRuleGroups)
    if (g.group == group) out->push_back(g.styleRowId);
  return ListResult(*out);
}

HRESULT YMethodOps::GetCxnRuleStyleRow(long styleRowId, CxnRuleStyleRecord* rec) const {
  return CopyIndexed(m_ix[IX_CXNRULESTYLE], m_t.cxnRuleStyles, styleRowId, rec);
}

HRESULT YMethodOps::GetCxnRuleRow(long ruleId, CxnRuleRecord* rec) const {
  return CopyIndexed(m_ix[IX_CXNRULE], m_t.cxnRules, ruleId, rec);
}

HRESULT YMethodOps::GetNamedGroup(long number, NamedGroupRecord* rec) const {
  return CopyFirst(m_t.namedGroups, rec, [&](const NamedGroupRecord& r) { return r.number == number; });
}

// ---------------------------------------------------------------- model types and symbols

HRESULT YMethodOps::GetModelSymbolRow(long number, ModelSymbolRecord* rec) const {
  return CopyFirst(m_t.modelSymbols, rec, [&](const ModelSymbolRecord& r) { return r.item == number; });
}

// Keeps the order and the repeats that GetModelSymbols delivers and only filters by object type.
// It cannot be const, since that virtual operation is not.
HRESULT YMethodOps::GetSymbols(long modelType, long objType, ostk::list<long>* out) {
  ostk::list<long> symbols;
  GetModelSymbols(modelType, symbols);  // virtual: a filtered method narrows here
  for (long sym : symbols)
    for (const SymbolRecord& s : m_t.symbols)
      if (s.number == sym && s.objType == objType) out->push_back(sym);
  return ListResult(*out);
}

const SymbolPictureSlot* YMethodOps::PictureSlot(long index) const {
  // The index must lie below both 500 and the number of slots present, and negative values are
  // rejected before the cast to an unsigned type.
  if (index < 0 || index >= 500 || static_cast<std::size_t>(index) >= m_t.pictures.count) return nullptr;
  const SymbolPictureSlot& slot = m_t.pictures[static_cast<std::size_t>(index)];
  // A slot without size or bits counts as absent, so a non-null result has both.
  return slot.size && slot.bits ? &slot : nullptr;
}

HRESULT YMethodOps::GetModelType(long modelType, ModelTypeRecord* rec) const {
  return CopyFirst(m_t.modelTypes, rec, [&](const ModelTypeRecord& r) { return r.number == modelType; });
}

HRESULT YMethodOps::GetSymbolLayout(long layoutId, SymbolLayoutRecord* rec) const {
  return CopyIndexed(m_ix[IX_SYMBOLLAYOUT], m_t.symbolLayouts, layoutId, rec);
}

HRESULT YMethodOps::GetGroupSymbolLayouts(long symbolGroup, ostk::list<long>* out) const {
  VisitKey(m_ix[IX_LAYOUTGROUP], symbolGroup,
           [&](std::int32_t r) { out->push_back(m_t.symbolLayoutGroups[r].layoutId); });
  return ListResult(*out);
}

HRESULT YMethodOps::GetPaletteGroupSymbols(long paletteGroup, ostk::list<long>* out) const {
  for (const PaletteSymbolRow& p : m_t.paletteSymbols)
    if (p.group == paletteGroup) out->push_back(p.symbol);
  return ListResult(*out);
}

HRESULT YMethodOps::GetSymbol(long symbol, SymbolRecord* rec) const {
  return CopyIndexed(m_ix[IX_SYMBOL], m_t.symbols, symbol, rec);
}

HRESULT YMethodOps::GetModelTypesOfGroups(const ostk::list<long>* groups, ostk::list<long>* out) const {
  // If both pointers name one list, walking it directly would read the model types appended below
  // as further groups. With the copy, a list holding group 3, whose only model type is 40, ends as
  // 3, 40.
  const ostk::list<long> wanted = *groups;  // the caller may pass one list for both
  for (long g : wanted)
    for (const ModelTypeGroupRow& r : m_t.modelTypeGroups)
      if (r.group == g && r.itemKind == METH_KIND_MODEL) out->push_back(r.modelType);
  return ListResult(*out);
}

HRESULT YMethodOps::GetModelTypeGroups(long modelType, ostk::list<long>* out) const {
  for (const ModelTypeGroupRow& r : m_t.modelTypeGroups)
    if (r.itemKind == METH_KIND_MODEL && r.modelType == modelType && r.group > METH_FIRST_UNLISTED_GROUP && r.group <= METH_LAST_LISTED_GROUP)
      out->push_back(r.group);
  return ListResult(*out);
}

HRESULT YMethodOps::GetModelCxnOccRules(long modelType, ostk::list<long>* out) const {
  for (const ModelCxnOccRuleRow& r : m_t.modelCxnOccRules)
    if (r.modelType == modelType) out->push_back(r.ruleId);
  return ListResult(*out);
}

HRESULT YMethodOps::GetModelSymbolRules(long modelType, ostk::list<long>* out) const {
  VisitKey(m_ix[IX_MODELSYMBOLRULE_MODEL], modelType,
           [&](std::int32_t r) { out->push_back(m_t.modelSymbolRules[r].ruleId); });
  return ListResult(*out);
}

// The first rule in index order that belongs to the model type and names the symbol wins. Assigned
// rule ids without a row in the rule table are passed over.
HRESULT YMethodOps::FindSymbolRule(long modelType, long symbol, SymbolRuleRecord* rec) const {
  const SymbolRuleRecord* found = nullptr;
  VisitKey(m_ix[IX_MODELSYMBOLRULE_MODEL], modelType, [&](std::int32_t r) {
    if (found) return;
    const SymbolRuleRecord* rule =
        Indexed(m_ix[IX_SYMBOLRULE], m_t.symbolRules, m_t.modelSymbolRules[r].ruleId);
    if (rule && rule->symbol == symbol) found = rule;
  });
  if (!found) return METH_NOT_FOUND;
  if (rec) *rec = *found;
  return S_OK;
}

HRESULT YMethodOps::GetSymbolRuleRow(long ruleId, SymbolRuleRecord* rec) const {
  return CopyIndexed(m_ix[IX_SYMBOLRULE], m_t.symbolRules, ruleId, rec);
}

// Prefers a default made for this very symbol and falls back to a row with symbol 0, which stands
// for any symbol.
HRESULT YMethodOps::GetModelSymbolProps(long objType, long symbol, long attrType,
                                        SymbolAttrDefaultRecord* rec) const {
  const SymbolAttrDefaultRecord* anySymbol = nullptr;
  for (const SymbolAttrDefaultRecord& r : m_t.symbolAttrDefaults) {
    if (r.objType != objType || r.attrType != attrType) continue;
    // The test for 0 matters when the caller asks for symbol 0 itself: without it the first such
    // row would be returned at once, instead of the last.
    if (r.symbol != 0 && r.symbol == symbol) {
      if (rec) *rec = r;
      return S_OK;
    }
    if (r.symbol == 0) anySymbol = &r;  // the last such row wins
  }
  if (!anySymbol) return METH_NOT_FOUND;
  if (rec) *rec = *anySymbol;
  return S_OK;
}

HRESULT YMethodOps::GetCxnOccRuleRow(long ruleId, CxnOccRuleRecord* rec) const {
  return CopyFirst(m_t.cxnOccRules, rec, [&](const CxnOccRuleRecord& r) { return r.ruleId == ruleId; });
}

// Reports which row brings the symbol into the model type. Both outputs, where given, are also
// written on a miss, as zeros; on a hit a palette row id of 0 means a direct entry.
HRESULT YMethodOps::FindModelSymbol(long modelType, long symbol, long* modelSymbolRowId,
                                    long* paletteRowId) const {
  long rowId = 0, paletteId = 0;
  bool found = false;
  VisitKey(m_ix[IX_MODELSYMBOL_MODEL], modelType, [&](std::int32_t r) {
    if (found) return;
    const ModelSymbolRecord& ms = m_t.modelSymbols[r];
    if (ms.entryKind == METH_ENTRY_ONE && ms.item == symbol) {
      rowId = ms.rowId;
      found = true;
    } else if (ms.entryKind == METH_ENTRY_GROUP) {
      for (const PaletteSymbolRow& p : m_t.paletteSymbols)
        if (p.group == ms.item && p.symbol == symbol) {
          rowId = ms.rowId;
          paletteId = p.rowId;
          found = true;
          // Ends only the palette scan; the found flag then makes the visitor ignore the remaining
          // model rows.
          break;
        }
    }
  });
  if (modelSymbolRowId) *modelSymbolRowId = rowId;
  if (paletteRowId) *paletteRowId = paletteId;
  return found ? S_OK : METH_NOT_FOUND;
}

// Only the first row of the model type counts, even if it belongs to several groups. GetModelTypes
// and GetAssignableModelTypes rest on this choice through ModelTypeGroupOrUnlisted.
HRESULT YMethodOps::GetModelTypeGroup(long modelType, long* group) const {
  for (const ModelTypeGroupRow& r : m_t.modelTypeGroups)
    if (r.itemKind == METH_KIND_MODEL && r.modelType == modelType) {
      if (group) *group = r.group;
      return S_OK;
    }
  return METH_NOT_FOUND;
}

HRESULT YMethodOps::GetSymbolLayoutFull(long symbol, long attrType, long variant,
                                        ostk::list<long>* out) const {
  SymbolRecord sym;
  if (GetSymbol(symbol, &sym) != S_OK) return METH_NOT_FOUND;
  ostk::list<long> layouts, fallback;
  GetGroupSymbolLayouts(sym.group, &layouts);
  for (long id : layouts) {
    SymbolLayoutRecord l;
    if (GetSymbolLayout(id, &l) != 0) continue;
    // Variant 0 in a layout fits every request. Asked for attribute 12 and variant 2, layouts
    // (12,0) and (12,2) go to the result, (0,2) goes to the fallback, and (12,1) to neither.
    const bool variantFits = l.variant == 0 || l.variant == variant;
    if (l.attrType == attrType && variantFits)
      out->push_back(id);
    else if (l.attrType == 0 && variantFits)
      fallback.push_back(id);
  }
  // Layouts without an attribute are used only if none names it. Since out is tested as a whole,
  // entries the caller left in it also keep the fallback away.
  if (out->empty()) out->splice(out->end(), fallback);
  return ListResult(*out);
}

HRESULT YMethodOps::IsSymbolInModelType(long symbol, long modelType) const {
  for (const ModelSymbolRecord& ms : m_t.modelSymbols) {
    if (ms.modelType != modelType) continue;
    // A direct entry counts only with a non-zero usage, whereas a symbol reached through a palette
    // group counts regardless. FindModelSymbol does not look at usage, so the two can answer
    // differently for the same symbol.
    if (ms.entryKind == METH_ENTRY_ONE && ms.item == symbol && ms.usage != 0) return S_OK;
    if (ms.entryKind == METH_ENTRY_GROUP)
      for (const PaletteSymbolRow& p : m_t.paletteSymbols)
        if (p.group == ms.item && p.symbol == symbol) return S_OK;
  }
  return METH_NOT_FOUND;
}

// ---------------------------------------------------------------- object types

HRESULT YMethodOps::GetObjTypeName(long objType, ObjTypeRecord* rec) const {
  return CopyFirst(m_t.objTypes, rec, [&](const ObjTypeRecord& r) { return r.number == objType; });
}

HRESULT YMethodOps::GetItemKindName(long code, ItemKindRecord* rec) const {
  return CopyFirst(m_t.itemKinds, rec, [&](const ItemKindRecord& r) { return r.code == code; });
}

HRESULT YMethodOps::GetAssignment(long objType, long modelType, AssignRecord* rec) const {
  // Only the two numbers are compared, not the object and model kinds that GetAssignableModelTypes
  // also tests, so the first row with these numbers answers whatever its kinds are.
  return CopyFirst(m_t.assigns, rec, [&](const AssignRecord& r) {
    return r.objType == objType && r.modelType == modelType;
  });
}
