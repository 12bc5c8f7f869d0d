#include "app/app.h"

#include <string>

#include "app/debug.h"
#include "app/options.h"
#include "event/show.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/save.h"
#include "game/scene.h"
#include "game/ui.h"
#include "media/cdaudio.h"
#include "media/display.h"
#include "media/g3d.h"
#include "media/input.h"
#include "media/media.h"
#include "media/sound.h"
#include "platform/display.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "platform/window.h"

std::atomic<int> gInputThreadRun{1};
PlatThread* gInputThread = nullptr;
int gNeedRepaint = 0;
int gDebugMode = 0;
uint8_t gDebugOverlay = 0;

namespace {

// How long shut-down waits for a thread; each ends within one pass of its loop.
constexpr uint32_t kThreadJoinMs = 2000;
constexpr uint32_t kInputPollMs = 32;

std::string gAccessCode;
std::string gTyped;  // the characters typed so far towards the access code

// Matches one typed character against the debug access code.
void AppMatchAccessCode(char c) {
  gTyped.push_back(c);
  if (!gAccessCode.empty() && gTyped == gAccessCode) {
    SndPlaySe(4);
    gDebugMode = 1;
    PlatTestTrace("debug mode on: sound 4");
  }
  // At the first difference the typed characters are dropped, the breaking
  // one with them.
  for (size_t i = 0; i < gTyped.size(); ++i) {
    if (i >= gAccessCode.size() || gTyped[i] != gAccessCode[i]) {
      gTyped.clear();
      break;
    }
  }
}

}  // namespace

void AppLoadAccessCode() {
  gAccessCode.clear();
  gTyped.clear();
  PlatSettingGetString(APP_SETTINGS_KEY, "AccessCode", &gAccessCode);
}

void AppInputThread(void*) {
  while (gInputThreadRun) {
    if (gAppReady == 1) InpPoll();
    PlatSleep(kInputPollMs);
  }
}

int AppStartInputThread() {
  gInputThread = PlatThreadCreate(AppInputThread, nullptr, "input");
  return 1;
}

intptr_t AppExitDlgProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == PLAT_MSG_INITDIALOG) return 1;
  if (message == PLAT_MSG_COMMAND) {
    if (wParam == 1) PlatEndDialog(dialog, 1);
    if (wParam == 2) PlatEndDialog(dialog, 0);
  }
  return 0;
}

intptr_t AppWndProc(PlatWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case PLAT_MSG_ACTIVATE:
      if (gAppReady && (wParam & 0xFFFF)) gNeedRepaint = 1;
      return PlatDefWindowProc(window, message, wParam, lParam);
    case PLAT_MSG_PAINT:
      if (gNeedRepaint) {
        // Game scenes get the field frame and status window into both surfaces first.
        if (SceneGetId() < SCENE_SHOW) {
          UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H);
          GfxPresent();
          UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H);
        }
        SceneDraw(1);
        gNeedRepaint = 0;
      }
      return PlatDefWindowProc(window, message, wParam, lParam);
    case PLAT_MSG_CLOSE:
      PlatShowGdiSurface();
      if (!gAppReady)
        PlatPostQuitMessage(0);
      else if (PlatDialogBox(129, window, AppExitDlgProc) == 1)
        PlatPostQuitMessage(0);
      return 0;
    case PLAT_MSG_KEYDOWN:
      if (wParam == PLAT_VK_ESCAPE) {
        PlatSendMessage(window, PLAT_MSG_CLOSE, 0, 0);
        return 0;
      }
      if (wParam >= PLAT_VK_F1 && wParam <= PLAT_VK_F1 + 8) {
        gFieldShortcut = static_cast<uint8_t>(wParam - PLAT_VK_F1 + 1);
        return 0;
      }
      break;
    case PLAT_MSG_CHAR: AppMatchAccessCode(static_cast<char>(wParam & 0xFF)); break;
    case PLAT_MSG_SYSCOMMAND:
      if (wParam != PLAT_SC_KEYMENU) return PlatDefWindowProc(window, message, wParam, lParam);
      break;
    default: break;
  }
  // Second stage: the debug keys, menu and commands, once debug mode is on.
  if (!gDebugMode) return PlatDefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case PLAT_MSG_KEYDOWN: DbgHotKey(wParam); return 0;
    case PLAT_MSG_COMMAND:
      if (DbgMenuCommand(wParam)) return 0;
      break;
    case PLAT_MSG_SYSCOMMAND: DbgMenuOpen(window); break;
    case PLAT_MSG_MENUSELECT:
      if (lParam == 0) DbgMenuClosed(window);
      break;
    default: break;
  }
  return PlatDefWindowProc(window, message, wParam, lParam);
}

int AppStartUp(void* instance) {
  gAppReady = 0;
  gMainWnd = PlatWindowCreate("MIRVALEK", "Oskavind", AppWndProc);
  if (!gMainWnd) {
    // No window is no game; a start that shows nothing must not pass for a success.
    PlatMessageBox("The display could not be started.", "Error");
    return 0;
  }
  PlatWindowShow(gMainWnd);
  AppLoadAccessCode();

  MediaSetDebugLog(0);
  if (!MediaInit(instance, gMainWnd, SCREEN_W, SCREEN_H, 16, 1)) {
    // Every frame needs the display: without it there is nothing to run.
    PlatMessageBox("The display could not be started.", "Error");
    PlatWindowDestroy(gMainWnd);
    return 0;
  }
  SceneSetFrameRate(30);
  G3dInit();
  SndInit(gMainWnd);
  CdaOpen(gMainWnd, SndAudioRoot().c_str());
  SndStartThread();
  AppInitGameState();
  SaveClearStaleTemporaries();
  AppStartInputThread();
  AppLoadSettings();
  gAppReady = 1;
  return 1;
}

int AppMainLoop() {
  PlatMsg msg{};
  for (;;) {
    if (PlatPeekMessage()) {
      if (!PlatGetMessage(&msg)) break;
      PlatTranslateMessage(&msg);
      PlatDispatchMessage(&msg);
    }
    InpUpdate();
    SceneProcess();
    SceneDraw(0);
  }
  return static_cast<int>(msg.wParam);
}

void AppShutDown() {
  gAppReady = 0;
  gSndThreadRun = 0;
  gInputThreadRun = 0;
  if (gInputThread) PlatThreadJoin(gInputThread, kThreadJoinMs);
  gInputThread = nullptr;
  if (gSndThread) PlatThreadJoin(gSndThread, kThreadJoinMs);
  gSndThread = nullptr;
  CdaStop();
  CdaClose();
  SndRelease();
  G3dRelease();
  MediaRelease();
}

int WinMain(void* instance, void* /*previous*/, const char* /*commandLine*/, int /*show*/) {
  if (!AppStartUp(instance)) return 1;
  ShowSceneEnter(0);
  const int code = AppMainLoop();
  AppShutDown();
  return code;
}
