// The application plug-in on a temporary database server, with a stand-in
// shell and views: its document types, key dialogs (scripted), commands and
// option page.
#include <afxsheet.h>
#include <kest/msgbox.h>
#include <kest/testenv.h>
#include <kest/dialogs.h>
#include <shell/IApplicationOptions.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <fstream>

#include <YSymbol.h>
#include <controller/IInteractionTools.h>

#include "StubModelDoc.h"
#include "appfixture.h"

using namespace apptest;

namespace {

TEST_F(AppFixture, DescribesTheSixDocumentTypes) {
  struct Row {
    UINT id;
    const char* view;
    const char* doc;
    long number;
    BOOL open, fresh, nameEdit;
  } rows[] = {
      {IDR_MODELTYPE, "modelview.dll", "oledoc.dll", 1, TRUE, TRUE, TRUE},
      {IDR_EXPLORERTYPE, "explorerview", "stddoc.dll", 2, TRUE, FALSE, FALSE},
      {IDR_FINDTYPE, "findview.dll", "stddoc.dll", 3, FALSE, FALSE, FALSE},
      {IDR_ATTRTYPE, "attrview.dll", "stddoc.dll", 4, FALSE, FALSE, FALSE},
      {IDR_REPORTTYPE, "reportview.dll", "filedoc.dll", 5, TRUE, TRUE, FALSE},
      {IDR_REPORTRUNTYPE, "reportview2.dll", "filedoc.dll", 6, FALSE, FALSE, FALSE},
  };
  ASSERT_EQ(6, app->GetDocTypeCount());
  for (int i = 0; i < 6; ++i) {
    DocTypeInfo info;
    std::memset(&info, 0x55, sizeof info);
    app->GetDocTypeInfo(i, &info);
    const Row& r = rows[i];
    EXPECT_EQ(r.id, info.nResourceID) << i;
    // Both names end inside their fields.
    EXPECT_NE(nullptr, std::memchr(info.szViewDll, 0, sizeof info.szViewDll)) << i;
    EXPECT_NE(nullptr, std::memchr(info.szDocDll, 0, sizeof info.szDocDll)) << i;
    EXPECT_STREQ(r.view, info.szViewDll) << i;
    EXPECT_STREQ(r.doc, info.szDocDll) << i;
    EXPECT_EQ(r.number, info.nTypeNumber) << i;
    EXPECT_EQ(r.open, info.bOpenKeyDialog) << i;
    EXPECT_EQ(r.fresh, info.bNewKeyDialog) << i;
    EXPECT_EQ(r.nameEdit, info.bNameEdit) << i;
    EXPECT_EQ(-1, info.nSplitterStyle) << i;
    // Every menu and accelerator the plug-in names is in its resource file.
    for (BOOL viewMenu : {FALSE, TRUE}) {
      UINT menu = app->GetMenuId(r.id, viewMenu);
      if (!menu) continue;
      HMENU h = LoadMenuA(res, MAKEINTRESOURCEA(menu & 0xFFFF));
      EXPECT_NE(nullptr, h) << i;
      if (h) DestroyMenu(h);
    }
    if (UINT accel = app->GetAcceleratorId(r.id)) {
      EXPECT_NE(nullptr, LoadAcceleratorsA(res, MAKEINTRESOURCEA(accel)));
    }
    char text[256] = {};
    EXPECT_LT(0, LoadStringA(res, r.id, text, sizeof text)) << "document string of " << r.id;
  }
}

// The shell builds each document type's menu from its own document menu,
// whose Edit popup holds the common edit commands, and merges into it only
// the type's menu, not the main menu's items: each type's menu brings the
// explorer and the find view under View itself and no common edit command
// a second time.
TEST_F(AppFixture, EveryDocumentMenuOffersTheExplorerFindAndAttributesOnceAndNoCommonEditCommand) {
  auto commands = [](HMENU menu, const char* popup) {
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
      if (HMENU sub = GetSubMenu(menu, i); sub && (!popup || std::strcmp(text, popup) == 0))
        for (int j = 0; j < GetMenuItemCount(sub); ++j) ids.push_back(GetMenuItemID(sub, j));
    }
    return ids;
  };
  for (UINT type : {IDR_MODELTYPE, IDR_EXPLORERTYPE, IDR_FINDTYPE, IDR_ATTRTYPE, IDR_REPORTTYPE, IDR_REPORTRUNTYPE}) {
    HMENU menu = LoadMenuA(res, MAKEINTRESOURCEA(app->GetMenuId(type, FALSE) & 0xFFFF));
    ASSERT_NE(nullptr, menu) << type;
    const std::vector<UINT> view = commands(menu, "&View"), all = commands(menu, nullptr);
    for (UINT id : {ID_APP_EXPLORER, ID_APP_FIND})
      EXPECT_EQ(1, std::count(view.begin(), view.end(), id)) << type << " " << id;
    // Attributes of the view's selection wherever one can be made.
    const std::vector<UINT> edit = commands(menu, "&Edit");
    const bool selects = type != IDR_REPORTTYPE && type != IDR_REPORTRUNTYPE;
    EXPECT_EQ(selects ? 1 : 0, std::count(edit.begin(), edit.end(), ID_APP_ATTRIBUTES)) << type;
    for (UINT id : {ID_EDIT_CLEAR, ID_EDIT_SELECT_ALL, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO})
      EXPECT_EQ(0, std::count(all.begin(), all.end(), id)) << type << " " << id;
    DestroyMenu(menu);
  }
}

