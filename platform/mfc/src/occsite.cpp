// Control containment: sites made by CWnd::CreateControl, the ambient
// properties a site answers, and the events it routes into the container
// window's event sink map.
#include <afxctl.h>

#include <kest/utf.h>

#include <vector>

#include "dispimpl.h"

namespace {
// CWnd::CreateControl returns FALSE until AfxEnableControlContainer sets this.
bool g_containerEnabled = false;

}  // namespace

void AFXAPI AfxEnableControlContainer() { g_containerEnabled = true; }
BOOL kest::afx::ControlContainerEnabled() { return g_containerEnabled; }

// --- the site -----------------------------------------------------------------------------

COleControlSite::COleControlSite(COleControlContainer* pCtrlCont)
    : m_pCtrlCont(pCtrlCont), m_hWnd(NULL), m_nID(0), m_clsid(GUID_NULL), m_pWndCtrl(NULL), m_pObject(NULL),
      m_pDispatch(NULL), m_pHosted(NULL), m_xAmbient(this), m_xEventSink(this) {}

COleControlSite::~COleControlSite() { ReleaseControl(); }

// Brings the control up in a fixed order: object, interfaces, site, saved data, window, wrapper.
// The wrapper comes last, so a failed creation leaves pWndCtrl untouched.
HRESULT COleControlSite::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                                       const RECT& rect, UINT nID, const BYTE* pInitData, ULONG nInitData) {
  m_clsid = clsid;
  m_nID = nID;
  m_strName = lpszWindowName ? lpszWindowName : "";
  HRESULT hr = CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&m_pObject));
  if (FAILED(hr)) return hr;
  // A control without IHostedControl cannot be hosted, so this failure ends creation. IDispatch
  // below is optional, and m_pDispatch stays NULL without it.
  hr = m_pObject->QueryInterface(kest::IID_IHostedControl, reinterpret_cast<void**>(&m_pHosted));
  if (FAILED(hr)) {
    ReleaseControl();
    return hr;
  }
  if (FAILED(m_pObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pDispatch)))) m_pDispatch = NULL;
  // The site must be set before the data is loaded: SetSite in COleControl copies the ambient
  // colours into the control, and would overwrite colours taken from saved data.
  m_pHosted->SetSite(&m_xAmbient, &m_xEventSink);
  if (pInitData && nInitData) m_pHosted->LoadInitData(pInitData, nInitData);
  HWND h = NULL;
  hr = m_pHosted->CreateControlWindow(m_pCtrlCont->m_pWnd->m_hWnd, &rect, nID, dwStyle, m_strName, &h);
  // Success without a window handle counts as failure too, and is reported as E_FAIL.
  if (FAILED(hr) || !h) {
    ReleaseControl();
    return FAILED(hr) ? hr : E_FAIL;
  }
  m_hWnd = h;
  BindWrapper(pWndCtrl);
  return S_OK;
}

// Ties one wrapper to this site. An earlier, different wrapper loses its handle and site pointer
// first, so two wrappers never point here; NULL just detaches.
void COleControlSite::BindWrapper(CWnd* pWndCtrl) {
  if (m_pWndCtrl && m_pWndCtrl != pWndCtrl) {
    m_pWndCtrl->m_hWnd = NULL;
    m_pWndCtrl->m_pCtrlSite = NULL;
  }
  m_pWndCtrl = pWndCtrl;
  if (!pWndCtrl) return;
  // The control's own object routes its window's messages; the wrapper only
  // carries the handle and reaches the control through this site.
  pWndCtrl->m_hWnd = m_hWnd;
  pWndCtrl->m_pCtrlSite = this;
}

// Lets go of the control and clears the pointers, so a second call, such as the one from the
// destructor, finds nothing left to release.
void COleControlSite::ReleaseControl() {
  if (m_pWndCtrl) {
    m_pWndCtrl->m_hWnd = NULL;
    m_pWndCtrl->m_pCtrlSite = NULL;
    m_pWndCtrl = NULL;
  }
  // The member is cleared before Close runs, so a nested call to ReleaseControl during Close does
  // not close the control again.
  kest::IHostedControl* hosted = m_pHosted;
  m_pHosted = NULL;
  if (hosted) {
    hosted->Close();
    hosted->Release();
  }
  if (m_pDispatch) m_pDispatch->Release();
  m_pDispatch = NULL;
  if (m_pObject) m_pObject->Release();
  m_pObject = NULL;
  m_hWnd = NULL;
}

// With a container, RemoveSite drops the container's reference, which may be the last one: do not
// use the site after this call.
void COleControlSite::DestroyControl() {
  if (m_pCtrlCont)
    m_pCtrlCont->RemoveSite(this);
  else
    ReleaseControl();
}

