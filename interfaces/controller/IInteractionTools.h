// The controller's face for the application plug-in: the shell it opens
// documents through, and the tool the symbol and tool bars chose. Reached by
// QueryInterface on the controller's IUnknown (the one SetControler passes).
#pragma once

#include <controller/ControllerIds.h>
#include <windows.h>

interface IAtriumNotify;

// The tools; a tool applies to the active view's next gesture.
enum InteractionTool : long {
  kToolSelect = 0,
  kToolNewObject = 1,      // with the symbol number to place
  kToolNewConnection = 2,
  kToolFreeText = 3,
  kToolZoom = 4,
};

interface IInteractionTools : public IUnknown {
  // The shell is borrowed (no reference kept); the document types are those
  // the controller opens models and attribute documents with.
  STDMETHOD_(long, SetShell)(IAtriumNotify* shell, long modelDocType, long attrDocType) PURE;  // 3
  // 0 done; 1 for an unknown tool, or the new-object tool without a symbol (> 0).
  STDMETHOD_(long, SetTool)(long tool, long symbol) PURE;                                       // 4
  // The current tool; its symbol through the pointer when it is not null.
  STDMETHOD_(long, GetTool)(long* symbol) PURE;                                                 // 5
  // Ends the running gesture of every view (feedback removed, nothing stored)
  // and returns to the selection tool.
  STDMETHOD_(long, CancelGesture)() PURE;                                                       // 6
};
