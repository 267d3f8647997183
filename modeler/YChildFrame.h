// The child frame of every document type.
#pragma once

#include <afxwin.h>

class YChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(YChildFrame)
 public:
  YChildFrame() = default;
};
