// Fixed class identifiers, ProgIDs, dispatch ids and event ids of the hosted
// controls: the explorer tree, its ten page controls (pages 4 and 5 are the
// model list and the object list the find view hosts too), the explorer
// combo box and the attribute control. The containers call these ids with
// fixed parameter types; the controls answer them through their dispatch maps.
#pragma once

#include <unknwn.h>

// {6B2E4A10-91C3-4D7E-A5F1-3C8D0E7B2A01} .. {...2A0E}: one per control.
DEFINE_GUID(CLSID_ExplorerTree, 0x6B2E4A10, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ExplorerPage1, 0x6B2E4A11, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ExplorerPage2, 0x6B2E4A12, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ExplorerPage3, 0x6B2E4A13, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ModelList, 0x6B2E4A14, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ObjectList, 0x6B2E4A15, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ExplorerPage6, 0x6B2E4A16, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ExplorerPage7, 0x6B2E4A17, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ExplorerPage8, 0x6B2E4A18, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ExplorerPage9, 0x6B2E4A19, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ExplorerPage10, 0x6B2E4A1A, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_ExplorerComboBox, 0x6B2E4A1B, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);
DEFINE_GUID(CLSID_AttrControl, 0x6B2E4A1C, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);

#define PROGID_ExplorerTree "Kest.ExplorerTree.1"
#define PROGID_ExplorerPage1 "Kest.ExplorerGroupPage.1"
#define PROGID_ExplorerPage2 "Kest.ExplorerServersPage.1"
#define PROGID_ExplorerPage3 "Kest.ExplorerDatabasesPage.1"
#define PROGID_ModelList "Kest.ModelList.1"
#define PROGID_ObjectList "Kest.ObjectList.1"
#define PROGID_ExplorerPage6 "Kest.ExplorerModelPage.1"
#define PROGID_ExplorerPage7 "Kest.ExplorerLanguagesPage.1"
#define PROGID_ExplorerPage8 "Kest.ExplorerUsersPage.1"
#define PROGID_ExplorerPage9 "Kest.ExplorerFiltersPage.1"
#define PROGID_ExplorerPage10 "Kest.ExplorerModelTypesPage.1"
#define PROGID_ExplorerComboBox "Kest.ExplorerComboBox.1"
#define PROGID_AttrControl "Kest.AttrControl.1"

// Item kinds of the explorer (the page sets are filed under them).
enum ExplorerItemKind : long {
  kExplGroup = 110,
  kExplWorkspace = 120,
  kExplUsers = 140,
  kExplLanguages = 160,
  kExplFilters = 170,
  kExplModelTypes = 180,
  kExplServer = 10001,
  kExplDatabase = 10003,
  kExplModel = 10005,
  kExplObjDef = 10009,
  kExplCxnDef = 10008,
  kExplUser = 10004,
  kExplLanguage = 10002,
  kExplFilter = 10011,
  kExplModelType = 181,
};

// Explorer tree.
enum ExplorerTreeDispid : long {
  dispidTreePath = 2,           // string property: the current item's path; put goes there
  dispidTreeCurrentItem = 4,    // (IUnknown** item) -> BOOL
  dispidTreeInit = 5,           // (IUnknown* document, IUnknown* controller) -> BOOL
  dispidTreeFocus = 6,          // ()
  dispidTreeSelection = 7,      // (IUnknown** selection) -> BOOL
  dispidTreeCommand = 9,        // (long command)
  dispidTreeCommandState = 10,  // (long command) -> long
  dispidTreeRefresh = 11,       // (long code, long data)
  dispidTreeRouting = 15,       // (BOOL) -> BOOL: the former state
};
enum ExplorerTreeEvent : long {
  eventTreeContextMenu = 2,  // (long x, long y, string menu)
  eventTreeExplorer = 3,     // (long code, long value)
  eventTreeSelChange = 4,    // (long kind, IUnknown* item)
  eventTreeOpen = 5,         // (IUnknown* item, BOOL* result)
};

// Page controls, the model list and the object list.
enum ExplorerPageDispid : long {
  dispidPageCaption = -518,    // string property: the tab's label
  dispidPageIcon = 1,          // long property: the tab's icon handle
  dispidPageInit = 6,          // (IUnknown* document, IUnknown* controller) -> BOOL
  dispidPageRefresh = 7,       // (long code, long data)
  dispidPageSetItem = 8,       // (IUnknown* item, BOOL, short) -> BOOL
  dispidPageSelection = 9,     // (long, IUnknown** selection) -> BOOL
  dispidPageCommand = 11,      // (long command)
  dispidPageCommandState = 12, // (long command) -> long
  dispidPageOpenedName = 13,   // () -> string
  dispidPageFocus = 14,        // ()
  dispidListSortable = 18,     // (BOOL): column headers sort
  dispidListSetObjects = 19,   // (pointer-sized list, BOOL replace, BOOL)
};
enum ExplorerPageEvent : long {
  eventPageContextMenu = 1,  // (long x, long y, string menu)
  eventPageExplorer = 2,     // (long code, long value)
};

