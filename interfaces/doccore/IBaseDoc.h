// The base document of the document core, one per document for all its views.
// Slots the views do not call yet are held in their places so that the core
// fills them in without moving the ones declared here.
#pragma once

#include <afx.h>
#include <doccore/DocCoreIds.h>

interface IBaseView;

interface IBaseDoc : public IUnknown {
  STDMETHOD_(long, Reserved3)() PURE;                                                 // 3
  STDMETHOD_(long, Reserved4)() PURE;                                                 // 4
  STDMETHOD_(long, GetPathName)(CString& text) PURE;                                  // 5
  STDMETHOD_(long, Reserved6)() PURE;                                                 // 6
  STDMETHOD_(long, Save)(CString path) PURE;                                          // 7
  STDMETHOD_(long, Reserved8)() PURE;                                                 // 8
  // Update(sender, hint, data) of every registered view but the sender, at once.
  STDMETHOD_(long, UpdateAllViews)(IBaseView* sender, long hint, void* data) PURE;   // 9
  STDMETHOD_(long, Reserved10)() PURE;                                                // 10
  STDMETHOD_(long, Reserved11)() PURE;                                                // 11
  STDMETHOD_(long, Reserved12)() PURE;                                                // 12
  STDMETHOD_(long, Lock)(long kind, long reserved) PURE;                             // 13: nonzero granted
  STDMETHOD_(long, Unlock)(long kind, long reserved) PURE;                           // 14
  STDMETHOD_(long, Reserved15)() PURE;                                                // 15
  STDMETHOD_(long, RegisterView)(IBaseView* view) PURE;                              // 16
  STDMETHOD_(long, UnregisterView)(IBaseView* view) PURE;                            // 17
};
