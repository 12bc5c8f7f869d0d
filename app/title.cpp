/*
 * Runs the title scene as a state machine in gTitleState, with gTitleTimer holding a frame count,
 * a tick time or the menu row depending on the state. Cards fly in and the logo fades in; it then
 * idles with falling petals until a key fades it out to a three-row menu, and left idle too long
 * it goes on to the show. From the menu a new game darkens and leaves for the field, while load
 * and options open their screens over it.
 */
#include "app/title.h"

#include <cstring>

#include "app/options.h"
#include "app/save_screen.h"
#include "event/show.h"
#include "field/map_scene.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/math.h"
#include "platform/system.h"

int gTitleState = TITLE_STATE_CARDS;
uint32_t gTitleTimer = 0;
GfxImage* gTitleLogo = nullptr;
GfxImage* gTitleCards = nullptr;
AcfAnim* gTitlePetals[TITLE_PETALS] = {};
int gTitlePetalTimer[TITLE_PETALS] = {};
int gTitlePetalX[TITLE_PETALS] = {};
int gTitleRowLight[TITLE_ROWS] = {};

namespace {

constexpr int kCards = 7;
constexpr int kCardX = 71, kCardY = 97, kCardStep = 75, kCardW = 66, kCardH = 62;
// Card i starts at frame 10i and lands 20 frames later; card 6 lands at frame 80, before the
// 90-frame stage ends.
constexpr int kCardDelay = 10, kCardFlight = 20;
constexpr uint32_t kCardFrames = 90, kFadeInFrames = 32, kFadeOutFrames = 48, kNewGameFrames = 32;
constexpr int kPetalY = 240, kPetalFall = 100, kPetalCycle = 300;
constexpr int kMenuDarken = -24, kRowDark = -20;
constexpr int kStripY = 480, kStripW = 256, kStripH = 180, kRowH = 60;
constexpr int kMenuX = 192, kMenuY = 256;
enum : int { ROW_NEW_GAME = 0, ROW_LOAD = 1, ROW_OPTIONS = 2 };

// A fresh confirm or cancel press, or a left or right click.
bool AnyKey() {
  const bool confirm = InpIsKeyPressed(INP_KEY_CONFIRM), cancel = InpIsKeyPressed(INP_KEY_CANCEL);
  return confirm || cancel || InpGetMouseButton(2) || InpGetMouseButton(3);
}

void FreeTitle() {
  GfxFreeImage(gTitleLogo);
  GfxFreeImage(gTitleCards);
  gTitleLogo = gTitleCards = nullptr;
  for (AcfAnim*& petal : gTitlePetals) {
    AcfAnimFree(petal);
    petal = nullptr;
  }
}

void DrawLogo(int darken) {
  if (!gTitleLogo) return;
  GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, gTitleLogo, 0, 0, SCREEN_W, SCREEN_H, 0);
  if (darken) GfxAddColourRect(gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, darken, darken, darken);
}

void DrawCardInPlace(int i) {
  GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, kCardX + kCardStep * i, kCardY, gTitleLogo, kCardX + kCardStep * i,
               kCardY, kCardW, kCardH, 1);
}

// Card i turns in edge-on: scaled to a width of 2n on a swaying path.
void DrawCards(uint32_t frame) {
  if (!gTitleLogo) return;
  for (int i = 0; i < kCards; ++i) {
    const int start = kCardDelay * i;
    if (static_cast<int>(frame) < start) continue;
    if (static_cast<int>(frame) >= start + kCardFlight) {
      DrawCardInPlace(i);
      continue;
    }
    // n runs from 0 to 31 over the flight: 10 frames in, n = 32 * 10 / 20 = 16, so the strip is 32
    // wide.
    const int n = 32 * (static_cast<int>(frame) - start) / kCardFlight;
    // x + n, the strip's middle, stays at 75i + 116 plus the sway, so the card widens about a
    // swaying centre.
    const int x = (MathSin(7 * n - 224) >> 7) + kCardStep * i - n + 116;
    GfxScaleBlit8(gScreenBuf, SCREEN_W, SCREEN_H, x, kCardY, 2 * n, kCardH, gTitleLogo->Pixels, gTitleLogo->Width,
                  gTitleLogo->Height, kCardX + kCardStep * i, kCardY, kCardW, kCardH, gTitleLogo->Colour);
  }
}

// Each timer cycles up to 300. The animation steps only below 100, and at 300 the petal restarts
// its sequence at a new x: 160 to 319 for petal 3, 160 to 479 for the rest.
void StepPetals() {
  for (int i = 0; i < TITLE_PETALS; ++i) {
    if (gTitlePetalTimer[i] < kPetalFall) AcfAnimStep(gTitlePetals[i]);
    if (gTitlePetalTimer[i] == kPetalCycle) {
      gTitlePetalTimer[i] = 0;
      AcfAnimSetSequence(gTitlePetals[i], i);
      gTitlePetalX[i] = i == 3 ? GameRand() % 160 + 160 : GameRand() % 320 + 160;
    }
    ++gTitlePetalTimer[i];
  }
}

