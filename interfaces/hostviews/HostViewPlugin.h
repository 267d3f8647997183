// What the three host view plug-ins share: the entry that joins the framework
// as an extension module and hands out the view class, the declaration of
// their IBaseView and IViewSelection parts, and the frame placement's text in the profile.
#pragma once

#include <afxwin.h>

#include <afxdllx.h>

#include <cstdio>

// On load the plug-in joins the framework as an extension module; GetViewClass
// hands out its creatable view class.
#define KEST_VIEW_PLUGIN(viewClass)                                                \
  static AFX_EXTENSION_MODULE kest_viewPluginModule = {};                          \
  extern "C" BOOL DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {             \
    if (reason == DLL_PROCESS_ATTACH) {                                            \
      if (!AfxInitExtensionModule(kest_viewPluginModule, hInstance)) return FALSE; \
      new CDynLinkLibrary(kest_viewPluginModule);                                  \
    } else if (reason == DLL_PROCESS_DETACH) {                                     \
      AfxTermExtensionModule(kest_viewPluginModule);                               \
    }                                                                              \
    return TRUE;                                                                   \
  }                                                                                \
  extern "C" CRuntimeClass* GetViewClass() { return RUNTIME_CLASS(viewClass); }

// The IBaseView part of a view class, declared inside the class.
#define KEST_DECLARE_BASEVIEW_PART()                                                           \
  BEGIN_INTERFACE_PART(BaseView, IBaseView)                                                    \
    STDMETHOD_(IBaseDoc*, GetBaseDoc)();                                              \
    STDMETHOD_(long, Update)(IBaseView* sender, long hint, void* data);               \
    STDMETHOD_(UINT, GetResourceID)();                                                \
    STDMETHOD_(long, Close)();                                                        \
    STDMETHOD_(long, QuerySelection)(long* kind, ostk::list<ISelectObject*>* items);  \
    STDMETHOD_(long, QuerySelectionType)(long* kind);                                 \
  END_INTERFACE_PART(BaseView)

// The IViewSelection part of a view class, declared inside the class.
#define KEST_DECLARE_VIEWSELECTION_PART()                                                                   \
  BEGIN_INTERFACE_PART(ViewSelection, IViewSelection)                                                       \
    STDMETHOD_(long, QuerySelectedTypes)(ostk::set<long>& types);                                  \
    STDMETHOD_(long, QuerySelectedObjects)(long lo, long hi, ostk::list<ISelectObject*>& items);   \
    STDMETHOD_(long, QuerySelectedObjectsOfType)(long type, ostk::list<ISelectObject*>& items);    \
  END_INTERFACE_PART(ViewSelection)

namespace hostview {

// "flags,show,minX,minY,maxX,maxY,left,top,right,bottom".
inline constexpr char kWindowPosFormat[] = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";

// FALSE for an empty text or one without all ten fields.
inline BOOL ParseWindowPos(const char* text, WINDOWPLACEMENT* out) {
  if (text == nullptr || *text == '\0') return FALSE;
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof(WINDOWPLACEMENT);
  int read = std::sscanf(text, kWindowPosFormat, &wp.flags, &wp.showCmd, &wp.ptMinPosition.x, &wp.ptMinPosition.y,
                         &wp.ptMaxPosition.x, &wp.ptMaxPosition.y, &wp.rcNormalPosition.left,
                         &wp.rcNormalPosition.top, &wp.rcNormalPosition.right, &wp.rcNormalPosition.bottom);
  if (read != 10) return FALSE;
  *out = wp;
  return TRUE;
}

// The frame's placement with the flags a restore needs: 2 for a maximised frame, else 0.
inline BOOL FormatWindowPos(CWnd* frame, CString& out) {
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof(WINDOWPLACEMENT);
  if (frame == nullptr || !frame->GetWindowPlacement(&wp)) return FALSE;
  wp.flags = frame->IsZoomed() ? WPF_RESTORETOMAXIMIZED : 0;
  out.Format(kWindowPosFormat, wp.flags, wp.showCmd, static_cast<int>(wp.ptMinPosition.x),
             static_cast<int>(wp.ptMinPosition.y), static_cast<int>(wp.ptMaxPosition.x),
             static_cast<int>(wp.ptMaxPosition.y), static_cast<int>(wp.rcNormalPosition.left),
             static_cast<int>(wp.rcNormalPosition.top), static_cast<int>(wp.rcNormalPosition.right),
             static_cast<int>(wp.rcNormalPosition.bottom));
  return TRUE;
}

}  // namespace hostview
