// The event interpreter on arbitrary bytes: the first byte picks the label to
// seek, the second the input of the frames; the rest is the script, run for a
// bounded number of frames in the event scene, each frame processed (the
// motion strings included) and every 32nd drawn (the others step what a draw
// would, as skipped frames do). The tree holds a character "C.ACF", a
// picture and overlay "P.CGR" and "O.ACF" and the page marker for the
// script's names to find, and a 64 x 48 map with its tilesets, warped onto
// afresh before each input, for the world instructions to change.
#include "event/script.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/save_screen.h"
#include "battle/scene.h"
#include "event/movie.h"
#include "event/scene.h"
#include "event/show.h"
#include "field/map.h"
#include "field/map_view.h"
#include "field/mini.h"
#include "field/shop.h"
#include "fuzz/fuzz_util.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/story.h"
#include "game/winlist.h"
#include "media/image.h"
#include "media/input.h"
#include "media/lzss.h"
#include "media/media.h"
#include "platform/system.h"
#include "tools/acf.h"
#include "tools/map.h"

namespace {

constexpr int kFrames = 64;
constexpr int kDrawEvery = 32;

void WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  if (FILE* f = std::fopen(path, "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// An animation of two sequences of a 24 x 36 frame, its foot point at the bottom.
std::vector<uint8_t> Anim() {
  ToolAcf a;
  a.palette = {{0, 0, 0}, {200, 80, 40}};
  a.frames.push_back({24, 36, 12, 36, std::vector<uint8_t>(24 * 36, 1)});
  a.sequences = {{{0, 0, 0, 4}}, {{ACF_LOOP_FOREVER, 0, 0, 0}, {0, 2, 0, 2}, {ACF_LOOP_END, 0, 0, 0}}};
  return ToolAcfFile(a, 2);
}

// A w x h picture, loose (VTL1) at path.
void WritePicture(const char* path, int w, int h) {
  uint8_t rgbx[256][4] = {{0}, {40, 120, 200, 0}};
  GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
  if (!image) return;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  std::memset(image->Pixels, 1, static_cast<size_t>(w) * h);
  if (CgrSaveFile("P.RAW", image)) LzssCompressFile("P.RAW", path);
  GfxFreeImage(image);
}

// The pictures every event scene loads (window skin, status window, screen
// frame, faces), small: a look-up that fails costs more than one that finds.
void WriteScenePictures() {
  WritePicture("DATA/GRP/P.CGR", 100, 60);
  for (const char* name : {"WINDOW.CGR", "STAWND.CGR", "Screen.CGR"})
    WritePicture((std::string("DATA/GRP/") + name).c_str(), 64, 48);
  WritePicture("FACE_00.CGR", 120, 120);
  WritePicture("SFACE.CGR", 64, 48);
  const char* faces[] = {"FACE_00.CGR", "SFACE.CGR"};
  PakBuild("DATA/FACE.PAK", faces, 2);
}

// A 256 x 16 tileset, loose under the map folder.
void WriteTileset(const char* path) {
  uint8_t rgbx[256][4] = {{0}, {60, 160, 60, 0}, {120, 90, 40, 0}};
  GfxImage* image = GfxCreateImage(256, 16, &rgbx[0][0]);
  if (!image) return;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  for (int i = 0; i < 256 * 16; ++i) image->Pixels[i] = static_cast<uint8_t>(1 + (i / 16) % 2);
  if (CgrSaveFile("T.RAW", image)) LzssCompressFile("T.RAW", path);
  GfxFreeImage(image);
}

// Section 27: open ground, a wall cell and a step-on cell.
void WriteMap() {
  std::string text = "size 64 48\ntile . 0 0\ntile W 1 0 flags 1 upper 0 0\ntile e 0 0 event 1 1\ngrid\n";
  for (int r = 0; r < 48; ++r) text += std::string(30, '.') + (r == 20 ? "We" : "..") + std::string(32, '.') + "\n";
  ToolMap map;
  std::string error;
  if (!ToolParseMapText(text, &map, &error)) return;
  WriteFile("DATA/FIELD/MAP/M_MAP27.MPD", ToolMpdBytes(*map.data));
  WriteFile("DATA/FIELD/MAP/M_MAP27.BMG", ToolBmgBytes(*map.battle));
  WriteTileset("DATA/FIELD/MAP/MAE_000g.CGR");
  WriteTileset("DATA/FIELD/MAP/MAE_000o.CGR");
}

// A folder of the process's own holding "DATA\EVENT\SCR\" and the scene's
// files, made the working directory once.
void EnterScriptTree() {
  static const bool entered = [] {
    FuzzEnterOwnFolder();
    for (const char* d :
         {"DATA/EVENT/SCR", "DATA/EVENT/CHR", "DATA/GRP", "DATA/FIELD/MAP", "DATA/FIELD/CHR", "DATA/FIELD/EFF"})
      std::filesystem::create_directories(d);
    WriteFile("DATA/EVENT/CHR/C.ACF", Anim());
    WriteFile("DATA/EVENT/MOUSE.ACF", Anim());
    WriteFile("DATA/GRP/O.ACF", Anim());
    WriteFile("DATA/FIELD/CHR/C.ACF", Anim());
    WriteFile("DATA/FIELD/CHR/MIN_00_A.ACF", Anim());
    WriteFile("DATA/FIELD/EFF/EFF_F04.ACF", Anim());
    WriteFile("DATA/EVENT/SCR/MAP_027.VSR", {0xFF});
    WriteMap();
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    WriteScenePictures();
    PlatTestFocus(true);
    AppInitGameState();
    MapCreateViewImage();
    // A pass that never yields ends after far fewer instructions and frames
    // than in the game (two cut-ins' worth): it takes the same way to its end,
    // and a loop of loads or of cut-ins would otherwise hold one input for
    // seconds.
    PlatTestKnobs& knobs = PlatTestKnobsRef();
    knobs.eventPassBudget = 2048;
    knobs.eventPassFrames = 600;
    // A cut-in presents 76 of its 300 frames, and a battle's entry and exit a
    // quarter of theirs.
    knobs.cutInStride = 4;
    knobs.transitionStride = 4;
    return true;
  }();
  (void)entered;
}

void Input(int frame, uint8_t pattern) {
  std::memset(gKeyFramePress, 0, sizeof gKeyFramePress);
  std::memset(gKeyFrameState, 0, sizeof gKeyFrameState);
  const int bits = (pattern >> (frame % 4)) & 0x0F;
  const int keys[] = {INP_KEY_CONFIRM, INP_KEY_CANCEL, INP_KEY_DOWN};
  for (int k = 0; k < 3; ++k)
    if (bits & (1 << k)) {
      gKeyFramePress[InpGetKeyConfig(keys[k])] = 1;
      gKeyFrameState[InpGetKeyConfig(keys[k])] = INP_PRESSED;
    }
  gMouseState[2] = gMouseState[4] = (bits & 8) ? 1 : 0;
}

// Closes the scenes the script left open, each as it closes itself (a
// minigame through its finish), so that nothing they hold outlives the input;
// the field stays, and what a scene returns to is closed in turn. The script
// is freed first: an event scene returned to ends there instead of running on
// past the input's frames.
void CloseWhatTheScriptOpened() {
  for (int n = 0; n < 300 && (gSceneId != SCENE_FIELD || gShopCtx.State != SHOP_STATE_NONE); ++n) {
    switch (gSceneId) {
      case SCENE_EVENT: EvtSceneLeave(0); break;
      case SCENE_MINIGAME:
        if (gMiniGame.Kind == MINI_GALLERY && gMiniGame.State == 1) {
          gMiniGame.State = 2;
          gMiniGame.Timer = 0;
        } else if (!(gMiniGame.Kind == MINI_GALLERY && gMiniGame.State == 2)) {
          gMiniGame.State = MINI_STATE_FINISH;
        }
        SceneProcess();
        break;
      // The field with a shop still open: the hall's practice fight returned
      // there, and the hall would have resumed.
      case SCENE_FIELD:
      case SCENE_SHOP: ShopSceneLeave(); break;
      case SCENE_SAVE: SaveSceneLeave(); break;
      case SCENE_BATTLE: BattSceneLeave(); break;
      case SCENE_MOVIE: MovieSceneLeave(); break;
      case SCENE_SHOW: ShowSceneLeave(); break;
      default: gSceneId = SCENE_FIELD; break;
    }
  }
}

}  // namespace

// The first input changes folder: libFuzzer's paths are resolved before.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzResolvePathArguments(argc, argv); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  EnterScriptTree();
  if (size < 2) return 0;
  {
    FILE* f = std::fopen("DATA/EVENT/SCR/FUZZ.VSR", "wb");
    if (!f) return 0;
    std::fwrite(data + 2, 1, size - 2, f);
    std::fclose(f);
  }
  // What an earlier input's script changed (the game state, the registers,
  // the map's kind, the runner's waits) starts again as at the first, so that
  // an input runs alike whatever ran before it.
  static const int mapKind = gMapKind;
  static const std::array<uint8_t, 2> mapKindArgs = {gMapKindArgs[0], gMapKindArgs[1]};
  std::memcpy(&gGameState, &gNewGameTemplate, sizeof gGameState);
  std::memset(gEvtReg, 0, sizeof gEvtReg);
  gMapKind = mapKind;
  std::copy(mapKindArgs.begin(), mapKindArgs.end(), gMapKindArgs);
  gEvtScript.Wait = 0;
  gEvtScript.SeenUp = 0;
  gEvtScript.VoiceWait = 0;
  gSceneId = SCENE_FIELD;
  MapWarp(27, 500, 320);
  MapRedrawView();
  EvtLoadScript("FUZZ.VSR");
  EvtSeekLabel(data[0]);
  EvtSceneEnter();
  for (int frame = 0; frame < kFrames && gSceneId == SCENE_EVENT; ++frame) {
    Input(frame, data[1]);
    SceneProcess();
    EvtSceneDraw(frame % kDrawEvery == 0);
  }
  EvtFreeScript();
  CloseWhatTheScriptOpened();
  EvtFreeScript();  // one an event of the field loaded on the way back
  WinListFree(gEvtSceneCtx.Menu);
  gEvtSceneCtx.Menu = nullptr;
  gEvtScript.LoopDepth = 0;
  gEvtScript.FadeMode = 0;
  return 0;
}
