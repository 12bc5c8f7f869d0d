/*
 * Carries out debug mode's actions, which AppWndProc calls once debug mode is on: the hot keys,
 * the menu commands, the warps, the episode dialog, the field overlay and the screenshot writer.
 * DbgMenuOpen loads a fresh menu and attaches it, and DbgMenuClosed detaches and destroys it. Menu
 * command ids that match none of the fixed commands fall through to the warp table. The battle and
 * episode dialogs are shown on the GDI surface. The screenshot converts the 16-bit screen buffer
 * to 24 bits through a colour table that is cached per pixel layout.
 */
#include "app/debug.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/debug_warps.h"
#include "battle/debug.h"
#include "event/scene.h"
#include "event/script.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/party.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "game/story.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/text.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/testmode.h"
#include "platform/window.h"

PlatMenu* gDebugMenu = nullptr;
char gDebugOverlayText[64] = "";

namespace {

constexpr int kDebugMenu = 102;
// Resource ids for PlatDialogBox; kEditId is the number field of the episode dialog.
constexpr int kEnemyGroupDialog = 113, kVanishDialog = 114, kEpisodeDialog = 115;
constexpr int kEditId = 1000;
// G adds kMoneyStep to the party's money, and H adds kClockStep to the map clock.
constexpr int kMoneyStep = 10000, kClockStep = 256;
constexpr uint32_t kWhite = 0xFFFFFF;

// The menu's command ids other than the warps.
enum : uintptr_t {
  CMD_ENCOUNTERS_ON = 40001,
  CMD_ENCOUNTERS_OFF = 40003,
  CMD_OVERLAY_1 = 40004,
  CMD_OVERLAY_2 = 40005,
  CMD_OVERLAY_0 = 40006,
  CMD_RATE_30 = 40007,
  CMD_RATE_NO_LIMIT = 40008,
  CMD_DETAIL_ON = 40009,
  CMD_WALLS_ON = 40030,
  CMD_WALLS_OFF = 40031,
  CMD_EPISODE_DIALOG = 40058,
  CMD_RUN_EPISODE = 40059,
  CMD_GROUPS_ON = 40067,
  CMD_GROUPS_OFF = 40068,
  CMD_ENEMY_GROUP_DIALOG = 40093,
  CMD_RATE_4 = 40094,
  CMD_DETAIL_OFF = 40095,
  CMD_FLEE_ENDS_ON = 40096,
  CMD_FLEE_ENDS_OFF = 40097,
  CMD_VANISH_DIALOG = 40098,
};

// A battle dialog, then the field's screen put back onto the back surface.
void RunBattleDialog(int resource, PlatDlgProc proc) {
  // The dialog needs the GDI surface to be visible. Once it ends, the field's base, frame and
  // status window are drawn again onto the back surface, over whatever the dialog left.
  PlatShowGdiSurface();
  PlatDialogBox(resource, gMainWnd, proc);
  GfxPresent();
  UiDrawScreenBase(nullptr, SCREEN_W, SCREEN_H);
  UiDrawScreenFrame(nullptr, SCREEN_W, SCREEN_H);
  StawndDraw();
}

void OverlayLine(int y, const char* text) { TxtDrawToSurface(nullptr, 40, y, 144, 12, text, 12, kWhite); }

}  // namespace

int DbgHotKey(uintptr_t key) {
  switch (key) {
    // Tab cycles the overlay level 0, 1, 2, then back to 0.
    case PLAT_VK_TAB: gDebugOverlay = static_cast<uint8_t>((gDebugOverlay + 1) % 3); break;
    case '1': MapSetWallCheck(!MapGetWallCheck()); break;
    case '2': MapSetEncounter(ENCOUNTER_SWITCH_OFF - MapGetEncounterOff()); break;
    // Any rate above 128 goes back to 30, and any other rate goes to 256. A rate of 4 set from the
    // menu therefore becomes 256.
    case '3': SceneSetFrameRate(SceneGetFrameRate() > 128 ? 30 : 256); break;
    case 'G': PartyAddMoney(kMoneyStep); break;
    case 'H': MapSetClock(MapGetClock() + kClockStep); break;
    case 'L':
      // Party slots 0 to 5 each get one level.
      for (int c = 0; c < 6; ++c) PartyLevelUp(c);
      break;
    default: return 0;
  }
  return 1;
}