// Explorer combo box.
enum ExplorerComboDispid : long {
  dispidComboFont = -512,   // font object
  dispidComboPath = 7,      // string property: goes to the item of that path
  dispidComboAddKind = 8,   // (long kind): items of that kind are offered
  dispidComboCurrent = 9,   // (IUnknown** item) -> BOOL
  dispidComboInit = 10,     // (IUnknown* document, IUnknown* controller) -> BOOL
  dispidComboRefresh = 16,  // (long code, long data)
};
enum ExplorerComboEvent : long {
  eventComboSelChange = 4,  // (long kind, IUnknown* item)
};

// Control commands (tree 9/10, page 11/12).
enum ExplorerCommand : long {
  kCmdCopy = 1,
  kCmdCut = 2,
  kCmdWithdraw = 4,
  kCmdNext = 5,
  kCmdPrevious = 6,
  kCmdUndo = 7,
  kCmdPaste = 8,
  kCmdDelete = 9,
  kCmdRename = 10,
  kCmdSelectAll = 11,
  kCmdUpOneLevel = 13,
};

// Explorer event codes (tree event 3, page event 2).
enum ExplorerEventCode : long {
  kExplEvOpen = 1,
  kExplEvDragEnter = 5,
  kExplEvDragOver = 6,
  kExplEvDrop = 7,
  kExplEvRename = 8,
  kExplEvDelete = 11,
  kExplEvFocus = 12,
  kExplEvTitle = 13,
  kExplEvRefreshOther = 14,
};

// List refresh codes of the column layout (data: the layout's name as text).
constexpr long kListSaveLayout = -9;
constexpr long kListLoadLayout = -10;

// Attribute control.
enum AttrControlDispid : long {
  dispidAttrText = 1,                 // string property
  dispidAttrLong2 = 2,                // long property
  dispidAttrEditing = 3,              // BOOL property: a cell edit is open
  dispidAttrLong4 = 4,                // long property
  dispidAttrMethod = 5,               // IUnknown* property
  dispidAttrGetSelectionState = 10,   // (long* attrDefSelected, long* rowsSelected) -> BOOL
  dispidAttrLockRedraw = 11,          // (BOOL) -> BOOL
  dispidAttrRedraw = 12,              // ()
  dispidAttrSetItemType = 15,         // (long kind, long typeNum)
  dispidAttrRemoveItem = 17,          // (IUnknown*) -> BOOL
  dispidAttrUpdateItem = 18,          // (IUnknown*) -> BOOL
  dispidAttrGetItemCount = 19,        // () -> long
  dispidAttrShowItem = 20,            // (IUnknown*) -> BOOL
  dispidAttrGetSelectedRows = 21,     // (BSTR* rows, BOOL, BOOL) -> long
  dispidAttrNextPane = 23,            // (BOOL backwards)
  dispidAttrSplit = 24,               // () -> BOOL
  dispidAttrIsSplitDisabled = 25,     // () -> BOOL
  dispidAttrGetItem = 27,             // (long row, IUnknown**) -> SCODE
  dispidAttrGetSelectedAttrDef = 28,  // (long* attrType, IUnknown** item) -> SCODE
  dispidAttrUpdateAttribute = 30,     // (IUnknown* attribute, IUnknown* item) -> BOOL
  dispidAttrActivate = 35,            // (BOOL)
  dispidAttrSave = 36,                // () -> BOOL
  dispidAttrAddItem = 44,             // (IUnknown* item, BOOL) -> BOOL
  dispidAttrHelpOnGrid = 45,          // () -> BOOL
  dispidAttrHasSelection = 46,        // () -> BOOL
  dispidAttrShowAttribute = 48,       // (IUnknown* attribute, IUnknown* item) -> BOOL
};
enum AttrControlEvent : long {
  eventAttrContextMenu = 2,   // (BOOL header, long number, IUnknown* item, long, long x, long y, BOOL*)
  eventAttrSelChange = 3,     // ()
  eventAttrCellChange = 7,    // (long attrType, IUnknown* item, BOOL*)
  eventAttrBeginEdit = 8,     // (long attrType, IUnknown* item, BOOL* allow)
  eventAttrEndEdit = 9,       // (long attrType, IUnknown* item, BSTR* text, BOOL* accepted)
};
