// What the kit's sources share.
#pragma once

#include <afxwin.h>

#include <afxframe.h>

#include <vector>

namespace kest::dock {

struct Side {
  DWORD align;
  UINT id;
};
// The dock bars in the order they are made, and so take their space.
inline constexpr Side kSides[] = {{CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
                                  {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                                  {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
                                  {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};

// The image size and button ids of a toolbar resource (version 1: width,
// height, count, ids); false when there is none or it is malformed.
bool ReadToolBarResource(UINT nIDResource, CSize& sizeImage, std::vector<UINT>& ids);

// The tool-tip text of a command: the part of its string after the "\n".
bool CommandTip(UINT nID, CString& strText);

// The kit's resource module in the resource chain (loaded once).
HINSTANCE KitResources();

}  // namespace kest::dock
