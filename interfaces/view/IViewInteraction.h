// The controller's interaction interface: a view's input, notifications and
// registration, each with the view's IBaseView first (RegisterView takes the
// template's resource id first). Results are ignored apart from the out values
// of the drag operations, which the caller starts at 0.
#pragma once

#include <oleidl.h>
#include <view/IBaseView.h>

class COleDataObject;
class YAbsNotifyIA;

interface IViewInteraction : public IUnknown {
  STDMETHOD(LButtonDown)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;    // 3
  STDMETHOD(RButtonDown)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;    // 4
  STDMETHOD(MButtonDown)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;    // 5
  STDMETHOD(LButtonUp)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;      // 6
  STDMETHOD(RButtonUp)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;      // 7
  STDMETHOD(MButtonUp)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;      // 8
  STDMETHOD(LButtonDblClk)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;  // 9
  STDMETHOD(RButtonDblClk)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;  // 10
  STDMETHOD(MButtonDblClk)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;  // 11
  STDMETHOD(KeyDown)(IBaseView* view, UINT nChar, UINT nRepCnt, UINT nFlags) PURE;  // 12
  STDMETHOD(KeyUp)(IBaseView* view, UINT nChar, UINT nRepCnt, UINT nFlags) PURE;    // 13
  STDMETHOD(KeyChar)(IBaseView* view, UINT nChar, UINT nRepCnt, UINT nFlags) PURE;  // 14
  STDMETHOD(MouseMove)(IBaseView* view, UINT flags, LONG x, LONG y) PURE;      // 15
  // The data object may be null (a drag announced without data).
  STDMETHOD(DragEnter)(IBaseView* view, COleDataObject* data, DWORD keyState, LONG x, LONG y,
                       DROPEFFECT* effect) PURE;                                             // 16
  STDMETHOD(DragOver)(IBaseView* view, COleDataObject* data, DWORD keyState, LONG x, LONG y,
                      DROPEFFECT* effect) PURE;                                              // 17
  STDMETHOD(Drop)(IBaseView* view, COleDataObject* data, DROPEFFECT effect, LONG x, LONG y,
                  BOOL* result) PURE;                                                        // 18
  STDMETHOD(DragLeave)(IBaseView* view) PURE;                                                // 19
  STDMETHOD(DropEx)(IBaseView* view, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                    LONG x, LONG y, DROPEFFECT* effect) PURE;                                // 20
  // The notification stays the sender's; it is handled before the call returns
  // and no pointer to it is kept.
  STDMETHOD(NotifyIA)(IBaseView* view, YAbsNotifyIA* notify) PURE;                          // 21
  STDMETHOD(Reserved22)() PURE;                                                             // 22: not used by the views
  STDMETHOD(Reserved23)() PURE;                                                             // 23: not used by the views
  // The view's IBaseView on activation, null on deactivation.
  STDMETHOD(ActivateView)(IBaseView* view) PURE;                                             // 24
  STDMETHOD(RegisterView)(UINT resourceId, IBaseView* view) PURE;                           // 25
  STDMETHOD(UnregisterView)(IBaseView* view) PURE;                                           // 26
};
