// The notifications the model view hands to the controller's interactions. Each
// lives on the sender's stack for one IViewInteraction::NotifyIA call.
#pragma once

#include <afxwin.h>
#include <YAbsNotifyIA.h>
#include <view/NotifyCodes.h>

// Focus lost, or the view deactivated.
class YKillFocusNotifyIA : public YAbsNotifyIA {
 public:
  YKillFocusNotifyIA() : YAbsNotifyIA(kNotifyFocusLost) {}
  ~YKillFocusNotifyIA() override = default;
};

// Painting while an OLE drag is over the view: the clip box, in model units.
class YDragDropNotifyIA : public YAbsNotifyIA {
 public:
  explicit YDragDropNotifyIA(CRect const& clip) : YAbsNotifyIA(kNotifyDragDrop), m_rcClip(clip) {}
  ~YDragDropNotifyIA() override = default;
  CRect m_rcClip;
};

// kNotifySelection (a context-menu request), kNotifyNewObjectEnd, kNotifyNewCxnEnd.
class YSelectNotifyIA : public YAbsNotifyIA {
 public:
  explicit YSelectNotifyIA(int code) : YAbsNotifyIA(code) {}
  ~YSelectNotifyIA() override = default;
};

// kNotifyToolbarRestore (an OLE editing session ended), kNotifyToolbarSave (one started).
class YToolbarNotifyIA : public YAbsNotifyIA {
 public:
  explicit YToolbarNotifyIA(int code) : YAbsNotifyIA(code) {}
  ~YToolbarNotifyIA() override = default;
};
