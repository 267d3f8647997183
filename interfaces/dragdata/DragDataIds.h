// Identifiers and clipboard formats of the clipboard and drag-and-drop data service.
#pragma once

#include <unknwn.h>

DEFINE_GUID(IID_IDataSource, 0x3D7B2B01, 0x6C1E, 0x4B8F, 0xA4, 0x27, 0x91, 0x5E, 0x0B, 0x6C, 0x31, 0x12);
DEFINE_GUID(DIID_YDataSource, 0x3D7B2B11, 0x6C1E, 0x4B8F, 0xA4, 0x27, 0x91, 0x5E, 0x0B, 0x6C, 0x31, 0x12);
DEFINE_GUID(CLSID_DataSource, 0x3D7B2B21, 0x6C1E, 0x4B8F, 0xA4, 0x27, 0x91, 0x5E, 0x0B, 0x6C, 0x31, 0x12);
#define KEST_DATASOURCE_PROGID "KEST.DATASOURCE"

// Format codes of the object blocks and the names registered for them.
#define KEST_FORMAT_CUT 50L
#define KEST_FORMAT_ATTROCC 60001L
#define KEST_FORMAT_ATTRDEF (-20001L)
#define KEST_FORMAT_HASDEFINITION (-30L)
#define KEST_FORMAT_ATTRDEFOBJECT (-10L)

#define KEST_CF_CUT "KestCut"
#define KEST_CF_ATTROCC "AttrOcc"
#define KEST_CF_ATTRDEF "AttrDef"
#define KEST_CF_HASDEFINITION "HasDefinition"
#define KEST_CF_ATTRDEFOBJECT "AttrDefObject"
