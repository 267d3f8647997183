// An interaction base that consumes every event, so no interaction below it sees one;
// concrete interactions override the handlers they care about.
#pragma once

#include "YAbsIA.h"

// The answer 1 means consumed but not finished: 0 would pass the event on, and -1 or -2 would end
// the interaction. CopyIntoStack stays pure, so a concrete class must supply it, and DeInit keeps
// the inherited result 0.
class YBlockIA : public YAbsIA {
 public:
  ~YBlockIA() override;
  int IALButtonDown(UINT, POINT&) override { return 1; }
  int IARButtonDown(UINT, POINT&) override { return 1; }
  int IAMButtonDown(UINT, POINT&) override { return 1; }
  int IALButtonUp(UINT, POINT&) override { return 1; }
  int IARButtonUp(UINT, POINT&) override { return 1; }
  int IAMButtonUp(UINT, POINT&) override { return 1; }
  int IALButtonDblClk(UINT, POINT&) override { return 1; }
  int IARButtonDblClk(UINT, POINT&) override { return 1; }
  int IAMButtonDblClk(UINT, POINT&) override { return 1; }
  int IAKeyDown(UINT, UINT, UINT) override { return 1; }
  int IAKeyUp(UINT, UINT, UINT) override { return 1; }
  int IAKeyChar(UINT, UINT, UINT) override { return 1; }
  int IAMouseMove(UINT, POINT&) override { return 1; }
  // The effect is left as the caller set it; an override that accepts drags has to write it
  // itself.
  int IADragEnter(COleDataObject*, DWORD, POINT&, DWORD&) override { return 1; }
  int IADragLeave() override { return 1; }
  int IADragOver(COleDataObject*, DWORD, POINT&, DWORD&) override { return 1; }
  int IADrop(COleDataObject*, DWORD, POINT&, int&) override { return 1; }
  int IADropEx(COleDataObject*, DWORD, DWORD, POINT&, DWORD&) override { return 1; }
  int IANotify(YAbsNotifyIA*) override { return 1; }
  int IANotifyAction(LONG, LONG) override { return 1; }

 protected:
  explicit YBlockIA(YBaseIAStack* stack) : YAbsIA(stack) {}
  // The source is only handed on to a base constructor that ignores it, so a derived class copies
  // its own members.
  YBlockIA(YAbsIA& source, YBaseIAStack* stack) : YAbsIA(source, stack) {}
};
