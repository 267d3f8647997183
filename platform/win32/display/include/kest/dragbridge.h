// Drag and drop between programs. The display back end carries a drag to and
// from other programs' windows; the drag-and-drop layer (DoDragDrop and the
// registered drop targets) sits above it. Neither links the other: each sets
// its side here. Effects are DROPEFFECT bits (1 copy, 2 move, 4 link);
// formats are clipboard formats (CF_TEXT, registered ones by their names).
#pragma once

#include <wintypes.h>

#include <string>
#include <vector>

namespace kest::display {

// What this program drags, as another program may ask for it.
class DragSourceData {
 public:
  virtual ~DragSourceData() = default;
  virtual std::vector<UINT> Formats() = 0;
  // The block's bytes (text without its terminating zero); false when missing.
  virtual bool Bytes(UINT format, std::string* out) = 0;
};

enum class OutsideOver { OwnWindow, Target, Nothing };

// The back end's side.
class DragBridge {
 public:
  virtual ~DragBridge() = default;
  // While this program drags: the pointer is at a screen point. OwnWindow
  // when one of this program's windows is there (the drag stays inside);
  // Target when another program's window that takes drops is there, with the
  // effect it would take (NONE: refused so far); Nothing otherwise.
  virtual OutsideOver SourceOver(POINT screen, DWORD keys, DWORD okEffects, DragSourceData* data, DWORD* effect) = 0;
  // The pointer left the other program's window, or the drag was cancelled.
  virtual void SourceLeave() = 0;
  // Drops on the window last reported as Target and waits until the other
  // program says it is done: the effect it took (NONE when refused).
  virtual DWORD SourceDrop() = 0;
  // While another program drags over this one: its data in a format.
  virtual bool TargetFetch(UINT format, std::string* out) = 0;
};
void SetDragBridge(DragBridge* bridge);
DragBridge* GetDragBridge();

// The drag-and-drop layer's side: another program drags over this one.
class DropReceiver {
 public:
  virtual ~DropReceiver() = default;
  // The pointer is at a screen point; the effect this program would take.
  virtual DWORD Over(POINT screen, DWORD keys, DWORD okEffects, const std::vector<UINT>& formats) = 0;
  virtual void Leave() = 0;
  // The effect taken (NONE when refused).
  virtual DWORD Drop(POINT screen, DWORD keys, DWORD okEffects) = 0;
};
void SetDropReceiver(DropReceiver* receiver);
DropReceiver* GetDropReceiver();

}  // namespace kest::display
