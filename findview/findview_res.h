// Ids of the find view's template and strings, kept in the language resource file.
#pragma once

#define IDD_FINDVIEW 3778
#define IDC_FIND_START 1044
#define IDC_FIND_STOP 1047
#define IDC_FIND_OBJECTS 1049
#define IDC_FIND_MODELS 1050
#define IDC_FIND_KIND 1052
#define IDC_FIND_TEXT 1054
#define IDC_FIND_SCOPECHECK 1060
#define IDC_FIND_SCOPE 1147
#define IDC_FIND_OPTION1 1161
#define IDC_FIND_OPTION2 1162
#define IDC_FIND_ANIMATION 1169

#define IDS_FIND_OBJDEFS 3858
#define IDS_FIND_MODELS 3859
#define IDS_FIND_CAPTION 3860
#define IDS_FIND_STOP 3892
#define IDS_FIND_CLOSE 3893
