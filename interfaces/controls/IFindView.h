// What the find engine reads of the find view: the criteria, the kind of
// objects, the scope and the window its messages go to. 0 when answered.
#pragma once

#include <afx.h>
#include <controls/FindMessages.h>
#include <unknwn.h>

interface IExplorerItem;

// {6B2E4A21-91C3-4D7E-A5F1-3C8D0E7B2A01}
DEFINE_GUID(IID_IFindView, 0x6B2E4A21, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);

interface IFindView : public IUnknown {
  // option1 0: case-sensitive, 1: not; option2 0 contains, 1 whole name, 2 starts with.
  STDMETHOD_(long, GetCriteria)(CString& text, long* option1, long* option2) PURE;  // 3
  // 10005 models, 10009 object definitions.
  STDMETHOD_(long, GetSearchKind)(long* kind) PURE;                                 // 4
  // The scope with one reference; option nonzero: only its group and subgroups.
  STDMETHOD_(long, GetScope)(IExplorerItem** item, long* option) PURE;              // 5
  STDMETHOD_(long, SetScope)(const CString& path, long option) PURE;                // 6
  STDMETHOD_(long, GetViewWindow)(HWND* window) PURE;                               // 7
};
