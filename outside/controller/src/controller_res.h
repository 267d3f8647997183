// Resource ids of the controller's module.
#pragma once

#define IDS_NAME_TAKEN 101  // a new object's name is taken: keep it?
