// Resource ids of the model view's test application.
#pragma once

#define IDR_MAINFRAME 128
#define IDR_MODELTYPE 129
