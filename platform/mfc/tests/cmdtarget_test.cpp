// Command targets: interface maps with one identity and one count, message
// maps for commands, and the update pass through CCmdUI.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "testifaces.h"

namespace {

// Exercises command targets through two separate class families. CBaseObj and CDerivedObj expose
// nested interface parts whose IUnknown calls forward to the owning object, so one test can follow
// a single reference count from creation to deletion, which the destructor records in g_deleted.
// CRouter and CDerivedRouter append to m_log from their command handlers, so the message map tests
// read the routing as a string. The last test hands the same routers to CCmdUI::DoUpdate, whose
// state carries over from one target to the next.
int g_deleted = 0;

class CBaseObj : public CCmdTarget {
 public:
  ~CBaseObj() override { ++g_deleted; }
  long m_n = 0;
  BEGIN_INTERFACE_PART(Counter, ICounter)
    STDMETHOD_(long, Next)() override;
  END_INTERFACE_PART(Counter)
  BEGIN_INTERFACE_PART(Named, INamed)
    STDMETHOD_(LPCSTR, AppName)() override;
  END_INTERFACE_PART(Named)
  DECLARE_INTERFACE_MAP()
};
BEGIN_INTERFACE_MAP(CBaseObj, CCmdTarget)
  INTERFACE_PART(CBaseObj, IID_ICounter, Counter)
  INTERFACE_PART(CBaseObj, IID_INamed, Named)
END_INTERFACE_MAP()

// A derived map adds a part; the base map is searched after it.
class CDerivedObj : public CBaseObj {
 public:
  BEGIN_INTERFACE_PART(Extra, IExtra)
    STDMETHOD_(int, Value)() override;
  END_INTERFACE_PART(Extra)
  DECLARE_INTERFACE_MAP()
};
BEGIN_INTERFACE_MAP(CDerivedObj, CBaseObj)
  INTERFACE_PART(CDerivedObj, IID_IExtra, Extra)
END_INTERFACE_MAP()

#define KEST_IUNKNOWN_PART(theClass, localClass)                                     \
  STDMETHODIMP_(ULONG) theClass::X##localClass::AddRef() {                           \
    METHOD_PROLOGUE(theClass, localClass)                                            \
    return pThis->ExternalAddRef();                                                  \
  }                                                                                  \
  STDMETHODIMP_(ULONG) theClass::X##localClass::Release() {                          \
    METHOD_PROLOGUE(theClass, localClass)                                            \
    return pThis->ExternalRelease();                                                 \
  }                                                                                  \
  STDMETHODIMP theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj) { \
    METHOD_PROLOGUE(theClass, localClass)                                            \
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));        \
  }
KEST_IUNKNOWN_PART(CBaseObj, Counter)
KEST_IUNKNOWN_PART(CBaseObj, Named)
KEST_IUNKNOWN_PART(CDerivedObj, Extra)

STDMETHODIMP_(long) CBaseObj::XCounter::Next() {
  // METHOD_PROLOGUE recovers pThis from the address of the nested part, so the running number
  // lives in the owning object and is shared with its other parts.
  METHOD_PROLOGUE(CBaseObj, Counter)
  return ++pThis->m_n;
}
STDMETHODIMP_(LPCSTR) CBaseObj::XNamed::AppName() { return "base"; }
STDMETHODIMP_(int) CDerivedObj::XExtra::Value() {
  // m_n is inherited from CBaseObj: after one Next() through ICounter this gives 1 + 100 = 101.
  METHOD_PROLOGUE(CDerivedObj, Extra)
  return static_cast<int>(pThis->m_n) + 100;
}

