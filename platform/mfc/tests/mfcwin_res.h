#pragma once
#define IDD_FORM 100
#define IDC_NAME 101
#define IDC_FLAG 102
#define IDC_COUNT 103
