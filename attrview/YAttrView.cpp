/*
 * Shows items in tabs, one attribute control for each pair of item kind and type number. Changes
 * arrive at Update as a hint with a list; it freezes painting, adds, removes or refreshes items,
 * shows the last one and unfreezes. m_keys maps each pair to its container, and m_bHasCtrls says
 * whether the tab code has controls to deal with. A tab switch deactivates the old control before
 * the move and activates the new one after it. Events from the controls go out as notifications,
 * while selection queries, help, split and save work on the active control.
 */
#include "YAttrView.h"

#include <YRegistry.h>
#include <hostviews/HostViewPlugin.h>
#include <afxres.h>
#include <afxwnd.h>
#include <hostviews/HostViewNotify.h>
#include <method/ICxn.h>
#include <method/IModel.h>
#include <method/IObj.h>
#include <method/MethodIds.h>
#include <modeldoc/IAttribute.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IItem.h>
#include <modeldoc/IItemContainer.h>
#include <select/ISelectObject.h>
#include <view/ViewMessages.h>

#include <cstdio>
#include <utility>

#include "YAttrSave.h"

IMPLEMENT_DYNCREATE(YAttrView, YTabView)

namespace {


using ItemPairs = ostk::list<std::pair<IItem*, long>>;
using AttrPairs = ostk::list<std::pair<IItem*, IAttribute*>>;

}  // namespace

KEST_VIEW_PLUGIN(YAttrView)

BEGIN_MESSAGE_MAP(YAttrView, YTabView)
  ON_MESSAGE(WM_TABBEAM_SWITCH, OnTabSwitch)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_WM_CONTEXTMENU()
  ON_WM_DESTROY()
  ON_WM_CREATE()
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_COMMAND_EX(ID_WINDOW_SPLIT, OnWindowSplit)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SPLIT, OnUpdateWindowSplit)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(YAttrView, YTabView)
  INTERFACE_PART(YAttrView, IID_IBaseView, BaseView)
  INTERFACE_PART(YAttrView, IID_IAttrView, AttrView)
  INTERFACE_PART(YAttrView, IID_IViewSelection, ViewSelection)
END_INTERFACE_MAP()

YAttrView::YAttrView()
    : m_bHasCtrls(FALSE),
      m_bRemovingTab(FALSE),
      m_pItemContainer(nullptr),
      m_pMethod(nullptr),
      m_pObj(nullptr),
      m_pModel(nullptr),
      m_pCxn(nullptr) {}

YAttrView::~YAttrView() { m_keys.clear(); }

int YAttrView::OnCreate(LPCREATESTRUCT create) {
  if (YTabView::OnCreate(create) == -1) return -1;
  if (m_pBaseView == nullptr) {
    m_pBaseView = static_cast<IBaseView*>(GetInterface(&IID_IBaseView));
    // GetInterface returns the pointer without adding a reference, so one is added for the member
    // to hold.
    if (m_pBaseView != nullptr) m_pBaseView->AddRef();
  }
  return 0;
}

