// The test control's class id and dispatch ids, shared by the control library
// and the containers that drive it.
#pragma once

#include <unknwn.h>

// {3F1B6C42-8A0E-4E6B-B1D7-5C2A9E0F4D11}
DEFINE_GUID(CLSID_TestControl, 0x3f1b6c42, 0x8a0e, 0x4e6b, 0xb1, 0xd7, 0x5c, 0x2a, 0x9e, 0x0f, 0x4d, 0x11);
#define TESTCTL_PROGID "KestTest.Control.1"

enum TestCtlDispid {
  dispidDescribe = 1,   // (short, long, BOOL, text, colour, IUnknown*, IDispatch*) -> text
  dispidEchoPtr = 2,    // (pointer-sized) -> pointer-sized
  dispidOuts = 3,       // (long*, BSTR*, BOOL*, IUnknown**) -> BOOL
  dispidHalf = 4,       // (short) -> short
  dispidStatus = 5,     // () -> SCODE
  dispidSelf = 6,       // () -> IUnknown*
  dispidSelfDisp = 7,   // () -> IDispatch*
  dispidThrow = 8,      // () throws
  dispidCount = 10,     // long property (a member variable)
  dispidLabel = 11,     // text property
  dispidOpen = 20,      // () -> BOOL: fires eventOpen, answers its out value
  dispidRefresh = 21,   // (long, long): fires eventSelChange and then eventExplorer from inside
  dispidAsk = 22,       // () -> text: fires eventAsk, answers "<text>/<number>"
  dispidAboutCount = 23,  // long: AboutBox calls so far
  dispidInitData = 24,    // text: the initial data bytes in hex
};

enum TestCtlEvent {
  eventExplorer = 3,   // (long code, long value)
  eventSelChange = 4,  // (long kind, IUnknown* item)
  eventOpen = 5,       // (IUnknown* item, BOOL* result)
  eventAsk = 6,        // (BSTR* text, long* number)
};
