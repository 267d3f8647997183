// Standard and tracker cursors as X font cursors.
#include "cursors.h"

#include <X11/cursorfont.h>

namespace kest::display::x11 {

unsigned FontCursorShape(int id) {
  switch (id) {
    case 32512: return XC_left_ptr;             // arrow
    case 32513: return XC_xterm;                // I-beam
    case 32514: return XC_watch;                // wait
    case 32515: return XC_crosshair;            // cross
    case 32516: return XC_sb_up_arrow;          // up arrow
    case 32640: return XC_fleur;                // size (old)
    case 32641: return XC_icon;                 // icon (old)
    case 32642: return XC_bottom_right_corner;  // north-west/south-east
    case 32643: return XC_bottom_left_corner;   // north-east/south-west
    case 32644: return XC_sb_h_double_arrow;    // west-east
    case 32645: return XC_sb_v_double_arrow;    // north-south
    case 32646: return XC_fleur;                // size all
    case 32648: return XC_X_cursor;             // no
    case 32649: return XC_hand2;                // hand
    case 32650: return XC_watch;                // arrow and hourglass
    case 32651: return XC_question_arrow;       // help
    // the tracker's cursors
    case 30983: return XC_bottom_right_corner;  // north-west/south-east
    case 30984: return XC_bottom_left_corner;   // north-east/south-west
    case 30985: return XC_sb_v_double_arrow;    // north-south
    case 30986: return XC_sb_h_double_arrow;    // west-east
    case 30987: return XC_fleur;                // four-way
    case 30988: return XC_fleur;                // move
    default: return XC_left_ptr;
  }
}

}  // namespace kest::display::x11
