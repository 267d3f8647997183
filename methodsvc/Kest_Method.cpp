/*
 * Puts the shared method tables behind five COM interfaces. A part's method recovers the outer
 * object with METHOD_PROLOGUE, runs its body as a lambda through AfxServerCall or
 * AfxServerBoundary and lets YMethodOps, built on the tables and their indexes, find the answer.
 * This layer adds the null tests on list pointers, the turning of lists and filter answers into an
 * HRESULT, and the making of picture handles. The indexes are built during static initialization,
 * before the class factory can create an object. MFC answers a query for IUnknown with the first
 * entry of the interface map, here Attr.
 */
#include "Kest_Method.h"

#include "MethodIndexes.h"

#include <afxserver.h>

// The function-local static is constructed on the first call, so the initializer below can use it
// during static initialization without regard to the order of globals across source files. Every
// caller gets the same instance.
MethodIndexes& ComponentIndexes() {
  static MethodIndexes indexes;
  return indexes;
}

namespace {
// The indexes are filled when the component is loaded.
const bool kIndexesBuilt = [] {
  // Runs with the constructors of the globals, thus before CMethApp::InitInstance loads the type
  // names: Build can't count on any name. Whatever ShippedMethodTables returns has to be usable
  // this early too.
  ComponentIndexes().Build(ShippedMethodTables());
  return true;
}();
}  // namespace

// The runtime class defined here lets the factory create the object through the default
// constructor. The factory is a static object from the next macro, which
// COleObjectFactory::RegisterAll registers in CMethApp::InitInstance.
IMPLEMENT_DYNCREATE(Kest_Method, CCmdTarget)
IMPLEMENT_OLECREATE(Kest_Method, KEST_METHOD_PROGID, 0x5A3C1E10, 0x7B42, 0x4D19, 0x9E, 0x61, 0x2F, 0x0C, 0x8A,
                    0x13, 0x40, 0x01)

// The order of the interface map is part of the object's contract.
BEGIN_INTERFACE_MAP(Kest_Method, CCmdTarget)
  INTERFACE_PART(Kest_Method, IID_IAttr, Attr)
  INTERFACE_PART(Kest_Method, IID_IModel, Model)
  INTERFACE_PART(Kest_Method, IID_ICxn, Cxn)
  INTERFACE_PART(Kest_Method, IID_IObj, Obj)
  INTERFACE_PART(Kest_Method, IID_IModel2, Model2)
END_INTERFACE_MAP()

Kest_Method::Kest_Method() : YMethodOps(ShippedMethodTables(), ComponentIndexes()) {
  (void)kIndexesBuilt;
  // Counts this object against unloading the module: while the count is above zero, MFC's
  // AfxDllCanUnloadNow refuses. Two live objects add 2 to it, and each destructor takes one back.
  AfxOleLockApp();
}

// Has to stay paired with the lock in the constructor: a missing unlock would keep the module in
// memory, a second one could let it go while objects are still alive.
Kest_Method::~Kest_Method() { AfxOleUnlockApp(); }

// Reached when the last reference to the object is released through whichever part, since the
// parts share one count in CCmdTarget. The base version deletes the object, so no member may be
// touched after it.
void Kest_Method::OnFinalRelease() { CCmdTarget::OnFinalRelease(); }

// ---------------------------------------------------------------- IAttr

IMPLEMENT_SERVER_IUNKNOWN(Kest_Method, Attr)

