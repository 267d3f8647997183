// The interactions of one view, newest first. An interaction stands in the
// stack given to its constructor for exactly as long as it lives; the stack
// owns its interactions and deletes them, newest first, when it goes.
#pragma once

#include <vector>

#include "YAbsIA.h"

class YBaseIAStack {
 public:
  explicit YBaseIAStack(IBaseView* view);
  // Filled with copies of other's interactions (InsertIAStack).
  YBaseIAStack(YBaseIAStack& other, IBaseView* view);
  virtual ~YBaseIAStack();
  YBaseIAStack(const YBaseIAStack&) = delete;
  YBaseIAStack& operator=(const YBaseIAStack&) = delete;

  // A new interaction becomes the newest and learns the stack's view; null is ignored.
  void NotifyFatherFromCreation(YAbsIA* ia, IBaseView** viewOut);
  // Removes the interaction's first occurrence; one not in the stack changes nothing.
  void NotifyFatherFromDestruction(YAbsIA* ia);
  // Copies other's interactions from its newest to its oldest into this stack,
  // each above what this stack has; so they stand in reverse order.
  void InsertIAStack(YBaseIAStack& other);
  void DeleteAllIAs();
  // Every interaction's DeInit, newest first; results ignored, nothing removed.
  void DeInit();

  int GetCount() const { return static_cast<int>(m_IAs.size()); }
  YAbsIA* GetAt(int index) const { return m_IAs[static_cast<size_t>(index)]; }
  IBaseView* GetBaseViewIface() const { return m_pBaseViewIface; }

 protected:
  // The position of an interaction, -1 when it is not in the stack.
  int IndexOf(const YAbsIA* ia) const;

  std::vector<YAbsIA*> m_IAs;  // index 0 the newest
  IBaseView* m_pBaseViewIface;  // no reference held
};
