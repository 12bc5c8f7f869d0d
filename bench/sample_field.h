// The field on section 27 of the sample tree, at the new game's start and
// walking, under the test mode; everything is released again at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "field/map.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/story.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/testmode.h"

// A new game's party on section 27 of the sample tree, at the road's start
// with random battles off: the field is the current scene.
inline void BenchEnterSampleField() {
  gGameState = gNewGameTemplate;
  EvtSetEpisode(1);
  MapSetEncounter(ENCOUNTER_SWITCH_OFF);
  gSceneId = SCENE_FIELD;
  MapSceneEnter(27, 682, 268);
}

class BenchSampleField {
 public:
  // withInput: the input layer too, for benchmarks that press keys.
  BenchSampleField(benchmark::State& state, bool withInput) : input_(withInput) {
    old_ = std::filesystem::current_path();
    if (chdir(OSKAVIND_SAMPLE_DIR) != 0) {
      state.SkipWithError("no sample tree");
      return;
    }
    ok_ = true;
    PlatTestBegin();
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    if (input_) {
      PlatTestFocus(true);
      InpInit(nullptr, nullptr);
    }
    BenchEnterSampleField();
    for (int f = 0; f < 10 && gFieldState != FIELD_STATE_WALKING; ++f) MapSceneProcess();
  }
  ~BenchSampleField() {
    if (!ok_) return;
    if (input_) InpRelease();
    MapRelease(1);
    MediaRelease();
    PlatTestEnd();
    std::filesystem::current_path(old_);
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false, input_;
  std::filesystem::path old_;
};