STDMETHODIMP Kest_Method::XAttr::GetAttrAllocCount(long* count) {
  // The macro turns the this pointer of the embedded part into pThis, the enclosing Kest_Method,
  // by subtracting the part's offset. Its second argument must therefore name the part the method
  // belongs to; with another one the code would compile and pThis would point to a wrong address.
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetAttrAllocCount(count);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrAllocs(long itemKind, long typeNumber, ostk::list<long>* attrTypes) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    // Tested before the dereference in the next statement, because GetAttrAllocs takes the list by
    // reference and so has no way to see a null pointer.
    if (!attrTypes) return E_POINTER;
    pThis->GetAttrAllocs(itemKind, typeNumber, *attrTypes);
    // ListResult derives the HRESULT from the list, so it has to follow the fill. GetAttrAllocs
    // itself contributes no status here.
    return YMethodOps::ListResult(*attrTypes);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrAlloc(long number, AttrAllocRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    // Record pointers are passed on as they came, and the treatment of a null one is left to
    // YMethodOps, while list pointers are tested in this layer.
    return pThis->YMethodOps::GetAttrAlloc(number, record);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrTypeValue(long attrType, long value, AttrTypeValueRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetAttrTypeValue(attrType, value, record);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrTypeValues(long attrType, ostk::list<long>* values) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    // The operation takes the list as a pointer and returns its own HRESULT, so ListResult isn't
    // needed; the test here still answers E_POINTER before any lookup.
    if (!values) return E_POINTER;
    return pThis->YMethodOps::GetAttrTypeValues(attrType, values);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrGroupMembers(long group, ostk::list<long>* attrTypes) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    if (!attrTypes) return E_POINTER;
    return pThis->YMethodOps::GetAttrGroupMembers(group, attrTypes);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrType(long attrType, AttrTypeRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetAttrType(attrType, record);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrValue(long value, AttrValueRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetAttrValue(value, record);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrTypeLinks(long attrType, ostk::list<long>* linked) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    if (!linked) return E_POINTER;
    return pThis->YMethodOps::GetAttrTypeLinks(attrType, linked);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrTypeLinkedBy(long attrType, ostk::list<long>* linking) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    if (!linking) return E_POINTER;
    return pThis->YMethodOps::GetAttrTypeLinkedBy(attrType, linking);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetDataType(long dataType, DataTypeRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetDataType(dataType, record);
  });
}

STDMETHODIMP Kest_Method::XAttr::IsAttrInFilter(long itemKind, long typeNumber, long attrType) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    // The filter's answer travels in the HRESULT itself: 0 reaches the client as S_OK and 1 as
    // S_FALSE. SUCCEEDED is true for both, so a client has to compare the value.
    return HRESULT(pThis->IsAttrInFilter(itemKind, typeNumber, attrType));
  });
}

STDMETHODIMP Kest_Method::XAttr::FindAttrAlloc(long itemKind, long typeNumber, long attrType, long* allocId, long* memberId) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    // Both results start at 0 and are copied out whatever r says, so a client reads 0 for one that
    // FindAttrAlloc leaves unset, not its own old value.
    long a = 0, g = 0;
    const long r = pThis->FindAttrAlloc(itemKind, typeNumber, attrType, a, g);
    // A null pointer is no error here: its number is dropped, and the status in r is still
    // returned.
    if (allocId) *allocId = a;
    if (memberId) *memberId = g;
    return HRESULT(r);
  });
}

STDMETHODIMP Kest_Method::XAttr::GetAttrRange(long attrType, AttrRangeRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Attr)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetAttrRange(attrType, record);
  });
}

// ---------------------------------------------------------------- ICxn

IMPLEMENT_SERVER_IUNKNOWN(Kest_Method, Cxn)

