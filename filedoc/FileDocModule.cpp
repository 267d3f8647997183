// The plug-in's entry and its document class.
#include "YFileMfcDoc.h"

KEST_DOC_PLUGIN(YFileMfcDoc)
