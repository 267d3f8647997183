// Resource ids of the kit (its resource module "seckitres").
#pragma once

#define IDS_SEC_TOOLBARSHEET 20624  // caption of the customisation sheet
#define IDS_SEC_TOOLBARCMDPAGE 1106 // caption of the command page
#define IDD_SEC_TOOLBARCMDPAGE 20490
#define IDD_SEC_TOOLBARSPAGE 20491
#define IDS_SEC_TOOLBARSPAGE 20492
#define IDS_SEC_NEWTOOLBAR 20493    // title of a toolbar made by "New"

#define IDC_SEC_TOOLBARLIST 20585
#define IDC_SEC_SHOWTOOLBAR 20586
#define IDC_SEC_TOOLBARNAME 20587
#define IDC_SEC_NEWTOOLBAR 20588
#define IDC_SEC_GROUPLIST 20589
#define IDC_SEC_BUTTONLIST 20590
#define IDC_SEC_DELETETOOLBAR 20591
