// Resource and command ids of the fake application plug-ins.
#pragma once

#define IDR_FAKE_TYPE_A 210
#define IDR_FAKE_TYPE_B 211
#define IDR_FAKE_TYPE_C 212
#define IDR_FAKE_MAIN 300
#define IDR_FAKE_MENU_X 301
#define IDR_FAKE_MENU_Y 302
#define IDR_FAKE_VIEW 303
#define IDR_FAKE_ACCEL_1 310
#define IDR_FAKE_ACCEL_2 311
#define IDR_FAKE_TOOLBAR 400
#define IDS_FAKE_ONLY 420

#define ID_FAKE_ONE 34001
#define ID_FAKE_TWO 34002
#define ID_FAKE_X 34003
#define ID_FAKE_Y 34004
#define ID_FAKE_NESTED 34005
