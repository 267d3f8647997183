// The Win32 API of this platform: one include for every part that exists.
#pragma once

#include "wintypes.h"
#include "winerror.h"
#if __has_include("winbase.h")
#include "winbase.h"
#endif
#if __has_include("winreg.h")
#include "winreg.h"
#endif
#if __has_include("winnls.h")
#include "winnls.h"
#endif
#if __has_include("wingdi.h")
#include "wingdi.h"
#endif
#if __has_include("winuser.h")
#include "winuser.h"
#endif
#if __has_include("windraw.h")
#include "windraw.h"
#endif
#if __has_include("winresource.h")
#include "winresource.h"
#endif
#if __has_include("winver.h")
#include "winver.h"
#endif
#if __has_include("winctl.h")
#include "winctl.h"
#endif
#if __has_include("commctrl.h")
#include "commctrl.h"
#endif
#if __has_include("winclipboard.h")
#include "winclipboard.h"
#endif
#if __has_include("shellapi.h")
#include "shellapi.h"
#endif
