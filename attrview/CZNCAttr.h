// The typed wrapper of one attribute control: Create makes the control by its
// class id, and each member calls one dispatch id of the control with fixed
// argument and result types. Members without a name of their own are named
// after their dispatch id.
#pragma once

#include <afxwin.h>

#include <afxdisp.h>
#include <olectl.h>

// Holds no data of its own, so a getter asks the control at each call and two reads may differ.
// Without a created control, MFC asserts in debug builds and otherwise returns without a call,
// which leaves the getter's preset value as the answer.
class CZNCAttr : public CWnd {
  DECLARE_DYNCREATE(CZNCAttr)

 public:
  // Replaces CWnd::Create, so code that makes windows through the base class gets the control too.
  // Callers may pass NULL for the class name and the context.
  BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = NULL) override;

  // Properties.
  CString GetText();              // 1
  void SetText(LPCTSTR text);     // 1
  long GetLong2();                // 2
  void SetLong2(long value);      // 2
  BOOL GetEditing();              // 3
  void SetEditing(BOOL value);    // 3
  long GetLong4();                // 4
  void SetLong4(long value);      // 4
  // The caller owns one reference on a non-null result.
  LPUNKNOWN GetMethod();          // 5
  // Lends the pointer to the control; the caller's own reference stays with the caller.
  void SetMethod(LPUNKNOWN method);  // 5
  OLE_COLOR GetBackColor();       // -501
  void SetBackColor(OLE_COLOR color);
  short GetBorderStyle();         // -504
  void SetBorderStyle(short style);
  BOOL GetEnabled();              // -514
  void SetEnabled(BOOL enabled);

  // Methods.
  void Method6();                                             // 6
  BOOL Method7();                                             // 7
  BOOL Method8();                                             // 8
  BOOL Method9();                                             // 9
  // Both pointers must be valid for the length of the call.
  BOOL GetSelectionState(long* attrDefSelected, long* rowsSelected);  // 10
  // The view passes TRUE before a run of changes, then FALSE followed by Redraw so that the
  // control shows the result.
  BOOL LockRedraw(BOOL lock);                                 // 11
  void Redraw();                                              // 12
  BOOL Method13(long a, long b);                              // 13
  BOOL Method14(long a, long b);                              // 14
  void SetItemType(long itemKind, long typeNum);              // 15
  BOOL Method16(LPUNKNOWN item);                              // 16
  BOOL RemoveItem(LPUNKNOWN item);                            // 17
  BOOL UpdateItem(LPUNKNOWN item);                            // 18
  long GetItemCount();                                        // 19
  BOOL ShowItem(LPUNKNOWN item);                              // 20
  // The count and the buffer belong together: SelectedRowNumbers in YAttrSave turns the pair into
  // row numbers, and ReadSelectedRows also frees the buffer.
  long GetSelectedRows(BSTR* rows, BOOL a, BOOL b);           // 21
  long Method22(BSTR* rows, BOOL a, BOOL b);                  // 22
  void NextPane(BOOL backwards);                              // 23
  BOOL Split();                                               // 24
  BOOL IsSplitDisabled();                                     // 25
  long Method26(long value);                                  // 26
  // The view counts rows from 1 to GetItemCount. It starts item at null, tests that pointer
  // instead of the SCODE, and releases what it gets.
  SCODE GetItem(long row, LPUNKNOWN* item);                   // 27
  // Used like GetItem: item starts at null and is released after use. The type number matters only
  // when an item came back.
  SCODE GetSelectedAttrDef(long* attrTypeNum, LPUNKNOWN* item);  // 28
  void Method29();                                            // 29
  BOOL UpdateAttribute(LPUNKNOWN attribute, LPUNKNOWN item);  // 30
  long Method31(BSTR* text, BOOL flag);                       // 31
  void Method32();                                            // 32
  void Method33();                                            // 33
  void Method34();                                            // 34
  void Activate(BOOL active);                                 // 35
  // Virtual, so that a subclass can answer for the control: SaveActiveControl takes a CZNCAttr
  // reference and calls this through it.
  virtual BOOL Save();                                        // 36
  void Method37(LPCTSTR text);                                // 37
  void Method38(long value);                                  // 38
  BOOL Method39();                                            // 39
  BOOL Method40();                                            // 40
  BOOL Method41();                                            // 41
  BOOL Method42();                                            // 42
  long Method43();                                            // 43
  BOOL AddItem(LPUNKNOWN item, BOOL flag);                    // 44
  BOOL HelpOnGrid();                                          // 45
  BOOL HasSelection();                                        // 46
  void Method47();                                            // 47
  BOOL ShowAttribute(LPUNKNOWN attribute, LPUNKNOWN item);    // 48
  void AboutBox();                                            // -552

 private:
  // Shared by the methods without arguments, which differ only in their id. A method that takes
  // arguments needs a call with its own VTS_ string.
  BOOL CallBool(DISPID id);
  void CallVoid(DISPID id);
};
