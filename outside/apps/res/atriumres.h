// Resource and command ids of the application plug-in "Kest.AtriumApp.4",
// shared by its code and its resource scripts.
#pragma once

// Document types: the template resource ids (document strings, menus).
#define IDR_MODELTYPE 200
#define IDR_EXPLORERTYPE 201
#define IDR_FINDTYPE 202
#define IDR_ATTRTYPE 203
#define IDR_REPORTTYPE 204
#define IDR_REPORTRUNTYPE 205

// Menus: main-menu items, the menu of each document type, its view menu.
#define IDR_APP_MAIN 300
#define IDR_MODEL_MENU 310
#define IDR_EXPLORER_MENU 311
#define IDR_FIND_MENU 312
#define IDR_ATTR_MENU 313
#define IDR_REPORT_MENU 314
#define IDR_REPORTRUN_MENU 315
#define IDR_MODEL_VIEWMENU 320
#define IDR_EXPLORER_VIEWMENU 321
#define IDR_FIND_VIEWMENU 322
#define IDR_ATTR_VIEWMENU 323
#define IDR_REPORT_VIEWMENU 324
#define IDR_REPORTRUN_VIEWMENU 325

#define IDR_MODEL_ACCEL 330
#define IDR_REPORT_ACCEL 334

// Toolbars: string (title), toolbar resource and bitmap share the id.
#define IDR_MAINBAR 400
#define IDR_MODELBAR 401
#define IDR_SYMBOLBAR 402
#define IDR_REPORTBAR 403

#define IDD_LOGIN 500
#define IDD_OPENMODEL 501
#define IDD_NEWMODEL 502
#define IDD_NEWDATABASE 503
#define IDD_APPOPTIONS 504

#define IDC_SERVER 1001
#define IDC_DATABASE 1002
#define IDC_USER 1003
#define IDC_PASSWORD 1004
#define IDC_MODELS 1005
#define IDC_MODELTYPE 1006
#define IDC_GROUP 1007
#define IDC_NAME 1008
#define IDC_ADMINPASSWORD 1009
#define IDC_WITHOVERVIEW 1010
#define IDC_EDGETIMER 1011
#define IDC_SCRIPTDIR 1012

#define IDS_LOGIN_REFUSED 600
#define IDS_LOGIN_FAILED 601
#define IDS_NO_SELECTION 602
#define IDS_OPTIONS_TITLE 603
#define IDS_NEWDB_FAILED 604
#define IDS_NEWDB_DONE 605
#define IDS_REPORT_FILTER 606
#define IDS_ROOT_GROUP 607
#define IDS_PICTURE_FILTER 608
#define IDS_PICTURE_FAILED 609

// Commands of the main menu.
#define ID_APP_LOGIN 33001
#define ID_APP_LOGOUT 33002
#define ID_APP_EXPLORER 33003
#define ID_APP_FIND 33004
#define ID_APP_NEWDATABASE 33005
#define ID_APP_ATTRIBUTES 33006
// Layout: align modes 1-8 of the model view.
#define ID_LAYOUT_ALIGN1 33101
#define ID_LAYOUT_ALIGN8 33108
#define ID_LAYOUT_GRID 33110
#define ID_LAYOUT_FRONT 33112
#define ID_LAYOUT_BACK 33113
// View.
#define ID_VIEW_ZOOMIN 33120
#define ID_VIEW_ZOOMOUT 33121
#define ID_VIEW_ZOOM100 33122
#define ID_VIEW_OVERVIEW 33124
#define ID_VIEW_FULLSCREEN 33125
// Tools of the controller.
#define ID_TOOL_SELECT 33140
#define ID_TOOL_CONNECT 33141
#define ID_TOOL_TEXT 33142
#define ID_TOOL_ZOOM 33143
#define ID_INSERT_OLE 33131
#define ID_APP_EXPORT_PICTURE 33132
// Reports.
#define ID_REPORT_RUN 33150
#define ID_REPORT_RUN_ENDED 33713
// A symbol button's command is this + the symbol number.
#define ID_SYMBOL_BASE 2000
