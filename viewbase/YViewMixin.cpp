/*
 * Connects a view to its document core, a base document and the interaction interface of a
 * controller. Init collects these links, registers the view and works out its menu and help file,
 * and Done undoes the registrations and gives the references back. Between the two, mouse, key and
 * drag events are passed to the interaction interface with m_pBaseView naming the sender, and are
 * dropped when there is no such interface. The context menu and help calls use what Init stored
 * and do nothing without it.
 */
#include "YViewMixin.h"

#include <YRegistry.h>
#include <afxdocview.h>
#include <afxframe.h>

#include <vector>

namespace {

// The directory part of the application's help path, with its separator.
CString HelpDirectory() {
  // Keeps everything up to the last backslash, or the last slash if there is no backslash:
  // "C:\App\app.hlp" gives "C:\App\". Without a separator or a help path the result is empty.
  CWinApp* app = AfxGetApp();
  CString path = app != nullptr && app->m_pszHelpFilePath != nullptr ? app->m_pszHelpFilePath : "";
  int cut = path.ReverseFind('\\');
  if (cut < 0) cut = path.ReverseFind('/');
  return cut < 0 ? CString() : path.Left(cut + 1);
}

// A popup of its own holding the items of `source` before position `count`; the
// template's menu is shared by every view of its type and is never edited.
// Submenus are shared with the source, so the copy is emptied before it goes.
class PopupCopy {
 public:
  // An item that can't be read is skipped, and each insertion goes at the copy's current end, so a
  // skipped item leaves no gap. If the popup can't be created, the loop doesn't run and Get
  // returns null.
  PopupCopy(HMENU source, int count) : menu_(::CreatePopupMenu()) {
    for (int i = 0; i < count && menu_ != nullptr; ++i) {
      char text[256] = {};
      // The structure is built anew for each item because GetMenuItemInfo overwrites cch with the
      // length of the text it found.
      MENUITEMINFOA mi = {};
      mi.cbSize = sizeof mi;
      mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
      mi.dwTypeData = text;
      mi.cch = sizeof text;
      if (!::GetMenuItemInfoA(source, static_cast<UINT>(i), TRUE, &mi)) continue;
      ::InsertMenuItemA(menu_, static_cast<UINT>(::GetMenuItemCount(menu_)), TRUE, &mi);
    }
  }
  // DestroyMenu also destroys the submenus still attached, while RemoveMenu only detaches them.
  // Position 0 is taken each time because the remaining items move up.
  ~PopupCopy() {
    if (menu_ == nullptr) return;
    while (::GetMenuItemCount(menu_) > 0) ::RemoveMenu(menu_, 0, MF_BYPOSITION);
    ::DestroyMenu(menu_);
  }
  // Two copies would own the same handle and destroy it twice.
  PopupCopy(const PopupCopy&) = delete;
  PopupCopy& operator=(const PopupCopy&) = delete;
  HMENU Get() const { return menu_; }

 private:
  HMENU menu_;
};

}  // namespace

// Init registers m_pBaseView but never sets it, so it has to be set between construction and Init.
YViewMixin::YViewMixin()
    : m_pViewInteraction(nullptr),
      m_pBaseView(nullptr),
      m_pBaseDoc(nullptr),
      m_pAtriumNotify(nullptr),
      m_nResourceID(0),
      m_pDocCore(nullptr) {}

YViewMixin::~YViewMixin() {
  // The menu belongs to the template: never destroyed here.
  m_menu.Detach();
}

// The cast goes sideways, from the mixin to the CView that the complete object also derives from,
// and gives null if there is none.
CView* YViewMixin::AsView() { return dynamic_cast<CView*>(this); }

