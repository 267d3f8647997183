// Resource ids of the test application of the editor framework.
#pragma once

#define IDR_MAINFRAME 128
#define IDR_EDITTYPE 129