TEST_F(AppFixture, ToolbarsAndTheirButtonsStayForTheRun) {
  struct Expect {
    UINT docType;
    std::vector<UINT> ids;
  } expect[] = {{0, {IDR_MAINBAR}},
                {IDR_MODELTYPE, {IDR_MODELBAR, IDR_SYMBOLBAR}},
                {IDR_REPORTTYPE, {IDR_REPORTBAR}},
                {IDR_FINDTYPE, {}}};
  for (const Expect& e : expect) {
    ASSERT_EQ(e.ids.size(), app->GetToolBarCount(e.docType));
    for (unsigned i = 0; i < e.ids.size(); ++i) {
      const UINT* buttons = nullptr;
      int count = -1;
      EXPECT_EQ(e.ids[i], app->GetToolBarInfo(e.docType, i, &buttons, &count));
      char title[100] = {};
      EXPECT_LT(0, LoadStringA(res, e.ids[i], title, sizeof title)) << e.ids[i];
      // The shell makes a symbol toolbar from its resource (its first button
      // stays), so without one no symbol toolbar would show.
      EXPECT_NE(nullptr, FindResourceA(res, MAKEINTRESOURCEA(e.ids[i]), MAKEINTRESOURCEA(241))) << e.ids[i];
      EXPECT_NE(nullptr, FindResourceA(res, MAKEINTRESOURCEA(e.ids[i]), RT_BITMAP)) << e.ids[i];
      if (e.ids[i] == IDR_SYMBOLBAR) {
        EXPECT_EQ(0, count);
        continue;
      }
      ASSERT_GT(count, 0);
    }
    EXPECT_EQ(0u, app->GetToolBarInfo(e.docType, static_cast<unsigned>(e.ids.size()), nullptr, nullptr));
  }
  // Only the symbol toolbar is one; without an active model it has no buttons.
  ostk::list<YSymbol*> symbols;
  EXPECT_FALSE(app->GetToolBarButtons(0, &symbols));
  EXPECT_TRUE(app->GetToolBarButtons(1, &symbols));
  EXPECT_TRUE(symbols.empty());
}