TEST(InterfaceMap, OneIdentityAndOneCountForAllParts) {
  g_deleted = 0;
  CDerivedObj* obj = new CDerivedObj;
  EXPECT_EQ(1, obj->m_dwRef);  // a new command target holds its first reference

  ICounter* counter = nullptr;
  ASSERT_EQ(S_OK, static_cast<HRESULT>(obj->ExternalQueryInterface(&IID_ICounter, reinterpret_cast<void**>(&counter))));
  EXPECT_EQ(2, obj->m_dwRef);
  INamed* named = nullptr;
  // A successful query adds one reference: 1 from new, then ICounter, INamed and IExtra make 4.
  // INamed sits in the base map, yet a query through it must still reach IExtra in the derived
  // map.
  ASSERT_EQ(S_OK, counter->QueryInterface(IID_INamed, reinterpret_cast<void**>(&named)));
  IExtra* extra = nullptr;
  ASSERT_EQ(S_OK, named->QueryInterface(IID_IExtra, reinterpret_cast<void**>(&extra)));
  EXPECT_EQ(4, obj->m_dwRef);

  // IUnknown through any part is the same pointer: the first part of the most derived map.
  IUnknown* u1 = nullptr;
  IUnknown* u2 = nullptr;
  counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u1));
  extra->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u2));
  EXPECT_EQ(u1, u2);
  EXPECT_EQ(static_cast<IUnknown*>(extra), u1);
  EXPECT_EQ(u1, obj->GetControllingUnknown());
  // The two IUnknown queries raised the count to 6. These releases bring it back to 4, which the
  // AddRef and Release results below depend on.
  u1->Release();
  u2->Release();

  // Starts non-null so that the check for null proves the failed query wrote to the out pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, named->QueryInterface(IID_IClassFactory, &none));
  EXPECT_EQ(nullptr, none);

  EXPECT_EQ(1, counter->Next());
  EXPECT_EQ(101, extra->Value());
  EXPECT_EQ(5u, counter->AddRef());
  EXPECT_EQ(4u, counter->Release());

  extra->Release();
  named->Release();
  // Only the creation reference is left after this, so obj can still be read. After
  // ExternalRelease it dangles, and the test looks at g_deleted alone.
  counter->Release();
  EXPECT_EQ(0, g_deleted);
  EXPECT_EQ(1, obj->m_dwRef);
  obj->ExternalRelease();  // the first reference: OnFinalRelease deletes
  EXPECT_EQ(1, g_deleted);
}

// --- commands -------------------------------------------------------------------

enum { ID_A = 100, ID_B = 101, ID_BAR_FIRST = 200, ID_BAR_LAST = 210, ID_NONE = 300 };

