// The explorer view as outside callers reach it: the tree's current item and
// path, where the focus is, renaming, and refreshes. A status result is 0 for
// success and 1 for failure.
#pragma once

#include <afx.h>
#include <unknwn.h>

interface IExplorerItem;

// {6B2E4A30-91C3-4D7E-A5F1-3C8D0E7B2A01}
DEFINE_GUID(IID_IExplorerView, 0x6B2E4A30, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);

interface IExplorerView : public IUnknown {
  // One reference for the caller; null and 1 without a current item.
  STDMETHOD_(long, GetCurrentItem)(IExplorerItem** out) PURE;  // 3
  STDMETHOD_(long, GetPath)(CString& path) PURE;               // 4: 1 when empty
  STDMETHOD_(long, SetPath)(const char* path) PURE;            // 5
  STDMETHOD_(long, IsTreeActive)() PURE;                       // 6: 1 when the tree has the focus
  STDMETHOD_(long, IsPageActive)() PURE;                       // 7: 1 when a page has the focus
  STDMETHOD_(long, RenameSelected)() PURE;                     // 8
  STDMETHOD_(long, RefreshAll)() PURE;                         // 9
  STDMETHOD_(long, NotifyItem)(IExplorerItem* item) PURE;      // 10
  STDMETHOD_(long, RefreshKind3)(void* data) PURE;             // 11
  STDMETHOD_(long, RefreshKind2)(void* data) PURE;             // 12
};