int DbgMenuCommand(uintptr_t id) {
  switch (id) {
    case CMD_OVERLAY_0: gDebugOverlay = 0; break;
    case CMD_OVERLAY_1: gDebugOverlay = 1; break;
    case CMD_OVERLAY_2: gDebugOverlay = 2; break;
    case CMD_ENCOUNTERS_ON: MapSetEncounter(ENCOUNTER_SWITCH_ON); break;
    case CMD_ENCOUNTERS_OFF: MapSetEncounter(ENCOUNTER_SWITCH_OFF); break;
    case CMD_DETAIL_ON: BattDebugSetDetail(1); break;
    case CMD_DETAIL_OFF: BattDebugSetDetail(0); break;
    case CMD_ENEMY_GROUP_DIALOG: RunBattleDialog(kEnemyGroupDialog, BattDebugEnemyGroupDlgProc); break;
    case CMD_FLEE_ENDS_ON: BattDebugSetFleeEnds(1); break;
    case CMD_FLEE_ENDS_OFF: BattDebugSetFleeEnds(0); break;
    case CMD_VANISH_DIALOG: RunBattleDialog(kVanishDialog, BattDebugVanishEffectDlgProc); break;
    case CMD_GROUPS_ON: MapSetEncounter(1); break;
    case CMD_GROUPS_OFF: MapSetEncounter(ENCOUNTER_SCRIPTED); break;
    case CMD_RATE_30: SceneSetFrameRate(30); break;
    case CMD_RATE_NO_LIMIT: SceneSetFrameRate(256); break;
    case CMD_RATE_4: SceneSetFrameRate(4); break;
    case CMD_WALLS_ON: MapSetWallCheck(1); break;
    case CMD_WALLS_OFF: MapSetWallCheck(0); break;
    case CMD_EPISODE_DIALOG:
      PlatShowGdiSurface();
      // The dialog returns 1 only through its third button, which has already stored the episode,
      // so the script is then started at once.
      if (PlatDialogBox(kEpisodeDialog, gMainWnd, DbgEpisodeDlgProc) == 1) DbgRunEpisode();
      break;
    case CMD_RUN_EPISODE: DbgRunEpisode(); break;
    // Any other id is looked up in the warp table. DbgWarp's 0 for an unknown id makes AppWndProc
    // pass the command to the default procedure.
    default: return DbgWarp(static_cast<int>(id));
  }
  return 1;
}

int DbgMenuOpen(PlatWindow* window) {
  PlatShowGdiSurface();
  // A new menu is loaded on each open; DbgMenuClosed destroys it, so only one exists at a time.
  gDebugMenu = PlatLoadMenu(kDebugMenu);
  PlatSetMenu(window, gDebugMenu);
  return 1;
}

int DbgMenuClosed(PlatWindow* window) {
  PlatSetMenu(window, nullptr);
  PlatDestroyMenu(gDebugMenu);
  gDebugMenu = nullptr;
  GfxBlitSurface(gFrontSurface, gBackSurface);
  return 1;
}

int DbgWarp(int id) {
  // The search is linear over the table, and the first row with a matching id wins.
  for (const DbgWarpRow& w : gDbgWarps) {
    if (w.id != id) continue;
    MapWarp(w.map, w.x, w.y);
    MapFreeActors();
    MapRedrawView();
    // The trace reports where the camera actor ended up after the warp.
    PlatTestTrace("debug warp: map " + std::to_string(gMapId) + " at " + std::to_string(MapGetActorX(gCameraActor)) +
                  " " + std::to_string(MapGetActorY(gCameraActor)));
    return 1;
  }
  return 0;
}

