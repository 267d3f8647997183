// Resource ids of the kit's test application.
#pragma once

#define IDR_MAINFRAME 128
#define IDR_GENERAL 1230
#define ID_BAR_GENERAL 59397
#define ID_BAR_EXTRA 59398
#define ID_BAR_OUTPUT 101

// These values equal MFC's own for the standard commands; a different number would clash with the
// framework's definition of the same name.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_SAVE 0xE103
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_PASTE 0xE125
#define ID_APP_EXIT 0xE141
#define ID_TOOL_ONE 33001
#define ID_TOOL_TWO 33002