// The ambient and event objects are parts of the site and have no count of their own. A control
// that holds either one keeps the whole site alive.
ULONG kest::afx::SiteDispatch::AddRef() { return m_pSite->InternalAddRef(); }
ULONG kest::afx::SiteDispatch::Release() { return m_pSite->InternalRelease(); }
HRESULT kest::afx::SiteDispatch::QueryInterface(REFIID iid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
    *ppv = this;
    AddRef();
    return S_OK;
  }
  *ppv = NULL;
  return E_NOINTERFACE;
}
HRESULT kest::afx::SiteDispatch::GetTypeInfoCount(UINT* p) {
  if (p) *p = 0;
  return p ? S_OK : E_POINTER;
}
HRESULT kest::afx::SiteDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** pp) {
  if (pp) *pp = NULL;
  return DISP_E_BADINDEX;
}
// Names are not resolved; callers must already know the dispatch id.
HRESULT kest::afx::SiteDispatch::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

// Answers property reads only. On success the value passes to the caller, who must clear it, since
// it may hold a string or an object reference; with no pResult it is cleared here.
HRESULT COleControlSite::XAmbient::Invoke(DISPID dispid, REFIID, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pResult,
                                          EXCEPINFO*, UINT*) {
  if (!(wFlags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  COleControlSite* site = m_pSite;
  VARIANT v;
  VariantInit(&v);
  if (!site->m_pCtrlCont || !site->m_pCtrlCont->GetAmbientProp(site, dispid, &v)) return DISP_E_MEMBERNOTFOUND;
  if (pResult)
    *pResult = v;
  else
    VariantClear(&v);
  return S_OK;
}

// Routes an event by the control's id to the container window's sink map. Once the site has lost
// its container, events are dropped and still report success.
HRESULT COleControlSite::XEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* pResult,
                                            EXCEPINFO*, UINT* puArgErr) {
  if (pResult) VariantInit(pResult);
  COleControlSite* site = m_pSite;
  CWnd* container = site->m_pCtrlCont ? site->m_pCtrlCont->m_pWnd : NULL;
  if (!container) return S_OK;
  return kest::afx::FireSinkEvent(container, site->m_nID, dispid, params, puArgErr);
}

// --- the container --------------------------------------------------------------------------

COleControlContainer::COleControlContainer(CWnd* pWnd) : m_pWnd(pWnd) {}

COleControlContainer::~COleControlContainer() {
  std::map<HWND, COleControlSite*> sites;
  // The map is emptied before the controls close, so a lookup made meanwhile finds no site and the
  // loop runs over a map that callbacks cannot reach.
  sites.swap(m_siteMap);
  for (auto& [h, site] : sites) {
    site->ReleaseControl();
    // A site can outlive the container when others hold references to it, so its back pointer must
    // go before the container does.
    site->m_pCtrlCont = NULL;
    site->InternalRelease();
  }
}

COleControlSite* COleControlContainer::FindSite(HWND hWnd) const {
  auto it = m_siteMap.find(hWnd);
  return it == m_siteMap.end() ? NULL : it->second;
}
// Control ids need not be unique here: the first match in window handle order is returned.
COleControlSite* COleControlContainer::FindSiteById(UINT nID) const {
  for (auto& [h, site] : m_siteMap)
    if (site->m_nID == nID) return site;
  return NULL;
}

// The new site's creation reference belongs to the map on success and is released on failure. The
// map is keyed by window handle, so FindSite cannot see the site while its control is being
// created; events fired then still arrive, because they use the site's own container pointer and
// id.
COleControlSite* COleControlContainer::CreateSite(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName,
                                                  DWORD dwStyle, const RECT& rect, UINT nID, const BYTE* pInitData,
                                                  ULONG nInitData) {
  auto* site = new COleControlSite(this);
  if (FAILED(site->CreateControl(pWndCtrl, clsid, lpszWindowName, dwStyle, rect, nID, pInitData, nInitData))) {
    site->InternalRelease();
    return NULL;
  }
  m_siteMap[site->m_hWnd] = site;
  return site;
}

// The site leaves the map before its control closes, so lookups during the close no longer find
// it. The last step gives up the map's reference and may delete the site.
void COleControlContainer::RemoveSite(COleControlSite* pSite) {
  for (auto it = m_siteMap.begin(); it != m_siteMap.end(); ++it) {
    if (it->second == pSite) {
      m_siteMap.erase(it);
      break;
    }
  }
  pSite->ReleaseControl();
  pSite->m_pCtrlCont = NULL;
  pSite->InternalRelease();
}

// Fills v and returns TRUE for the ambient properties supported here; FALSE becomes
// DISP_E_MEMBERNOTFOUND in XAmbient::Invoke.
BOOL COleControlContainer::GetAmbientProp(COleControlSite* pSite, DISPID dispid, VARIANT* v) {
  switch (dispid) {
    case DISPID_AMBIENT_BACKCOLOR:
      v->vt = VT_I4;
      // The high bit marks a system colour index instead of an RGB value: COLOR_WINDOW is 5,
      // giving 0x80000005, which COleControl::TranslateColor resolves when drawing.
      v->lVal = static_cast<LONG>(0x80000000u | COLOR_WINDOW);
      return TRUE;
    case DISPID_AMBIENT_FORECOLOR:
      v->vt = VT_I4;
      v->lVal = static_cast<LONG>(0x80000000u | COLOR_WINDOWTEXT);
      return TRUE;
    case DISPID_AMBIENT_USERMODE:
      v->vt = VT_BOOL;
      v->boolVal = VARIANT_TRUE;
      return TRUE;
    case DISPID_AMBIENT_UIDEAD:
      v->vt = VT_BOOL;
      v->boolVal = VARIANT_FALSE;
      return TRUE;
    case DISPID_AMBIENT_DISPLAYNAME:
      v->vt = VT_BSTR;
      v->bstrVal = pSite->m_strName.AllocSysString();
      return TRUE;
    case DISPID_AMBIENT_LOCALEID:
      v->vt = VT_I4;
      v->lVal = static_cast<LONG>(GetUserDefaultLCID());
      return TRUE;
    case DISPID_AMBIENT_FONT: {
      // The container window's font, as a font object of the control's own.
      LOGFONTA lf{};
      HFONT f = m_pWnd && m_pWnd->m_hWnd
                    ? reinterpret_cast<HFONT>(::SendMessageA(m_pWnd->m_hWnd, WM_GETFONT, 0, 0))
                    : NULL;
      // A window that was never given a font answers WM_GETFONT with NULL, so the default GUI font
      // stands in.
      if (!f || !::GetObjectA(f, sizeof lf, &lf)) ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
      auto* font = new CFontDispatch(lf);
      v->vt = VT_DISPATCH;
      v->pdispVal = font->GetIDispatch(FALSE);  // the creation reference goes to the caller
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void COleControlContainer::BroadcastAmbientPropertyChange(DISPID dispid) {
  std::vector<COleControlSite*> sites;
  for (auto& [h, site] : m_siteMap) sites.push_back(site);
  for (COleControlSite* site : sites)
    if (site->m_pHosted) site->m_pHosted->OnAmbientPropertyChange(dispid);
}

// --- CWnd's side -------------------------------------------------------------------------

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, CFile* pPersist, BOOL, BSTR) {
  // Besides needing a live parent window, the wrapper must not have a window yet.
  if (!g_containerEnabled || !pParentWnd || !::IsWindow(pParentWnd->m_hWnd) || m_hWnd) return FALSE;
  // The parent's container is made on first use and stays even if this control fails.
  if (!pParentWnd->m_pCtrlCont) pParentWnd->m_pCtrlCont = new COleControlContainer(pParentWnd);
  std::vector<BYTE> data;
  if (pPersist) {
    // Takes the file from its current position to the end: length 100 at position 40 gives 60
    // bytes. The buffer is then cut to what Read delivered, and an empty one skips LoadInitData.
    ULONGLONG left = pPersist->GetLength() - pPersist->GetPosition();
    data.resize(static_cast<size_t>(left));
    if (!data.empty()) data.resize(pPersist->Read(data.data(), static_cast<UINT>(data.size())));
  }
  return pParentWnd->m_pCtrlCont->CreateSite(this, clsid, pszWindowName, dwStyle, rect, nID, data.data(),
                                             static_cast<ULONG>(data.size())) != NULL;
}

BOOL CWnd::CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey) {
  if (!pszClass) return FALSE;
  std::u16string name = kest::Utf8ToUtf16(pszClass);
  CLSID clsid;
  // A leading brace means a class id in text form; other names are looked up as ProgIDs.
  HRESULT hr = name.size() && name[0] == u'{' ? CLSIDFromString(name.c_str(), &clsid)
                                             : CLSIDFromProgID(name.c_str(), &clsid);
  if (FAILED(hr)) return FALSE;
  return CreateControl(clsid, pszWindowName, dwStyle, rect, pParentWnd, nID, pPersist, bStorage, bstrLicKey);
}

// The pointer is borrowed: no reference is added for the caller.
LPUNKNOWN CWnd::GetControlUnknown() { return m_pCtrlSite ? m_pCtrlSite->m_pObject : NULL; }

void CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const char* pbParamInfo, ...) {
  LPDISPATCH disp = m_pCtrlSite ? m_pCtrlSite->m_pDispatch : NULL;
  KEST_VA_CALL(pbParamInfo, kest::afx::InvokeOn(disp, dwDispID, wFlags, vtRet, pvRet, pbParamInfo, &ap))
}
void CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...) {
  LPDISPATCH disp = m_pCtrlSite ? m_pCtrlSite->m_pDispatch : NULL;
  KEST_VA_CALL(pbParamInfo,
               kest::afx::InvokeOn(disp, dwDispID, wFlags, vtRet, pvRet, kest::afx::VtsText(pbParamInfo), &ap))
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  kest::afx::GetPropertyOf(m_pCtrlSite ? m_pCtrlSite->m_pDispatch : NULL, dwDispID, vtProp, pvProp);
}

// The new value is the variadic argument, and vts must describe its type correctly, as the
// compiler cannot check it.
void CWnd::SetPropertyAs(DISPID dwDispID, const char* vts, ...) {
  KEST_VA_CALL(vts, kest::afx::SetPropertyOf(m_pCtrlSite ? m_pCtrlSite->m_pDispatch : NULL, dwDispID, vts, &ap))
}