intptr_t DbgEpisodeDlgProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == PLAT_MSG_INITDIALOG) {
    PlatDlgSetItemInt(dialog, kEditId, static_cast<uint32_t>(EvtGetEpisode()));
    return 1;
  }
  if (message != PLAT_MSG_COMMAND) return 0;
  if (wParam == 2) {
    PlatEndDialog(dialog, 0);
    return 1;
  }
  // Buttons 1 and 3 both store the number, but only 3 closes the dialog; any other command is not
  // handled.
  if (wParam != 1 && wParam != 3) return 0;
  // A text that is no number stores nothing and the dialog stays open. The
  // episode is a story byte: its low byte is kept.
  uint32_t value;
  if (!PlatDlgGetItemInt(dialog, kEditId, &value)) return 1;
  // Only the low byte is kept, so 300 is stored as 44.
  EvtSetEpisode(static_cast<int>(value & 0xFF));
  if (wParam == 3) PlatEndDialog(dialog, 1);
  return 1;
}

int DbgRunEpisode() {
  const int e = EvtGetEpisode();
  MapSetState(1);
  char name[16];
  // Episode 7 gives "EVT_007.vsr".
  std::snprintf(name, sizeof name, "EVT_%03d.vsr", e);
  EvtLoadScript(name);
  if (EvtSeekLabel(0)) {
    EvtSceneEnter();
    return 1;
  }
  // A script with no label 0 moves the episode on by one, so the next run tries the next script.
  EvtSetEpisode(e + 1);
  return 0;
}

int DbgDrawOverlay() {
  // At level 0 nothing is drawn.
  if (gDebugOverlay == 0) return 1;
  if (gDebugOverlayText[0]) TxtDrawToSurface(nullptr, 270, 48, 100, 20, gDebugOverlayText, 18, kWhite);
  if (SceneGetId() == SCENE_FIELD) {
    char line[64];
    std::snprintf(line, sizeof line, "Event @6%2d", EvtGetEpisode());
    OverlayLine(40, line);
    // Actor positions are shown divided by 16, so x 480 appears as 30.
    std::snprintf(line, sizeof line, "MAP @6%2d@7 (%3d,%3d)", gMapId, MapGetActorX(gCameraActor) / 16,
                  MapGetActorY(gCameraActor) / 16);
    OverlayLine(54, line);
    // Each status line picks one of two fixed texts by the state it reports: wall check,
    // encounters off, or a frame rate of exactly 30.
    OverlayLine(80, MapGetWallCheck() ? "@21@7:\xB6i\xB8T\xAA\xAC\xBA"
                                        "A:@6\xA6\xB3\xAE\xC4"  // @21@7:進禁狀態:@6有效
                                      : "@21@7:\xB6i\xB8T\xAA\xAC\xBA"
                                        "A:@4\xB5L\xAE\xC4");                            // @21@7:進禁狀態:@4無效
    OverlayLine(94, MapGetEncounterOff() ? "@22@7:\xBE\xD4\xB0\xAB    :@4\xB5L\xAE\xC4"  // @22@7:戰鬥    :@4無效
                                         : "@22@7:\xBE\xD4\xB0\xAB    :@6\xA6\xB3\xAE\xC4");  // @22@7:戰鬥    :@6有效
    OverlayLine(108, SceneGetFrameRate() == 30 ? "@23@7:\xB5\xA5\xAB\xDD:@6\xA6\xB3\xAE\xC4"  // @23@7:等待:@6有效
                                               : "@23@7:\xB5\xA5\xAB\xDD:@4\xB5L\xAE\xC4");   // @23@7:等待:@4無效
    std::snprintf(line, sizeof line,
                  "@24@7:\xB4y\xB5"
                  "e\xB1i\xBC\xC6:@61/%d",  // @24@7:描畫張數:@61/%d
                  SceneGetDrawInterval());
    OverlayLine(122, line);
  }
  // Level 2 adds a line naming the pixel layout, 565 or 555.
  if (gDebugOverlay == 2)
    TxtDrawToSurface(nullptr, 40, 300, 100, 12, gIs565 ? "@6Bit Mask@7(565)" : "@6Bit Mask@7(555)", 12, kWhite);
  return 1;
}

