// Resource ids of the sample MDI application.
#pragma once

#define IDR_MAINFRAME 128
#define IDR_SHAPETYPE 129
#define IDD_SETTINGS 130
#define IDD_PAGE_GENERAL 131
#define IDD_PAGE_VIEW 132

#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_FLAG 1003
#define IDC_PAGE_TEXT 1010

// View, document and application map this id with ON_COMMAND_EX, so each can decline it and pass
// it on.
#define ID_SHAPE_ROUTE 32771
#define ID_SHAPE_UNHANDLED 32772
#define ID_APP_SETTINGS 32773
#define ID_APP_OPTIONS 32774
