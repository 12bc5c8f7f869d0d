/*
 * Runs the options scene and the key-assignment scene, and loads and saves the settings they
 * change. The options scene is a state machine stepped by OptSceneProcess: a main list, then for
 * its first four rows a sub-list of choices, then key or pad lists, then a capture state. The
 * choices live in the gOpt indices while the scene runs. They are applied and saved only when
 * OptSceneLeave runs, and it rebuilds the scene it came from. AppLoadSettings reads bounded
 * numbers and a 32-byte key block, and writes the settings back whenever any part fell back to a
 * default. The key-assignment scene collects six distinct scan codes over a snapshot of the screen
 * and applies them only when confirmed.
 */
#include "app/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/options_text.h"
#include "event/scene.h"
#include "game/bgm.h"
#include "game/scene.h"
#include "game/ui.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/blend.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/text.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/text.h"

// The current state, which selects the handler in OptSceneProcess.
int gOptState = OPT_STATE_MAIN;
int gOptTextIndex = 0;
// Index into the detail values: the draw interval minus 1.
int gOptDetailIndex = 1;
// Index into kVolumes, and into the volume labels.
int gOptVolumeIndex = 0;
// The scene that was running when options opened, restored on leave.
int gOptReturnScene = SCENE_FIELD;
WinList* gOptMainList = nullptr;
WinList* gOptSubList = nullptr;
WinList* gOptKeyList = nullptr;
int gOptHelp = 0;
// The pad buttons last seen; pad capture acts only when they change.
uint32_t gOptPadSeen = 0;
// The main row whose preview sub-list is shown; -1 forces the next ProcessMain pass to rebuild it.
int gOptPreviewRow = -1;