TEST_F(AppFixture, LoginDialogLogsInAndARefusalKeepsItOpen) {
  CWinApp program("Atrium under test");
  kest::MessageBoxScript boxes;
  {
    DialogScript script({LoginStep("wrong"),
                         [](HWND dlg) {
                           // The refused password did not stay in the window.
                           char text[64] = "x";
                           ::GetDlgItemTextA(dlg, IDC_PASSWORD, text, sizeof text);
                           EXPECT_STREQ("", text);
                           return false;
                         }});
    // The dialog comes up once: after the refusal it stays and is cancelled.
    IBaseDocKey* key = nullptr;
    EXPECT_EQ(1, app->OpenDocKeyDialog(&key, 1));
    EXPECT_EQ(nullptr, key);
  }
  ASSERT_EQ(1u, boxes.Calls().size());
  EXPECT_NE(std::string::npos, boxes.Calls()[0].text.find("refused")) << boxes.Calls()[0].text;
  EXPECT_EQ("Atrium under test", boxes.Calls()[0].caption);  // the program's title, not the module's name
  EXPECT_FALSE(LoggedIn());

  DialogScript script({LoginStep(kPassword), [](HWND) { return false; }});
  EXPECT_TRUE(Run(ID_APP_LOGIN).handled);
  EXPECT_TRUE(LoggedIn());
  // Logged in, the command still asks (here: cancelled), for another database.
  EXPECT_TRUE(Run(ID_APP_LOGIN).handled);
  EXPECT_EQ(2u, script.Shown());
  EXPECT_TRUE(Run(ID_APP_LOGOUT).enabled);
  EXPECT_FALSE(LoggedIn());
  EXPECT_FALSE(Run(ID_APP_LOGOUT).enabled);
}

