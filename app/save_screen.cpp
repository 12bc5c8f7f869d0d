/*
 * Runs the one screen for saving and loading games, and copies a slot to and from the live game.
 * Entering records the calling scene, reads the slot headers and draws the list over the darkened
 * title picture; gSaveState then routes each frame's input to the list or to a yes/no question.
 * Yes writes the slot and returns to the list, or loads it and leaves. Leaving frees the screen
 * copy and goes back to the caller, or on into the loaded game.
 */
#include "app/save_screen.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/save_text.h"
#include "app/title.h"
#include "event/scene.h"
#include "event/script.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "game/scene.h"
#include "game/story.h"
#include "game/ui.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/text.h"
#include "platform/system.h"

int gSaveCursor = 0;
int gSaveUpHeld = 0, gSaveDownHeld = 0;
int gSaveState = SAVE_STATE_LOAD_LIST;
int gSaveMode = 0;
WinList* gSaveYesNo = nullptr;
uint16_t* gSaveScreen = nullptr;
int gSaveReturnScene = SCENE_FIELD;
int gSaveLoaded = 0;
int gSaveFailed = 0;

namespace {

constexpr int kSlotPitch = 70;
constexpr int kBoxTop = 26, kBoxHeight = 64;
constexpr int kColumnLeft = 48, kColumnRight = 591;
constexpr int kRepeatAfter = 7;
constexpr int kTextSize = 16;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kDateColour = 0xFFE0E0;      // RGB 224, 224, 255
constexpr uint32_t kQuestionColour = 0x00FFFF;  // RGB 255, 255, 0
constexpr uint16_t kWindowColour = 7;
constexpr int kTitleScenes = SCENE_SHOW - 1;  // scenes from here on have no field under them
constexpr int kYesNoX = 224, kYesNoY = 224;
constexpr int kSolid = 0;  // the fill mode of a window that hides what lies under it

bool SlotInRange(int n) { return n >= 0 && n < SAVE_SLOTS; }

// Calls SaveReadHeader on every use instead of reading gSaveSlots, and only a result of 1 counts
// as used; drawing, picking and loading all go by it.
bool SlotUsed(int n) {
  SaveHeader h;
  return SaveReadHeader(n, &h) == 1;
}

// The map's script is loaded in any case, but the event scene is entered only when that script has
// the after-load label; otherwise the current scene stays.
void StartAfterLoadEvent() {
  MapLoadScript(gMapId);
  if (EvtSeekLabel(MAP_LABEL_AFTER_LOAD)) EvtSceneEnter();
}

void FreeYesNo() {
  WinListFree(gSaveYesNo);
  gSaveYesNo = nullptr;
}

bool Cancelled() { return InpIsKeyPressed(INP_KEY_CANCEL) || InpGetMouseButton(3); }

}  // namespace

int SaveWriteSlot(int n) {
  SaveHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(h.Magic, SAVE_MAGIC, sizeof h.Magic);
  std::memcpy(h.MapName, gMapData.Name, sizeof h.MapName);
  std::memcpy(h.TownName, gLastTownName, sizeof h.TownName);
  // At most one byte less than the field is copied, so the zero left by the memset above still
  // ends the name.
  if (const char* script = MapGetScript(gMapId))
    std::memcpy(h.MapScript, script, strnlen(script, sizeof h.MapScript - 1));
  h.HeroLevel = gGameState.Chars[0].Level;
  std::memcpy(h.PartyList, gGameState.PartyList, sizeof h.PartyList);
  h.MapId = gMapId;
  h.X = gActorPos[0].x;
  h.Y = gActorPos[0].y;
  std::memcpy(h.EvtRegs, gEvtReg, sizeof h.EvtRegs);
  h.MapKind = gMapKind;
  return SaveWriteFile(n, h);
}

