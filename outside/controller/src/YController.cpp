/*
 * Routes the input and notifications of registered views to one interaction stack per view, and
 * passes database watch calls on to a hub. The COM slots in the second half call Dispatch, Notify,
 * Register or Unregister on the controller. Dispatch looks up the view's entry and counts itself
 * in while the stack runs; afterwards it either deletes an entry whose view was unregistered
 * meanwhile, or replays the codes that Notify queued. One m_tools object is shared by the
 * interactions of the model views, so changing the tool affects them together. Input for a view
 * that was not registered first is ignored.
 */
#include "YController.h"

#include <YViewIAStack.h>
#include <afxserver.h>
#include <controller/ControllerIds.h>
#include <modelview/ModelViewNotify.h>
#include <shell/IAtriumNotify.h>
#include <modeldoc/IDocContext.h>
#include <view/AttrViewNotify.h>
#include <view/FindNotify.h>
#include <view/NotifyCodes.h>
#include <view/YNameUniqueCheck.h>

#include <algorithm>

#include "YAttrEdit.h"
#include "YDropIA.h"
#include "YExplorerChange.h"
#include "YExplorerOpen.h"
#include "YFinder.h"
#include "YHub.h"
#include "YNameCheck.h"
#include "YRef.h"
#include "YSelectIA.h"
#include "YViewAccess.h"

IMPLEMENT_DYNCREATE(YController, CCmdTarget)

const GUID YController::guid = CLSID_Controller;
COleObjectFactory YController::factory(CLSID_Controller, RUNTIME_CLASS(YController), FALSE,
                                       KEST_CONTROLLER_PROGID);

BEGIN_INTERFACE_MAP(YController, CCmdTarget)
  INTERFACE_PART(YController, IID_IViewInteraction, ViewInteraction)
  INTERFACE_PART(YController, IID_IInteractionTools, InteractionTools)
  INTERFACE_PART(YController, IID_IDatabaseWatch, DatabaseWatch)
END_INTERFACE_MAP()

YController::ViewEntry::ViewEntry() = default;
YController::ViewEntry::~ViewEntry() {
  // A search must not post to a window of a view that has gone.
  if (finder) finder->Abandon();
}

// The OLE lock count keeps the module loaded while a controller lives; the destructor gives it
// back. The tools may hold a bare pointer to m_drag because both are members of the same
// controller.
YController::YController() {
  AfxOleLockApp();
  m_tools.m_pDrag = &m_drag;
}

YController::~YController() {
  // Views still registered lose their gestures with the controller.
  while (!m_views.empty()) {
    YKillFocusNotifyIA end;
    // An entry marked closing belongs to a view that has already unregistered, so its stack is
    // dropped without a notification that might still call that view.
    if (!m_views.back()->closing) m_views.back()->stack->StNotifyIA(&end);
    m_views.pop_back();
  }
  AfxOleUnlockApp();
}

// Entries marked closing are passed over. A view that unregistered inside its own gesture
// therefore counts as unknown at once, and its address can be registered again while the old entry
// still waits to be erased.
YController::ViewEntry* YController::Find(IBaseView* view) {
  if (!view) return nullptr;
  for (auto& entry : m_views)
    if (entry->view == view && !entry->closing) return entry.get();
  return nullptr;
}

// A null view or one already registered is ignored, so a repeated call does not replace a running
// stack. The entry joins m_views last: until then Find does not know the view, and an exception on
// the way leaves nothing registered.
void YController::Register(UINT resourceId, IBaseView* view) {
  if (!view || Find(view)) return;
  auto entry = std::make_unique<ViewEntry>();
  entry->view = view;
  entry->resourceId = resourceId;
  entry->stack = std::make_unique<YViewIAStack>(view);
  {
    // The view's interface lives as long as the view; a reference would not keep it.
    YRef<IModelView> model(view, IID_IModelView);
    entry->model = model.Get();
  }
  if (entry->model) {
    // The view leaves these two to us.
    entry->model->SetContextMenuState(0);
    entry->model->SetClientValue(0);
    new YSelectIA(entry->stack.get(), &m_tools, entry->model);
    new YDropIA(entry->stack.get(), &m_tools, entry->model);
  } else {
    // The entry's model stays null for such a view, and SetTool uses that to leave it out when it
    // ends gestures.
    new YPassIA(entry->stack.get());
  }
  m_views.push_back(std::move(entry));
}

