// The four settings (event text mode, draw interval, music volume, key set-up)
// kept in the settings file, the options screen (scene 3) that edits them
// with key and pad capture, and the key-assignment scene (7).
#pragma once

#include <cstdint>

struct WinList;

// Options states.
enum : int {
  OPT_STATE_MAIN = 0,
  OPT_STATE_TEXT = 1,
  OPT_STATE_DETAIL = 2,
  OPT_STATE_VOLUME = 3,
  OPT_STATE_DEVICE = 4,
  OPT_STATE_RESET = 5,
  OPT_STATE_KEY_LIST = 16,
  OPT_STATE_KEY_CAPTURE = 17,
  OPT_STATE_PAD_LIST = 18,
  OPT_STATE_PAD_CAPTURE = 19,
};

// The options record.
extern int gOptState;
extern int gOptTextIndex;    // 0 normal, 1 automatic
extern int gOptDetailIndex;  // 0-4: draw interval 1-5
extern int gOptVolumeIndex;  // 0 loud (128), 1 middle (100), 2 soft (80)
extern int gOptReturnScene;
extern WinList* gOptMainList;
extern WinList* gOptSubList;
extern WinList* gOptKeyList;
extern int gOptHelp;
extern uint32_t gOptPadSeen;  // the pad buttons seen last during pad capture
extern int gOptPreviewRow;    // the main row whose sub-list is shown, -1 none

// Help texts by number (Big5).
extern const char* const gOptHelpTexts[28];

// Reads the four settings and applies every one present and valid. 1 when all
// four were; otherwise the others keep their live values, all four are written
// and 0 is returned.
int AppLoadSettings();
// Writes the four live settings. 0 when the file cannot be written.
int AppSaveSettings();

// Opens the options screen over the darkened title picture from the current
// scene (the field, the field menu or the title), which it returns to.
int OptSceneEnter();
// Applies the three choices, saves the settings and returns to the scene it
// was opened from (redrawing the field's frame when that is the field).
int OptSceneLeave();
int OptSceneProcess();
void OptSceneDraw(int drawn);
// The screen into gScreenBuf, then onto the back surface.
void OptDrawScreen();

// Opens the key-assignment scene over the current screen; it returns to the
// options scene.
int OptStartKeyAssign();
int OptKeyAssignSceneEnter();
int OptKeyAssignSceneProcess();
void OptKeyAssignSceneDraw(int drawn);
int OptKeyAssignSceneLeave();