// A first-run user sees a model database chosen, not the configuration
// database; once logged in, the dialog offers that database again.
TEST_F(AppFixture, LoginDialogChoosesAModelDatabase) {
  CString admin = kAdmin;
  for (const char* name : {"CFGSTORE", "archive"}) {
    CString db = name;
    ASSERT_EQ(0, dbc->CreateDatabase(&server, &db, &admin)) << name;
  }
  auto chosen = [](HWND dlg) {
    char text[64] = {};
    const LRESULT sel = ::SendDlgItemMessageA(dlg, IDC_DATABASE, CB_GETCURSEL, 0, 0);
    ::SendDlgItemMessageA(dlg, IDC_DATABASE, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  std::vector<std::string> seen;
  DialogScript script({[&](HWND dlg) {
                         Choose(dlg, IDC_SERVER, server);
                         EXPECT_EQ(3, ::SendDlgItemMessageA(dlg, IDC_DATABASE, CB_GETCOUNT, 0, 0));
                         seen.push_back(chosen(dlg));
                         return LoginStep(kPassword)(dlg);
                       },
                       [&](HWND dlg) {
                         seen.push_back(chosen(dlg));
                         return false;
                       }});
  EXPECT_TRUE(Run(ID_APP_LOGIN).handled);
  EXPECT_TRUE(LoggedIn());
  EXPECT_TRUE(Run(ID_APP_LOGIN).handled);
  ASSERT_EQ(2u, seen.size());
  EXPECT_NE("CFGSTORE", seen[0]);
  EXPECT_NE("", seen[0]);
  EXPECT_EQ("models", seen[1]);
}

TEST_F(AppFixture, OpenModelKeyNamesTheChosenModel) {
  DialogScript script({LoginStep(kPassword), [](HWND dlg) {
                         // Sorted by group and name: the root group's model, then Sales'.
                         HWND list = ::GetDlgItem(dlg, IDC_MODELS);
                         EXPECT_EQ(2, ::SendMessageA(list, LB_GETCOUNT, 0, 0));
                         char text[128] = {};
                         ::SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
                         EXPECT_STREQ("Sales / Complaints", text);
                         ::SendMessageA(list, LB_SETCURSEL, 1, 0);
                         return true;
                       }});
  IBaseDocKey* key = nullptr;
  ASSERT_EQ(0, app->OpenDocKeyDialog(&key, 1));
  ASSERT_NE(nullptr, key);
  KeyText t = Describe(key);
  EXPECT_EQ(std::string(server), t.server);
  EXPECT_EQ("models", t.database);
  EXPECT_EQ(std::vector<uint32_t>{complaintsOid}, t.ids);
  key->Release();
  EXPECT_EQ(2u, script.Shown());
}

TEST_F(AppFixture, NewModelKeyCarriesTypeAndGroup) {
  Login();
  // The login is the dialog's own, so the plug-in must have made it itself first.
  DialogScript script({LoginStep(kPassword), [](HWND dlg) {
                         EXPECT_LT(0, ::SendDlgItemMessageA(dlg, IDC_MODELTYPE, CB_GETCOUNT, 0, 0));
                         Choose(dlg, IDC_GROUP, "Sales");
                         return true;
                       }});
  IBaseDocKey* key = nullptr;
  ASSERT_EQ(0, app->NewDocKeyDialog(&key, 1));
  ASSERT_NE(nullptr, key);
  KeyText t = Describe(key);
  ASSERT_EQ(2u, t.ids.size());
  EXPECT_GT(t.ids[0], 0u);
  EXPECT_EQ(groupOid, t.ids[1]);
  key->Release();
  // Types without a key dialog are cancelled at once.
  DialogScript none({});
  for (long type : {3L, 4L, 6L}) {
    EXPECT_EQ(1, app->NewDocKeyDialog(&key, type));
    EXPECT_EQ(1, app->OpenDocKeyDialog(&key, type));
    EXPECT_EQ(nullptr, key);
  }
  EXPECT_EQ(0u, none.Shown());
}

TEST_F(AppFixture, DatabaseDocumentsAreOpenedThroughTheShell) {
  DialogScript script({LoginStep(kPassword)});
  EXPECT_TRUE(Run(ID_APP_EXPLORER).handled);
  EXPECT_TRUE(Run(ID_APP_FIND).handled);
  ASSERT_EQ(2u, shell.opened.size());
  EXPECT_EQ(IDR_EXPLORERTYPE, shell.opened[0].docType);
  EXPECT_EQ(IDR_FINDTYPE, shell.opened[1].docType);
  for (const Shell::Opened& o : shell.opened) {
    EXPECT_EQ(std::string(server), o.key.server);
    EXPECT_EQ("models", o.key.database);
    EXPECT_TRUE(o.key.ids.empty());
  }
  EXPECT_EQ(1u, script.Shown());  // one login serves both

  // Attributes of the active view's selection.
  View view;
  shell.active = &view;
  EXPECT_FALSE(Run(ID_APP_ATTRIBUTES).enabled);
  B_Database h;
  h.OpenDb(server, "models");
  Item a(h.GetObject(B_OID(orderOid))), b(h.GetObject(B_OID(complaintsOid)));
  view.selection = {&a, &b};
  EXPECT_TRUE(Run(ID_APP_ATTRIBUTES).enabled);
  ASSERT_EQ(3u, shell.opened.size());
  EXPECT_EQ(IDR_ATTRTYPE, shell.opened[2].docType);
  EXPECT_EQ((std::vector<uint32_t>{orderOid, complaintsOid}), shell.opened[2].key.ids);
  // The view's references to the items were given back.
  EXPECT_EQ(1u, a.refs);
  EXPECT_EQ(1u, b.refs);
  shell.active = nullptr;
}

// The shell opens or activates the document whose key equals the one asked
// for, in whichever document type it is open: the explorer's, the find
// view's and an attribute document's keys equal no model's of their
// database, nor each other's, even where the names and the ids agree.
TEST_F(AppFixture, KeysOfTheDatabaseDocumentsEqualNoModelsKey) {
  DialogScript script({LoginStep(kPassword), [](HWND dlg) {
                         ::SendDlgItemMessageA(dlg, IDC_MODELS, LB_SETCURSEL, 0, 0);  // Order handling
                         return true;
                       }});
  IBaseDocKey* model = nullptr;
  ASSERT_EQ(0, app->OpenDocKeyDialog(&model, 1));
  ASSERT_NE(nullptr, model);
  EXPECT_TRUE(Run(ID_APP_EXPLORER).enabled);
  EXPECT_TRUE(Run(ID_APP_FIND).enabled);
  B_Database h;
  h.OpenDb(server, "models");
  Item order(h.GetObject(B_OID(orderOid)));
  View view;
  view.selection = {&order};
  shell.active = &view;
  EXPECT_TRUE(Run(ID_APP_ATTRIBUTES).enabled);
  shell.active = nullptr;
  ASSERT_EQ(3u, shell.keys.size());
  EXPECT_EQ(Describe(model).ids, shell.opened[2].key.ids);  // the model's own id
  std::vector<IBaseDocKey*> keys = shell.keys;
  keys.push_back(model);
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = 0; j < keys.size(); ++j) EXPECT_EQ(i == j, keys[i]->IsEqual(keys[j]) != FALSE) << i << ", " << j;
  model->Release();
}

// A whole model selected holds objects, connections and a free text, a
// mixture that IBaseView::QuerySelection gives no kind and no items for; the
// attributes are those of what the items stand for: an occurrence's
// definition (two occurrences of one definition give it once), a free text
// none.
TEST_F(AppFixture, AttributesOpenOnTheDefinitionsOfAMixedModelSelection) {
  DialogScript script({LoginStep(kPassword)});
  ASSERT_TRUE(Run(ID_APP_EXPLORER).enabled);  // the plug-in's own login
  shell.opened.clear();
  B_Database h;
  h.OpenDb(server, "models");
  B_KestRoot root = B_KestRoot::GetKestRoot(h, 0);
  B_Model model;
  ASSERT_TRUE(model.transform(h.GetObject(B_OID(orderOid))));
  B_ObjDef check = h.CreateObjDef(1, root.RootGroup(0)), ship = h.CreateObjDef(1, root.RootGroup(0));
  B_ObjOcc a = h.CreateObjOcc(model, check, 1, {0, 0}, {100, 50});
  B_ObjOcc again = h.CreateObjOcc(model, check, 1, {0, 200}, {100, 50});
  B_ObjOcc b = h.CreateObjOcc(model, ship, 1, {300, 0}, {100, 50});
  B_CxnDef flow = h.CreateCxnDef(1, check, ship, root.RootGroup(0));
  B_CxnOcc cxn = h.CreateCxnOcc(model, flow, a, b, {{100, 25}, {300, 25}});
  B_TextOcc text = h.CreateTextOcc(model, root.GetDefaultFontStyleSheet(0), {50, 400});
  Item ia(a), iagain(again), ib(b), icxn(cxn), itext(text);
  TypedSelection typed;
  typed.items = {&ia, &icxn, &itext, &iagain, &ib};
  View view;
  view.typed = &typed;  // QuerySelection itself delivers nothing
  shell.active = &view;
  ASSERT_TRUE(Run(ID_APP_ATTRIBUTES).enabled);
  ASSERT_EQ(1u, shell.opened.size());
  EXPECT_EQ(IDR_ATTRTYPE, shell.opened[0].docType);
  EXPECT_EQ((std::vector<uint32_t>{check.GetOID().Value(), flow.GetOID().Value(), ship.GetOID().Value()}),
            shell.opened[0].key.ids);
  for (Item* i : typed.items) EXPECT_EQ(1u, i->refs);
  EXPECT_EQ(1u, typed.refs);

  // Only a free text: nothing with attributes, the command stays disabled.
  typed.items = {&itext};
  EXPECT_FALSE(Run(ID_APP_ATTRIBUTES).enabled);
  shell.active = nullptr;
}

TEST_F(AppFixture, ModelViewCommandsGoToTheActiveModelView) {
  RecordingModelView modelView;
  View view;
  view.modelView = &modelView;
  shell.active = &view;
  struct Case {
    UINT id;
    std::vector<std::string> calls;
  } cases[] = {
      {ID_EDIT_CLEAR, {"DeleteSelectedItems"}},
      {ID_EDIT_SELECT_ALL, {"SelectAll"}},
      {33103, {"InitLock 1", "InitLock 2", "AdjustSelNodes 3", "ResetLock 2", "ResetLock 1"}},
      {ID_LAYOUT_GRID, {"InitLock 1", "InitLock 2", "SetInGrid", "ResetLock 2", "ResetLock 1"}},
      {ID_LAYOUT_FRONT, {"ChangeObjHierarchy 2"}},
      {ID_LAYOUT_BACK, {"ChangeObjHierarchy 1"}},
      {ID_VIEW_ZOOMIN, {"SetZoom 150"}},
      {ID_VIEW_ZOOMOUT, {"SetZoom 75"}},
      {ID_VIEW_OVERVIEW, {"ToggleOverview"}},
      {ID_INSERT_OLE, {"InsertObject"}},
  };
  for (const Case& c : cases) {
    modelView.calls.clear();
    Routed r = Run(c.id);
    EXPECT_TRUE(r.handled && r.enabled) << c.id;
    EXPECT_EQ(c.calls, modelView.calls) << c.id;
  }
  // A refused lock: nothing is aligned, nothing left locked.
  modelView.calls.clear();
  modelView.grantLocks = 0;
  Run(ID_LAYOUT_ALIGN1);
  EXPECT_EQ(std::vector<std::string>{"InitLock 1"}, modelView.calls);
  // The clipboard is answered and disabled on model views.
  for (UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE}) {
    Routed r = Run(id);
    EXPECT_TRUE(r.handled);
    EXPECT_FALSE(r.enabled);
  }
  EXPECT_EQ(1u, modelView.refs);
  // Another kind of view: the common commands are left to whoever has them.
  view.modelView = nullptr;
  EXPECT_FALSE(Run(ID_EDIT_CLEAR).handled);
  EXPECT_FALSE(Run(ID_EDIT_COPY).handled);
  shell.active = nullptr;
}

