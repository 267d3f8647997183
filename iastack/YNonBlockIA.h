// An interaction base that lets every event pass;
// concrete interactions override the handlers they care about.
#pragma once

#include "YAbsIA.h"

// Answers 0 to every mouse, key, drag and notification event, which YViewIAStack::Dispatch takes
// as leave to go on to the next older interaction. A derived class overrides just the handlers it
// needs and returns another code there to end the walk or be removed. The protected constructors
// keep it from being created except as a base.
class YNonBlockIA : public YAbsIA {
 public:
  ~YNonBlockIA() override;
  int IALButtonDown(UINT, POINT&) override { return 0; }
  int IARButtonDown(UINT, POINT&) override { return 0; }
  int IAMButtonDown(UINT, POINT&) override { return 0; }
  int IALButtonUp(UINT, POINT&) override { return 0; }
  int IARButtonUp(UINT, POINT&) override { return 0; }
  int IAMButtonUp(UINT, POINT&) override { return 0; }
  int IALButtonDblClk(UINT, POINT&) override { return 0; }
  int IARButtonDblClk(UINT, POINT&) override { return 0; }
  int IAMButtonDblClk(UINT, POINT&) override { return 0; }
  int IAKeyDown(UINT, UINT, UINT) override { return 0; }
  int IAKeyUp(UINT, UINT, UINT) override { return 0; }
  int IAKeyChar(UINT, UINT, UINT) override { return 0; }
  int IAMouseMove(UINT, POINT&) override { return 0; }
  int IADragEnter(COleDataObject*, DWORD, POINT&, DWORD&) override { return 0; }
  int IADragLeave() override { return 0; }
  int IADragOver(COleDataObject*, DWORD, POINT&, DWORD&) override { return 0; }
  // Leaves `result` as the caller or a newer interaction set it.
  int IADrop(COleDataObject*, DWORD, POINT&, int&) override { return 0; }
  int IADropEx(COleDataObject*, DWORD, DWORD, POINT&, DWORD&) override { return 0; }
  int IANotify(YAbsNotifyIA*) override { return 0; }
  int IANotifyAction(LONG, LONG) override { return 0; }

 protected:
  explicit YNonBlockIA(YBaseIAStack* stack) : YAbsIA(stack) {}
  // Serves a derived class's CopyIntoStack, which creates the copy in the given stack.
  YNonBlockIA(YAbsIA& source, YBaseIAStack* stack) : YAbsIA(source, stack) {}
};