STDMETHODIMP Kest_Method::XCxn::GetValidCxnTypesForObjs(long modelType, ostk::list<long>* symbols, ostk::list<long>* objTypes, ostk::list<CxnTriple>* triples) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    // The three lists are tested one by one, and a null in any of them ends the call before
    // YMethodOps sees the other two.
    if (!symbols) return E_POINTER;
    if (!objTypes) return E_POINTER;
    if (!triples) return E_POINTER;
    return pThis->YMethodOps::GetValidCxnTypesForObjs(modelType, symbols, objTypes, triples);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnRulesForObjTypes(long srcObjType, long dstObjType, ostk::list<long>* ruleIds) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    if (!ruleIds) return E_POINTER;
    return pThis->YMethodOps::GetCxnRulesForObjTypes(srcObjType, dstObjType, ruleIds);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnTypes(long modelType, long srcSymbol, long dstSymbol, long srcObjType, long dstObjType, ostk::list<long>* cxnTypes) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    if (!cxnTypes) return E_POINTER;
    // The five numbers are all plain longs, so a changed order of arguments would compile
    // silently. After the model type come both symbols, then both object types, each time source
    // before destination.
    pThis->GetCxnTypes(modelType, srcSymbol, dstSymbol, srcObjType, dstObjType, *cxnTypes);
    return YMethodOps::ListResult(*cxnTypes);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnTypesForSymbols(long modelType, long srcSymbol, long dstSymbol, ostk::list<long>* cxnTypes) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    if (!cxnTypes) return E_POINTER;
    pThis->GetCxnTypesForSymbols(modelType, srcSymbol, dstSymbol, *cxnTypes);
    return YMethodOps::ListResult(*cxnTypes);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetLineStyle(long styleId, LineStyleRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetLineStyle(styleId, record);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnRuleStyle(long modelType, long srcSymbol, long dstSymbol, long cxnType, long* lineStyle) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetCxnRuleStyle(modelType, srcSymbol, dstSymbol, cxnType, lineStyle);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnOccRule(long modelType, long srcSymbol, long dstSymbol, long cxnType, CxnOccRuleRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetCxnOccRule(modelType, srcSymbol, dstSymbol, cxnType, record);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetValidDestSymbols(long modelType, long srcSymbol, long srcObjType, ostk::list<long>* symbols) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    if (!symbols) return E_POINTER;
    return pThis->YMethodOps::GetValidDestSymbols(modelType, srcSymbol, srcObjType, symbols);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetModelCxnRuleList(long modelType, long dstSymbol, long srcObjType, long dstObjType, ostk::list<CxnPair>* pairs) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    if (!pairs) return E_POINTER;
    return pThis->YMethodOps::GetModelCxnRuleList(modelType, dstSymbol, srcObjType, dstObjType, pairs);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetModelCxnRuleRow(long item, ModelCxnRuleRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetModelCxnRuleRow(item, record);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnType(long cxnType, CxnTypeRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetCxnType(cxnType, record);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnAuxRows(long cxnType, long attrType, CxnAuxRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetCxnAuxRows(cxnType, attrType, record);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnRuleGroupMembers(long group, ostk::list<long>* styleRowIds) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    // The list receives style row ids, the key that GetCxnRuleStyleRow takes, so a client walks a
    // group by feeding each id to that method.
    if (!styleRowIds) return E_POINTER;
    return pThis->YMethodOps::GetCxnRuleGroupMembers(group, styleRowIds);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnRuleStyleRow(long styleRowId, CxnRuleStyleRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetCxnRuleStyleRow(styleRowId, record);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetCxnRuleRow(long ruleId, CxnRuleRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetCxnRuleRow(ruleId, record);
  });
}

STDMETHODIMP Kest_Method::XCxn::GetNamedGroup(long number, NamedGroupRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetNamedGroup(number, record);
  });
}

STDMETHODIMP Kest_Method::XCxn::Reserved19(long a, long b, long c, long d) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    // Accepts any four values and reports success without consulting the tables. Counted in the
    // part's declaration, with IUnknown's three methods as 0 to 2, this method is number 19. COM
    // clients call by slot, so dropping it from the interface would shift IsCxnInFilter behind it
    // from 20 to 19.
    return S_OK;
  });
}

STDMETHODIMP Kest_Method::XCxn::IsCxnInFilter(long modelType, long cxnType, long srcSymbol, long dstSymbol) {
  METHOD_PROLOGUE(Kest_Method, Cxn)
  return AfxServerCall([&]() -> HRESULT {
    // cxnType comes second here but fourth in GetCxnRuleStyle and GetCxnOccRule; all four numbers
    // are longs, so the compiler wouldn't notice a swap. The HRESULT again carries the answer, not
    // a status.
    return HRESULT(pThis->IsCxnInFilter(modelType, cxnType, srcSymbol, dstSymbol));
  });
}

// ---------------------------------------------------------------- IModel

IMPLEMENT_SERVER_IUNKNOWN(Kest_Method, Model)

STDMETHODIMP Kest_Method::XModel::GetModelSymbols(long modelType, ostk::list<long>* symbols) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    if (!symbols) return E_POINTER;
    pThis->GetModelSymbols(modelType, *symbols);
    return YMethodOps::ListResult(*symbols);
  });
}

STDMETHODIMP Kest_Method::XModel::GetModelSymbolRow(long number, ModelSymbolRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetModelSymbolRow(number, record);
  });
}

STDMETHODIMP Kest_Method::XModel::GetSymbols(long modelType, long objType, ostk::list<long>* symbols) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    if (!symbols) return E_POINTER;
    return pThis->YMethodOps::GetSymbols(modelType, objType, symbols);
  });
}