// Collects the interfaces the view works with, titles the document, restores the window and then
// opens tabs for the items the document already has. A missing interface leaves a null member, and
// the later code tests for that.
void YAttrView::OnInitialUpdate() {
  Init(GetDocument(), "ZNVAtt");
  if (m_pBaseDoc != nullptr &&
      FAILED(m_pBaseDoc->QueryInterface(IID_IItemContainer, reinterpret_cast<void**>(&m_pItemContainer))))
    m_pItemContainer = nullptr;
  IDocContext* context = nullptr;
  if (m_pBaseDoc != nullptr && SUCCEEDED(m_pBaseDoc->QueryInterface(IID_IDocContext, reinterpret_cast<void**>(&context))) &&
      context != nullptr) {
    m_pMethod = context->GetMethodUnknown();
    CDocument* doc = GetDocument();
    if (doc != nullptr && doc->GetDocTemplate() != nullptr) {
      CString title, server, database;
      doc->GetDocTemplate()->GetDocString(title, CDocTemplate::docName);
      context->GetServerName(server);
      context->GetDatabaseName(database);
      // With the document name Attributes, server S1 and database D1 the title reads "Attributes -
      // S1\D1".
      doc->SetTitle(title + " - " + server + "\\" + database);
    }
    context->Release();
  }
  if (m_pMethod != nullptr) {
    // The three interfaces come from the same method object and each may be absent.
    // BuildItemString uses them to look up tab names.
    if (FAILED(m_pMethod->QueryInterface(IID_IObj, reinterpret_cast<void**>(&m_pObj)))) m_pObj = nullptr;
    if (FAILED(m_pMethod->QueryInterface(IID_IModel, reinterpret_cast<void**>(&m_pModel)))) m_pModel = nullptr;
    if (FAILED(m_pMethod->QueryInterface(IID_ICxn, reinterpret_cast<void**>(&m_pCxn)))) m_pCxn = nullptr;
  }
  ShowScrollBar(SB_BOTH, FALSE);
  YTabView::OnInitialUpdate();
  SetWindowPosition();
  if (m_pItemContainer != nullptr) {
    ostk::list<IItem*> items;
    if (m_pItemContainer->GetItems(items) == 0 && !items.empty()) {
      ItemPairs pairs;
      // Mode 0 makes Update add the item with a FALSE flag, so the first fill takes the same path
      // as later additions.
      for (IItem* item : items) pairs.push_back({item, 0});
      Update(1001, &pairs);
    }
    // The items came with a reference each. They are released only after Update has used them, and
    // also when GetItems reported an error.
    for (IItem* item : items)
      if (item != nullptr) item->Release();
  }
}

// Finds the key by its container, because the active pane is all that is known here. The result is
// null for a pane that is no attribute container, and for one that AddItem has not yet put in
// m_keys. The pointer refers into m_keys and must not be used after that key is erased.
const YItemKey* YAttrView::ActiveKey() {
  if (!m_bHasCtrls) return nullptr;
  auto* container = dynamic_cast<YAttrCtrlCont*>(GetActivePane());
  if (container == nullptr) return nullptr;
  for (const YItemKey& key : m_keys)
    if (key.container == container) return &key;
  return nullptr;
}

CZNCAttr* YAttrView::GetActiveAttrCtrl() {
  const YItemKey* key = ActiveKey();
  return key != nullptr ? &key->container->m_ctrl : nullptr;
}

// Looks for the tab of the item's kind and type number. When a non-null item has no tab, the key
// still holds that pair with a null container, and AddItem builds the new tab from it.
BOOL YAttrView::FindAttrCtrl(IItem* item, YItemKey& key) {
  if (item == nullptr) return FALSE;
  key.kind = item->GetItemKind();
  key.typeNum = item->GetTypeNum();
  key.container = nullptr;
  auto it = m_keys.find(key);
  if (it == m_keys.end()) return FALSE;
  key = *it;
  return TRUE;
}

// Gives the tab title. A kind whose own interface is missing falls to the last branch: 10005
// without m_pModel asks m_pObj for the name of the kind. If the interface is there but the lookup
// fails, no other source is tried and the title is empty.
CString YAttrView::BuildItemString(long kind, long typeNum) {
  const char* name = nullptr;
  if (kind == 10005 && m_pModel != nullptr) {
    ModelTypeRecord record = {};
    if (m_pModel->GetModelType(typeNum, &record) == S_OK) name = record.name.Text();
  } else if (kind == 10008 && m_pCxn != nullptr) {
    CxnTypeRecord record = {};
    if (m_pCxn->GetCxnType(typeNum, &record) == S_OK) name = record.name.Text();
  } else if (kind == 10009 && m_pObj != nullptr) {
    ObjTypeRecord record = {};
    if (m_pObj->GetObjTypeName(typeNum, &record) == S_OK) name = record.name.Text();
  } else if (m_pObj != nullptr) {
    ItemKindRecord record = {};
    if (m_pObj->GetItemKindName(kind, &record) == S_OK) name = record.name.Text();
  }
  return name != nullptr ? CString(name) : CString();
}