namespace {

// The stored set-up: six scan codes (ids 256-261), then two pad masks (320, 321).
constexpr int kKeyRows = 6;
constexpr int kPadRows = 2;
constexpr int kSetupEntries = kKeyRows + kPadRows;
constexpr int kDefaultWordSkip = 1;
constexpr int kDefaultInterval = 2;
constexpr int kDefaultVolume = 128;
constexpr int kMaxInterval = 5;
constexpr int kMaxVolume = 128;
// The default scan code of each of the six key rows, in id order from INP_KEY_UP.
constexpr int kDefaultKeys[kKeyRows] = {200, 208, 203, 205, 28, 57};
constexpr int kVolumes[3] = {128, 100, 80};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kGrey = 0x808080;
constexpr int kRowTextSize = 18;
constexpr int kCancelSe = 1;

// Places and sizes of the windows.
constexpr int kMainX = 48, kMainY = 64, kMainW = 240, kMainH = 136;
constexpr int kSubX = 296, kSubY = 80;
constexpr int kKeyX = 418, kKeyY = 112, kKeyW = 208;
constexpr int kHelpX = 48, kHelpY = 288, kHelpW = 520, kHelpH = 128;

// Scan codes the key capture never takes: Esc, F1-F10, F11, F12.
bool Reserved(int code) { return code == 1 || (code >= 59 && code <= 68) || code == 87 || code == 88; }

void ApplyDefaultKeys() {
  // This relies on the six key ids following INP_KEY_UP consecutively, as every loop here over
  // rows does.
  for (int i = 0; i < kKeyRows; ++i) InpSetKeyConfig(INP_KEY_UP + i, kDefaultKeys[i]);
}

// --- lists ---

void FreeList(WinList*& list) {
  // The pointer is nulled so that later frees, draws and cursor reads see no list.
  WinListFree(list);
  list = nullptr;
}

// "%s@6%s": the label with its current value.
std::string MainRow(int row) {
  std::string text = kOptMainLabels[row];
  const char* value = nullptr;
  if (row == 0) value = kOptTextValues[gOptTextIndex];
  if (row == 1) value = kOptDetailValues[gOptDetailIndex];
  if (row == 2) value = kOptVolumeValues[gOptVolumeIndex];
  // Rows 3 to 5 have no value and show the label alone.
  if (value) text = text + "@6" + value;
  return text;
}

void BuildMainList() {
  FreeList(gOptMainList);
  std::string rows[6];
  const char* texts[6];
  for (int i = 0; i < 6; ++i) {
    rows[i] = MainRow(i);
    texts[i] = rows[i].c_str();
  }
  gOptMainList = WinListCreate(6, kMainW, kMainH, texts, nullptr, nullptr);
}

// A sub-list of a main row (0-3) with its cursor on the current choice.
WinList* MakeSubList(int row) {
  WinList* list = nullptr;
  switch (row) {
    case 0:
      // Rows 0 to 2 open with their cursor on the current choice. The device list (row 3) always
      // opens on its first row.
      list = WinListCreate(2, 80, 58, kOptTextValues, nullptr, nullptr);
      if (list) list->Cursor = gOptTextIndex;
      break;
    case 1:
      list = WinListCreate(5, 80, 120, kOptDetailValues, nullptr, nullptr);
      if (list) list->Cursor = gOptDetailIndex;
      break;
    case 2:
      list = WinListCreate(3, 40, 80, kOptVolumeValues, nullptr, nullptr);
      if (list) list->Cursor = gOptVolumeIndex;
      break;
    case 3: {
      // The pad row is grey when no pad is present, and ProcessDevice then ignores a confirm on
      // it.
      const uint32_t colours[2] = {kWhite, gJoyPresent ? kWhite : kGrey};
      list = WinListCreate(2, 120, 58, kOptDeviceRows, nullptr, colours);
      break;
    }
    default: break;
  }
  return list;
}

// Rows of a key or pad list: the Big5 label, then the name in yellow in the
// Japanese face ("?????" for the row being captured).
WinList* MakeNameList(int rows, int firstId, const char* const* labels, int capturing) {
  // The list is blank and filled here; its height is one row per entry plus 16.
  WinList* list = WinListCreateBlank(rows, kKeyW, rows * WINLIST_ROW_H + 16);
  if (!list || !list->Image) return list;
  const int wide = list->Width - 16, high = rows * WINLIST_ROW_H;
  for (int i = 0; i < rows; ++i) {
    const int y = i * WINLIST_ROW_H;
    TxtDraw(list->Image, wide, high, 0, y, wide, WINLIST_ROW_H, labels[i], kRowTextSize, kWhite);
    // The name starts after the label, at half the text size per label byte: an 8-byte label at
    // size 18 puts it at 72.
    const int nameX = static_cast<int>(std::strlen(labels[i])) * kRowTextSize / 2;
    std::string name = "?????";
    if (i != capturing) {
      const char* sjis = InpGetKeyName(firstId + i);
      // Key names are Shift JIS and converted to UTF-8; a key with no name shows empty.
      name = sjis ? PlatTextToUtf8(PLAT_CHARSET_SHIFTJIS, sjis) : "";
    }
    TxtDrawUtf8Japanese(list->Image, wide, high, nameX, y, wide - nameX, WINLIST_ROW_H, name.c_str(), kRowTextSize,
                        kYellow);
  }
  // When capturing, the cursor is put on the row being captured, which ProcessKeyCapture and
  // ProcessPadCapture read back.
  if (capturing >= 0) list->Cursor = capturing;
  return list;
}

void BuildKeyList(int capturing) {
  FreeList(gOptKeyList);
  gOptKeyList = MakeNameList(kKeyRows, INP_KEY_UP, kOptKeyLabels, capturing);
}

void BuildPadList(int capturing) {
  FreeList(gOptKeyList);
  gOptKeyList = MakeNameList(kPadRows, INP_JOY_CONFIRM, kOptPadLabels, capturing);
}

// --- input ---

bool Cancelled() {
  // Mouse button 3 cancels just as the cancel key does, and both play the cancel sound.
  if (!InpIsKeyPressed(INP_KEY_CANCEL) && !InpGetMouseButton(3)) return false;
  SndPlaySe(kCancelSe);
  return true;
}

int Cursor(const WinList* list) { return list ? list->Cursor : 0; }

void CloseSubList() {
  // The main list's cursor kind is restored, the sub-list is dropped, and the preview is forced to
  // rebuild.
  WinListSetCursorKind(gOptMainList, 0);
  FreeList(gOptSubList);
  gOptState = OPT_STATE_MAIN;
  gOptPreviewRow = -1;
}

void ProcessMain() {
  // Cancelling from the main list leaves the scene, which applies and saves the choices.
  if (Cancelled()) {
    OptSceneLeave();
    gOptPreviewRow = -1;
    return;
  }
  gOptHelp = Cursor(gOptMainList);
  if (WinListInput(gOptMainList)) {
    const int row = Cursor(gOptMainList);
    WinListSetCursorKind(gOptMainList, 1);
    // Rows 0 to 3 open their sub-list, row 4 asks about a reset, and row 5 leaves.
    if (row <= 3) {
      FreeList(gOptSubList);
      gOptSubList = MakeSubList(row);
      // This needs the states for text, detail, volume and device to follow one another in row
      // order, as OptSceneProcess dispatches them.
      gOptState = OPT_STATE_TEXT + row;
    } else if (row == 4) {
      FreeList(gOptSubList);
      gOptSubList = WinListCreateYesNo();
      // The cursor starts on row 1, so a plain confirm does not reset; only row 0 does.
      if (gOptSubList) gOptSubList->Cursor = 1;
      gOptHelp = 13;
      gOptState = OPT_STATE_RESET;
    } else {
      OptSceneLeave();
      return;
    }
  }
  // The sub-list of the row under the cursor, shown as a preview.
  const int row = Cursor(gOptMainList);
  // While browsing, moving the cursor swaps the preview. Rows 4 and 5 show no sub-list.
  if (gOptState == OPT_STATE_MAIN && row != gOptPreviewRow) {
    FreeList(gOptSubList);
    if (row <= 3) gOptSubList = MakeSubList(row);
    WinListSetCursorKind(gOptSubList, 1);
    gOptPreviewRow = row;
  }
}

// States 1-3: one of the three choices.
void ProcessChoice(int& index, int helpBase) {
  if (Cancelled()) {
    CloseSubList();
    return;
  }
  if (WinListInput(gOptSubList)) {
    // The chosen row becomes the index, and the main list is rebuilt so its row shows the new
    // value.
    index = Cursor(gOptSubList);
    BuildMainList();
    CloseSubList();
    return;
  }
  // The text and detail choices set a help line of helpBase plus the cursor; volume, with -1,
  // leaves the help as it was.
  if (helpBase >= 0) gOptHelp = helpBase + Cursor(gOptSubList);
}

void ProcessDevice() {
  if (Cancelled()) {
    CloseSubList();
    return;
  }
  if (WinListInput(gOptSubList)) {
    if (Cursor(gOptSubList) == 0) {
      WinListSetCursorKind(gOptSubList, 1);
      BuildKeyList(-1);
      gOptState = OPT_STATE_KEY_LIST;
    } else if (gJoyPresent) {
      WinListSetCursorKind(gOptSubList, 1);
      BuildPadList(-1);
      // The buttons held now are recorded, so the capture waits for a change rather than taking a
      // held button.
      gOptPadSeen = InpGetJoyButtons();
      gOptState = OPT_STATE_PAD_LIST;
    }
    return;
  }
  gOptHelp = 26 + Cursor(gOptSubList);
}

void ProcessReset() {
  if (Cancelled()) {
    CloseSubList();
    return;
  }
  if (!WinListInput(gOptSubList)) return;
  // The reset covers the three choices, the two pad masks (1 and 2) and the six default keys. It
  // does not change the stored settings until the scene is left.
  if (Cursor(gOptSubList) == 0) {
    gOptTextIndex = 0;
    gOptDetailIndex = 1;
    gOptVolumeIndex = 1;
    InpSetKeyConfig(INP_JOY_CONFIRM, 1);
    InpSetKeyConfig(INP_JOY_CANCEL, 2);
    ApplyDefaultKeys();
    // A press latched while its key meant nothing may now be confirm or
    // cancel: the presses so far are dropped, as before a key capture.
    InpClearKeys();
    BuildMainList();
  }
  CloseSubList();
}

// States 16 and 18: the key or pad list.
void ProcessNameList(bool pad) {
  if (Cancelled()) {
    FreeList(gOptKeyList);
    WinListSetCursorKind(gOptSubList, 0);
    gOptState = OPT_STATE_DEVICE;
    return;
  }
  if (WinListInput(gOptKeyList)) {
    const int row = Cursor(gOptKeyList);
    // The presses are cleared so that the confirm that opened the capture is not taken as the new
    // key.
    InpClearKeys();
    if (pad)
      BuildPadList(row);
    else
      BuildKeyList(row);
    WinListSetCursorKind(gOptKeyList, 1);
    gOptHelp = (pad ? 24 : 20) + row;
    gOptState = pad ? OPT_STATE_PAD_CAPTURE : OPT_STATE_KEY_CAPTURE;
    return;
  }
  gOptHelp = (pad ? 18 : 14) + Cursor(gOptKeyList);
}

void ProcessKeyCapture() {
  int code = 0;
  while (code < 256 && !InpIsKeyPressed(code)) ++code;
  // With no key or a reserved one, the state stays on capture and tries again next pass.
  if (code == 256 || Reserved(code)) return;
  const int row = Cursor(gOptKeyList);
  // A code already on another row is refused, so the six rows stay distinct; the row's own code
  // may be taken again.
  for (int i = 0; i < kKeyRows; ++i)
    if (i != row && InpGetKeyConfig(INP_KEY_UP + i) == code) return;
  InpSetKeyConfig(INP_KEY_UP + row, code);
  BuildKeyList(-1);
  gOptState = OPT_STATE_KEY_LIST;
}

void ProcessPadCapture() {
  const uint32_t buttons = InpGetJoyButtons();
  for (int code = 0; code < 256; ++code) InpIsKeyPressed(code);
  // Only a change counts. Each new state is remembered, so releasing a button is a change too, but
  // it leaves no bit and is ignored.
  if (buttons == gOptPadSeen) return;
  gOptPadSeen = buttons;
  // The lowest set bit is isolated: buttons 0b0110 give 0b0010.
  const uint32_t bit = buttons & (~buttons + 1);
  if (!bit) return;
  const int row = Cursor(gOptKeyList);
  const int other = InpGetKeyConfig(INP_JOY_CONFIRM + (1 - row));
  // With two rows, 1 - row picks the other one. A bit that the other mask already holds is
  // refused.
  if (static_cast<uint32_t>(other) & bit) return;
  InpSetKeyConfig(INP_JOY_CONFIRM + row, static_cast<int>(bit));
  InpPoll();
  InpIsKeyPressed(INP_KEY_CONFIRM);
  InpIsKeyPressed(INP_KEY_CANCEL);
  BuildPadList(-1);
  gOptState = OPT_STATE_PAD_LIST;
}

}  // namespace

