/*
 * Turns each St call into one walk over the interactions, newest first, that calls the matching IA
 * handler through Dispatch. The handler's code steers the walk: 0 goes on, -1 deletes the
 * interaction and goes on, -2 deletes it and stops, and another value stops with the interaction
 * kept. Arguments are captured by reference, so a point or effect changed by one handler is seen
 * by the next one and by the caller. m_nResult and m_pCurrentIA describe the current walk and
 * start anew with each.
 */
#include "YViewIAStack.h"

YViewIAStack::YViewIAStack(IBaseView* view) : YBaseIAStack(view), m_nResult(0), m_pCurrentIA(nullptr) {}

// The base takes over the contents of `other`; the dispatch state starts empty and is not copied.
YViewIAStack::YViewIAStack(YBaseIAStack& other, IBaseView* view)
    : YBaseIAStack(other, view), m_nResult(0), m_pCurrentIA(nullptr) {}

YViewIAStack::~YViewIAStack() = default;

// A handler may add interactions (each becomes the newest, at index 0) or have
// others removed, so the walk finds the called interaction again by pointer
// instead of trusting its index. What was added during the walk stands before
// it and is not called in this dispatch.
template <typename Call>
int YViewIAStack::Dispatch(Call call) {
  // Also the answer of an empty stack, where the loop never runs.
  m_nResult = 0;
  int index = 0;
  while (index < GetCount() && (m_nResult == 0 || m_nResult == -1)) {
    YAbsIA* ia = GetAt(index);
    m_pCurrentIA = ia;
    m_nResult = call(ia);
    // The handler may have deleted `ia`, so the pointer serves only for this lookup until the
    // lookup has found it.
    int at = IndexOf(ia);
    if (m_nResult == -2) {
      // Deleted only if still in the stack, else it would be deleted twice. The caller gets -2 in
      // both cases.
      if (at >= 0) delete ia;
      m_pCurrentIA = nullptr;
      break;
    }
    if (at < 0) {
      // Gone during its own handler (removed by its owner): the walk has lost its place.
      m_pCurrentIA = nullptr;
      // The removal that -1 asks for has already happened, so the caller gets 0. Other codes are
      // passed on unchanged, and older interactions are not called.
      if (m_nResult == -1) m_nResult = 0;
      break;
    }
    if (m_nResult == -1) {
      delete ia;
      m_pCurrentIA = nullptr;
      // Keeps the loop running and keeps -1 from the caller.
      m_nResult = 0;
      index = at;  // now the next older interaction
    } else {
      // With a handler at 0 that pushed one interaction, `at` is 1 and the walk goes on at 2, past
      // both.
      index = at + 1;
    }
  }
  m_pCurrentIA = nullptr;
  return m_nResult;
}

int YViewIAStack::StLButtonDown(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IALButtonDown(flags, point); });
}
int YViewIAStack::StRButtonDown(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IARButtonDown(flags, point); });
}
int YViewIAStack::StMButtonDown(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IAMButtonDown(flags, point); });
}
int YViewIAStack::StLButtonUp(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IALButtonUp(flags, point); });
}
int YViewIAStack::StRButtonUp(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IARButtonUp(flags, point); });
}
int YViewIAStack::StMButtonUp(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IAMButtonUp(flags, point); });
}
int YViewIAStack::StLButtonDblClk(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IALButtonDblClk(flags, point); });
}
int YViewIAStack::StRButtonDblClk(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IARButtonDblClk(flags, point); });
}
int YViewIAStack::StMButtonDblClk(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IAMButtonDblClk(flags, point); });
}
int YViewIAStack::StKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  return Dispatch([&](YAbsIA* ia) { return ia->IAKeyDown(nChar, nRepCnt, nFlags); });
}
int YViewIAStack::StKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  return Dispatch([&](YAbsIA* ia) { return ia->IAKeyUp(nChar, nRepCnt, nFlags); });
}
int YViewIAStack::StKeyChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  return Dispatch([&](YAbsIA* ia) { return ia->IAKeyChar(nChar, nRepCnt, nFlags); });
}
int YViewIAStack::StMouseMove(UINT flags, POINT& point) {
  return Dispatch([&](YAbsIA* ia) { return ia->IAMouseMove(flags, point); });
}
int YViewIAStack::StDragEnter(COleDataObject* data, DWORD keyState, POINT& point, DWORD& effect) {
  return Dispatch([&](YAbsIA* ia) { return ia->IADragEnter(data, keyState, point, effect); });
}
int YViewIAStack::StDragLeave() {
  return Dispatch([&](YAbsIA* ia) { return ia->IADragLeave(); });
}
int YViewIAStack::StDragOver(COleDataObject* data, DWORD keyState, POINT& point, DWORD& effect) {
  return Dispatch([&](YAbsIA* ia) { return ia->IADragOver(data, keyState, point, effect); });
}
int YViewIAStack::StDrop(COleDataObject* data, DWORD dropEffect, POINT& point, int& result) {
  return Dispatch([&](YAbsIA* ia) { return ia->IADrop(data, dropEffect, point, result); });
}
int YViewIAStack::StDropEx(COleDataObject* data, DWORD dropDefault, DWORD dropList, POINT& point, DWORD& effect) {
  return Dispatch([&](YAbsIA* ia) { return ia->IADropEx(data, dropDefault, dropList, point, effect); });
}
int YViewIAStack::StNotifyIA(YAbsNotifyIA* notify) {
  return Dispatch([&](YAbsIA* ia) { return ia->IANotify(notify); });
}
int YViewIAStack::StNotifyActionIA(LONG first, LONG second) {
  return Dispatch([&](YAbsIA* ia) { return ia->IANotifyAction(first, second); });
}