// File > Export picture writes the model's picture where the user says, as an
// enhanced metafile or, by the name's ending, a Windows metafile.
TEST_F(AppFixture, ExportPictureWritesTheFileTheUserNames) {
  RecordingModelView modelView;
  modelView.givePicture = true;
  View view;
  view.modelView = &modelView;
  shell.active = &view;
  for (const char* name : {"order.emf", "order.wmf"}) {
    SCOPED_TRACE(name);
    const std::string path = kest::testing::TestDir() + "/" + name;
    kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
      SetDlgItemTextA(h, AFX_IDC_FILE_NAME, path.c_str());
      SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      *result = IDOK;
      return true;
    });
    EXPECT_TRUE(Run(ID_APP_EXPORT_PICTURE).enabled);
    kest::SetModalDialogHook(nullptr);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 18u);
    if (std::string(name).ends_with(".emf")) {
      ASSERT_GT(bytes.size(), 88u);
      EXPECT_EQ(1, static_cast<unsigned char>(bytes[0]));  // the header record
      EXPECT_EQ(" EMF", bytes.substr(40, 4));
      // The header's bounds (device units) and frame (0.01 mm): the picture's size.
      auto field = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
      };
      EXPECT_EQ((std::vector<int32_t>{0, 0, 2000, 1000}), (std::vector<int32_t>{field(24), field(28), field(32), field(36)}));
      HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
      const int wide = MulDiv(2000, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, HORZSIZE) * 100);
      DeleteDC(screen);
      EXPECT_NEAR(wide, field(16) - field(8), 2) << "the rectangle spans the picture's width";
    } else {
      // A placeable header or the bare one, type 1 (in memory) and version 0x300.
      const size_t at = static_cast<unsigned char>(bytes[0]) == 0xD7 ? 22 : 0;
      EXPECT_EQ(1, static_cast<unsigned char>(bytes[at]));
      EXPECT_EQ(3, static_cast<unsigned char>(bytes[at + 5]));
    }
  }
  // Cancelled: nothing is asked of the view.
  modelView.calls.clear();
  kest::SetModalDialogHook([](HWND, INT_PTR* result) {
    *result = IDCANCEL;
    return true;
  });
  Run(ID_APP_EXPORT_PICTURE);
  kest::SetModalDialogHook(nullptr);
  EXPECT_TRUE(modelView.calls.empty());
  shell.active = nullptr;
}