// --- settings ---

namespace {

// A stored number within min to max, else the default; a number out of range
// is said. False when the value is not there or not used.
bool ReadNumber(const char* name, uint32_t min, uint32_t max, int fallback, int* out) {
  // Only PlatSettingGetDword's success decides whether a value was stored; an absent value falls
  // back silently.
  uint32_t v = 0;
  const bool stored = PlatSettingGetDword(APP_SETTINGS_KEY, name, &v);
  if (stored && v >= min && v <= max) {
    *out = static_cast<int>(v);
    return true;
  }
  if (stored)
    PlatSettingRefused(APP_SETTINGS_KEY, name,
                       "it is " + std::to_string(v) + ", not " + std::to_string(min) + " to " + std::to_string(max) +
                           "; the default " + std::to_string(fallback) + " is used");
  *out = fallback;
  return false;
}

}  // namespace

int AppLoadSettings() {
  bool all = true;
  int v = 0;
  // Each read is placed before "&& all" so that every setting is read and applied even after an
  // earlier one failed.
  all = ReadNumber("WordSkip", 0, 1, kDefaultWordSkip, &v) && all;
  EvtSetWordSkip(v);
  all = ReadNumber("FrameSkip", 1, kMaxInterval, kDefaultInterval, &v) && all;
  SceneSetDrawInterval(v);
  all = ReadNumber("BGMVolume", 0, kMaxVolume, kDefaultVolume, &v) && all;
  SndSetBgmVolume(v);
  uint8_t block[kSetupEntries * 4];
  if (PlatSettingGetBinary(APP_SETTINGS_KEY, "KeySetup", block, sizeof block)) {
    for (int i = 0; i < kSetupEntries; ++i) {
      // Each entry is four bytes, least significant first; the 32-byte block holds six keys, then
      // two pad masks.
      const uint32_t e =
          block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
      if (i < kKeyRows) {
        if (e < 256) {
          InpSetKeyConfig(INP_KEY_UP + i, static_cast<int>(e));
        } else {
          PlatSettingRefused(APP_SETTINGS_KEY, "KeySetup",
                             "key " + std::to_string(i + 1) + " is " + std::to_string(e) +
                                 ", not a scan code of 0 to 255; its default is used");
          InpSetKeyConfig(INP_KEY_UP + i, kDefaultKeys[i]);
          all = false;
        }
      } else if (e != 0) {
        // A mask of 0 was stored without a pad: the mask found at start-up stays.
        InpSetKeyConfig(INP_JOY_CONFIRM + i - kKeyRows, static_cast<int>(e));
      }
    }
  } else {
    ApplyDefaultKeys();
    all = false;
  }
  // Whenever a default replaced anything, the settings are written back so the store holds usable
  // values, and the return is 0.
  if (all) return 1;
  AppSaveSettings();
  return 0;
}

