// Typed wrappers of the outside controls the find view hosts: the model list
// and the object list (the same members for both) and the explorer combo box
// that chooses the scope. Each member calls the control's dispatch id with
// fixed argument and result types.
#pragma once

#include <afxwin.h>

#include <afxdisp.h>

class YResultList : public CWnd {
 public:
  BOOL Init(IUnknown* document, IUnknown* controller);  // 6
  void Refresh(long code, void* data);                  // 7
  BOOL GetSelection(long which, IUnknown** out);        // 9
  void Command(long command);                           // 11
  long CommandState(long command);                      // 12
  void SetSortable(BOOL sortable);                      // 18
  // A pointer to a list of model (or object definition) handles; replace 0 appends.
  BOOL SetObjects(void* list, BOOL replace, BOOL third);  // 19
};

class CModelList : public YResultList {};
class CObjectList : public YResultList {};

class CExplorerComboBox : public CWnd {
 public:
  LPDISPATCH GetFont();                                  // -512
  void SetFont(LPDISPATCH font);                         // -512
  void SetPath(const char* path);                        // 7
  void AddKind(long kind);                               // 8
  BOOL GetCurrentItem(IUnknown** out);                   // 9
  BOOL Init(IUnknown* document, IUnknown* controller);  // 10
  void Refresh(long code, void* data);                   // 16
};
