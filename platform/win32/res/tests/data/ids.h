// Ids shared by the test program and its script; C declarations are skipped
// by the resource compiler.
#pragma once
#ifndef TEST_IDS_H
#define TEST_IDS_H

#define IDR_MAIN 128
#define IDD_FIND 3778
#define IDD_SMALL 500
#define IDC_NAME 1050
#define IDC_LIST 1049
#define IDC_GO (WORD)(IDC_NAME + 100)   /* 1150 */
#define ID_CMD_A 40001
#define ID_CMD_B 40002
#define IDS_FIRST 1
#define IDS_BLOCK2 17
#define IDS_APP 57344
#define IDB_TOOLS 1230
#define IDI_APP 128
#define IDC_MOVE 30988

#if defined(__cplusplus)
extern "C" {
#endif
typedef struct { int a; int b; } IdPair;
extern int g_unusedByScripts;
#if defined(__cplusplus)
}
#endif
static const int kNotForScripts = 3;

#endif
