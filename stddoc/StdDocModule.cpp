// The plug-in's entry and its document class.
#include "YStdDoc.h"

KEST_DOC_PLUGIN(YStdDoc)
