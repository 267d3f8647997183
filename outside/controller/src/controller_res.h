// Resource ids of the controller's module.
#pragma once

#define IDS_NAME_TAKEN 101      // a new object's name is taken: keep it?
#define IDS_DELETE_CONFIRM 102  // delete the selected explorer items?
#define IDS_DELETE_REFUSED 103  // some items were not deleted
#define IDS_VALUE_REFUSED 104   // an attribute value was refused: %1 the reason