// The plug-in's messages are the program's: its main window owns them (so
// it is disabled while one is up and active again after it), also though
// the plug-in's own module state has no main window.
TEST_F(AppFixture, AMessageOfThePlugInIsOwnedByTheProgramsMainWindow) {
  CWinApp program("Atrium under test");
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
  const HWND main = frame->m_hWnd;
  program.m_pMainWnd = frame;
  RecordingModelView modelView;  // it has no picture to give: nothing is written
  View view;
  view.modelView = &modelView;
  shell.active = &view;
  const std::string path = kest::testing::TestDir() + "/unwritten.emf";
  kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
    SetDlgItemTextA(h, AFX_IDC_FILE_NAME, path.c_str());
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    *result = IDOK;
    return true;
  });
  kest::MessageBoxScript boxes;
  Run(ID_APP_EXPORT_PICTURE);
  kest::SetModalDialogHook(nullptr);
  ASSERT_EQ(1u, boxes.Calls().size());
  EXPECT_NE(std::string::npos, boxes.Calls()[0].text.find("unwritten.emf")) << boxes.Calls()[0].text;
  EXPECT_EQ(main, boxes.Calls()[0].owner);
  EXPECT_EQ("Atrium under test", boxes.Calls()[0].caption);
  EXPECT_TRUE(::IsWindowEnabled(main));
  shell.active = nullptr;
  program.m_pMainWnd = nullptr;
  ::DestroyWindow(main);
}

