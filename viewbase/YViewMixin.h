// The second base of every view: ties a framework view to its document's base
// document, the shell and the controller's interaction interface; forwards the
// view's input and notifications to the controller; shows context menus from
// the template's menu; and opens the view module's help file.
#pragma once

#include <afxwin.h>

#include <doccore/IBaseDoc.h>
#include <doccore/YKESTDocCore.h>
#include <shell/IAtriumNotify.h>
#include <view/IViewInteraction.h>

class CDocument;
class COleDataObject;
class YAbsNotifyIA;

class YViewMixin {
 public:
  YViewMixin();
  // Frees the help path and the menu member only: a view calls Done first.
  virtual ~YViewMixin();
  // From the view's initial update, once m_pBaseView is stored: registers the
  // view with the base document and the controller and builds the help path.
  virtual void Init(CDocument* doc, CString moduleCode);
  // From the view's WM_DESTROY: unregisters and releases, controller first.
  virtual void Done();
  // Closes the view's frame (WM_CLOSE, sent).
  virtual void Close();

  // No reference added.
  IBaseView* GetBaseView() const { return m_pBaseView; }

  // Input forwarders: each passes its arguments after the view's IBaseView to
  // the controller; nothing (or a result of 0) without the controller.
  void LButtonDown(UINT flags, CPoint point);
  void RButtonDown(UINT flags, CPoint point);
  void MButtonDown(UINT flags, CPoint point);
  void LButtonUp(UINT flags, CPoint point);
  void RButtonUp(UINT flags, CPoint point);
  void MButtonUp(UINT flags, CPoint point);
  void LButtonDblClk(UINT flags, CPoint point);
  void RButtonDblClk(UINT flags, CPoint point);
  void MButtonDblClk(UINT flags, CPoint point);
  void KeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void KeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void KeyChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void MouseMove(UINT flags, CPoint point);
  // Activates the view's frame and the view before the controller sees the drag.
  DROPEFFECT DragEnter(COleDataObject* data, DWORD keyState, CPoint point);
  DROPEFFECT DragOver(COleDataObject* data, DWORD keyState, CPoint point);
  BOOL Drop(COleDataObject* data, DROPEFFECT effect, CPoint point);
  void DragLeave();
  DROPEFFECT DropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point);
  // The notification stays the caller's; it is handled before this returns.
  void NotifyIA(YAbsNotifyIA* notify);
  void ActivateView(BOOL activate);

  // Shows the popup of the template menu's first top-level item named `name`
  // at a screen point; commands go to owner (null: the main window). Unless
  // keepLast, the popup is shown without its last two items (by the menus'
  // convention a separator and a closing entry).
  void ContextMenu(CString& name, CPoint point, BOOL keepLast, CWnd* owner);
  // 0 without a context or a help file; else help is asked for and 1 returned.
  LRESULT CommandHelp(LONG helpContext);

  IViewInteraction* m_pViewInteraction;
  IBaseView* m_pBaseView;
  IBaseDoc* m_pBaseDoc;
  IAtriumNotify* m_pAtriumNotify;
  UINT m_nResourceID;
  CMenu m_menu;
  YKESTDocCore* m_pDocCore;
  CString m_strHelpPath;

 private:
  CView* AsView();
};
