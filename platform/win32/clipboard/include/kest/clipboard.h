// Hooks of the process clipboard for the layers above it: the OLE clipboard
// renders formats on demand, and a display back end may mirror the text to
// other programs.
#pragma once

#include <wintypes.h>

namespace kest::clip {

// Renders the formats that were set with a null handle.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // A block for the format, which the clipboard then owns; null when the
  // format cannot be rendered.
  virtual HANDLE Render(UINT format) = 0;
  // The clipboard was emptied or given another renderer: nothing more is asked.
  virtual void Detached() = 0;
};

// With the clipboard open: r renders the announced formats from now on. The
// previous renderer is detached; a null r drops the formats still unrendered.
BOOL SetRenderer(Renderer* r);
Renderer* GetRenderer();

// The display back end's side of the clipboard.
class Bridge {
 public:
  virtual ~Bridge() = default;
  // Called when the clipboard is closed after its content changed; the bridge
  // may read the formats and offer them to other programs.
  virtual void ContentChanged() = 0;
  // Called when the clipboard has just been opened: when another program holds
  // the content, the bridge may put its formats here (announced, rendered on
  // demand) before the caller looks.
  virtual void Opened() {}
};
void SetBridge(Bridge* b);

// Closes and empties the clipboard (between tests).
void ResetForTests();

}  // namespace kest::clip
