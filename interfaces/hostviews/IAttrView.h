// The attribute view as outside callers reach it: items in and out, and the
// members of the active attribute control. A status result is 0 for success
// and 1 for failure; without an active control the value slots answer 0 and
// the status slots 1.
#pragma once

#include <afx.h>
#include <ostk/containers.h>
#include <olectl.h>
#include <unknwn.h>

// Declares the COM interface through which callers pass items to the attribute view, read back its
// selection, text and colours, and drive its panes. Items and attributes cross it as pointers to
// types that are only named here, so a caller that uses their methods needs their own headers.
// GetText returns a CString by value and QuerySelectedTabItems fills a container, so caller and
// view must be built with matching framework and container libraries. DEFINE_GUID only declares
// the identifier unless INITGUID is defined, so one source file of the program has to define it.
interface IItem;
interface IAttribute;

// {6B2E4A31-91C3-4D7E-A5F1-3C8D0E7B2A01}
DEFINE_GUID(IID_IAttrView, 0x6B2E4A31, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);

// The trailing numbers are vtable slots; IUnknown takes 0 to 2. Callers are compiled against these
// positions, so order and signatures must stay: with a method inserted before Split (19), an
// already built caller asking for GetItem (20) would run Split. The reserved entries hold 26 and
// 28 for the same reason. Numbers within names are not slots: Method38 is 37 and Method37 is 38.
// Since value slots answer 0 without an active control, a 0 from IsEditing means either that
// nothing is being edited or that no control is active.
interface IAttrView : public IUnknown {
  STDMETHOD_(long, AddItem)(IItem* item, BOOL flag) PURE;                       // 3
  STDMETHOD_(long, RemoveItem)(IItem* item) PURE;                               // 4
  STDMETHOD_(long, UpdateItem)(IItem* item) PURE;                               // 5
  STDMETHOD_(long, ShowItem)(IItem* item) PURE;                                 // 6
  STDMETHOD_(long, QuerySelectedTabItems)(ostk::list<IItem*>* items) PURE;      // 7
  STDMETHOD_(long, GetLong2)() PURE;                                            // 8
  STDMETHOD_(long, SetLong2)(long value) PURE;                                  // 9
  STDMETHOD_(long, GetLong4)() PURE;                                            // 10
  STDMETHOD_(long, SetLong4)(long value) PURE;                                  // 11
  STDMETHOD_(long, Method7)() PURE;                                             // 12
  STDMETHOD_(long, Method8)() PURE;                                             // 13
  STDMETHOD_(long, Method13)(long a, long b) PURE;                              // 14
  STDMETHOD_(long, Method14)(long a, long b) PURE;                              // 15
  STDMETHOD_(long, GetSelectedRows)(BSTR* rows, BOOL a, BOOL b) PURE;           // 16
  STDMETHOD_(long, Method22)(BSTR* rows, BOOL a, BOOL b) PURE;                  // 17
  STDMETHOD_(long, NextPane)(BOOL switchTab, BOOL backwards) PURE;              // 18
  STDMETHOD_(long, Split)() PURE;                                               // 19
  STDMETHOD_(SCODE, GetItem)(long row, IUnknown** item) PURE;                   // 20
  STDMETHOD_(long, Method26)(long value) PURE;                                  // 21
  STDMETHOD_(long, GetSelectionState)(long* attrDefSelected, long* rowsSelected) PURE;  // 22
  STDMETHOD_(SCODE, GetSelectedAttrDef)(long* attrType, IUnknown** item) PURE;  // 23
  STDMETHOD_(long, Method29)() PURE;                                            // 24
  STDMETHOD_(CString, GetText)() PURE;                                          // 25
  STDMETHOD_(long, Reserved26)(long value) PURE;                                // 26
  STDMETHOD_(BOOL, IsEditing)() PURE;                                           // 27
  STDMETHOD_(long, Reserved28)(long value) PURE;                                // 28
  STDMETHOD_(OLE_COLOR, GetBackColor)() PURE;                                   // 29
  STDMETHOD_(long, SetBackColor)(OLE_COLOR color) PURE;                         // 30
  STDMETHOD_(short, GetBorderStyle)() PURE;                                     // 31
  STDMETHOD_(long, SetBorderStyle)(short style) PURE;                           // 32
  STDMETHOD_(long, UpdateAttribute)(IItem* item, IAttribute* attribute) PURE;   // 33
  STDMETHOD_(long, Method31)(BSTR* text, BOOL flag) PURE;                       // 34
  STDMETHOD_(long, Method32)() PURE;                                            // 35
  STDMETHOD_(long, Method33)() PURE;                                            // 36
  STDMETHOD_(long, Method38)(long value) PURE;                                  // 37: every control
  STDMETHOD_(long, Method37)(const char* text) PURE;                            // 38
  STDMETHOD_(long, Save)() PURE;                                                // 39
  STDMETHOD_(long, Method39)() PURE;                                            // 40
  STDMETHOD_(long, Method40)() PURE;                                            // 41
  STDMETHOD_(long, Method41)() PURE;                                            // 42
  STDMETHOD_(long, Method42)() PURE;                                            // 43
  STDMETHOD_(long, Method43)() PURE;                                            // 44
  STDMETHOD_(long, Method47)() PURE;                                            // 45
};
