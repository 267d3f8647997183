// The plug-in's entry and its document class.
#include "YOleDoc.h"

KEST_DOC_PLUGIN(YOleDoc)
