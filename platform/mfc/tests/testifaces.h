// Interfaces shared by the tests and their plug-in.
#pragma once

#include <afxwin.h>

// {6A1C0E10-3B7D-4F21-9A55-0C3E8D2B7101}
DEFINE_GUID(IID_ICounter, 0x6a1c0e10, 0x3b7d, 0x4f21, 0x9a, 0x55, 0x0c, 0x3e, 0x8d, 0x2b, 0x71, 0x01);
// {6A1C0E10-3B7D-4F21-9A55-0C3E8D2B7102}
DEFINE_GUID(IID_INamed, 0x6a1c0e10, 0x3b7d, 0x4f21, 0x9a, 0x55, 0x0c, 0x3e, 0x8d, 0x2b, 0x71, 0x02);
// {6A1C0E10-3B7D-4F21-9A55-0C3E8D2B7103}
DEFINE_GUID(IID_IExtra, 0x6a1c0e10, 0x3b7d, 0x4f21, 0x9a, 0x55, 0x0c, 0x3e, 0x8d, 0x2b, 0x71, 0x03);
// The plug-in's class: {6A1C0E10-3B7D-4F21-9A55-0C3E8D2B7110}
DEFINE_GUID(CLSID_PluginCounter, 0x6a1c0e10, 0x3b7d, 0x4f21, 0x9a, 0x55, 0x0c, 0x3e, 0x8d, 0x2b, 0x71, 0x10);

interface ICounter : public IUnknown {
  STDMETHOD_(long, Next)() PURE;
};
interface INamed : public IUnknown {
  // The application name of the module the call runs in.
  STDMETHOD_(LPCSTR, AppName)() PURE;
};
interface IExtra : public IUnknown {
  STDMETHOD_(int, Value)() PURE;
};