// Puts the item in the tab for its kind and type number and makes that tab if there is none. TRUE
// means that the control took the item.
BOOL YAttrView::AddItem(IItem* item, int flag, int activate) {
  YItemKey key;
  YAttrCtrlCont* container = nullptr;
  if (FindAttrCtrl(item, key)) {
    container = key.container;
    if (!container->m_ctrl.AddItem(item, flag)) return FALSE;
  } else {
    container = new YAttrCtrlCont(this, key.kind, key.typeNum);
    if (!container->Create(NULL, "", WS_CHILD, CRect(0, 0, 1, 1), this, GetNextID())) {
      delete container;
      return FALSE;
    }
    m_bHasCtrls = TRUE;
    CZNCAttr& ctrl = container->m_ctrl;
    // A new control is filled while locked. It stays locked unless activate is set or
    // EnableRedraw(TRUE) runs, as it does at the end of Update.
    ctrl.LockRedraw(TRUE);
    ctrl.SetMethod(m_pMethod);
    ctrl.SetItemType(key.kind, key.typeNum);
    if (!ctrl.AddItem(item, flag)) {
      // DestroyWindow also deletes the container, so there is no delete here and ctrl must not be
      // used afterwards.
      container->DestroyWindow();
      // The flag was set before the first item went in, so it is taken back when no other tab
      // exists.
      if (m_keys.empty()) m_bHasCtrls = FALSE;
      return FALSE;
    }
    AttachWnd(container, BuildItemString(key.kind, key.typeNum));
    // The failed lookup left the container null. It has to be filled in before the insert, because
    // later lookups take it from the stored key.
    key.container = container;
    m_keys.insert(key);
  }
  if (activate) {
    container->m_ctrl.LockRedraw(FALSE);
    container->m_ctrl.Redraw();
    SwitchTab(container);
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->IsIconic()) frame->ShowWindow(SW_RESTORE);
  }
  return TRUE;
}

// Takes the item out of its tab and drops the tab with its last item. FALSE means that no tab has
// the item's kind and type, or that the control refused.
BOOL YAttrView::RemoveItem(IItem* item) {
  YItemKey key;
  if (!FindAttrCtrl(item, key)) return FALSE;
  CZNCAttr& ctrl = key.container->m_ctrl;
  if (!ctrl.RemoveItem(item)) return FALSE;
  if (ctrl.GetItemCount() == 0) {
    // The control is deactivated and its key erased while its window still exists. A tab switch
    // during RemoveTab then cannot find it through ActiveKey, and m_bRemovingTab keeps SwitchTab
    // from deactivating a control a second time.
    ctrl.Activate(FALSE);
    m_keys.erase(key);
    if (m_keys.empty()) m_bHasCtrls = FALSE;
    m_bRemovingTab = TRUE;
    RemoveTab(key.container);
    m_bRemovingTab = FALSE;
  }
  return TRUE;
}

BOOL YAttrView::UpdateItem(IItem* item) {
  YItemKey key;
  if (!FindAttrCtrl(item, key)) return FALSE;
  // Only the control in front is refreshed. TRUE for a tab behind it says that the tab exists, not
  // that its contents were read again.
  if (&key.container->m_ctrl != GetActiveAttrCtrl()) return TRUE;
  return key.container->m_ctrl.UpdateItem(item);
}

BOOL YAttrView::UpdateAttribute(IItem* item, IAttribute* attribute) {
  YItemKey key;
  if (!FindAttrCtrl(item, key)) return FALSE;
  return key.container->m_ctrl.UpdateAttribute(attribute, item);
}

// Brings an item, or one of its attributes, to the front. It acts only if this view's frame is the
// active one, so an update does not pull the user out of another window.
BOOL YAttrView::ShowItem(IItem* item, IAttribute* attribute) {
  CWnd* main = AfxGetMainWnd();
  auto* mainFrame = dynamic_cast<CFrameWnd*>(main);
  CFrameWnd* active = mainFrame != nullptr ? mainFrame->GetActiveFrame() : nullptr;
  if (active == nullptr || active != GetParentFrame()) return FALSE;
  YItemKey key;
  if (!FindAttrCtrl(item, key)) return FALSE;
  BOOL shown = FALSE;
  if (attribute != nullptr) {
    // Moving to an attribute would disturb a cell being edited, so it is refused during an edit; a
    // plain item may still be shown.
    if (key.container->m_bEditing) return FALSE;
    shown = key.container->m_ctrl.ShowAttribute(attribute, item);
  } else {
    shown = key.container->m_ctrl.ShowItem(item);
  }
  // The tab is switched only after the control has found the target, so a failed request leaves
  // the user's tab in front.
  if (!shown) return FALSE;
  SwitchTab(key.container);
  if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->IsIconic()) frame->ShowWindow(SW_RESTORE);
  return TRUE;
}

