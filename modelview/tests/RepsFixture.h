// One test database per test with a model of the demonstration method's
// kinds of items, the fake method, the stand-in document and a model view
// (without a window) whose prototypes are made as the view makes them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <FakeMethod.h>
#include <YModelCxnRep.h>
#include <YModelFFTRep.h>
#include <YModelObjRep.h>
#include <YModelTxtRep.h>
#include <YModelView.h>

#include <memory>
#include <map>
#include <set>
#include <string>

#include "StandInDoc.h"

namespace repstest {

constexpr long kObjType = 7;
constexpr long kCxnType = 3;
constexpr long kLineStyle = 5;
constexpr long kTargetMark = 9;

// The filters a test sets, and the line style lookups it can count.
class Method : public kest::testing::FakeMethod {
 public:
  std::set<long> hiddenAttrTypes, hiddenObjTypes;
  int ruleStyleLookups = 0;
  long targetMark = kTargetMark;

  STDMETHOD(IsAttrInFilter)(long, long, long attrType) override { return hiddenAttrTypes.count(attrType) ? 1 : 0; }
  STDMETHOD(IsObjTypeInFilter)(long type) override { return hiddenObjTypes.count(type) ? 1 : 0; }
  STDMETHOD(IsCxnInFilter)(long, long, long, long) override { return 0; }
  std::map<long, int32_t> namePlace;  // symbol -> place code of a new object's name
  STDMETHOD(GetModelSymbolProps)(long objType, long symbol, long attr, SymbolAttrDefaultRecord* r) override {
    if (attr != kest::testing::kText || namePlace.count(symbol) == 0) return E_NOTIMPL;
    *r = SymbolAttrDefaultRecord{static_cast<int32_t>(objType), static_cast<int32_t>(symbol),
                                 static_cast<int32_t>(attr), 0, 0, namePlace[symbol]};
    return METH_FOUND;
  }
  STDMETHOD(GetCxnRuleStyle)(long, long, long, long, long* style) override {
    ++ruleStyleLookups;
    *style = kLineStyle;
    return S_OK;
  }
  STDMETHOD(GetLineStyle)(long id, LineStyleRecord* r) override {
    *r = LineStyleRecord{static_cast<int32_t>(id), 0, 1, 0, 0, static_cast<int32_t>(targetMark)};
    return S_OK;
  }
};

class TestView : public YModelView {
 public:
  using YModelView::ConvertGraph;
  using YModelView::DeleteGraph;
  void PostNcDestroy() override {}  // the tests own the view
};

class RepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    const std::string server = "reps" + std::to_string(getpid()) + "_" + std::to_string(++n);
    B_Database::CreateSrv(server.c_str(), "Reps-Admin-Passphrase-5");
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    root = B_KestRoot::GetKestRoot(*db, 0);
    group = root.RootGroup(0);
    language = root.GetLanguage(1033, 0);
    fss = root.GetDefaultFontStyleSheet(0);
    model = db->CreateModel(1, group);
    doc = std::make_unique<StandInDoc>(db.get(), model, language, method.Unknown());
    view.m_pModelDoc = doc.get();
    view.m_pDocContext = doc.get();
    view.m_pBaseDoc = doc.get();
    view.CreateRepPrototypes();
  }

  // An object with its name as an attribute text below it.
  B_ObjOcc NewObject(const char* name, long symbol, bPosition_t at, bPosition_t size = {400, 200}) {
    B_ObjDef def = db->CreateObjDef(kObjType, group);
    def.CreateAttrTextDef(kest::testing::kText, language, name);
    B_ObjOcc occ = db->CreateObjOcc(model, def, symbol, at, size);
    db->CreateAttrOcc(occ, kest::testing::kText, fss, 0, 8, 1, 0);
    return occ;
  }
  B_CxnOcc NewCxn(B_ObjOcc const& from, B_ObjOcc const& to, std::list<bPosition_t> points, B_Model* in = nullptr) {
    B_ObjDef a, b;
    a.transform(from.Definition(0));
    b.transform(to.Definition(0));
    B_CxnDef def = db->CreateCxnDef(kCxnType, a, b, group);
    return db->CreateCxnOcc(in ? *in : model, def, from, to, points);
  }

  YModelObjRep* ObjProto() { return view.m_objProtos.back(); }
  YModelCxnRep* CxnProto() { return view.m_cxnProtos.back(); }
  YModelTxtRep* TxtProto() { return view.m_txtProtos.back(); }

  std::unique_ptr<B_Database> db;
  B_KestRoot root;
  B_Group group;
  B_Language language;
  B_FontStyleSheet fss;
  B_Model model;
  Method method;
  std::unique_ptr<StandInDoc> doc;
  TestView view;
};

}  // namespace repstest