// A petal is seen while it falls: its timer was below 100 in this pass.
void DrawPetals() {
  for (int i = 0; i < TITLE_PETALS; ++i)
    if (gTitlePetalTimer[i] >= 1 && gTitlePetalTimer[i] <= kPetalFall)
      AcfAnimDraw(gTitlePetals[i], gScreenBuf, SCREEN_W, SCREEN_H, gTitlePetalX[i], kPetalY, 0);
}

// Built once for each opening of the menu into gAuxScreenBuf, black where no logo loaded and
// darkened by 24; DrawMenu copies it on every frame.
void BuildMenuBackground() {
  std::memset(gAuxScreenBuf, 0, sizeof gAuxScreenBuf);
  if (gTitleLogo) GfxDrawImage(gAuxScreenBuf, SCREEN_W, SCREEN_H, 0, 0, gTitleLogo, 0, 0, SCREEN_W, SCREEN_H, 0);
  GfxAddColourRect(gAuxScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, kMenuDarken, kMenuDarken, kMenuDarken);
}

void DrawMenu() {
  std::memcpy(gScreenBuf, gAuxScreenBuf, sizeof gScreenBuf);
  if (!gTitleLogo) return;
  // The strip lies in the logo image from y 480, three rows of 60 each; it is lit row by row in
  // gWorkScreenBuf, then added onto the screen at 192, 256.
  GfxDrawImage(gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, 0, gTitleLogo, 0, kStripY, kStripW, kStripH, 0);
  for (int r = 0; r < TITLE_ROWS; ++r) {
    const int light = gTitleRowLight[r];
    GfxAddColourRect(gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, kRowH * r, kStripW, kRowH, light, light, light);
  }
  GfxAddBlit16(gScreenBuf, SCREEN_W, SCREEN_H, kMenuX, kMenuY, gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, 0, kStripW,
               kStripH);
}

// Where the pointer was at the menu's last step; the menu follows it when it
// moves or clicks, so a pointer left resting over the menu does not undo the
// keys' choice on every frame.
int gMenuMouseX = -1, gMenuMouseY = -1;

void MenuStep() {
  int row = static_cast<int>(gTitleTimer);
  const int mx = InpGetMouseX(), my = InpGetMouseY();
  const bool moved = mx != gMenuMouseX || my != gMenuMouseY;
  gMenuMouseX = mx;
  gMenuMouseY = my;
  // The pointer picks a row only when it moved or clicked inside the strip: my = 330 gives (330 -
  // 256) / 60, row 1.
  if ((moved || InpGetMouseButton(2)) && mx > kMenuX && mx < kMenuX + kStripW && my > kMenuY && my < kMenuY + kStripH)
    row = (my - kMenuY) / kRowH;
  if (InpIsKeyPressed(INP_KEY_DOWN)) row = (row + 1) % TITLE_ROWS;
  if (InpIsKeyPressed(INP_KEY_UP)) row = (row + 2) % TITLE_ROWS;
  gTitleTimer = static_cast<uint32_t>(row);
  const bool confirm = InpIsKeyPressed(INP_KEY_CONFIRM);
  // A click anywhere confirms the row now chosen, even outside the strip.
  if (confirm || InpGetMouseButton(2)) {
    // Set before the load and options screens open, so coming back to the title rebuilds the menu
    // background and resamples the pointer; a new game overrides it.
    gTitleState = TITLE_STATE_MENU_SETUP;
    switch (row) {
      case ROW_NEW_GAME:
        gGameState = gNewGameTemplate;
        gTitleState = TITLE_STATE_NEW_GAME;
        gTitleTimer = 0;
        break;
      case ROW_LOAD: SaveSceneEnter(0); break;
      case ROW_OPTIONS: OptSceneEnter(); break;
      default: break;
    }
  }
  // The chosen row brightens by one each frame up to 0, and the others dim by one down to
  // kRowDark, so a change fades over 20 frames.
  for (int r = 0; r < TITLE_ROWS; ++r) {
    if (r == row && gTitleRowLight[r] < 0) ++gTitleRowLight[r];
    if (r != row && gTitleRowLight[r] > kRowDark) --gTitleRowLight[r];
  }
}

}  // namespace