// An entry must outlive the Dispatch that is using it. For example, LButtonDown raises dispatching
// to 1 and a slot closes the view: this method sets closing and returns, and Dispatch erases the
// entry when the count is back at 0. With the count at 0 from the start, the entry goes here.
void YController::Unregister(IBaseView* view) {
  ViewEntry* entry = Find(view);
  if (!entry) return;
  if (m_pActiveView == view) m_pActiveView = nullptr;
  m_drag.ViewGone(view);
  // Its search ends without a word and its edit gives its locks back, even while a gesture runs.
  if (entry->finder) entry->finder->Abandon();
  entry->attr.reset();
  if (entry->dispatching) {
    // A slot of the running gesture closed the view: its stack goes once the gesture returns.
    entry->closing = true;
    return;
  }
  YKillFocusNotifyIA end;
  entry->stack->StNotifyIA(&end);
  Erase(entry);
}

// Destroys the entry with its stack, finder and edit, so the caller's pointer is dead afterwards.
// The entry must be in m_views, because the result of the search is not compared with end().
void YController::Erase(ViewEntry* entry) {
  m_views.erase(std::find_if(m_views.begin(), m_views.end(), [entry](auto& e) { return e.get() == entry; }));
}

// Hands the view's stack to the event. The pointer to the entry stays good across the call, even
// if the view unregisters, because Unregister only marks an entry whose count is not 0. The count
// must come down on both ways out: left at 1, it would make each later input for this view be
// dropped.
template <class F>
void YController::Dispatch(IBaseView* view, F&& event) {
  ViewEntry* entry = Find(view);
  if (!entry) return;
  if (entry->dispatching) return;  // input from inside a slot's own loop waits for nothing: it is dropped
  ++entry->dispatching;
  try {
    event(*entry->stack);
  } catch (...) {
    // A failed step ends the gesture it happened in; the stack stays usable.
    --entry->dispatching;
    if (entry->closing) {
      // The view is going: its gestures are dropped without calling it again.
      if (!entry->dispatching) Erase(entry);
      throw;
    }
    // An exception thrown while the gestures are being ended is swallowed, so that the caller
    // receives the first one, which tells what failed. Queued codes are not replayed on this path;
    // they stay in pending until a later Dispatch for the view ends normally.
    try {
      YKillFocusNotifyIA end;
      entry->stack->StNotifyIA(&end);
    } catch (...) {
    }
    throw;
  }
  --entry->dispatching;
  if (entry->closing) {
    if (!entry->dispatching) Erase(entry);
    return;
  }
  RunPending(entry);
}

// Each replay goes through Dispatch, which calls this method again at its end. With pending
// holding A and B, A is taken out and run, the end of that Dispatch takes out and runs B, and the
// outer loop then finds the queue empty. A code is removed before it runs, or the inner round
// would run it a second time.
void YController::RunPending(ViewEntry* entry) {
  while (!entry->pending.empty() && !entry->dispatching) {
    const int code = entry->pending.front();
    entry->pending.erase(entry->pending.begin());
    // Only the code was queued, since the sender's notification object may be gone by now. The
    // stack therefore gets a new YSelectNotifyIA carrying that code, whatever class the sender
    // used.
    YSelectNotifyIA notify(code);
    IBaseView* view = entry->view;
    Dispatch(view, [&](YViewIAStack& stack) { stack.StNotifyIA(&notify); });
    // The replay may have unregistered the view and erased the entry, so it is looked up again
    // through the saved view pointer.
    entry = Find(view);
    if (!entry) return;
  }
}