int AppSaveSettings() {
  uint8_t block[kSetupEntries * 4];
  for (int i = 0; i < kSetupEntries; ++i) {
    const int id = i < kKeyRows ? INP_KEY_UP + i : INP_JOY_CONFIRM + i - kKeyRows;
    const uint32_t e = static_cast<uint32_t>(InpGetKeyConfig(id));
    // The block is built with the same layout AppLoadSettings reads: four bytes per entry, least
    // significant first.
    for (int b = 0; b < 4; ++b) block[4 * i + b] = static_cast<uint8_t>(e >> (8 * b));
  }
  // All four writes are attempted even after one fails; the result is 1 only if all succeed.
  bool ok = PlatSettingSetDword(APP_SETTINGS_KEY, "WordSkip", static_cast<uint32_t>(EvtGetWordSkip()));
  ok = PlatSettingSetDword(APP_SETTINGS_KEY, "FrameSkip", static_cast<uint32_t>(SceneGetDrawInterval())) && ok;
  ok = PlatSettingSetDword(APP_SETTINGS_KEY, "BGMVolume", static_cast<uint32_t>(SndGetBgmVolume())) && ok;
  ok = PlatSettingSetBinary(APP_SETTINGS_KEY, "KeySetup", block, sizeof block) && ok;
  return ok ? 1 : 0;
}

