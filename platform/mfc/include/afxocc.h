// Control containment: the site of one hosted control in a container window,
// and the container that owns the sites of one window.
#pragma once

#include "kest/hostedctl.h"

#include <olectl.h>

#include <map>

class COleControlContainer;
class COleControlSite;

namespace kest::afx {
// A dispatch interface of a site: IUnknown goes to the site, no type
// information and no names; each part answers Invoke itself.
class SiteDispatch : public IDispatch {
 public:
  explicit SiteDispatch(COleControlSite* site) : m_pSite(site) {}
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override;
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  COleControlSite* m_pSite;
};
}  // namespace kest::afx

class COleControlSite : public CCmdTarget {
 public:
  explicit COleControlSite(COleControlContainer* pCtrlCont);
  ~COleControlSite() override;

  // Creates the control by class id (the registry and the module loader), gives
  // it this site and its window. pWndCtrl (may be NULL) becomes the wrapper
  // whose calls reach the control.
  HRESULT CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        UINT nID, const BYTE* pInitData = NULL, ULONG nInitData = 0);
  // Closes the control and leaves the container; the site goes with its
  // last reference (an event being fired holds one).
  void DestroyControl();
  // Closes the control and lets go of it, leaving the site to its container.
  void ReleaseControl();
  void BindWrapper(CWnd* pWndCtrl);

  CString m_strName;  // the window name it was created with (the ambient display name)

  COleControlContainer* m_pCtrlCont;
  HWND m_hWnd;
  UINT m_nID;
  CLSID m_clsid;
  CWnd* m_pWndCtrl;
  LPUNKNOWN m_pObject;  // one reference
  LPDISPATCH m_pDispatch;
  kest::IHostedControl* m_pHosted;

  // What the control asks its container.
  class XAmbient : public kest::afx::SiteDispatch {
   public:
    using SiteDispatch::SiteDispatch;
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
  } m_xAmbient;
  // The control's events, routed to the container window's event sink map.
  class XEventSink : public kest::afx::SiteDispatch {
   public:
    using SiteDispatch::SiteDispatch;
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
  } m_xEventSink;
};

class COleControlContainer : public CCmdTarget {
 public:
  explicit COleControlContainer(CWnd* pWnd);
  // Closes every control still hosted.
  ~COleControlContainer() override;

  COleControlSite* FindSite(HWND hWnd) const;
  COleControlSite* FindSiteById(UINT nID) const;
  // A new site, created, or NULL when the control could not be made.
  COleControlSite* CreateSite(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                              const RECT& rect, UINT nID, const BYTE* pInitData, ULONG nInitData);
  void RemoveSite(COleControlSite* pSite);
  // Answers the ambient properties; a container may override.
  virtual BOOL GetAmbientProp(COleControlSite* pSite, DISPID dispid, VARIANT* pvarResult);
  // Tells every control that an ambient property changed.
  void BroadcastAmbientPropertyChange(DISPID dispid);

  CWnd* m_pWnd;
  std::map<HWND, COleControlSite*> m_siteMap;
  void OnFinalRelease() override {}
};

namespace kest::afx {
// TRUE once AfxEnableControlContainer ran.
BOOL ControlContainerEnabled();
}  // namespace kest::afx
