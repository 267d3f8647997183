// Resource ids of the shell's language resource files (KELDen, KELDde).
#pragma once

// The main frame: menu, icon and title.
#define IDR_MAINFRAME 128
// The menu every document type's child frames start from.
#define IDR_DOCTYPE_MENU 129

// Dialogs and their controls.
#define IDD_DOCTYPE 504
#define IDC_DOCTYPE_LIST 1006
#define IDC_DOCTYPE_LABEL 1024
#define IDH_DOCTYPE_OPEN 505
#define IDD_OPTIONS_LANGUAGE 500
#define IDD_TIP 506
#define IDD_MODULES 528
#define IDD_ABOUT 529
#define IDC_ABOUT_ICON 1002
#define IDC_ABOUT_VERSION 1011
#define IDC_ABOUT_MODULES 1026
#define IDC_MODULE_LIST 1027
#define IDC_MODULE_DIR 1028
#define IDC_TIP_BAND 1007
#define IDC_TIP_STARTUP 1008
#define IDC_TIP_NEXT 1009
#define IDC_TIP_TEXT 1010
#define IDC_LANGUAGE 1029
#define IDC_LANGUAGE_ID 1030

// Pictures.
#define IDB_HEADING 505
#define IDB_SPLASH 508
#define IDB_OUTPUT 525
// The General toolbar: its button ids and, under the same id, its images.
#define IDR_GENERAL_TOOLBAR 1230
#define IDS_GENERAL_TOOLBAR 1108

// Top-level menu captions whose popups take plug-in items at a fixed place.
#define IDS_MENU_FILE 1000
#define IDS_MENU_EDIT 1001
#define IDS_MENU_VIEW 1002
#define IDS_MENU_EXTRAS 1003

#define IDS_OPTIONS_TITLE 1100
#define IDS_OPTIONS_CAPTION 10000
#define IDS_OPEN_DOCTYPE 1107
#define IDS_PROPERTIES 1118

// Messages.
#define IDS_OPEN_REFUSED 10003
#define IDS_TIP_HEADING 10005
#define IDS_TIPS_MISSING 10006
#define IDS_TIPS_DAMAGED 10007
#define IDS_TIPS_FILE 10008
#define IDS_SPLASH_TEXT 1122
#define IDS_NO_DESCRIPTION 1111
#define IDS_NO_VERSION 1112
// Column 2 of the output window's pages and of the module list.
#define IDS_COLUMN_TEXT 1115
#define IDS_MODULE_DESCRIPTION IDS_COLUMN_TEXT
// The output window: title, its Clear item, column headers, and the line
// kinds' texts (1101 + kind: information, warning, error, note).
#define IDS_OUTPUT_TITLE 1117
#define IDS_OUTPUT_CLEAR 1105
#define IDS_OUTPUT_KIND 1113
#define IDS_OUTPUT_NUMBER 1114
#define IDS_OUTPUT_TEXT 1116
#define IDS_OUTPUT_KIND_BASE 1101
#define ID_VIEW_OUTPUT 32811
// Help on the method item behind the selection.
#define ID_METHOD_HELP 32812
#define ID_CLOSE_ALL 10302
// Status-bar prompts of the toolbar toggles (%1: the toolbar's title) and of
// the symbol buttons (%1: the symbol's name).
#define IDS_PROMPT_TOOLBAR 10304
#define IDS_PROMPT_SYMBOL 10305
// The text of the tile command while the active frame is minimised, and otherwise.
#define IDS_ARRANGE_ICONS 1119
#define IDS_TILE 1120
#define IDS_MODULE_VERSION 1128
#define IDS_MODULE_FILE 1129
#define IDS_LANGUAGE_NOT_INSTALLED 1127
#define IDS_OLE_INIT_FAILED 530
#define IDS_UNKNOWN_ERROR 10009
#define IDS_CONTROLER_NAME 10010
#define IDS_DOCMANAGER_NAME 10011
// 10240 + code of the shell exception.
#define IDS_ATRIUM_ERROR_BASE 10240
#define IDS_NO_RESOURCE_FILE 10241
#define IDS_NO_VIEW_PLUGIN 10242
#define IDS_NO_COMPONENT 10244
#define IDS_NO_DOC_CLASS 10245
#define IDS_NO_DOC_TEMPLATES 61700

// Shell commands.
#define ID_OPTIONS 10246
#define ID_TIP_OF_THE_DAY 10004
#define ID_PROPERTIES 32869
#define ID_SAVE_ALL 32802
// The report runner view's form (its view plug-in asks for it by number).
#define IDD_REPORT_RUNNER 1877

// The bars' context menu, also the toolbar list of the menus.
#define IDR_BAR_CONTEXT_MENU 502
#define ID_CUSTOMIZE_TOOLBARS 32805
// Bar toggles: the plug-ins' and General toolbars, then the user's own.
#define ID_FIRST_BAR_TOGGLE 59397
#define ID_FIRST_USER_BAR_TOGGLE 59424
#define ID_LAST_BAR_TOGGLE 59444
