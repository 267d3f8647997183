// An interaction: receives a view's input and notifications from its stack and
// says by its result whether the event goes on to older interactions and
// whether the interaction is finished. Results: 0 not handled, -1 finished (the
// event goes on), -2 finished and consumed, any other value consumed.
#pragma once

#include <windows.h>

class COleDataObject;
class YAbsNotifyIA;
class YBaseIAStack;
struct IBaseView;  // the view interface (interfaces/view)

class YAbsIA {
 public:
  virtual YAbsIA* CopyIntoStack(YBaseIAStack* stack) = 0;
  // Deleting an interaction always takes it out of its stack.
  virtual ~YAbsIA();
  virtual int DeInit() { return 0; }
  virtual int IALButtonDown(UINT flags, POINT& point) = 0;
  virtual int IARButtonDown(UINT flags, POINT& point) = 0;
  virtual int IAMButtonDown(UINT flags, POINT& point) = 0;
  virtual int IALButtonUp(UINT flags, POINT& point) = 0;
  virtual int IARButtonUp(UINT flags, POINT& point) = 0;
  virtual int IAMButtonUp(UINT flags, POINT& point) = 0;
  virtual int IALButtonDblClk(UINT flags, POINT& point) = 0;
  virtual int IARButtonDblClk(UINT flags, POINT& point) = 0;
  virtual int IAMButtonDblClk(UINT flags, POINT& point) = 0;
  virtual int IAKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
  virtual int IAKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
  virtual int IAKeyChar(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
  virtual int IAMouseMove(UINT flags, POINT& point) = 0;
  virtual int IADragEnter(COleDataObject* data, DWORD keyState, POINT& point, DWORD& effect) = 0;
  virtual int IADragLeave() = 0;
  virtual int IADragOver(COleDataObject* data, DWORD keyState, POINT& point, DWORD& effect) = 0;
  virtual int IADrop(COleDataObject* data, DWORD dropEffect, POINT& point, int& result) = 0;
  virtual int IADropEx(COleDataObject* data, DWORD dropDefault, DWORD dropList, POINT& point, DWORD& effect) = 0;
  virtual int IANotify(YAbsNotifyIA* notify) = 0;
  virtual int IANotifyAction(LONG first, LONG second) = 0;

  YBaseIAStack* GetStack() const { return m_pStack; }

 protected:
  // With a stack, the interaction becomes its newest and takes its view.
  explicit YAbsIA(YBaseIAStack* stack);
  // For CopyIntoStack: takes nothing from source (a concrete class copies its own members).
  YAbsIA(YAbsIA& source, YBaseIAStack* stack);
  YAbsIA(const YAbsIA&) = delete;
  YAbsIA& operator=(const YAbsIA&) = delete;

  IBaseView* GetBaseViewIface() { return m_pBaseViewIface; }

  YBaseIAStack* m_pStack;
  IBaseView* m_pBaseViewIface;
};
