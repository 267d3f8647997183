// A method narrowed by a filter record: thirteen of the method's fourteen
// virtual operations answer from the record when it applies (a record that is
// there and whose fullMethod is 0); otherwise, and for GetCxnTypes always,
// the full method answers. Base is the full method: any class with those
// virtual operations.
#pragma once

#include <confapi/FilterRecord.h>
#include <method/MethodRecords.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Each override first picks who answers, then either passes its arguments on to Base or reads
// m_pFilter. The Base:: calls are qualified, so they reach the full method instead of dispatching
// back into the override. List operations append to out and leave what the caller already had in
// it. The Is...InFilter questions answer 0 for a hit and 1 for a miss, so their result must not be
// read as a bool.
template <class Base>
class YFilteredMethod : public Base {
 public:
  // Takes the record over; null makes a full method.
  template <class... Args>
  explicit YFilteredMethod(FilterRecord* record, Args&&... baseArgs)
      : Base(std::forward<Args>(baseArgs)...), m_pFilter(record) {}

  // Null when the object was built without a record. The record stays owned by this object, so the
  // pointer must not outlive it.
  const FilterRecord* Filter() const { return m_pFilter.get(); }

  // Walks the whole attribute set and keeps its iteration order; the entries' order numbers play
  // no part here, unlike in GetModelSymbols.
  void GetAttrAllocs(long itemKind, long typeNumber, ostk::list<long>& out) override {
    if (!AttrFiltered(itemKind)) return Base::GetAttrAllocs(itemKind, typeNumber, out);
    for (const FilterAttr& a : m_pFilter->attrs)
      if (a.itemKind == itemKind && a.itemType == typeNumber) out.push_back(a.attrType);
  }

  void GetModelSymbols(long modelType, ostk::list<long>& out) override {
    if (!Applies()) return Base::GetModelSymbols(modelType, out);
    // The record does not iterate by order number, so matches are collected first and sorted
    // afterwards. Symbol 3 with order 2 and symbol 7 with order 1 come out as 7, 3.
    std::vector<std::pair<long, long>> picked;  // (symbol, order number)
    for (const FilterSymbol& s : m_pFilter->symbols)
      if (s.modelType == modelType) picked.emplace_back(s.symbol, s.orderNum);
    // The sort must be stable: symbols sharing an order number then keep the record's own order,
    // which an ordinary sort would not promise.
    std::stable_sort(picked.begin(), picked.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& p : picked) out.push_back(p.first);
  }

  void GetModelTypes(ostk::list<long>& out) override {
    if (!Applies()) return Base::GetModelTypes(out);
    out.insert(out.end(), m_pFilter->modelTypes.begin(), m_pFilter->modelTypes.end());
  }

  void GetCxnTypesForSymbols(long modelType, long src, long dst, ostk::list<long>& out) override {
    if (!Applies()) return Base::GetCxnTypesForSymbols(modelType, src, dst, out);
    // The ends are directed: an entry from 7 to 3 does not match a question about 3 to 7.
    for (const FilterCxn& c : m_pFilter->cxns)
      if (c.modelType == modelType && c.srcSymbol == src && c.destSymbol == dst) out.push_back(c.cxnType);
  }

  void GetAssignableModelTypes(long objType, ostk::list<long>& out) override {
    if (!Applies()) return Base::GetAssignableModelTypes(objType, out);
    for (const FilterAssign& a : m_pFilter->assigns)
      if (a.objType == objType) out.push_back(a.modelType);
  }

  void GetObjTypes(ostk::list<long>& out) override {
    if (!Applies()) return Base::GetObjTypes(out);
    out.insert(out.end(), m_pFilter->objTypes.begin(), m_pFilter->objTypes.end());
  }

  // Unlike the other operations, a miss in an applying record is not final here: the full method
  // is asked next. An attribute that IsAttrInFilter rejects can therefore still get an allocation.
  long FindAttrAlloc(long itemKind, long typeNumber, long attrType, long& allocId, long& memberId) override {
    if (AttrFiltered(itemKind)) {
      // The trailing 0 fills the order number, which takes no part in the lookup: an entry with
      // order number 17 is found by this key.
      auto it = m_pFilter->attrs.find(FilterAttr{typeNumber, itemKind, attrType, 0});
      if (it != m_pFilter->attrs.end()) {
        // The record holds no allocation ids, so the order number is handed out in that place,
        // with member 0.
        allocId = it->orderNum;
        memberId = 0;
        return 0;
      }
    }
    return Base::FindAttrAlloc(itemKind, typeNumber, attrType, allocId, memberId);
  }

  long IsAttrInFilter(long itemKind, long typeNumber, long attrType) override {
    if (!AttrFiltered(itemKind)) return Base::IsAttrInFilter(itemKind, typeNumber, attrType);
    return m_pFilter->attrs.count(FilterAttr{typeNumber, itemKind, attrType, 0}) ? 0 : 1;
  }

  long IsCxnInFilter(long modelType, long cxnType, long src, long dst) override {
    if (!Applies()) return Base::IsCxnInFilter(modelType, cxnType, src, dst);
    return m_pFilter->cxns.count(FilterCxn{modelType, cxnType, src, dst, 0}) ? 0 : 1;
  }

  // The arguments come as symbol, model type, while the record's key starts with the model type;
  // swapping them compiles without complaint because both are long.
  long IsSymbolInFilter(long symbol, long modelType) override {
    if (!Applies()) return Base::IsSymbolInFilter(symbol, modelType);
    return m_pFilter->symbols.count(FilterSymbol{modelType, symbol, 0}) ? 0 : 1;
  }

  long IsModelTypeInFilter(long modelType) override {
    if (!Applies()) return Base::IsModelTypeInFilter(modelType);
    return m_pFilter->modelTypes.count(modelType) ? 0 : 1;
  }

  long IsObjTypeInFilter(long objType) override {
    if (!Applies()) return Base::IsObjTypeInFilter(objType);
    return m_pFilter->objTypes.count(objType) ? 0 : 1;
  }

  long IsAssignInFilter(long objType, long modelType) override {
    if (!Applies()) return Base::IsAssignInFilter(objType, modelType);
    return m_pFilter->assigns.count(FilterAssign{objType, modelType}) ? 0 : 1;
  }

 private:
  // The null test must come first; the other operations dereference m_pFilter relying on this
  // check alone.
  bool Applies() const { return m_pFilter && m_pFilter->fullMethod == 0; }
  // The filter speaks only of the attributes of models and definitions.
  bool AttrFiltered(long itemKind) const {
    return Applies() && (itemKind == METH_KIND_MODEL || itemKind == METH_KIND_CXNDEF || itemKind == METH_KIND_OBJDEF);
  }

  std::unique_ptr<FilterRecord> m_pFilter;
};
