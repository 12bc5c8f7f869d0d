// Set-up shared by the benchmarks.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/gamestate.h"
#include "game/ui.h"
#include "media/media.h"
#include "platform/testmode.h"
#include "tests/game/ui_fixture.h"

// A fresh temporary folder that is the working directory while it lives.
class BenchFolder {
 public:
  BenchFolder() {
    char pattern[] = "/tmp/oskavind-bench-XXXXXX";
    dir_ = mkdtemp(pattern);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~BenchFolder() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
  std::filesystem::path old_;
};

// Test mode (in the 565 or the 555 layout) with the synthetic interface
// pictures in a temporary working folder and a new game's state.
class BenchUiTree {
 public:
  explicit BenchUiTree(bool is565 = true) {
    PlatTestBegin();
    PlatTestFaultsRef().layout555 = !is565;
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    FixtureWriteTree();
    AppInitGameState();
  }
  ~BenchUiTree() {
    UiFreeImages();
    MediaRelease();
    PlatTestEnd();
  }

 private:
  BenchFolder folder_;
};