// --- the options scene ---

int OptSceneEnter() {
  InpClearKeys();
  UiDrawDarkenedLogo(gAuxScreenBuf);
  gOptState = OPT_STATE_MAIN;
  // The live values, each held to its list (the stored ones may be any in range).
  gOptTextIndex = std::clamp(1 - EvtGetWordSkip(), 0, 1);
  gOptDetailIndex = std::clamp(SceneGetDrawInterval() - 1, 0, 4);
  gOptVolumeIndex = std::clamp(2 - (SndGetBgmVolume() - 80) / 20, 0, 2);
  gOptHelp = 0;
  gOptPreviewRow = -1;
  FreeList(gOptSubList);
  FreeList(gOptKeyList);
  BuildMainList();
  // The return scene is taken before SceneChange so that leaving restores it.
  gOptReturnScene = SceneGetId();
  SceneChange(SCENE_OPTIONS);
  return 1;
}

int OptSceneLeave() {
  FreeList(gOptMainList);
  FreeList(gOptSubList);
  FreeList(gOptKeyList);
  // These are the inverse mappings of OptSceneEnter, so the saved values are always ones the lists
  // can show.
  EvtSetWordSkip(1 - gOptTextIndex);
  SceneSetDrawInterval(gOptDetailIndex + 1);
  SndSetBgmVolume(kVolumes[gOptVolumeIndex]);
  AppSaveSettings();
  // A return to the field first draws the field frame onto the surface again.
  if (gOptReturnScene == SCENE_FIELD) UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H);
  SceneChange(gOptReturnScene);
  return 1;
}