int SaveLoadSlot(int n) {
  if (!SlotUsed(n)) return 0;
  // Read and checked before anything changes: a failure leaves the game as it was.
  std::vector<uint8_t> bytes;
  if (SaveReadSlotFile(n, &bytes, "it is not loaded") != 1) return 0;
  SaveHeader h;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (gSaveReturnScene != SCENE_FIELD) SceneChange(SCENE_FIELD);
  MapFreeActors();
  std::memcpy(&gGameState, bytes.data() + SAVE_HEADER_SIZE, sizeof gGameState);
  SaveSayOddGame(n, gGameState);
  // Return scenes from kTitleScenes up start the field anew with MapSceneEnter at the saved cell;
  // lower ones move the running field there with MapWarp.
  if (gSaveReturnScene >= kTitleScenes)
    MapSceneEnter(h.MapId, h.X, h.Y);
  else
    MapWarp(h.MapId, h.X, h.Y);
  // A game saved on a step-on cell (the inn's stones) does not ask again at
  // once: the cell fires when she steps onto it anew.
  MapArmStepEvents();
  MapSetRoomScript(h.MapId, h.MapScript);
  MapSetKind(0, 0, h.MapKind);
  MapSetEncounter(h.MapKind == 2 ? 0 : 1);
  std::memcpy(gMapData.Name, h.MapName, sizeof gMapData.Name);
  std::memcpy(gLastTownName, h.TownName, sizeof gLastTownName);
  std::memcpy(gEvtReg, h.EvtRegs, sizeof h.EvtRegs);
  StartAfterLoadEvent();
  // Return scenes from SCENE_SHOW up have the title's images freed, and the return scene becomes
  // the field so SaveSceneLeave does not go back there.
  if (gSaveReturnScene >= SCENE_SHOW) {
    TitleSceneLeave();
    gSaveReturnScene = SCENE_FIELD;
  }
  // Makes SaveSceneLeave take the after-load path instead of going back to gSaveReturnScene.
  gSaveLoaded = 1;
  MapLoadPlayerSprite(0);
  return 1;
}

// --- the screen ---

int SaveSceneEnter(int mode) {
  // The key that opened the screen (or turned the player to a shrine) is not
  // the list's: the cursor starts on the first slot.
  InpClearKeys();
  InpClearMouse();
  gSaveCursor = 0;
  gSaveLoaded = 0;
  gSaveFailed = 0;
  // Allocated on the first entry and kept until SaveSceneLeave frees it; SaveAskConfirm and
  // SaveDrawConfirm skip their copies while it is null.
  if (!gSaveScreen) gSaveScreen = static_cast<uint16_t*>(PlatAlloc(sizeof gScreenBuf, true));
  gSaveState = mode ? SAVE_STATE_SAVE_LIST : SAVE_STATE_LOAD_LIST;
  gSaveMode = mode;
  // Read before the SceneChange below, so it holds the caller's scene and not SCENE_SAVE.
  gSaveReturnScene = SceneGetId();
  FreeYesNo();
  SaveReadHeaders();
  UiDrawDarkenedLogo(gWorkScreenBuf);
  SaveDrawListScreen();
  SceneChange(SCENE_SAVE);
  return 1;
}

int SaveSceneLeave() {
  PlatFree(gSaveScreen);
  gSaveScreen = nullptr;
  FreeYesNo();
  // Only scenes below SCENE_SHOW have a field under the screen, so only they get its frame and
  // view redrawn.
  if (gSaveReturnScene < SCENE_SHOW) {
    UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H);
    MapRedrawView();
  }
  if (gSaveLoaded) {
    // The after-load event may change the scene; when SCENE_SAVE is still current afterwards, the
    // field takes over.
    StartAfterLoadEvent();
    // A map without an after-load event: the loaded game goes on on the
    // field rather than on this screen.
    if (gSceneId == SCENE_SAVE) SceneChange(SCENE_FIELD);
  } else {
    SceneChange(gSaveReturnScene);
  }
  return 1;
}

int SaveSceneProcess() {
  switch (gSaveState) {
    case SAVE_STATE_LOAD_LIST: SaveLoadListInput(); break;
    case SAVE_STATE_SAVE_LIST: SaveSaveListInput(); break;
    case SAVE_STATE_CONFIRM: SaveConfirmInput(); break;
    default: break;
  }
  return 1;
}