// The notifications that concern the tools and the shell rather than a gesture.
void YController::HandleOwn(IBaseView* view, YAbsNotifyIA* notify) {
  // Notify calls this before it looks for the view's entry, so these codes take effect for an
  // unregistered view too.
  switch (notify->GetNotifyType()) {
    case kNotifyToolbarRestore:
      if (m_tools.m_pShell) m_tools.m_pShell->HideToolBars(FALSE);
      break;
    case kNotifyToolbarSave:
      if (m_tools.m_pShell) m_tools.m_pShell->HideToolBars(TRUE);
      break;
    case kNotifyNewObjectEnd:
      // Falls back to selecting only while the new-object tool is still the current one, so an end
      // that arrives late does not undo a tool chosen since.
      if (m_tools.m_lTool == kToolNewObject) m_tools.m_lTool = kToolSelect, m_tools.m_lSymbol = 0;
      break;
    case kNotifyNewCxnEnd:
      if (m_tools.m_lTool == kToolNewConnection) m_tools.m_lTool = kToolSelect;
      break;
    case kNotifyExplorerOpen:
      if (auto* open = dynamic_cast<YExplorerOpen*>(notify)) ctrl::OpenExplorerItem(m_tools, view, *open);
      break;
    case kNotifyNameUnique:
      if (auto* check = dynamic_cast<YNameUniqueCheck*>(notify)) ctrl::CheckNewName(m_tools, view, *check);
      break;
    case kNotifyExplorerRename:
      ctrl::AnnounceRename(m_tools, view);
      break;
    case kNotifyExplorerDelete:
      if (auto* request = dynamic_cast<YExplorerDelete*>(notify)) ctrl::DeleteExplorerItems(m_tools, view, *request);
      break;
    default:
      break;
  }
}

namespace {

// The data language of the view's document; 0 lets the engine take the database's first.
long LanguageOf(IBaseView* view) {
  // A missing context, a nonzero answer, an invalid language and an ex_Db all end in 0; any other
  // exception passes on to the caller.
  YRef<IDocContext> context(ctrl::BaseDocOf(view), IID_IDocContext);
  B_Language language;
  try {
    if (context && context->GetLanguage(language) == 0 && language.IsValid()) return language.LocaleId();
  } catch (const ex_Db&) {
  }
  return 0;
}

}  // namespace

void YController::HandleViewState(ViewEntry* entry, YAbsNotifyIA* notify) {
  const int code = notify->GetNotifyType();
  if (code == kNotifyFindStart) {
    if (!entry->finder) entry->finder = std::make_unique<YFinder>(LanguageOf(entry->view));
    // A start while one runs begins anew.
    if (entry->finder->IsRunning()) entry->finder->Stop();
    entry->finder->Start(entry->view);
  } else if (code == kNotifyFindStop) {
    if (entry->finder) entry->finder->Stop();
  } else if (code >= kNotifyAttrFirst && code <= kNotifyAttrLast) {
    if (!entry->attr) entry->attr = std::make_unique<ctrl::YAttrEdit>(m_tools, entry->view);
    // The drag-and-drop class is tried first, so a notification that would pass both casts goes to
    // its own overload of Handle.
    if (auto* dnd = dynamic_cast<YAttrViewDNDNotify*>(notify))
      entry->attr->Handle(*dnd);
    else if (auto* attr = dynamic_cast<YAttrViewNotify*>(notify))
      entry->attr->Handle(*attr);
  }
}

// A notification passes three stages: HandleOwn for the tools and the shell, HandleViewState for
// the search and the attribute edit, and last the view's stack. The entry is looked up again after
// the second stage, because a handler may call out to code that unregisters the view and so erases
// it.
void YController::Notify(IBaseView* view, YAbsNotifyIA* notify) {
  if (!notify) return;
  HandleOwn(view, notify);
  const int code = notify->GetNotifyType();
  ViewEntry* entry = Find(view);
  if (!entry) return;
  HandleViewState(entry, notify);
  entry = Find(view);
  if (!entry) return;
  // What a running gesture must hear; sent from inside a slot it waits until the stack is free.
  if (entry->dispatching) {
    // Other codes sent from inside a slot end here: the first two stages have seen them, but the
    // stack will not.
    if (code == kNotifyFocusLost || code == kNotifySelection || code == kNotifyNewCxnEnd)
      entry->pending.push_back(code);
    return;
  }
  Dispatch(view, [&](YViewIAStack& stack) { stack.StNotifyIA(notify); });
}

