// Two programs on one database: locks between them and changes seen.
#include "session.h"

namespace {

TEST(SessionToCome, TwoProgramsOnOneDatabase) {
  GTEST_SKIP() << "a second process opening the database while the first has a new object waiting to be "
                  "written makes the first lose it (the object stays on its screen, never in the database), "
                  "so a second program cannot be set beside the first until that is mended";
}

}  // namespace