// Whatever froze the tab bar is undone at the end, also when the last tab went
// in between: tabs added later would not be painted otherwise.
void YAttrView::EnableRedraw(BOOL enable) {
  // The freeze is a flag and not a count: the first EnableRedraw(TRUE) ends it, however many calls
  // with FALSE came before.
  CWnd* beam = m_pBeam;
  if (!enable) {
    if (beam != nullptr && beam->m_hWnd != nullptr) {
      beam->SendMessage(WM_SETREDRAW, FALSE, 0);
      m_bBeamFrozen = TRUE;
    }
    ForEachControl([](CZNCAttr& c) { c.LockRedraw(TRUE); });
    return;
  }
  if (m_bBeamFrozen && beam != nullptr && beam->m_hWnd != nullptr) {
    beam->SendMessage(WM_SETREDRAW, TRUE, 0);
    // Turning WM_SETREDRAW back on paints nothing by itself, so the tab bar is invalidated and
    // drawn at once.
    beam->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  m_bBeamFrozen = FALSE;
  // Runs over the controls that exist now, which includes those that AddItem created and locked
  // during the freeze.
  ForEachControl([](CZNCAttr& c) {
    c.LockRedraw(FALSE);
    c.Redraw();
  });
}

// The hint decides what data points to: nothing for 1000, a list of items with modes for 1001 to
// 1003, and a list of items with attributes for 1004. The cast cannot check this, so a caller must
// pair the two correctly.
void YAttrView::Update(unsigned hint, void* data) {
  EnableRedraw(FALSE);
  switch (hint) {
    case 1000:
      // Asks the document for its items again and refreshes those in the active tab. The
      // references that GetItems gave are released after the loop.
      if (m_pItemContainer != nullptr) {
        ostk::list<IItem*> items;
        if (m_pItemContainer->GetItems(items) == 0)
          for (IItem* item : items) UpdateItem(item);
        for (IItem* item : items)
          if (item != nullptr) item->Release();
      }
      break;
    case 1001:
    case 1002:
    case 1003: {
      ItemPairs pairs = *static_cast<ItemPairs*>(data);
      for (auto& [item, mode] : pairs) {
        if (hint == 1001) {
          // Mode 0 adds with a FALSE flag and mode 2 with TRUE; a pair with another mode, such as
          // 1, is passed over.
          if (mode == 0) AddItem(item, FALSE, FALSE);
          else if (mode == 2) AddItem(item, TRUE, FALSE);
        } else if (hint == 1002) {
          RemoveItem(item);
        } else {
          UpdateItem(item);
        }
      }
      // After additions or updates the last item of the list is shown. A removal is left out,
      // because its items have just gone.
      if (hint != 1002 && !pairs.empty()) ShowItem(pairs.back().first, nullptr);
      break;
    }
    case 1004: {
      AttrPairs pairs = *static_cast<AttrPairs*>(data);
      for (auto& [item, attribute] : pairs) UpdateAttribute(item, attribute);
      if (!pairs.empty()) ShowItem(pairs.back().first, pairs.back().second);
      break;
    }
    default:
      break;
  }
  EnableRedraw(TRUE);
}

// GetActiveAttrCtrl depends on the pane in front, so the old control has to be fetched before the
// base class switches and the new one after it. Without controls the base class does the whole
// job.
void YAttrView::SwitchTab(CWnd* pane) {
  if (!m_bHasCtrls) {
    YTabView::SwitchTab(pane);
    return;
  }
  if (!m_bRemovingTab)
    if (CZNCAttr* old = GetActiveAttrCtrl()) old->Activate(FALSE);
  YTabView::SwitchTab(pane);
  if (CZNCAttr* now = GetActiveAttrCtrl()) now->Activate(TRUE);
}

LRESULT YAttrView::OnTabSwitch(WPARAM wParam, LPARAM lParam) {
  if (!m_bHasCtrls) return YTabView::OnTabSwitch(wParam, lParam);
  // Does for a switch reported by the tab bar what SwitchTab does for one made in code, because
  // here the base handler makes the move.
  if (CZNCAttr* old = GetActiveAttrCtrl()) old->Activate(FALSE);
  LRESULT result = YTabView::OnTabSwitch(wParam, lParam);
  if (CZNCAttr* now = GetActiveAttrCtrl()) now->Activate(TRUE);
  return result;
}

void YAttrView::NextTab(BOOL backwards) {
  int n = GetBeam().GetCount();
  if (n == 0) return;
  int i = GetActiveIndex();
  // Wraps at both ends: with 3 tabs, going back from 0 gives 2 and going forward from 2 gives 0.
  // An index of -1 leads to the last tab backwards and to the first one forwards.
  if (backwards) i = i <= 0 ? n - 1 : i - 1;
  else i = i >= n - 1 ? 0 : i + 1;
  SwitchTab(i);
}

void YAttrView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // A deactivation that names no next view skips ActivateView, but the active control is still
  // told of it below.
  if (activate || activated != nullptr) ActivateView(activate);
  YTabView::OnActivateView(activate, activated, deactivated);
  if (m_bHasCtrls)
    if (CZNCAttr* ctrl = GetActiveAttrCtrl()) ctrl->Activate(activate);
}

