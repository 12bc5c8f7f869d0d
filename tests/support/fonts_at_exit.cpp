// Every test program closes the fonts its tests drew with once they have all
// run, as the game does at its end, so that no block of fontconfig's is left
// for the leak check at exit.
#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

class FontsAtExit : public testing::Environment {
 public:
  void TearDown() override { PlatFontsRelease(); }
};

const testing::Environment* const kFontsAtExit = testing::AddGlobalTestEnvironment(new FontsAtExit);

}  // namespace
