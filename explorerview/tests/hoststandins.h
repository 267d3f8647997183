// Stand-ins the views' tests share: the base document that hands the controls
// the seeded database's context, and a controller that writes down every
// notification it hears ("10007 7": code, then the value or the item count).
#pragma once

#include <doubles.h>
#include <hostviews/HostViewNotify.h>
#include <modeldoc/IDocContext.h>

#include <string>
#include <vector>

namespace hosttest {

class ContextDoc : public viewtest::FakeBaseDoc {
 public:
  ContextDoc(std::vector<std::string>* log, IDocContext* context) : FakeBaseDoc(log), context_(context) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IDocContext)) return context_->QueryInterface(iid, out);
    return FakeBaseDoc::QueryInterface(iid, out);
  }

 private:
  IDocContext* context_;
};

class Controller : public viewtest::FakeController {
 public:
  explicit Controller(std::vector<std::string>* log) : FakeController(log) {}
  std::vector<int> codes;
  std::vector<std::string> heard;
  STDMETHOD(NotifyIA)(IBaseView*, YAbsNotifyIA* n) override {
    codes.push_back(n->GetNotifyType());
    std::string line = std::to_string(n->GetNotifyType());
    if (auto* v = dynamic_cast<YExplorerValueNotify*>(n)) line += " " + std::to_string(v->m_lValue);
    if (auto* d = dynamic_cast<YExplorerDelete*>(n)) line += " items " + std::to_string(d->m_items.size());
    heard.push_back(line);
    return S_OK;
  }
};

}  // namespace hosttest
