// The interfaces and identifiers of the test server library.
#pragma once

#include <ole2.h>

// {6A0C1E52-3B7D-4C41-9E35-0D1F2A6B7C01}
DEFINE_GUID(CLSID_ComTest, 0x6A0C1E52, 0x3B7D, 0x4C41, 0x9E, 0x35, 0x0D, 0x1F, 0x2A, 0x6B, 0x7C, 0x01);
DEFINE_GUID(IID_IComTestCounter, 0x6A0C1E52, 0x3B7D, 0x4C41, 0x9E, 0x35, 0x0D, 0x1F, 0x2A, 0x6B, 0x7C, 0x02);
DEFINE_GUID(IID_IComTestName, 0x6A0C1E52, 0x3B7D, 0x4C41, 0x9E, 0x35, 0x0D, 0x1F, 0x2A, 0x6B, 0x7C, 0x03);
// A class id the library does not serve, though it is registered to it.
DEFINE_GUID(CLSID_ComTestOther, 0x6A0C1E52, 0x3B7D, 0x4C41, 0x9E, 0x35, 0x0D, 0x1F, 0x2A, 0x6B, 0x7C, 0x04);

#define COMTEST_PROGID "Kest.ComTest.1"

interface IComTestCounter : public IUnknown {
  STDMETHOD(Add)(long delta) PURE;
  STDMETHOD(Get)(long* value) PURE;
};

interface IComTestName : public IUnknown {
  STDMETHOD(GetName)(BSTR* name) PURE;
};

// Exported by the library: objects alive now.
typedef long (*ComTestLiveObjectsProc)();
