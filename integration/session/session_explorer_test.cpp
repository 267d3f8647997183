// The explorer, the attribute view and the picture export in the program.
#include "session.h"

namespace {

TEST(SessionToCome, FindsAnObjectInTheExplorerAndChangesAnAttribute) {
  GTEST_SKIP() << "the attribute view cannot be reached: Edit > Attributes... stays disabled with the model's "
                  "items selected (Ctrl+A); the explorer opens (File > Open, Explorer) but finding an object in it is not "
                  "driven yet";
}

TEST(SessionToCome, ExportsAnEnhancedMetafile) {
  GTEST_SKIP() << "the application plug-in has no command that exports the model view's picture to a file yet, "
                  "so a user has no menu or key to drive";
}

}  // namespace
