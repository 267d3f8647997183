// An in-process server of embedded test objects: a framed picture with a
// caption. Opening shows it (it runs), a caption change is reported to the
// container, closing reports the close; its persistent form is "PICT", the
// caption's length and bytes, the frame colour and the extent.
#pragma once

#include <oleembed.h>

#include <string>

namespace kest::oletest {

interface ITestPicture : public IUnknown {
  // As the user editing the open object: reported as a change.
  STDMETHOD(SetCaption)(const char* caption) PURE;
  STDMETHOD_(BOOL, GetCaption)(std::string* out) PURE;
  // As the user closing the server's window.
  STDMETHOD(UserClose)() PURE;
};

DEFINE_GUID(IID_ITestPicture, 0x7B3E2C51, 0x1D6A, 0x4F08, 0x9E, 0x42, 0x5C, 0x11, 0xA0, 0x7D, 0x33, 0x01);
DEFINE_GUID(CLSID_TestPicture, 0x7B3E2C52, 0x1D6A, 0x4F08, 0x9E, 0x42, 0x5C, 0x11, 0xA0, 0x7D, 0x33, 0x01);

// Registers the class for this process (a cookie for RevokeClassObject).
DWORD RegisterTestPicture();
// Live objects of the class, for tests that look for leaks.
long LiveTestPictures();

}  // namespace kest::oletest
