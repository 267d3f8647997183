// Ids of the test dialogs.
#pragma once

// Numbers the dialog templates and their controls, so tests can load a template and find its
// controls.
#define IDD_LOGIN 100
#define IDD_RADIOS 101
#define IDD_EXTENDED 102
#define IDD_CUSTOM 103
#define IDD_NOFONT 104

#define IDC_NAME 1000
#define IDC_REMEMBER 1001
#define IDC_HELPBTN 1002
#define IDC_LABEL 1003
// CheckRadioButton takes an id range, so these three stay consecutive.
#define IDC_RADIO1 1010
#define IDC_RADIO2 1011
#define IDC_RADIO3 1012
#define IDC_DISABLED 1013
#define IDC_AFTER 1014
#define IDC_GRID 1020
#define IDC_HOSTED 1021
#define IDC_LIST 1022
#define IDC_COMBO 1023
#define IDC_WANTS 1030
