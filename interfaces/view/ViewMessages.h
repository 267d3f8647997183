// Private window messages between the views, their panes and the tab bar.
#pragma once

#include <windows.h>

// Sent by a zoom view to its own window after it scrolled on its own; lParam the view.
#define WM_ZOOM_SCROLLED 0x859

// The tab bar to the tabbed pane view (wParam the tab index).
#define WM_TABBEAM_SWITCH 0x785     // a tab was clicked
#define WM_TABBEAM_DBLCLK 0x786     // a tab was double-clicked
#define WM_TABBEAM_CANSWITCH 0x787  // may the view switch to that tab (nonzero refuses)
// The tab bar's in-place edit to its parent.
#define WM_TABEDIT_END 0x799     // ended with a new text
#define WM_TABEDIT_CANCEL 0x79A  // cancelled

// The tabbed pane view to its panes.
#define WM_TAB_ATTACHED 0x78F      // wParam the tab index
#define WM_TAB_CANRENAME 0x790     // wParam the tab index; nonzero allows
#define WM_TAB_LABELCHANGED 0x791  // wParam the tab index
#define WM_TAB_CANSWITCH 0x792     // wParam 0 to the current pane, 1 to the next; nonzero refuses
