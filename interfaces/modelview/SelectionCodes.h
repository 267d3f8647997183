// Type codes of selectable items and the selection kind codes of the model
// view, as ISelectObject::GetClassID and IBaseView::QuerySelection give them.
#pragma once

enum : long {
  kSelNone = 0,                 // an item without a database object
  kSelModel = 10005,            // the model; also the kind of an empty selection
  kSelCxnDef = 10008,
  kSelObjDef = 10009,
  kSelCxnOcc = 30001,
  kSelObjOcc = 30002,
  kSelComObjOcc = 30003,
  kSelFreeTextOcc = 30004,
  kSelAttrOcc = 60001,
  kSelAttrDef = -20001,
  kSelObjAndCxn = 190,          // object and connection occurrences together
};

// Interaction modes of the model view (IModelView slots 93 and 95): only mode 1
// opens a context menu; mode 2 keeps the rubber lines on screen.
enum : int {
  kModeNormal = 1,
  kModeRubberLines = 2,
};
