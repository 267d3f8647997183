// The base document of the document core, one per document for all its views.
// Unless noted an operation answers 0 when done. The reserved slots keep the
// places of the others.
#pragma once

#include <afx.h>
#include <doccore/DocCoreIds.h>
#include <modeldoc/DocLockType.h>

interface IBaseView;

interface IBaseDoc : public IUnknown {
  STDMETHOD_(long, Reserved3)() PURE;                                                 // 3
  STDMETHOD_(long, Reserved4)() PURE;                                                 // 4
  // Model document: its title. File document: the content file's path.
  STDMETHOD_(long, GetPathName)(CString& text) PURE;                                  // 5
  STDMETHOD_(BOOL, IsModified)() PURE;                                                // 6
  // Marks the document saved; the path may be empty.
  STDMETHOD_(long, SaveDocument)(CString path) PURE;                                  // 7
  STDMETHOD_(long, Reserved8)() PURE;                                                 // 8
  // Update(sender, hint, data) of every registered view but the sender, at once;
  // a null sender reaches every view.
  STDMETHOD_(long, UpdateAllViews)(IBaseView* sender, long hint, void* data) PURE;   // 9
  STDMETHOD_(long, Reserved10)() PURE;                                                // 10
  STDMETHOD_(long, Reserved11)() PURE;                                                // 11
  STDMETHOD_(long, Reserved12)() PURE;                                                // 12
  // Counted and re-entrant for this document; nonzero when granted.
  STDMETHOD_(long, Lock)(DocLockType kind, long reserved) PURE;                       // 13
  // A kind this document does not hold is left alone.
  STDMETHOD_(long, Unlock)(DocLockType kind, long reserved) PURE;                     // 14
  STDMETHOD_(long, Reserved15)() PURE;                                                // 15
  STDMETHOD_(long, RegisterView)(IBaseView* view) PURE;                              // 16
  STDMETHOD_(long, UnregisterView)(IBaseView* view) PURE;                            // 17
};