TEST_F(AppFixture, ReportRunOpensAnOutputViewOfTheActiveReport) {
  View view;
  view.resourceId = IDR_REPORTTYPE;
  shell.active = &view;
  EXPECT_TRUE(Run(ID_REPORT_RUN).enabled);
  EXPECT_EQ(std::vector<long>{IDR_REPORTRUNTYPE}, shell.newViews);
  view.resourceId = IDR_MODELTYPE;
  EXPECT_FALSE(Run(ID_REPORT_RUN).enabled);
  // The run's end stops the routing here.
  EXPECT_TRUE(app->OnCmdMsg(ID_REPORT_RUN_ENDED, CN_COMMAND, nullptr, nullptr));
  shell.active = nullptr;
  EXPECT_FALSE(app->OnCmdMsg(4321, CN_COMMAND, nullptr, nullptr));
}

TEST_F(AppFixture, ReportRunHandsTheTypedScriptOverStartsTheRunnerAndShowsTheResultsAtItsEnd) {
  std::vector<std::string> log;
  RecordingReportView reportParts, runnerParts;
  reportParts.log = &log;
  runnerParts.log = &log;
  View report, runner;
  report.resourceId = IDR_REPORTTYPE;
  report.report = static_cast<IReportView*>(&reportParts);
  runner.resourceId = IDR_REPORTRUNTYPE;
  runner.report = static_cast<IReportView*>(&runnerParts);
  shell.active = &report;
  shell.newView = &runner;
  EXPECT_TRUE(Run(ID_REPORT_RUN).enabled);
  EXPECT_EQ((std::vector<std::string>{"ApplyScript", "Start"}), log);
  log.clear();
  shell.typedViews = {{5L, &report}};  // the report type's number
  EXPECT_TRUE(app->OnCmdMsg(ID_REPORT_RUN_ENDED, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(std::vector<std::string>{"ApplyScript"}, log);
  shell.active = nullptr;
  shell.newView = nullptr;
  shell.typedViews.clear();
}

}  // namespace

namespace {

TEST_F(AppFixture, OptionPageKeepsItsValuesInTheShellProfile) {
  IApplicationOptions* options = Query<IApplicationOptions>(app, IID_IApplicationOptions);
  ASSERT_NE(nullptr, options);
  ASSERT_EQ(1u, options->GetPageCount());
  long kind = 0;
  CString title;
  options->GetPageInfo(0, &kind, &title);
  EXPECT_EQ(kGeneralOptionsSheet, kind);
  EXPECT_STREQ("Options", title);
  EXPECT_EQ(nullptr, options->CreatePage(1, 0));

  YRegistry::WriteProfileInt("KEST-Atrium", "ModelApp", "EdgeCreateTimer", 450);
  CPropertyPage* page = options->CreatePage(0, 0);
  ASSERT_NE(nullptr, page);
  {
    CPropertySheet sheet("Options");
    sheet.AddPage(page);
    DialogScript script({[&](HWND) {
      HWND p = page->GetSafeHwnd();
      EXPECT_EQ(450u, ::GetDlgItemInt(p, IDC_EDGETIMER, nullptr, FALSE));
      EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(p, IDC_WITHOVERVIEW));  // on when nothing is stored
      ::CheckDlgButton(p, IDC_WITHOVERVIEW, BST_UNCHECKED);
      ::SetDlgItemTextA(p, IDC_EDGETIMER, "700");
      ::SetDlgItemTextA(p, IDC_SCRIPTDIR, "/srv/scripts");
      return true;
    }});
    EXPECT_EQ(IDOK, sheet.DoModal());
  }
  options->DestroyPage(page, kind);
  EXPECT_EQ(0u, YRegistry::GetProfileInt("KEST-Atrium", "ModelApp", "WithOverview", 1));
  EXPECT_EQ(700u, YRegistry::GetProfileInt("KEST-Atrium", "ModelApp", "EdgeCreateTimer", 0));
  EXPECT_STREQ("/srv/scripts", YRegistry::GetProfileString("KEST-Atrium", "Report", "Script Directory", ""));
  options->Release();
}

}  // namespace