// Returns 1 if there is no active control or no selected row, otherwise 0. Rows without a
// selectable object are skipped, so 0 can come with nothing added. The caller releases the
// pointers it finds in the list.
long YAttrView::QuerySelectedItems(ostk::list<ISelectObject*>& items) {
  CZNCAttr* ctrl = GetActiveAttrCtrl();
  if (ctrl == nullptr) return 1;
  std::vector<long> rows = ReadSelectedRows(*ctrl);
  if (rows.empty()) return 1;
  for (long row : rows) {
    IUnknown* object = nullptr;
    ctrl->GetItem(row, &object);
    if (object == nullptr) continue;
    ISelectObject* select = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_ISelectObject, reinterpret_cast<void**>(&select))) && select != nullptr)
      items.push_back(select);
    object->Release();
  }
  return 0;
}

// Goes from the selected column to its definition: the control gives an item and a type number,
// and the item gives the definition for that number. The result is 0 only when a pointer was
// added, which the caller then releases; a missing link on the way gives 1.
long YAttrView::QuerySelectedAttrDef(ostk::list<ISelectObject*>& items) {
  CZNCAttr* ctrl = GetActiveAttrCtrl();
  if (ctrl == nullptr) return 1;
  long attrType = 0;
  IUnknown* object = nullptr;
  ctrl->GetSelectedAttrDef(&attrType, &object);
  if (object == nullptr) return 1;
  long result = 1;
  IItem* item = nullptr;
  if (SUCCEEDED(object->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item))) && item != nullptr) {
    IUnknown* definition = nullptr;
    if (item->GetAttrDef(attrType, &definition) == 0 && definition != nullptr) {
      ISelectObject* select = nullptr;
      if (SUCCEEDED(definition->QueryInterface(IID_ISelectObject, reinterpret_cast<void**>(&select))) &&
          select != nullptr) {
        items.push_back(select);
        result = 0;
      }
      definition->Release();
    }
    item->Release();
  }
  object->Release();
  return result;
}

// Collects the items of the current tab and of other tabs marked as selected. FALSE means that a
// row gave no item; pointers added before that stay in the list, each with a reference for the
// caller to release.
BOOL YAttrView::QuerySelectedTabItems(ostk::list<IItem*>& items) {
  CGXTabBeam& beam = GetBeam();
  for (int tab = 0; tab < beam.GetCount(); ++tab) {
    if (tab != beam.GetCurSel() && !beam.GetTab(tab).bSel) continue;
    auto* container = dynamic_cast<YAttrCtrlCont*>(PaneOf(tab));
    if (container == nullptr) continue;
    long count = container->m_ctrl.GetItemCount();
    // Rows count from 1, so 3 items are read as rows 1, 2 and 3.
    for (long row = 1; row <= count; ++row) {
      IUnknown* object = nullptr;
      container->m_ctrl.GetItem(row, &object);
      if (object == nullptr) return FALSE;
      IItem* item = nullptr;
      if (FAILED(object->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item)))) item = nullptr;
      object->Release();
      if (item == nullptr) return FALSE;
      items.push_back(item);
    }
  }
  return TRUE;
}