// Returns the handle itself, so there is no HRESULT to explain a failure: null covers both an
// index without a slot and bits that Windows rejects. AfxServerBoundary is therefore given two
// null handles as its results.
STDMETHODIMP_(HENHMETAFILE) Kest_Method::XModel::GetSymbolPicture(long index) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerBoundary(AfxServerResults<HENHMETAFILE>{nullptr, nullptr}, [&]() -> HENHMETAFILE {
    const SymbolPictureSlot* slot = pThis->PictureSlot(index);
    // SetEnhMetaFileBits builds a new metafile from the slot's bytes on each call, so the handle
    // belongs to the client, who has to free it with DeleteEnhMetaFile. The bytes in the slot stay
    // as they are and can serve the next call.
    return slot ? SetEnhMetaFileBits(slot->size, slot->bits) : nullptr;
  });
}

STDMETHODIMP Kest_Method::XModel::GetModelTypes(ostk::list<long>* modelTypes) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    if (!modelTypes) return E_POINTER;
    pThis->GetModelTypes(*modelTypes);
    return YMethodOps::ListResult(*modelTypes);
  });
}

STDMETHODIMP Kest_Method::XModel::GetModelType(long modelType, ModelTypeRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetModelType(modelType, record);
  });
}

STDMETHODIMP Kest_Method::XModel::GetSymbolLayout(long layoutId, SymbolLayoutRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetSymbolLayout(layoutId, record);
  });
}

STDMETHODIMP Kest_Method::XModel::GetGroupSymbolLayouts(long symbolGroup, ostk::list<long>* layoutIds) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    if (!layoutIds) return E_POINTER;
    return pThis->YMethodOps::GetGroupSymbolLayouts(symbolGroup, layoutIds);
  });
}

STDMETHODIMP Kest_Method::XModel::GetPaletteGroupSymbols(long paletteGroup, ostk::list<long>* symbols) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    if (!symbols) return E_POINTER;
    return pThis->YMethodOps::GetPaletteGroupSymbols(paletteGroup, symbols);
  });
}

STDMETHODIMP Kest_Method::XModel::GetSymbol(long symbol, SymbolRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetSymbol(symbol, record);
  });
}

STDMETHODIMP Kest_Method::XModel::GetModelTypesOfGroups(ostk::list<long>* groups, ostk::list<long>* modelTypes) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    // Both parameters are lists here, and a null groups list is refused just like a null
    // modelTypes; a client without any group to name must still pass a list object.
    if (!groups) return E_POINTER;
    if (!modelTypes) return E_POINTER;
    return pThis->YMethodOps::GetModelTypesOfGroups(groups, modelTypes);
  });
}

STDMETHODIMP Kest_Method::XModel::GetModelTypeGroups(long modelType, ostk::list<long>* groups) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    if (!groups) return E_POINTER;
    return pThis->YMethodOps::GetModelTypeGroups(modelType, groups);
  });
}

STDMETHODIMP Kest_Method::XModel::GetModelCxnOccRules(long modelType, ostk::list<long>* ruleIds) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    if (!ruleIds) return E_POINTER;
    return pThis->YMethodOps::GetModelCxnOccRules(modelType, ruleIds);
  });
}

STDMETHODIMP Kest_Method::XModel::GetModelSymbolRules(long modelType, ostk::list<long>* ruleIds) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    // These ids are meant for GetSymbolRuleRow, those of GetModelCxnOccRules for GetCxnOccRuleRow.
    // Both kinds are plain longs, so only the caller's care keeps them apart.
    if (!ruleIds) return E_POINTER;
    return pThis->YMethodOps::GetModelSymbolRules(modelType, ruleIds);
  });
}

STDMETHODIMP Kest_Method::XModel::FindSymbolRule(long modelType, long symbol, SymbolRuleRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::FindSymbolRule(modelType, symbol, record);
  });
}

STDMETHODIMP Kest_Method::XModel::GetSymbolRuleRow(long ruleId, SymbolRuleRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetSymbolRuleRow(ruleId, record);
  });
}

STDMETHODIMP Kest_Method::XModel::GetModelSymbolProps(long objType, long symbol, long attrType, SymbolAttrDefaultRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    // The key is object type, symbol and attribute type, in this order; no model type is part of
    // it, whatever the name suggests.
    return pThis->YMethodOps::GetModelSymbolProps(objType, symbol, attrType, record);
  });
}

STDMETHODIMP Kest_Method::XModel::GetCxnOccRuleRow(long ruleId, CxnOccRuleRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetCxnOccRuleRow(ruleId, record);
  });
}

STDMETHODIMP Kest_Method::XModel::IsSymbolInFilter(long symbol, long modelType) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    // The symbol comes first here, as in IsSymbolInModelType, but second in FindModelSymbol and
    // FindSymbolRule. Both are longs, so a swap compiles and simply asks about the wrong pair.
    return HRESULT(pThis->IsSymbolInFilter(symbol, modelType));
  });
}

