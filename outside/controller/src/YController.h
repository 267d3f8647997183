// The controller: every view's input and notifications, run on one
// interaction stack per registered view, and the tools of the application
// plug-in. Views are borrowed between RegisterView and UnregisterView.
#pragma once

#include <afxdisp.h>
#include <controller/IInteractionTools.h>
#include <dbconnect/IDatabaseWatch.h>
#include <modelview/IModelView.h>
#include <view/IViewInteraction.h>

#include <memory>
#include <vector>

#include "YDragSource.h"
#include "YTools.h"

class YViewIAStack;
class YFinder;
namespace ctrl {
class YAttrEdit;
}

class YController : public CCmdTarget {
  DECLARE_DYNCREATE(YController)
  DECLARE_OLECREATE(YController)
 public:
  YController();
  ~YController() override;

  struct ViewEntry {
    IBaseView* view = nullptr;
    UINT resourceId = 0;
    IModelView* model = nullptr;  // null for views that are no model views
    std::unique_ptr<YViewIAStack> stack;
    int dispatching = 0;
    bool closing = false;      // unregistered while its stack ran: deleted once it is free
    std::vector<int> pending;  // notifications that arrived while the stack ran
    std::unique_ptr<YFinder> finder;       // a find view's search, made on its first start
    std::unique_ptr<ctrl::YAttrEdit> attr;  // an attribute view's edits
    ViewEntry();
    ~ViewEntry();
  };

  ViewEntry* Find(IBaseView* view);
  void Register(UINT resourceId, IBaseView* view);
  void Unregister(IBaseView* view);
  // Runs one event through the view's stack; notifications that arrive from
  // inside it (the view answering a slot) are run once the stack is free.
  template <class F>
  void Dispatch(IBaseView* view, F&& event);
  void Notify(IBaseView* view, YAbsNotifyIA* notify);
  void CancelAll();

  YTools m_tools;
  ctrl::YDragSource m_drag;
  std::vector<std::unique_ptr<ViewEntry>> m_views;
  IBaseView* m_pActiveView = nullptr;

  BEGIN_INTERFACE_PART(ViewInteraction, IViewInteraction)
    STDMETHOD(LButtonDown)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(RButtonDown)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(MButtonDown)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(LButtonUp)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(RButtonUp)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(MButtonUp)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(LButtonDblClk)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(RButtonDblClk)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(MButtonDblClk)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(KeyDown)(IBaseView* view, UINT nChar, UINT nRepCnt, UINT nFlags);
    STDMETHOD(KeyUp)(IBaseView* view, UINT nChar, UINT nRepCnt, UINT nFlags);
    STDMETHOD(KeyChar)(IBaseView* view, UINT nChar, UINT nRepCnt, UINT nFlags);
    STDMETHOD(MouseMove)(IBaseView* view, UINT flags, LONG x, LONG y);
    STDMETHOD(DragEnter)(IBaseView* view, COleDataObject* data, DWORD keyState, LONG x, LONG y,
                         DROPEFFECT* effect);
    STDMETHOD(DragOver)(IBaseView* view, COleDataObject* data, DWORD keyState, LONG x, LONG y,
                        DROPEFFECT* effect);
    STDMETHOD(Drop)(IBaseView* view, COleDataObject* data, DROPEFFECT effect, LONG x, LONG y, BOOL* result);
    STDMETHOD(DragLeave)(IBaseView* view);
    STDMETHOD(DropEx)(IBaseView* view, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                      LONG x, LONG y, DROPEFFECT* effect);
    STDMETHOD(NotifyIA)(IBaseView* view, YAbsNotifyIA* notify);
    STDMETHOD(Reserved22)();
    STDMETHOD(Reserved23)();
    STDMETHOD(ActivateView)(IBaseView* view);
    STDMETHOD(RegisterView)(UINT resourceId, IBaseView* view);
    STDMETHOD(UnregisterView)(IBaseView* view);
  END_INTERFACE_PART(ViewInteraction)

  BEGIN_INTERFACE_PART(InteractionTools, IInteractionTools)
    STDMETHOD_(long, SetShell)(IAtriumNotify* shell, long modelDocType, long attrDocType);
    STDMETHOD_(long, SetTool)(long tool, long symbol);
    STDMETHOD_(long, GetTool)(long* symbol);
    STDMETHOD_(long, CancelGesture)();
  END_INTERFACE_PART(InteractionTools)

  // The change hub, passed on from the connection service, so that controls
  // handed the controller hear every document's changes. Without a shell the
  // calls fail (E_FAIL).
  BEGIN_INTERFACE_PART(DatabaseWatch, IDatabaseWatch)
    STDMETHOD(AdviseObjects)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask,
                             ostk::list<B_OID>* objects);
    STDMETHOD(AdviseObject)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask,
                            const B_OID* object);
    STDMETHOD(AdviseDatabase)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask);
    STDMETHOD(UnadviseObjects)(IUnknown* sink, const CString* keyB, const CString* keyA, ostk::list<B_OID>* objects);
    STDMETHOD(UnadviseObject)(IUnknown* sink, const CString* keyB, const CString* keyA, const B_OID* object);
    STDMETHOD(UnadviseAll)(IUnknown* sink);
    STDMETHOD(UnadviseDatabase)(IUnknown* sink, const CString* keyB, const CString* keyA);
    STDMETHOD(NotifyChange)(IUnknown* sender, CString* keyB, CString* keyA, ostk::list<DbChangeRecord>* changes);
  END_INTERFACE_PART(DatabaseWatch)

  DECLARE_INTERFACE_MAP()

 private:
  void RunPending(ViewEntry* entry);
  void Erase(ViewEntry* entry);
  void HandleOwn(IBaseView* view, YAbsNotifyIA* notify);
  // The notifications of the find and attribute views, which keep state per view.
  void HandleViewState(ViewEntry* entry, YAbsNotifyIA* notify);
};