int OptSceneProcess() {
  switch (gOptState) {
    case OPT_STATE_MAIN: ProcessMain(); break;
    case OPT_STATE_TEXT: ProcessChoice(gOptTextIndex, 6); break;
    case OPT_STATE_DETAIL: ProcessChoice(gOptDetailIndex, 8); break;
    case OPT_STATE_VOLUME: ProcessChoice(gOptVolumeIndex, -1); break;
    case OPT_STATE_DEVICE: ProcessDevice(); break;
    case OPT_STATE_RESET: ProcessReset(); break;
    case OPT_STATE_KEY_LIST: ProcessNameList(false); break;
    case OPT_STATE_KEY_CAPTURE: ProcessKeyCapture(); break;
    case OPT_STATE_PAD_LIST: ProcessNameList(true); break;
    case OPT_STATE_PAD_CAPTURE: ProcessPadCapture(); break;
    default: break;
  }
  return 1;
}

void OptSceneDraw(int drawn) {
  if (drawn) OptDrawScreen();
}

void OptDrawScreen() {
  // Each draw starts again from the darkened logo kept in gAuxScreenBuf, then adds the lists that
  // exist.
  std::memcpy(gScreenBuf, gAuxScreenBuf, sizeof gScreenBuf);
  WinListDraw(gOptMainList, kMainX, kMainY);
  WinListDraw(gOptSubList, kSubX, kSubY);
  WinListDraw(gOptKeyList, kKeyX, kKeyY);
  // Help lines outside 0 to 27 are not drawn.
  if (gOptHelp >= 0 && gOptHelp < 28)
    WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, kHelpX, kHelpY, kHelpW, kHelpH, gOptHelpTexts[gOptHelp]);
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

// --- the key-assignment scene ---

namespace {

constexpr int kAssignNoticePasses = 17;
constexpr int kAssignX = 224, kAssignY = 64, kAssignW = 288, kAssignH = 168;
constexpr int kAssignRowX = 240, kAssignRowY = 96;
constexpr int kAssignTextSize = 16;

// 0 while the six codes are being collected, 1 while the yes/no question is asked.
int gAssignState = 0;
int gAssignCount = 0;
// 0 while the "already taken" notice is showing, when key presses are not read.
int gAssignWaiting = 1;
int gAssignNotice = 0;  // passes the notice has still to show
int gAssignCodes[kKeyRows];
WinList* gAssignYesNo = nullptr;
uint16_t* gAssignScreen = nullptr;  // the screen the scene opened over

uint16_t Magenta() { return GfxMakeColour(255, 0, 255); }

}  // namespace

int OptStartKeyAssign() { return OptKeyAssignSceneEnter(); }

int OptKeyAssignSceneEnter() {
  gAssignState = 0;
  gAssignCount = 0;
  gAssignWaiting = 1;
  gAssignNotice = 0;
  WinListFree(gAssignYesNo);
  gAssignYesNo = WinListCreateYesNo();
  InpClearKeys();
  SceneDraw(1);
  SceneDraw(1);
  // The snapshot buffer is allocated only when none exists, and freed on leave. If the allocation
  // fails, the scene draws over whatever gScreenBuf holds.
  if (!gAssignScreen) gAssignScreen = static_cast<uint16_t*>(PlatAlloc(sizeof(uint16_t) * SCREEN_W * SCREEN_H, true));
  if (gAssignScreen) GfxReadSurface(gAssignScreen, nullptr);
  SceneChange(SCENE_KEY_ASSIGN);
  return 1;
}

