/*
 * Dialog and control ids; IDC_NAME, IDC_FLAG and IDC_COUNT have different values in
 * mdiapp/resource.h.
 */
#pragma once
#define IDD_FORM 100
#define IDC_NAME 101
#define IDC_FLAG 102
#define IDC_COUNT 103
#define IDD_HOSTFORM 110
#define IDC_HOSTED 111
#define IDC_HOSTCOMBO 112
#define IDC_HOSTEDIT 113