// The order matters: the document core leads to the notifier, and the notifier to the menu, the
// resource id and the controller. A null link skips whatever depends on it. Pair each call with
// Done, since Init takes references that Done gives back once.
void YViewMixin::Init(CDocument* doc, CString moduleCode) {
  m_pDocCore = dynamic_cast<YKESTDocCore*>(doc);
  m_pAtriumNotify = m_pDocCore != nullptr ? m_pDocCore->GetSafeAtriumNotify() : nullptr;
  if (m_pAtriumNotify != nullptr && AsView() != nullptr) {
    ViewMenuInfo info = {nullptr, 0};
    m_pAtriumNotify->GetViewMenu(AsView(), &info);
    m_nResourceID = info.resourceId;
    // Detaching first lets go of the previous menu without destroying it and leaves m_menu free
    // for Attach. If no menu was supplied, m_menu stays empty.
    m_menu.Detach();
    if (info.menu != nullptr) m_menu.Attach(info.menu);
  }
  if (m_pDocCore != nullptr) {
    m_pBaseDoc = m_pDocCore->GetBaseDoc();
    if (m_pBaseDoc != nullptr) {
      m_pBaseDoc->AddRef();
      m_pBaseDoc->RegisterView(m_pBaseView);
    }
  }
  // The controller's IUnknown is borrowed: no reference taken or given back.
  IUnknown* controller = m_pAtriumNotify != nullptr ? m_pAtriumNotify->GetControler() : nullptr;
  // QueryInterface returns its own reference, which Done releases. On failure the pointer is set
  // to null, which is what the forwarding methods test.
  if (controller != nullptr &&
      FAILED(controller->QueryInterface(IID_IViewInteraction, reinterpret_cast<void**>(&m_pViewInteraction))))
    m_pViewInteraction = nullptr;
  if (m_pViewInteraction != nullptr) m_pViewInteraction->RegisterView(m_nResourceID, m_pBaseView);

  // Module code "abc" with language "xx" gives "abcxx.hlp" in the application's help directory. An
  // empty code leaves the help path as it was.
  if (!moduleCode.IsEmpty()) {
    CString appName;
    YRegistry::GetAppName(appName);
    CString language = YRegistry::GetProfileString(appName, "International", "InitialLanguage", "xx");
    m_strHelpPath = HelpDirectory() + moduleCode + language + ".hlp";
  }
}

// Both unregister calls still need m_pBaseView, so it is released last. Each pointer is cleared
// after its release, so a second call finds nothing to do and later events are dropped.
void YViewMixin::Done() {
  m_menu.Detach();
  if (m_pViewInteraction != nullptr) {
    m_pViewInteraction->UnregisterView(m_pBaseView);
    m_pViewInteraction->Release();
    m_pViewInteraction = nullptr;
  }
  if (m_pBaseDoc != nullptr) {
    m_pBaseDoc->UnregisterView(m_pBaseView);
    m_pBaseDoc->Release();
    m_pBaseDoc = nullptr;
  }
  if (m_pBaseView != nullptr) {
    m_pBaseView->Release();
    m_pBaseView = nullptr;
  }
}

void YViewMixin::Close() {
  CView* view = AsView();
  if (view == nullptr) return;
  // SendMessage returns only after the frame has handled the close, and the view may be gone by
  // then, so nothing here may touch it afterwards.
  if (CFrameWnd* frame = view->GetParentFrame()) frame->SendMessage(WM_CLOSE);
}

// One name serves both the view's method and the interface's, so the two must be spelled alike.
// The point is passed on as separate x and y.
#define KEST_FORWARD_POINT(Name)                                                            \
  void YViewMixin::Name(UINT flags, CPoint point) {                                         \
    if (m_pViewInteraction != nullptr) m_pViewInteraction->Name(m_pBaseView, flags, point.x, point.y); \
  }
KEST_FORWARD_POINT(LButtonDown)
KEST_FORWARD_POINT(RButtonDown)
KEST_FORWARD_POINT(MButtonDown)
KEST_FORWARD_POINT(LButtonUp)
KEST_FORWARD_POINT(RButtonUp)
KEST_FORWARD_POINT(MButtonUp)
KEST_FORWARD_POINT(LButtonDblClk)
KEST_FORWARD_POINT(RButtonDblClk)
KEST_FORWARD_POINT(MButtonDblClk)
KEST_FORWARD_POINT(MouseMove)
#undef KEST_FORWARD_POINT

#define KEST_FORWARD_KEY(Name)                                                        \
  void YViewMixin::Name(UINT nChar, UINT nRepCnt, UINT nFlags) {                      \
    if (m_pViewInteraction != nullptr) m_pViewInteraction->Name(m_pBaseView, nChar, nRepCnt, nFlags); \
  }
KEST_FORWARD_KEY(KeyDown)
KEST_FORWARD_KEY(KeyUp)
KEST_FORWARD_KEY(KeyChar)
#undef KEST_FORWARD_KEY

