// The contract between a container's control site and an in-process control
// made by the framework's control base: the site hands over its ambient
// properties and its event sink, asks for the control's window and gives it
// the initial data of a dialog template item.
#pragma once

#include <oaidl.h>

namespace kest {

// {6A1C2F80-5B3E-4D8A-9C11-7E42B0D3A901}
DEFINE_GUID(IID_IHostedControl, 0x6a1c2f80, 0x5b3e, 0x4d8a, 0x9c, 0x11, 0x7e, 0x42, 0xb0, 0xd3, 0xa9, 0x01);

interface IHostedControl : public IUnknown {
  // ambient answers the ambient properties (DISPID_AMBIENT_*); events receives
  // the control's events as dispatch calls. NULL, NULL lets go of the site.
  STDMETHOD(SetSite)(IDispatch* ambient, IDispatch* events) PURE;
  // Creates the control's window as a child of parent.
  STDMETHOD(CreateControlWindow)(HWND parent, const RECT* rect, UINT id, DWORD style, LPCSTR name,
                                 HWND* phWnd) PURE;
  // The initial data of the control (a template's DLGINIT bytes or a stream).
  STDMETHOD(LoadInitData)(const BYTE* data, ULONG size) PURE;
  STDMETHOD(OnAmbientPropertyChange)(DISPID dispid) PURE;
  // Destroys the window and lets go of the site.
  STDMETHOD(Close)() PURE;
};

}  // namespace kest