namespace {

constexpr int kBmpHeaderSize = 54, kBmpPixelBytes = SCREEN_W * SCREEN_H * 3;
constexpr int kShotAttempts = 10000;  // names tried before giving up

// 24-bit blue, green, red of every 16-bit colour in the current layout, built
// once per layout in a block of its own.
const std::vector<uint32_t>& ShotColourTable() {
  // The table and the layout it was built for persist across calls. The starting layout of -1
  // forces a build on first use, and any change of gIs565 rebuilds the table.
  static std::vector<uint32_t> table;
  static int layout = -1;
  if (layout != gIs565) {
    table.resize(65536);
    for (uint32_t c = 0; c < 65536; ++c) {
      // In 555 red is bits 10 to 14 and green bits 5 to 9. In 565 red is bits 11 to 15, and green
      // takes bits 6 to 10, the top five of its six bits.
      const uint32_t r = gIs565 ? (c >> 11) & 31 : (c >> 10) & 31;
      const uint32_t g = gIs565 ? (c >> 6) & 31 : (c >> 5) & 31;
      const uint32_t b = c & 31;
      // Each 5-bit channel is multiplied by 8, so 31 becomes 248. Blue sits in the low byte and
      // red in the third byte, matching the byte order of a BMP pixel.
      table[c] = (b * 8) | (g * 8) << 8 | (r * 8) << 16;
    }
    layout = gIs565;
  }
  return table;
}

}  // namespace

int AppSaveScreenshot(int n) {
  std::vector<uint8_t> file(kBmpHeaderSize + kBmpPixelBytes, 0);
  uint8_t* h = file.data();
  h[0] = 'B';
  h[1] = 'M';
  // The header holds the file size at 2, the pixel offset at 10, the 40-byte info header size at
  // 14, then width, height, 1 plane and 24 bits per pixel. All other header fields stay zero from
  // the vector's fill.
  PlatPutLe32(h + 2, static_cast<uint32_t>(file.size()));
  PlatPutLe32(h + 10, kBmpHeaderSize);
  PlatPutLe32(h + 14, 40);
  PlatPutLe32(h + 18, SCREEN_W);
  PlatPutLe32(h + 22, SCREEN_H);
  PlatPutLe16(h + 26, 1);
  PlatPutLe16(h + 28, 24);
  const std::vector<uint32_t>& table = ShotColourTable();
  uint8_t* out = h + kBmpHeaderSize;
  // A positive height in the header means the rows are stored bottom-up, so the last screen row is
  // written first.
  for (int y = SCREEN_H - 1; y >= 0; --y)
    for (int x = 0; x < SCREEN_W; ++x) {
      // Each pixel is written as three bytes in the order blue, green, red.
      const uint32_t bgr = table[gScreenBuf[y * SCREEN_W + x]];
      *out++ = static_cast<uint8_t>(bgr);
      *out++ = static_cast<uint8_t>(bgr >> 8);
      *out++ = static_cast<uint8_t>(bgr >> 16);
    }
  std::string why;
  const std::string dir = PlatPicturesDir(&why);
  if (!dir.empty()) {
    const PlatBytes piece{file.data(), file.size()};
    // Numbers are tried from n upward, at most kShotAttempts of them. The "%03d" format pads only
    // to three digits, so k of 1000 or more gives a longer name.
    for (int k = n; k < n + kShotAttempts; ++k) {
      char name[24];
      std::snprintf(name, sizeof name, "SCENE%03d.BMP", k);
      const int r = PlatFileCreateNew(dir, name, &piece, 1, &why);
      if (r == 1) return 1;
      // A negative result is a hard failure and stops the search. Any other result that is not 1
      // moves on to the next number, with why set to say the names are taken.
      if (r < 0) break;
      why = "every name from SCENE" + std::to_string(n) + " on is taken";
    }
  }
  // why holds the last reason: from PlatPicturesDir when there is no folder, else from the last
  // attempt.
  std::fprintf(stderr, "oskavind: the screenshot could not be written: %s\n", why.c_str());
  return 0;
}