int OptKeyAssignSceneProcess() {
  if (gAssignState == 0) {
    if (!gAssignWaiting) {
      // A duplicate sets the notice to 17. Each pass counts it down, and the pass that reaches 0
      // clears the presses and resumes waiting, 17 passes after the duplicate.
      if (--gAssignNotice > 0) return 1;
      InpClearKeys();
      gAssignWaiting = 1;
      return 1;
    }
    int code = 0;
    while (code < 256 && !InpIsKeyPressed(code)) ++code;
    if (code == 256) return 1;
    // A code already collected shows the notice instead of being added.
    if (std::find(gAssignCodes, gAssignCodes + gAssignCount, code) != gAssignCodes + gAssignCount) {
      gAssignWaiting = 0;
      gAssignNotice = kAssignNoticePasses;
      return 1;
    }
    gAssignCodes[gAssignCount++] = code;
    // The sixth distinct code moves the scene to the confirm question.
    if (gAssignCount == kKeyRows) gAssignState = 1;
    return 1;
  }
  if (WinListInput(gAssignYesNo)) {
    // Only row 0 applies the codes; either answer leaves back to the options scene.
    if (Cursor(gAssignYesNo) == 0)
      for (int i = 0; i < kKeyRows; ++i) InpSetKeyConfig(INP_KEY_UP + i, gAssignCodes[i]);
    OptKeyAssignSceneLeave();
  }
  return 1;
}

void OptKeyAssignSceneDraw(int drawn) {
  if (!drawn) return;
  if (gAssignScreen) std::memcpy(gScreenBuf, gAssignScreen, sizeof gScreenBuf);
  WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kAssignX, kAssignY, kAssignW, kAssignH, 0, 1);
  const int labelW = kAssignW - (kAssignRowX - kAssignX) - 16;
  if (gAssignState == 0) {
    const int y = kAssignRowY + WINLIST_ROW_H * gAssignCount;
    WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kAssignRowX - 2, y, 142, 16, Magenta(), 0);
    // The min keeps the label index within the six labels.
    const std::string text = std::string(kOptAssignLabels[std::min(gAssignCount, kKeyRows - 1)]) +
                             (gAssignWaiting ? kOptAssignChoose : kOptAssignTaken);
    TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, kAssignRowX, y, labelW, WINLIST_ROW_H, text.c_str(), kAssignTextSize,
            gAssignWaiting ? kWhite : kYellow);
  }
  for (int i = 0; i < gAssignCount; ++i) {
    // "label:name": the label in the Ming face, the Japanese name after it.
    const int y = kAssignRowY + WINLIST_ROW_H * i;
    TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, kAssignRowX, y, labelW, WINLIST_ROW_H, kOptAssignLabels[i], kAssignTextSize,
            kWhite);
    // As in MakeNameList, the name starts after the label at half the text size per label byte.
    const int nameX = kAssignRowX + static_cast<int>(std::strlen(kOptAssignLabels[i])) * kAssignTextSize / 2;
    const char* sjis = InpGetKeyName(gAssignCodes[i]);
    std::string name = ":";
    if (sjis) name += PlatTextToUtf8(PLAT_CHARSET_SHIFTJIS, sjis);
    TxtDrawUtf8Japanese(gScreenBuf, SCREEN_W, SCREEN_H, nameX, y, labelW, WINLIST_ROW_H, name.c_str(), kAssignTextSize,
                        kWhite);
  }
  if (gAssignState == 1) {
    WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, 448, 160, 160, 32, Magenta(), 1);
    TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, 456, 166, 144, 20, kOptAssignAsk, kAssignTextSize, kWhite);
    WinListDraw(gAssignYesNo, 512, 192);
  }
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

int OptKeyAssignSceneLeave() {
  WinListFree(gAssignYesNo);
  gAssignYesNo = nullptr;
  PlatFree(gAssignScreen);
  gAssignScreen = nullptr;
  SceneChange(SCENE_OPTIONS);
  return 1;
}