void YController::CancelAll() {
  // The view pointers are copied first, because ending a gesture may unregister a view and change
  // m_views during the loop. For a view that has gone by its turn, Notify finds no entry and runs
  // no stack.
  std::vector<IBaseView*> views;
  for (auto& entry : m_views) views.push_back(entry->view);
  for (IBaseView* view : views) {
    YKillFocusNotifyIA end;
    Notify(view, &end);
  }
  ViewEntry* active = Find(m_pActiveView);
  m_tools.EndTool(active ? active->model : nullptr);
}

IMPLEMENT_SERVER_IUNKNOWN(YController, ViewInteraction)
IMPLEMENT_SERVER_IUNKNOWN(YController, InteractionTools)
IMPLEMENT_SERVER_IUNKNOWN(YController, DatabaseWatch)

#define KEST_MOUSE_SLOT(Name)                                                           \
  STDMETHODIMP YController::XViewInteraction::Name(IBaseView* view, UINT flags, LONG x, LONG y) { \
    METHOD_PROLOGUE(YController, ViewInteraction)                                       \
    return AfxServerCall([&] {                                                          \
      POINT at{x, y};                                                                   \
      pThis->Dispatch(view, [&](YViewIAStack& stack) { stack.St##Name(flags, at); });   \
      /* a move that left its view asked for a drag: it runs with the stack free */     \
      pThis->m_drag.RunPending();                                                       \
      return S_OK;                                                                      \
    });                                                                                 \
  }
#define KEST_KEY_SLOT(Name)                                                                          \
  STDMETHODIMP YController::XViewInteraction::Name(IBaseView* view, UINT nChar, UINT nRepCnt, UINT nFlags) { \
    METHOD_PROLOGUE(YController, ViewInteraction)                                                    \
    return AfxServerCall([&] {                                                                       \
      pThis->Dispatch(view, [&](YViewIAStack& stack) { stack.St##Name(nChar, nRepCnt, nFlags); });   \
      return S_OK;                                                                                   \
    });                                                                                              \
  }

KEST_MOUSE_SLOT(LButtonDown)
KEST_MOUSE_SLOT(RButtonDown)
KEST_MOUSE_SLOT(MButtonDown)
KEST_MOUSE_SLOT(LButtonUp)
KEST_MOUSE_SLOT(RButtonUp)
KEST_MOUSE_SLOT(MButtonUp)
KEST_MOUSE_SLOT(LButtonDblClk)
KEST_MOUSE_SLOT(RButtonDblClk)
KEST_MOUSE_SLOT(MButtonDblClk)
KEST_MOUSE_SLOT(MouseMove)
KEST_KEY_SLOT(KeyDown)
KEST_KEY_SLOT(KeyUp)
KEST_KEY_SLOT(KeyChar)

// Drags reach the interactions, which accept no drop of their own: the out values stay 0.
#define KEST_DRAG_SLOT(Name)                                                                       \
  STDMETHODIMP YController::XViewInteraction::Name(IBaseView* view, COleDataObject* data, DWORD keyState, \
                                                   LONG x, LONG y, DROPEFFECT* effect) {           \
    METHOD_PROLOGUE(YController, ViewInteraction)                                                  \
    return AfxServerCall([&] {                                                                     \
      POINT at{x, y};                                                                              \
      DWORD out = 0;                                                                               \
      pThis->Dispatch(view, [&](YViewIAStack& stack) { stack.St##Name(data, keyState, at, out); }); \
      if (effect) *effect = out;                                                                   \
      return S_OK;                                                                                 \
    });                                                                                            \
  }

KEST_DRAG_SLOT(DragEnter)
KEST_DRAG_SLOT(DragOver)

STDMETHODIMP YController::XViewInteraction::Drop(IBaseView* view, COleDataObject* data, DROPEFFECT effect, LONG x,
                                                 LONG y, BOOL* result) {
  // METHOD_PROLOGUE works out pThis, the controller that contains this nested interface part, and
  // switches to its MFC module state for the call.
  METHOD_PROLOGUE(YController, ViewInteraction)
  return AfxServerCall([&] {
    POINT at{x, y};
    // Starts at 0 because Dispatch may not run the event at all, when the view is unknown or its
    // stack is busy; the caller then reads 0 and not a stale value. The caller may pass null if it
    // does not want the result.
    int out = 0;
    pThis->Dispatch(view, [&](YViewIAStack& stack) { stack.StDrop(data, effect, at, out); });
    if (result) *result = out;
    return S_OK;
  });
}

STDMETHODIMP YController::XViewInteraction::DragLeave(IBaseView* view) {
  METHOD_PROLOGUE(YController, ViewInteraction)
  return AfxServerCall([&] {
    pThis->Dispatch(view, [&](YViewIAStack& stack) { stack.StDragLeave(); });
    return S_OK;
  });
}

STDMETHODIMP YController::XViewInteraction::DropEx(IBaseView* view, COleDataObject* data, DROPEFFECT dropDefault,
                                                   DROPEFFECT dropList, LONG x, LONG y, DROPEFFECT* effect) {
  METHOD_PROLOGUE(YController, ViewInteraction)
  return AfxServerCall([&] {
    POINT at{x, y};
    DWORD out = 0;
    pThis->Dispatch(view, [&](YViewIAStack& stack) { stack.StDropEx(data, dropDefault, dropList, at, out); });
    if (effect) *effect = out;
    return S_OK;
  });
}

STDMETHODIMP YController::XViewInteraction::NotifyIA(IBaseView* view, YAbsNotifyIA* notify) {
  METHOD_PROLOGUE(YController, ViewInteraction)
  return AfxServerCall([&] {
    pThis->Notify(view, notify);
    return S_OK;
  });
}

// 1 is S_FALSE, which SUCCEEDED accepts but a comparison with S_OK does not. The two methods must
// stay, since callers reach the methods of a COM interface by their position in its table.
STDMETHODIMP YController::XViewInteraction::Reserved22() { return 1; }
STDMETHODIMP YController::XViewInteraction::Reserved23() { return 1; }

STDMETHODIMP YController::XViewInteraction::ActivateView(IBaseView* view) {
  METHOD_PROLOGUE(YController, ViewInteraction)
  return AfxServerCall([&] {
    // An unregistered view clears the active view. Keeping its pointer would leave it dangling
    // later, since Unregister resets m_pActiveView only for views it knows.
    pThis->m_pActiveView = pThis->Find(view) ? view : nullptr;
    if (ViewEntry* entry = pThis->Find(pThis->m_pActiveView)) pThis->m_tools.ShowCursor(entry->model);
    return S_OK;
  });
}

STDMETHODIMP YController::XViewInteraction::RegisterView(UINT resourceId, IBaseView* view) {
  METHOD_PROLOGUE(YController, ViewInteraction)
  return AfxServerCall([&] {
    pThis->Register(resourceId, view);
    return S_OK;
  });
}

STDMETHODIMP YController::XViewInteraction::UnregisterView(IBaseView* view) {
  METHOD_PROLOGUE(YController, ViewInteraction)
  return AfxServerCall([&] {
    pThis->Unregister(view);
    return S_OK;
  });
}

STDMETHODIMP_(long) YController::XInteractionTools::SetShell(IAtriumNotify* shell, long modelDocType,
                                                             long attrDocType) {
  METHOD_PROLOGUE(YController, InteractionTools)
  pThis->m_tools.m_pShell = shell;
  pThis->m_tools.m_lModelDocType = modelDocType;
  pThis->m_tools.m_lAttrDocType = attrDocType;
  return 0;
}

STDMETHODIMP_(long) YController::XInteractionTools::SetTool(long tool, long symbol) {
  METHOD_PROLOGUE(YController, InteractionTools)
  return AfxServerBoundary(AfxServerResults<long>{1, 1}, [&]() -> long {
    // Refused with 1 before anything is changed: a tool outside the range from kToolSelect to
    // kToolZoom, or a new object without a positive symbol.
    if (tool < kToolSelect || tool > kToolZoom || (tool == kToolNewObject && symbol <= 0)) return 1;
    // A running gesture belongs to the old tool.
    for (auto& entry : pThis->m_views)
      if (entry->model && !entry->dispatching) {
        YKillFocusNotifyIA end;
        pThis->Notify(entry->view, &end);
      }
    // Set only after the gestures were ended, so that their clean-up still sees the old tool, and
    // an end notification sent by it resets that one and not the new choice.
    pThis->m_tools.m_lTool = tool;
    // A symbol counts only for new objects: SetTool(kToolNewConnection, 7) stores 0.
    pThis->m_tools.m_lSymbol = tool == kToolNewObject ? symbol : 0;
    if (ViewEntry* active = pThis->Find(pThis->m_pActiveView)) pThis->m_tools.ShowCursor(active->model);
    return 0;
  });
}

STDMETHODIMP_(long) YController::XInteractionTools::GetTool(long* symbol) {
  METHOD_PROLOGUE(YController, InteractionTools)
  if (symbol) *symbol = pThis->m_tools.m_lSymbol;
  return pThis->m_tools.m_lTool;
}

STDMETHODIMP_(long) YController::XInteractionTools::CancelGesture() {
  METHOD_PROLOGUE(YController, InteractionTools)
  return AfxServerBoundary(AfxServerResults<long>{1, 1}, [&]() -> long {
    pThis->CancelAll();
    return 0;
  });
}

// Every call goes to the connection service's hub, which keeps the registrations.
#define KEST_HUB_CALL(call)                               \
  METHOD_PROLOGUE(YController, DatabaseWatch)             \
  return AfxServerCall([&]() -> HRESULT {                 \
    YRef<IDatabaseWatch> hub;                             \
    ctrl::HubOf(pThis->m_tools, hub);                     \
    return hub ? hub->call : E_FAIL;                      \
  });

// The hub is fetched for each call and released when the call returns; nothing of it is kept in
// the controller. Registrations are not tied to a view entry either, so Unregister does not
// withdraw them: a sink has to be unadvised by its owner. The macro contains the return statement
// and must be the last thing in the body.
STDMETHODIMP YController::XDatabaseWatch::AdviseObjects(IUnknown* sink, const CString* keyB, const CString* keyA,
                                                        DWORD mask, ostk::list<B_OID>* objects) {
  KEST_HUB_CALL(AdviseObjects(sink, keyB, keyA, mask, objects))
}
// Where both keys are passed, keyB comes before keyA. They have the same type, so the compiler
// would not notice a swap.
STDMETHODIMP YController::XDatabaseWatch::AdviseObject(IUnknown* sink, const CString* keyB, const CString* keyA,
                                                       DWORD mask, const B_OID* object) {
  KEST_HUB_CALL(AdviseObject(sink, keyB, keyA, mask, object))
}
STDMETHODIMP YController::XDatabaseWatch::AdviseDatabase(IUnknown* sink, const CString* keyB, const CString* keyA,
                                                         DWORD mask) {
  KEST_HUB_CALL(AdviseDatabase(sink, keyB, keyA, mask))
}
STDMETHODIMP YController::XDatabaseWatch::UnadviseObjects(IUnknown* sink, const CString* keyB, const CString* keyA,
                                                          ostk::list<B_OID>* objects) {
  KEST_HUB_CALL(UnadviseObjects(sink, keyB, keyA, objects))
}
STDMETHODIMP YController::XDatabaseWatch::UnadviseObject(IUnknown* sink, const CString* keyB, const CString* keyA,
                                                         const B_OID* object) {
  KEST_HUB_CALL(UnadviseObject(sink, keyB, keyA, object))
}
STDMETHODIMP YController::XDatabaseWatch::UnadviseAll(IUnknown* sink) { KEST_HUB_CALL(UnadviseAll(sink)) }
STDMETHODIMP YController::XDatabaseWatch::UnadviseDatabase(IUnknown* sink, const CString* keyB,
                                                           const CString* keyA) {
  KEST_HUB_CALL(UnadviseDatabase(sink, keyB, keyA))
}
STDMETHODIMP YController::XDatabaseWatch::NotifyChange(IUnknown* sender, CString* keyB, CString* keyA,
                                                       ostk::list<DbChangeRecord>* changes) {
  KEST_HUB_CALL(NotifyChange(sender, keyB, keyA, changes))
}