class CRouter : public CCmdTarget {
 public:
  std::string m_log;
  BOOL m_bTakeEx = TRUE;
  void OnA() { m_log += "A"; }
  void OnRange(UINT id) { m_log += "R" + std::to_string(id); }
  // The result decides whether the command counts as handled. The log entry is written before
  // that, so a declined command still leaves its mark.
  BOOL OnEx(UINT id) {
    m_log += "X" + std::to_string(id);
    return m_bTakeEx;
  }
  void OnUpdateA(CCmdUI* ui) { ui->Enable(FALSE); }
  // The check state is the offset in the range: id 202 gives 202 - 200 = 2.
  void OnUpdateBar(CCmdUI* ui) { ui->SetCheck(static_cast<int>(ui->m_nID - ID_BAR_FIRST)); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouter, CCmdTarget)
  ON_COMMAND(ID_A, OnA)
  ON_COMMAND_EX(ID_B, OnEx)
  ON_COMMAND_RANGE(ID_BAR_FIRST, ID_BAR_LAST, OnRange)
  ON_UPDATE_COMMAND_UI(ID_A, OnUpdateA)
  ON_UPDATE_COMMAND_UI_RANGE(ID_BAR_FIRST, ID_BAR_LAST, OnUpdateBar)
END_MESSAGE_MAP()

// Its own entry for ID_A comes first; everything else falls to the base map.
class CDerivedRouter : public CRouter {
 public:
  void OnA2() { m_log += "a"; }
  void OnUpdateA2(CCmdUI* ui) {
    ui->Enable(TRUE);
    // Makes DoUpdate report the item as not handled although this handler ran, so the caller goes
    // on to the next target.
    ui->ContinueRouting();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDerivedRouter, CRouter)
  ON_COMMAND(ID_A, OnA2)
  ON_COMMAND_EX_RANGE(ID_BAR_FIRST + 5, ID_BAR_FIRST + 6, OnEx)
  ON_UPDATE_COMMAND_UI(ID_A, OnUpdateA2)
END_MESSAGE_MAP()

TEST(MessageMap, CommandsFindTheirHandlers) {
  CRouter r;
  EXPECT_TRUE(r.OnCmdMsg(ID_A, CN_COMMAND, NULL, NULL));
  EXPECT_TRUE(r.OnCmdMsg(ID_BAR_FIRST + 3, CN_COMMAND, NULL, NULL));
  EXPECT_TRUE(r.OnCmdMsg(ID_B, CN_COMMAND, NULL, NULL));
  r.m_bTakeEx = FALSE;  // an EX handler may leave the command to others
  EXPECT_FALSE(r.OnCmdMsg(ID_B, CN_COMMAND, NULL, NULL));
  EXPECT_FALSE(r.OnCmdMsg(ID_NONE, CN_COMMAND, NULL, NULL));
  EXPECT_FALSE(r.OnCmdMsg(ID_BAR_LAST + 1, CN_COMMAND, NULL, NULL));
  // ID_A logs A, 200 + 3 logs R203, and ID_B logs X101 twice because the declined call logged too.
  // Ids 300 and 211 add nothing; 210 is the last id of the range.
  EXPECT_EQ("AR203X101X101", r.m_log);

  CDerivedRouter d;
  EXPECT_TRUE(d.OnCmdMsg(ID_A, CN_COMMAND, NULL, NULL));
  EXPECT_TRUE(d.OnCmdMsg(ID_BAR_FIRST + 5, CN_COMMAND, NULL, NULL));
  EXPECT_TRUE(d.OnCmdMsg(ID_BAR_FIRST + 7, CN_COMMAND, NULL, NULL));
  // Id 205 lies in both maps, and the derived entry for 205 to 206 is found first. Id 207 is
  // outside it and falls to the base range. The lower-case a shows that the base OnA did not run
  // as well.
  EXPECT_EQ("aX205R207", d.m_log);
}

TEST(MessageMap, HandlerProbeReportsWithoutCalling) {
  CRouter r;
  AFX_CMDHANDLERINFO info = {NULL, NULL};
  // A non-null info turns the call into a question: the target and handler are filled in, and the
  // empty log shows that OnA was not run.
  EXPECT_TRUE(r.OnCmdMsg(ID_A, CN_COMMAND, NULL, &info));
  EXPECT_EQ(&r, info.pTarget);
  EXPECT_NE(nullptr, info.pmf);
  EXPECT_EQ("", r.m_log);
  AFX_CMDHANDLERINFO none = {NULL, NULL};
  EXPECT_FALSE(r.OnCmdMsg(ID_NONE, CN_COMMAND, NULL, &none));
  EXPECT_EQ(nullptr, none.pTarget);
}

TEST(CmdUI, TheLastEnableWinsAlongTheRoute) {
  // The route: a first target that enables and continues, then one that disables.
  CDerivedRouter first;
  CRouter second;
  CCmdUI ui;
  ui.m_nID = ID_A;
  EXPECT_FALSE(ui.DoUpdate(&first, FALSE));  // continued: not handled yet
  EXPECT_TRUE(ui.m_bEnabled);
  // The same ui goes to the second target, so OnUpdateA overwrites the TRUE left by the first.
  EXPECT_TRUE(ui.DoUpdate(&second, FALSE));
  EXPECT_FALSE(ui.m_bEnabled);
  EXPECT_TRUE(ui.m_bEnableChanged);

  CCmdUI bar;
  bar.m_nID = ID_BAR_FIRST + 2;
  // TRUE asks DoUpdate to disable an item that has no command handler. Id 202 lies in CRouter's
  // command range, so the item stays enabled.
  EXPECT_TRUE(bar.DoUpdate(&second, TRUE));
  EXPECT_EQ(2, bar.m_nCheck);
  EXPECT_TRUE(bar.m_bEnabled);  // no Enable call, but a command handler exists

  CCmdUI orphan;
  orphan.m_nID = ID_NONE;
  EXPECT_FALSE(orphan.DoUpdate(&second, TRUE));
  EXPECT_FALSE(orphan.m_bEnabled);  // nobody handles it: disabled
  CCmdUI kept;
  kept.m_nID = ID_NONE;
  // With FALSE the lack of a handler is not acted on, and the initial enabled state survives.
  kept.DoUpdate(&second, FALSE);
  EXPECT_TRUE(kept.m_bEnabled);
}

}  // namespace
