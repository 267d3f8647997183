// Resources of the zoom view library.
#pragma once

#define IDC_EXTENDED_SCROLL 130  // the cursor while the middle button scrolls
