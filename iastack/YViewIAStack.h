// The dispatching stack: each event goes to the interactions from the newest
// to the oldest until one consumes it.
#pragma once

#include "YBaseIAStack.h"

// Offers one St method per event kind, each of which runs the same walk in Dispatch and returns
// its outcome. That is 0 when the walk ended without a stopping code, -2 when an interaction
// stopped it and was removed, or the stopping handler's own code.
class YViewIAStack : public YBaseIAStack {
 public:
  explicit YViewIAStack(IBaseView* view);
  YViewIAStack(YBaseIAStack& other, IBaseView* view);
  ~YViewIAStack() override;

  int StLButtonDown(UINT flags, POINT& point);
  int StRButtonDown(UINT flags, POINT& point);
  int StMButtonDown(UINT flags, POINT& point);
  int StLButtonUp(UINT flags, POINT& point);
  int StRButtonUp(UINT flags, POINT& point);
  int StMButtonUp(UINT flags, POINT& point);
  int StLButtonDblClk(UINT flags, POINT& point);
  int StRButtonDblClk(UINT flags, POINT& point);
  int StMButtonDblClk(UINT flags, POINT& point);
  int StKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  int StKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  int StKeyChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  int StMouseMove(UINT flags, POINT& point);
  int StDragEnter(COleDataObject* data, DWORD keyState, POINT& point, DWORD& effect);
  int StDragLeave();
  int StDragOver(COleDataObject* data, DWORD keyState, POINT& point, DWORD& effect);
  int StDrop(COleDataObject* data, DWORD dropEffect, POINT& point, int& result);
  int StDropEx(COleDataObject* data, DWORD dropDefault, DWORD dropList, POINT& point, DWORD& effect);
  int StNotifyIA(YAbsNotifyIA* notify);
  int StNotifyActionIA(LONG first, LONG second);

  // Keeps the last walk's outcome until the next event; a handler that reads it during its call
  // finds 0.
  int GetResult() const { return m_nResult; }
  // Set while a handler runs, null once the walk is over.
  YAbsIA* GetCurrentIA() const { return m_pCurrentIA; }

 protected:
  // The body is in the .cpp file, so only code there can instantiate it.
  template <typename Call>
  int Dispatch(Call call);

  int m_nResult;
  YAbsIA* m_pCurrentIA;
};
