// What the method allows a new connection: the symbols it may lead to and the
// connection types between two objects, in which direction. Nothing changes.
#include <method/Method.h>
#include <method/MethodIds.h>
#include <select/IRepresentationSelect.h>

#include <algorithm>
#include <set>

#include "EditGuards.h"
#include "YModelObjRep.h"
#include "YModelView.h"

namespace {

// The object representation behind a selection interface, by its exact class.
YModelObjRep* ObjRepOf(ISelectObject* item) {
  if (item == nullptr) return nullptr;
  YComRef<IRepresentationSelect> sel(item, IID_IRepresentationSelect);
  if (!sel) return nullptr;
  YRepresentation* rep = sel->GetRepresentation();
  // The exact match makes the static_cast below valid; a derived class is turned away too.
  if (rep == nullptr || rep->GetRuntimeClass() != RUNTIME_CLASS(YModelObjRep)) return nullptr;
  return static_cast<YModelObjRep*>(rep);
}

// The object type of the occurrence's definition; false when it has none.
bool DefinitionType(B_ObjOcc const& occ, long& type) {
  try {
    B_ObjDef def;
    if (!def.transform(occ.Definition(0))) return false;
    type = def.TypeNum();
    return true;
  } catch (const ex_Db&) {
    return false;
  }
}

}  // namespace

// symbols is emptied first, so it stays empty on every early return, and IsDestObjectValid then
// rejects each target. IModel is only tested for presence; the answer comes from ICxn.
void YModelView::GetValidDestSymbolNums(ISelectObject* source, std::list<long>& symbols) {
  YWaitCursor wait(this);
  symbols.clear();
  YModelObjRep* rep = ObjRepOf(source);
  IUnknown* method = m_pDocContext ? m_pDocContext->GetMethodUnknown() : nullptr;
  if (rep == nullptr || method == nullptr || m_pModelDoc == nullptr) return;
  YComRef<IModel> model(method, IID_IModel);
  YComRef<ICxn> cxn(method, IID_ICxn);
  long objType = 0;
  if (!model || !cxn || !DefinitionType(rep->GetOcc(), objType)) return;
  ostk::list<long> found;
  cxn->GetValidDestSymbols(m_pModelDoc->GetModelTypeNum(), rep->GetOcc().SymbolNum(), objType, &found);
  symbols.assign(found.begin(), found.end());
}

// Asks the method for no rule: it looks up the target's symbol in the list the caller passes, such
// as GetValidDestSymbolNums fills. A target without a definition type is rejected even if its
// symbol is listed.
int YModelView::IsDestObjectValid(ISelectObject* target, std::list<long>& symbols) {
  YWaitCursor wait(this);
  YModelObjRep* rep = ObjRepOf(target);
  IUnknown* method = m_pDocContext ? m_pDocContext->GetMethodUnknown() : nullptr;
  long objType = 0;
  if (rep == nullptr || method == nullptr || !DefinitionType(rep->GetOcc(), objType)) return 0;
  const long symbol = rep->GetOcc().SymbolNum();
  return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end() ? 1 : 0;
}

// Tries the connection as drawn and turns it round only when the method knows no type that way. 1
// says the types were sought in the reversed direction, 0 that they belong to the drawn one or
// that a precondition failed. types can be empty with either, and the symbols keep the drawn
// order.
int YModelView::GetCxnStyleFromMethod(YModelObjRep* from, YModelObjRep* to, std::list<long>& types, long& fromSymbol,
                                      long& toSymbol) {
  YWaitCursor wait(this);
  types.clear();
  IUnknown* method = m_pDocContext ? m_pDocContext->GetMethodUnknown() : nullptr;
  if (from == nullptr || to == nullptr || method == nullptr || m_pModelDoc == nullptr) return 0;
  YComRef<IModel> model(method, IID_IModel);
  YComRef<ICxn> cxn(method, IID_ICxn);
  if (!model || !cxn) return 0;
  const long modelType = m_pModelDoc->GetModelTypeNum();
  fromSymbol = from->GetOcc().SymbolNum();
  toSymbol = to->GetOcc().SymbolNum();
  const long fromType = from->GetOcc().TypeNum(), toType = to->GetOcc().TypeNum();

  // The candidates in ascending order, each once, and those the filter keeps.
  auto pass = [&](long srcSym, long dstSym, long srcType, long dstType, bool& any) {
    ostk::list<long> found;
    cxn->GetCxnTypes(modelType, srcSym, dstSym, srcType, dstType, &found);
    std::set<long> candidates(found.begin(), found.end());
    // Set before the filter. If the candidates are 7, 3 and 7 and the filter drops both types,
    // types stays empty but any is true, so the reverse is not tried.
    any = !candidates.empty();
    for (long t : candidates)
      if (cxn->IsCxnInFilter(modelType, t, srcSym, dstSym) == 0) types.push_back(t);
  };
  bool any = false;
  pass(fromSymbol, toSymbol, fromType, toType, any);
  if (any) return 0;
  pass(toSymbol, fromSymbol, toType, fromType, any);
  return 1;
}