// Picks the context menu by what was clicked. With flag 0 and an item, number -1 gives
// Item_Selection and other numbers Attribute_Selection; without an item, -1 gives
// Attribute_Selection and others AT_Selection. A click reported by a pane that is not in front is
// turned down.
BOOL YAttrView::OnAttrCtrlRButtonClk(CWnd* container, int flag, long number, IUnknown* item, long, CPoint point) {
  if (container != GetActivePane()) return FALSE;
  CString name;
  if (flag) name = "ATG_Selection";
  else if (item != nullptr) name = number == -1 ? "Item_Selection" : "Attribute_Selection";
  else name = number == -1 ? "Attribute_Selection" : "AT_Selection";
  ContextMenu(name, point, name == "Item_Selection", nullptr);
  return TRUE;
}

void YAttrView::OnAttrCtrlEvent(CWnd*, long code, long value, IUnknown* item, void* inOut, void* result) {
  // Makes this module's MFC state current for the rest of the call, because the event may come in
  // while another module's state is set.
  AFX_MANAGE_STATE(m_pModuleState)
  YAttrViewNotify notify(static_cast<int>(code));
  notify.m_lValue = value;
  notify.m_pItem = item;
  notify.m_pInOut = inOut;
  notify.m_pbResult = static_cast<BOOL*>(result);
  // The notification lives on the stack, so a receiver has to fill in its answers during this call
  // and must not keep the pointer.
  NotifyIA(&notify);
}

void YAttrView::OnAttrCtrlDnD(CWnd*, long code, IUnknown* item, COleDataSource* source, long* first, long* second,
                              BSTR* text, void* result) {
  AFX_MANAGE_STATE(m_pModuleState)
  YAttrViewDNDNotify notify(static_cast<int>(code));
  // Fields an event has no value for stay null, so a receiver must know from the code which ones
  // it may use.
  notify.m_pItem = item;
  notify.m_pDataSource = source;
  notify.m_plFirst = first;
  notify.m_plSecond = second;
  notify.m_pbstrText = text;
  notify.m_pbResult = static_cast<BOOL*>(result);  // a BOOL* or a long*, both 32 bits
  NotifyIA(&notify);
}

BOOL YAttrView::IsOnlyView() {
  CDocument* doc = GetDocument();
  if (doc == nullptr) return TRUE;
  POSITION pos = doc->GetFirstViewPosition();
  if (pos == nullptr) return TRUE;
  CView* first = doc->GetNextView(pos);
  // GetNextView moves pos on and leaves it null after the last view, so the test holds when this
  // view is the first and last in the list.
  return first == this && pos == nullptr;
}

void YAttrView::SetWindowPosition() {
  CFrameWnd* frame = GetParentFrame();
  // With several views on one document, a single stored position would stack their frames, so only
  // a lone view uses it.
  if (frame == nullptr || !IsOnlyView()) return;
  CString app;
  YRegistry::GetAppName(app);
  WINDOWPLACEMENT wp;
  if (!hostview::ParseWindowPos(YRegistry::GetProfileString(app, "Attributes", "WindowPos", ""), &wp)) return;
  frame->SetWindowPlacement(&wp);
  frame->ShowWindow(static_cast<int>(wp.showCmd));
}

void YAttrView::StoreWindowPosition() {
  CFrameWnd* frame = GetParentFrame();
  // A minimised frame is not stored; the entry keeps the last position saved earlier.
  if (frame == nullptr || !IsOnlyView() || frame->IsIconic()) return;
  CString text;
  if (!hostview::FormatWindowPos(frame, text)) return;
  CString app;
  YRegistry::GetAppName(app);
  YRegistry::WriteProfileString(app, "Attributes", "WindowPos", text);
}

void YAttrView::OnDestroy() {
  // Runs first, while the view still has its frame and its place in the document's view list; both
  // decide whether the position is stored.
  StoreWindowPosition();
  YTabView::OnDestroy();
  auto release = [](auto*& p) {
    if (p != nullptr) p->Release();
    // Cleared after the release, so code that runs later sees null instead of a dead pointer.
    p = nullptr;
  };
  release(m_pObj);
  release(m_pModel);
  release(m_pCxn);
  release(m_pItemContainer);
  Done();
}

