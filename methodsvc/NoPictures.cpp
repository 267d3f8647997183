// Picture slots when the drawing layer is not built: every slot empty.
#include "MethodTables.h"

MethTable<SymbolPictureSlot> ShippedSymbolPictures() {
  static SymbolPictureSlot slots[500] = {};
  return MakeTable(slots);
}
