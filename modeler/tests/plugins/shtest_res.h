// Resource ids of the fake application plug-ins' resource file.
#pragma once

#define IDR_FAKE_DIAGRAM 200
#define IDR_FAKE_REPORT 201
#define IDR_FAKE_UNNAMED 202
#define IDM_FAKE_MAIN 300
#define IDM_FAKE_DOC 301
#define IDM_FAKE_VIEW 302
#define IDA_FAKE 400
#define IDA_FAKE_SECOND 401
#define ID_FAKE_CMD 33001
#define ID_FAKE_CMD2 33002
#define ID_FAKE_FILE_CMD 33003
#define ID_FAKE_CMD3 33004
#define IDR_FAKE_SYMBOLS 3100
#define IDR_FAKE_TOOLS 3101