int TitleSceneEnter() {
  FreeTitle();
  gTitleLogo = UiLoadCgr("LOGO.CGR");
  gTitleCards = UiLoadCgr("OHUDA.CGR");
  gTitleState = TITLE_STATE_CARDS;
  gTitleTimer = 0;
  SceneChange(SCENE_TITLE);
  gTitlePetals[0] = AcfAnimLoadFromPak("DATA\\GRP.PAK", "HANA.ACF");
  // The other petals are clones of the first; if it failed to load, all of them stay null.
  for (int i = 1; i < TITLE_PETALS; ++i) gTitlePetals[i] = gTitlePetals[0] ? AcfAnimClone(gTitlePetals[0]) : nullptr;
  for (int i = 0; i < TITLE_PETALS; ++i) {
    AcfAnimSetSequence(gTitlePetals[i], i);
    // Timers start between 100 and 299, past the fall, so the petals first appear at staggered
    // times once their cycles restart.
    gTitlePetalTimer[i] = GameRand() % 200 + 100;
    gTitlePetalX[i] = GameRand() % 640 - 320;
  }
  SndRequestBgm(TITLE_MUSIC);
  MapSetState(FIELD_STATE_NEW_GAME);
  return 1;
}

int TitleSceneLeave() {
  FreeTitle();
  SceneChange(SCENE_FIELD);
  return 1;
}

int TitleSceneProcess() {
  switch (gTitleState) {
    case TITLE_STATE_CARDS:
      if (AnyKey()) {
        gTitleState = TITLE_STATE_IDLE;
        // A key during the cards skips the fade-in; from here the timer holds the tick count at
        // which idling began.
        gTitleTimer = PlatGetTickCount();
      } else if (++gTitleTimer == kCardFrames) {
        gTitleState = TITLE_STATE_FADE_IN;
        gTitleTimer = 0;
      }
      break;
    case TITLE_STATE_FADE_IN:
      if (++gTitleTimer == kFadeInFrames) {
        gTitleState = TITLE_STATE_IDLE;
        gTitleTimer = PlatGetTickCount();
      }
      break;
    case TITLE_STATE_IDLE:
      // After TITLE_IDLE_MS with no key, the title frees its images and hands over to the show.
      if (PlatGetTickCount() - gTitleTimer > TITLE_IDLE_MS) {
        FreeTitle();
        ShowSceneEnter(0);
        break;
      }
      StepPetals();
      if (AnyKey()) {
        gTitleState = TITLE_STATE_FADE_OUT;
        gTitleTimer = 0;
      }
      break;
    case TITLE_STATE_FADE_OUT:
      if (++gTitleTimer == kFadeOutFrames) {
        // The keys pressed before the menu showed, which nothing asked for,
        // do not move it.
        InpClearKeys();
        gTitleState = TITLE_STATE_MENU_SETUP;
        // The timer now holds the menu row: the menu opens on Load, lit, with the other rows at
        // their dimmest.
        gTitleTimer = ROW_LOAD;
        gTitleRowLight[0] = kRowDark;
        gTitleRowLight[1] = 0;
        gTitleRowLight[2] = kRowDark;
      }
      break;
    case TITLE_STATE_MENU_SETUP:
      BuildMenuBackground();
      // A pointer resting over the menu as it appears picks nothing.
      gMenuMouseX = InpGetMouseX();
      gMenuMouseY = InpGetMouseY();
      gTitleState = TITLE_STATE_MENU;
      MenuStep();
      break;
    case TITLE_STATE_MENU: MenuStep(); break;
    case TITLE_STATE_NEW_GAME:
      if (++gTitleTimer == kNewGameFrames) TitleSceneLeave();
      break;
    default: break;
  }
  return 1;
}

void TitleSceneDraw(int drawn) {
  if (!drawn) return;
  std::memset(gScreenBuf, 0, sizeof gScreenBuf);
  switch (gTitleState) {
    case TITLE_STATE_CARDS: DrawCards(gTitleTimer); break;
    case TITLE_STATE_FADE_IN:
      // The darken runs from -32 to -1 as the timer goes from 0 to 31; at 8 it is -24. The cards
      // are then drawn in place at full light.
      DrawLogo(static_cast<int>(gTitleTimer) - static_cast<int>(kFadeInFrames));
      if (gTitleLogo)
        for (int i = 0; i < kCards; ++i) DrawCardInPlace(i);
      break;
    case TITLE_STATE_IDLE:
      DrawLogo(0);
      DrawPetals();
      break;
    case TITLE_STATE_FADE_OUT: DrawLogo(-static_cast<int>(gTitleTimer / 2)); break;
    case TITLE_STATE_MENU_SETUP:
    case TITLE_STATE_MENU: DrawMenu(); break;
    case TITLE_STATE_NEW_GAME: {
      DrawMenu();
      const int dark = -static_cast<int>(gTitleTimer);
      GfxAddColourRect(gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, dark, dark, dark);
      break;
    }
    default: break;
  }
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}