namespace {

// The controller's tool interface, recording what it is told.
class Tools final : public IInteractionTools {
 public:
  IAtriumNotify* shell = nullptr;
  long modelType = 0, attrType = 0, tool = kToolSelect, symbol = 0, cancelResult = 0;
  std::vector<std::pair<long, long>> set;
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IInteractionTools)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(long, SetShell)(IAtriumNotify* s, long model, long attr) override {
    shell = s;
    modelType = model;
    attrType = attr;
    return 0;
  }
  STDMETHOD_(long, SetTool)(long t, long s) override {
    set.push_back({t, s});
    tool = t;
    symbol = s;
    return 0;
  }
  STDMETHOD_(long, GetTool)(long* s) override {
    if (s) *s = symbol;
    return tool;
  }
  STDMETHOD_(long, CancelGesture)() override { return cancelResult; }
};

TEST_F(AppFixture, ToolsAndSymbolsGoToTheController) {
  Tools tools;
  app->SetControler(&tools);
  EXPECT_EQ(static_cast<IAtriumNotify*>(&shell), tools.shell);
  EXPECT_EQ(IDR_MODELTYPE, tools.modelType);
  EXPECT_EQ(IDR_ATTRTYPE, tools.attrType);

  // No model view active: the tools are disabled.
  EXPECT_FALSE(Run(ID_TOOL_CONNECT).enabled);
  RecordingModelView modelView;
  View view;
  view.modelView = &modelView;
  shell.active = &view;

  // The symbols of the active model's type, from the login's method.
  Login();
  CString db = "models";
  IUnknown* method = nullptr;
  ASSERT_EQ(S_OK, dbc->GetMethod(&server, &db, &method));
  StubModelDoc doc;
  doc.method = method;
  shell.activeDoc = &doc;
  ostk::list<YSymbol*> symbols;
  ASSERT_TRUE(app->GetToolBarButtons(1, &symbols));
  ASSERT_FALSE(symbols.empty());
  long first = symbols.front()->m_lSymbolNum;

  struct Case {
    UINT id;
    long tool, symbol;
  } cases[] = {{ID_TOOL_CONNECT, kToolNewConnection, 0},
               {ID_TOOL_TEXT, kToolFreeText, 0},
               {ID_TOOL_ZOOM, kToolZoom, 0},
               {static_cast<UINT>(ID_SYMBOL_BASE + first), kToolNewObject, first},
               {ID_TOOL_SELECT, kToolSelect, 0}};
  for (const Case& c : cases) {
    tools.set.clear();
    EXPECT_TRUE(Run(c.id).enabled) << c.id;
    ASSERT_EQ(1u, tools.set.size()) << c.id;
    EXPECT_EQ(std::make_pair(c.tool, c.symbol), tools.set[0]) << c.id;
    // The update pass checks the current tool's button.
    CCmdUI ui;
    ui.m_nID = c.id;
    ui.m_nCheck = -1;
    app->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(1, ui.m_nCheck) << c.id;
  }
  // A number that is not on the symbol toolbar is no command of this plug-in.
  long absent = 7777;
  for (YSymbol* sym : symbols) ASSERT_NE(absent, sym->m_lSymbolNum);
  EXPECT_FALSE(Run(static_cast<UINT>(ID_SYMBOL_BASE + absent)).handled);

  // Closing the main frame waits for a gesture that cannot be cancelled.
  EXPECT_TRUE(app->CanCloseFrame());
  tools.cancelResult = 1;
  EXPECT_FALSE(app->CanCloseFrame());
  shell.active = nullptr;
  shell.activeDoc = nullptr;
  method->Release();
  // The plug-in holds the tools until it is told of another controller.
  app->SetControler(nullptr);
}

}  // namespace
