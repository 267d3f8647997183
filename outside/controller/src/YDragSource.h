// Dragging the selected objects of a model view out of its window. A move whose
// pointer leaves the window with the button down asks for the drag; it runs in
// the platform's drag loop once the view's stack is free, so that the drop can
// land on any model view, the one it came from included.
//
// The data is the model view's drag payload (a list of item pointers of this
// process, its class made by name: it lives in the view's plug-in) under the
// view's "ObjDef" format, in the block the data service lays out. Whatever
// arrives under that format is checked by the payload's own load, and a
// pointer counts only when this running drag offered it and the item is still
// selected in its view: nothing read from the data is ever dereferenced.
#pragma once

#include <afxoledata.h>
#include <dragdata/IDataSource.h>
#include <view/IBaseView.h>

#include <list>
#include <vector>

#include "YRef.h"

interface ISelectObject;

namespace ctrl {

class YDragSource {
 public:
  YDragSource() = default;
  ~YDragSource();
  YDragSource(const YDragSource&) = delete;
  YDragSource& operator=(const YDragSource&) = delete;

  // A move of the view's selection reached `client` with the button down:
  // when that lies outside the captured window and objects are selected, they
  // become the pending drag and the move must end. False changes nothing.
  bool Request(IBaseView* view, POINT client);
  // Runs the pending drag to its end (a copy, nothing leaves the source).
  void RunPending();
  // The dragged object items the data names, as the source view holds them;
  // empty unless every one is an object of the running drag still selected.
  std::list<ISelectObject*> Items(COleDataObject* data);
  // The view is going: its items are no longer offered.
  void ViewGone(IBaseView* view);

 private:
  IDataSource* Service();
  COleDataSource* Pack(const std::vector<void*>& items);
  bool Unpack(COleDataObject* data, std::list<void*>& out);

  YRef<IDataSource> m_service;
  COleDataSource* m_pPending = nullptr;
  IBaseView* m_pView = nullptr;  // borrowed: registered with the controller
  std::vector<void*> m_items;    // as offered, compared by address only
  bool m_bRunning = false;
};

}  // namespace ctrl
