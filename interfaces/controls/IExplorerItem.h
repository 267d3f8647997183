// One item of the explorer controls: a server, database, group, model, object
// definition or one of the database's lists. Handed out by the tree, the
// pages and the combo box as IUnknown; it also answers ISelectObject (its
// database object's class, 0 without one) and ISelectDbObject.
#pragma once

#include <afx.h>
#include <controls/ControlIds.h>

class B_DbObject;

// {6B2E4A20-91C3-4D7E-A5F1-3C8D0E7B2A01}
DEFINE_GUID(IID_IExplorerItem, 0x6B2E4A20, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);

interface IExplorerItem : public IUnknown {
  STDMETHOD_(long, GetKind)() PURE;                          // 3: ExplorerItemKind
  STDMETHOD_(long, GetName)(CString& out) PURE;              // 4: 0
  // The backslash-joined names from the workspace down; 0.
  STDMETHOD_(long, GetPath)(CString& out) PURE;              // 5
  STDMETHOD_(long, GetServerName)(CString& out) PURE;        // 6: 0, 1 for the workspace
  STDMETHOD_(long, GetDatabaseName)(CString& out) PURE;      // 7: 0, 1 above a database
  // The item above (the group of a model, the database of a group, ...), one
  // reference for the caller; 0, or 1 and null for the workspace.
  STDMETHOD_(long, GetRelatedItem)(IExplorerItem** out) PURE;  // 8
  // The item's database object; 0, or 1 and out unchanged without one.
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) PURE;       // 9
};