// The mixin sees the mouse message first and the window class handles it afterwards. Base names
// the class whose handler follows: YTabView for left button down, left button up and mouse move,
// CWnd for the others.
#define KEST_ATTR_FORWARD_MOUSE(Name, Base)          \
  void YAttrView::On##Name(UINT flags, CPoint point) { \
    YViewMixin::Name(flags, point);                    \
    Base::On##Name(flags, point);                      \
  }
KEST_ATTR_FORWARD_MOUSE(LButtonDown, YTabView)
KEST_ATTR_FORWARD_MOUSE(LButtonUp, YTabView)
KEST_ATTR_FORWARD_MOUSE(MouseMove, YTabView)
KEST_ATTR_FORWARD_MOUSE(LButtonDblClk, CWnd)
KEST_ATTR_FORWARD_MOUSE(MButtonDown, CWnd)
KEST_ATTR_FORWARD_MOUSE(MButtonUp, CWnd)
KEST_ATTR_FORWARD_MOUSE(MButtonDblClk, CWnd)
KEST_ATTR_FORWARD_MOUSE(RButtonDown, CWnd)
KEST_ATTR_FORWARD_MOUSE(RButtonUp, CWnd)
KEST_ATTR_FORWARD_MOUSE(RButtonDblClk, CWnd)
#undef KEST_ATTR_FORWARD_MOUSE

void YAttrView::OnKeyDown(UINT c, UINT r, UINT f) {
  // The keyboard handlers keep the same order as the mouse ones: mixin first, then the default
  // handling.
  KeyDown(c, r, f);
  CWnd::OnKeyDown(c, r, f);
}
void YAttrView::OnKeyUp(UINT c, UINT r, UINT f) {
  KeyUp(c, r, f);
  CWnd::OnKeyUp(c, r, f);
}
void YAttrView::OnChar(UINT c, UINT r, UINT f) {
  KeyChar(c, r, f);
  CWnd::OnChar(c, r, f);
}

void YAttrView::OnContextMenu(CWnd* wnd, CPoint point) {
  // Only clicks on the tab bar get this menu. Clicks inside a control come as its own event and go
  // through OnAttrCtrlRButtonClk.
  if (wnd == nullptr || m_pBeam == nullptr || wnd->m_hWnd != m_pBeam->m_hWnd) return;
  CString name("TabBeam_Selection");
  ContextMenu(name, point, FALSE, nullptr);
}

LRESULT YAttrView::OnCommandHelp(WPARAM, LPARAM lParam) {
  LONG id = static_cast<LONG>(lParam);
  if (id == 0) {
    CZNCAttr* ctrl = GetActiveAttrCtrl();
    long attrDef = 0, rows = 0;
    if (ctrl == nullptr) id = 133128;
    else if (ctrl->HelpOnGrid()) id = 133122;
    else if (!ctrl->HasSelection()) id = 133126;
    else {
      ctrl->GetSelectionState(&attrDef, &rows);
      // A definition and rows selected together give 133123, a definition alone 133125, rows alone
      // 133124 and neither 133127. This choice is reached only when the grid has no help of its
      // own and something is selected.
      id = attrDef && rows ? 133123 : attrDef ? 133125 : rows ? 133124 : 133127;
    }
  }
  return CommandHelp(id);
}

BOOL YAttrView::OnWindowSplit(UINT) {
  CZNCAttr* ctrl = GetActiveAttrCtrl();
  // FALSE tells MFC's command routing to go on to another handler; TRUE ends the search here.
  if (ctrl == nullptr) return FALSE;
  ctrl->Split();
  return TRUE;
}

void YAttrView::OnUpdateWindowSplit(CCmdUI* cmd) {
  CZNCAttr* ctrl = GetActiveAttrCtrl();
  cmd->Enable(ctrl != nullptr && !ctrl->IsSplitDisabled());
}

void YAttrView::OnFileSave() {
  // Without an active control nothing is saved, and the command still counts as handled, so no
  // later handler in the routing sees it.
  if (CZNCAttr* ctrl = GetActiveAttrCtrl()) SaveActiveControl(*ctrl, m_pBaseDoc);
}