DROPEFFECT YViewMixin::DragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
  // Leaving here, before the frame is activated, keeps a drag from raising a window that has
  // nothing to take the drop.
  if (m_pViewInteraction == nullptr) return 0;
  if (CView* view = AsView()) {
    if (CFrameWnd* frame = view->GetParentFrame()) {
      frame->ActivateFrame();
      frame->SetActiveView(view, TRUE);
    }
  }
  DROPEFFECT effect = 0;
  m_pViewInteraction->DragEnter(m_pBaseView, data, keyState, point.x, point.y, &effect);
  return effect;
}

DROPEFFECT YViewMixin::DragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  // Starting from 0, which is DROPEFFECT_NONE, refuses the drop unless the interface sets another
  // effect.
  DROPEFFECT effect = 0;
  if (m_pViewInteraction != nullptr) m_pViewInteraction->DragOver(m_pBaseView, data, keyState, point.x, point.y, &effect);
  return effect;
}

BOOL YViewMixin::Drop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
  BOOL result = FALSE;
  if (m_pViewInteraction != nullptr) m_pViewInteraction->Drop(m_pBaseView, data, effect, point.x, point.y, &result);
  return result;
}

void YViewMixin::DragLeave() {
  if (m_pViewInteraction != nullptr) m_pViewInteraction->DragLeave(m_pBaseView);
}

DROPEFFECT YViewMixin::DropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point) {
  // A view that returns this value from MFC's OnDropEx ends the drop with 0, whereas -1 would make
  // the framework go on to OnDrop.
  DROPEFFECT effect = 0;
  if (m_pViewInteraction != nullptr)
    m_pViewInteraction->DropEx(m_pBaseView, data, dropDefault, dropList, point.x, point.y, &effect);
  return effect;
}

void YViewMixin::NotifyIA(YAbsNotifyIA* notify) {
  if (m_pViewInteraction != nullptr) m_pViewInteraction->NotifyIA(m_pBaseView, notify);
}

void YViewMixin::ActivateView(BOOL activate) {
  // Deactivation is reported as a null view, not as this view with a flag.
  if (m_pViewInteraction != nullptr) m_pViewInteraction->ActivateView(activate ? m_pBaseView : nullptr);
}

// Shows the submenu of the top-level item whose text equals name, at a point in screen
// coordinates. Without keepLast, the last two items are left out.
void YViewMixin::ContextMenu(CString& name, CPoint point, BOOL keepLast, CWnd* owner) {
  HMENU bar = m_menu.GetSafeHmenu();
  if (bar == nullptr) return;
  HMENU popup = nullptr;
  int count = ::GetMenuItemCount(bar);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    ::GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    // The comparison is exact, including case and any ampersand. The first match ends the search
    // even if it has no submenu, and then nothing is shown.
    if (name.Compare(text) != 0) continue;
    popup = ::GetSubMenu(bar, i);
    break;
  }
  if (popup == nullptr) return;
  if (owner == nullptr) {
    CWinThread* thread = AfxGetThread();
    owner = thread != nullptr ? thread->GetMainWnd() : nullptr;
  }
  HWND hOwner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  if (keepLast) {
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, hOwner, nullptr);
    return;
  }
  int items = ::GetMenuItemCount(popup);
  // A popup of 7 items is shown with its first 5. With two or fewer the count is 0, which avoids a
  // negative one.
  PopupCopy shown(popup, items > 2 ? items - 2 : 0);
  if (shown.Get() != nullptr) ::TrackPopupMenu(shown.Get(), TPM_RIGHTBUTTON, point.x, point.y, 0, hOwner, nullptr);
}

LRESULT YViewMixin::CommandHelp(LONG helpContext) {
  CView* view = AsView();
  if (helpContext == 0 || m_strHelpPath.IsEmpty() || view == nullptr) return 0;
  // The framework's help call cancels the modes of the view, of its top-level
  // window and of the capture, and reports a failure with its message; it
  // opens the application's help file, so the view's file stands in for it.
  CWinApp* app = AfxGetApp();
  LPCTSTR appPath = app != nullptr ? app->m_pszHelpFilePath : nullptr;
  // The application borrows this object's string only for the call. The old pointer is put back
  // straight afterwards, or the application would keep pointing into a string that dies with the
  // view.
  if (app != nullptr) app->m_pszHelpFilePath = m_strHelpPath;
  view->CWnd::WinHelp(static_cast<DWORD_PTR>(helpContext), HELP_CONTEXT);
  if (app != nullptr) app->m_pszHelpFilePath = appPath;
  // The 1 means that the request was passed on, not that the topic was opened.
  return 1;
}
