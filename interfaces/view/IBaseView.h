// The interface of every view: its document, update hints from the document,
// the template it belongs to, closing, and its selection.
#pragma once

#include <ostk/containers.h>
#include <view/ViewIds.h>

interface IBaseDoc;
interface ISelectObject;

interface IBaseView : public IUnknown {
  STDMETHOD_(IBaseDoc*, GetBaseDoc)() PURE;                                        // 3: no reference added
  STDMETHOD_(long, Update)(IBaseView* sender, long hint, void* data) PURE;         // 4
  STDMETHOD_(UINT, GetResourceID)() PURE;                                          // 5
  STDMETHOD_(long, Close)() PURE;                                                  // 6
  STDMETHOD_(long, QuerySelection)(long* kind, ostk::list<ISelectObject*>* items) PURE;  // 7
  STDMETHOD_(long, QuerySelectionType)(long* kind) PURE;                          // 8
};