void SaveSceneDraw(int drawn) {
  if (!drawn) return;
  if (gSaveState == SAVE_STATE_CONFIRM)
    SaveDrawConfirm();
  else
    SaveDrawListScreen();
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

int SaveListKeys() {
  if (InpIsKeyPressed(INP_KEY_UP)) --gSaveCursor;
  if (InpIsKeyPressed(INP_KEY_DOWN)) ++gSaveCursor;
  gSaveUpHeld = InpGetKeyState(INP_KEY_UP) == INP_HELD ? gSaveUpHeld + 1 : 0;
  gSaveDownHeld = InpGetKeyState(INP_KEY_DOWN) == INP_HELD ? gSaveDownHeld + 1 : 0;
  // Held keys repeat on odd counts above kRepeatAfter: held for 9, 11 or 13 frames, the cursor
  // moves again, one step every second frame.
  if (gSaveUpHeld > kRepeatAfter && (gSaveUpHeld & 1)) --gSaveCursor;
  if (gSaveDownHeld > kRepeatAfter && (gSaveDownHeld & 1)) ++gSaveCursor;
  // The cursor wraps from slot 0 to the last slot and back, and confirm is reported even on a
  // frame the cursor moved.
  if (gSaveCursor < 0) gSaveCursor = SAVE_SLOTS - 1;
  if (gSaveCursor >= SAVE_SLOTS) gSaveCursor = 0;
  return InpIsKeyPressed(INP_KEY_CONFIRM) ? 1 : 0;
}

// Only a button-2 press inside the column counts. The box under it becomes the cursor, and 1 is
// returned only when it already was, so a first click selects a slot and a second click on it
// confirms.
int SaveListMouse() {
  if (!InpGetMouseButton(2)) return 0;
  const int x = InpGetMouseX(), y = InpGetMouseY();
  if (x < kColumnLeft || x > kColumnRight) return 0;
  // Box b covers y from 26 + 70b to 89 + 70b: y = 100 gives box 1 (96 to 159), while y = 92
  // matches no box and ends with box at SAVE_SLOTS.
  int box = 0;
  while (box < SAVE_SLOTS && !(kBoxTop + kSlotPitch * box <= y && kBoxTop + kSlotPitch * box > y - kBoxHeight)) ++box;
  // Between the boxes nothing is highlighted; such a press never confirms.
  const int again = box < SAVE_SLOTS && box == gSaveCursor;
  gSaveCursor = box;
  return again;
}

// The keys are asked first, and the mouse only when they did not confirm; in load mode an empty
// slot is never picked.
int SaveListPick() {
  int picked = SaveListKeys();
  if (!picked) picked = SaveListMouse();
  if (!picked || !SlotInRange(gSaveCursor)) return 0;
  if (!gSaveMode && !SlotUsed(gSaveCursor)) return 0;
  return 1;
}

int SaveLoadListInput() {
  if (Cancelled()) return SaveSceneLeave();
  if (SaveListPick()) SaveAskConfirm();
  return 1;
}

int SaveSaveListInput() { return SaveLoadListInput(); }

int SaveAskConfirm() {
  if (!gSaveScreen || !SlotInRange(gSaveCursor)) return 0;
  // gScreenBuf still holds the list as last drawn; the question is drawn once onto this copy, and
  // SaveDrawConfirm copies it back each frame.
  std::memcpy(gSaveScreen, gScreenBuf, sizeof gScreenBuf);
  // The question and its answers stand over the slots' boxes: drawn solid, so
  // that a slot's text does not show through theirs.
  WinDrawFrameMode(gSaveScreen, SCREEN_W, SCREEN_H, 224, 160, 192, 64, kWindowColour, 0, kSolid);
  char question[128];
  std::snprintf(question, sizeof question, gSaveMode ? kSaveAskSave : kSaveAskLoad, kSaveSlotDigits[gSaveCursor]);
  TxtDraw(gSaveScreen, SCREEN_W, SCREEN_H, 240, 176, 192, 96, question, kTextSize, kQuestionColour);
  gSaveState = SAVE_STATE_CONFIRM;
  gSaveFailed = 0;
  FreeYesNo();
  gSaveYesNo = WinListCreateYesNo();
  return 1;
}

int SaveConfirmInput() {
  const bool back = Cancelled();
  // A cancel skips WinListInput for that frame; choosing cursor 1 goes back to the list just as a
  // cancel does.
  const bool chosen = !back && WinListInput(gSaveYesNo);
  if (back || (chosen && gSaveYesNo && gSaveYesNo->Cursor == 1)) {
    FreeYesNo();
    gSaveState = gSaveMode ? SAVE_STATE_SAVE_LIST : SAVE_STATE_LOAD_LIST;
    return 1;
  }
  if (chosen) SaveConfirmAction();
  return 1;
}

int SaveConfirmAction() {
  if (gSaveMode) {
    // A write that failed leaves the slot as it was, and the text box says so.
    gSaveFailed = SaveWriteSlot(gSaveCursor) ? 0 : 1;
    SaveReadHeaders();
    gSaveState = SAVE_STATE_LOAD_LIST;
    FreeYesNo();
    return 1;
  }
  if (!SaveLoadSlot(gSaveCursor)) return 0;  // the question stays
  FreeYesNo();
  SaveSceneLeave();
  MapRedrawView();
  return 1;
}

int SaveDrawSlot(int i, uint16_t* buffer) {
  if (!buffer || !SlotInRange(i)) return 0;
  // For i = 2, y = 140: the cursor frame spans y 160 to 235 and the dimmed box y 166 to 229, the
  // rows SaveListMouse hits for box 2.
  const int y = kSlotPitch * i;
  const SaveHeader& h = gSaveSlots[i].Header;
  if (i == gSaveCursor) WinDrawFrame(buffer, SCREEN_W, SCREEN_H, 42, y + 20, 556, 76, kWindowColour, 1);
  char text[160];
  if (SlotUsed(i)) {
    // A title is looked up only for episodes below SAVE_CHAPTERS; any higher episode prints with
    // an empty title.
    const int episode = h.EvtRegs[EVT_REG_EPISODE];
    std::snprintf(text, sizeof text, kSaveChapterFormat, episode,
                  episode < SAVE_CHAPTERS ? kSaveChapterTitles[episode] : "");
    TxtDraw(buffer, SCREEN_W, SCREEN_H, 60, y + 36, 300, 52, text, kTextSize, kWhite);
    std::snprintf(text, sizeof text, kSaveLevelFormat, h.HeroLevel, SaveSlotPlace(i).c_str());
    TxtDraw(buffer, SCREEN_W, SCREEN_H, 64, y + 60, 200, 52, text, kTextSize, kWhite);
    TxtDraw(buffer, SCREEN_W, SCREEN_H, 224, y + 60, 128, 52, SaveSlotDate(i).c_str(), kTextSize, kDateColour);
    for (int g = 0; g < PARTY_SLOTS; ++g)
      if (h.PartyList[g] != CHAR_NONE) ChipDraw(buffer, SCREEN_W, SCREEN_H, 320 + 32 * g, y + 34, h.PartyList[g]);
  } else {
    TxtDraw(buffer, SCREEN_W, SCREEN_H, 60, y + 36, 300, 52, kSaveEmptySlot, kTextSize, kWhite);
  }
  // Every slot but the cursor's is half-filled after its text is drawn, so the chosen slot alone
  // stands out.
  if (i != gSaveCursor) GfxHalfFillRect16(buffer, SCREEN_W, SCREEN_H, 48, y + 26, 544, 64, 0);
  return 1;
}

int SaveDrawSlots() {
  for (int i = 0; i < SAVE_SLOTS; ++i) SaveDrawSlot(i, gScreenBuf);
  return 1;
}

int SaveDrawListScreen() {
  std::memcpy(gScreenBuf, gWorkScreenBuf, sizeof gScreenBuf);
  SaveDrawSlots();
  const char* text = gSaveFailed ? kSaveFailed : gSaveMode ? kSavePromptSave : kSavePromptLoad;
  WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, 32, 380, 576, 64, text);
  return 1;
}

int SaveDrawConfirm() {
  if (gSaveScreen) std::memcpy(gScreenBuf, gSaveScreen, sizeof gScreenBuf);
  WinListDrawEx(gSaveYesNo, kYesNoX, kYesNoY, kWindowColour, kSolid);
  return 1;
}
