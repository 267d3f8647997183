// The find form's three controls placed on a dialog template by class id:
// created by the form, bound by DDX_Control, handed the document, and taking
// a search's results.
#include "ctlfixture.h"
#include "findform_res.h"

namespace ctltest {
namespace {

class FindForm : public CDialog {
 public:
  FindForm() : CDialog(IDD_FINDFORM) {}
  CWnd m_scope, m_objects, m_models;
  std::vector<std::string> events;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_FINDSCOPE, m_scope);
    DDX_Control(pDX, IDC_FINDOBJECTS, m_objects);
    DDX_Control(pDX, IDC_FINDMODELS, m_models);
  }
  void OnScope(long kind, LPUNKNOWN) { events.push_back("scope " + std::to_string(kind)); }
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(FindForm, CDialog)
  ON_EVENT(FindForm, IDC_FINDSCOPE, eventComboSelChange, OnScope, VTS_I4 VTS_UNKNOWN)
END_EVENTSINK_MAP()

TEST_F(ControlFixture, TheFindFormsTemplateMakesItsThreeControls) {
  FindForm form;
  ASSERT_TRUE(form.Create(IDD_FINDFORM, frame));
  for (CWnd* w : {&form.m_scope, &form.m_objects, &form.m_models}) {
    ASSERT_TRUE(w->m_hWnd);
    EXPECT_TRUE(dynamic_cast<COleControl*>(CWnd::FromHandlePermanent(w->m_hWnd)));
    BOOL ok = FALSE;
    IUnknown* d = doc.get();
    DISPID init = w == &form.m_scope ? static_cast<DISPID>(dispidComboInit) : static_cast<DISPID>(dispidPageInit);
    w->InvokeHelper(init, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN, d, static_cast<IUnknown*>(nullptr));
    EXPECT_TRUE(ok);
  }
  for (long kind : {120L, 10001L, 10003L})
    form.m_scope.InvokeHelper(dispidComboAddKind, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, kind);
  form.m_scope.SetProperty(dispidComboPath, VT_BSTR, dbPath.c_str());
  EXPECT_EQ((std::vector<std::string>{"scope 10003"}), form.events);
  // A result as the find view hands it on: a one-element list appended.
  std::list<B_ObjDef> hit{invoice};
  BOOL ok = FALSE;
  form.m_objects.InvokeHelper(dispidListSetObjects, DISPATCH_METHOD, VT_BOOL, &ok, VTS_INT_PTR VTS_BOOL VTS_BOOL,
                              reinterpret_cast<LONG_PTR>(&hit), FALSE, TRUE);
  HWND list = ::GetWindow(form.m_objects.m_hWnd, GW_CHILD);
  EXPECT_EQ(1, ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  form.DestroyWindow();
}

}  // namespace
}  // namespace ctltest