STDMETHODIMP Kest_Method::XModel::IsModelTypeInFilter(long modelType) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    return HRESULT(pThis->IsModelTypeInFilter(modelType));
  });
}

STDMETHODIMP Kest_Method::XModel::FindModelSymbol(long modelType, long symbol, long* modelSymbolRowId, long* paletteRowId) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    // Unlike FindAttrAlloc, which tests its two output pointers in this layer, this method hands
    // them on and leaves their treatment to YMethodOps.
    return pThis->YMethodOps::FindModelSymbol(modelType, symbol, modelSymbolRowId, paletteRowId);
  });
}

STDMETHODIMP Kest_Method::XModel::GetModelTypeGroup(long modelType, long* group) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetModelTypeGroup(modelType, group);
  });
}

STDMETHODIMP Kest_Method::XModel::GetSymbolLayoutFull(long symbol, long attrType, long variant, ostk::list<long>* layoutIds) {
  METHOD_PROLOGUE(Kest_Method, Model)
  return AfxServerCall([&]() -> HRESULT {
    if (!layoutIds) return E_POINTER;
    return pThis->YMethodOps::GetSymbolLayoutFull(symbol, attrType, variant, layoutIds);
  });
}

// ---------------------------------------------------------------- IObj

IMPLEMENT_SERVER_IUNKNOWN(Kest_Method, Obj)

STDMETHODIMP Kest_Method::XObj::GetAssignableModelTypes(long objType, ostk::list<long>* modelTypes) {
  METHOD_PROLOGUE(Kest_Method, Obj)
  return AfxServerCall([&]() -> HRESULT {
    if (!modelTypes) return E_POINTER;
    // The object type is the key and the model types are the answer. IsAssignInFilter and
    // GetAssignment take the two as a pair in the same order, object type first.
    pThis->GetAssignableModelTypes(objType, *modelTypes);
    return YMethodOps::ListResult(*modelTypes);
  });
}

STDMETHODIMP Kest_Method::XObj::GetObjTypes(ostk::list<long>* objTypes) {
  METHOD_PROLOGUE(Kest_Method, Obj)
  return AfxServerCall([&]() -> HRESULT {
    if (!objTypes) return E_POINTER;
    pThis->GetObjTypes(*objTypes);
    return YMethodOps::ListResult(*objTypes);
  });
}

STDMETHODIMP Kest_Method::XObj::GetObjTypeName(long objType, ObjTypeRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Obj)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetObjTypeName(objType, record);
  });
}

STDMETHODIMP Kest_Method::XObj::GetItemKindName(long code, ItemKindRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Obj)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetItemKindName(code, record);
  });
}

STDMETHODIMP Kest_Method::XObj::IsObjTypeInFilter(long objType) {
  METHOD_PROLOGUE(Kest_Method, Obj)
  return AfxServerCall([&]() -> HRESULT {
    return HRESULT(pThis->IsObjTypeInFilter(objType));
  });
}

STDMETHODIMP Kest_Method::XObj::IsAssignInFilter(long objType, long modelType) {
  METHOD_PROLOGUE(Kest_Method, Obj)
  return AfxServerCall([&]() -> HRESULT {
    return HRESULT(pThis->IsAssignInFilter(objType, modelType));
  });
}

STDMETHODIMP Kest_Method::XObj::GetAssignment(long objType, long modelType, AssignRecord* record) {
  METHOD_PROLOGUE(Kest_Method, Obj)
  return AfxServerCall([&]() -> HRESULT {
    return pThis->YMethodOps::GetAssignment(objType, modelType, record);
  });
}

// ---------------------------------------------------------------- IModel2

IMPLEMENT_SERVER_IUNKNOWN(Kest_Method, Model2)

STDMETHODIMP Kest_Method::XModel2::IsSymbolInModelType(long symbol, long modelType) {
  METHOD_PROLOGUE(Kest_Method, Model2)
  return AfxServerCall([&]() -> HRESULT {
    // Passes the result on without the HRESULT cast that the filter tests use. This is a separate
    // question from IsSymbolInFilter, with its own method in YMethodOps, so one can't stand in for
    // the other.
    return pThis->YMethodOps::IsSymbolInModelType(symbol, modelType);
  });
}
