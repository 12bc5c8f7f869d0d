/*
 * Draws the party status window onto the back surface: StawndDraw lays the window picture, then
 * each of the four rows as a face, a name plate and three bars. In the battle scene the bars take
 * their values from the function handed to StawndSetBattleValues. The window and small-face
 * pictures load on first use through UiLoadOnDemand, each with its own failure record, and
 * StawndFree releases both. Each bar first redraws the window's own pixels under it, so one bar
 * can be redrawn alone. StawndSlideIn moves the bare window up the screen before any rows are
 * drawn.
 */
#include "game/stawnd.h"

#include <algorithm>
#include <cstdint>

#include "game/gamestate.h"
#include "game/scene.h"
#include "game/ui.h"
#include "game/window.h"
#include "media/display.h"
#include "media/image.h"
#include "platform/system.h"

// Rows lie 156 pixels apart.
const int gStawndRowX[STAWND_ROWS] = {16, 172, 328, 484};

namespace {

constexpr int kFaceY = 390;
constexpr int kSmallFace = 64;
constexpr int kSmallFacesPerRow = 10;
constexpr int kPoisonDx = 40, kConfusionDx = 16, kStatusIconY = 430;
constexpr int kNameDx = -4, kNameY = 458;
constexpr int kBarDx = 68, kBarPieceH = 16;
constexpr int kNumberDx = 110, kNumberPlaces = 4;
constexpr int kAlarmLength = 20;  // bars this short show their number in the alarm font
constexpr int kSmallFont = 4, kSmallAlarmFont = 5;
constexpr uint32_t kSlideFrameMs = 33;  // more than 32 ms a frame

GfxImage* gStawndCgr = nullptr;
// Each picture keeps its own failure record, so a failed load is not retried every frame until the
// scene changes.
UiLoadFailure gStawndFailure;
GfxImage* gSmallFaceCgr = nullptr;
UiLoadFailure gSmallFaceFailure;
// Null until StawndSetBattleValues is called; StawndDrawBattleRow reads the battle's HP, TP and MP
// through it.
StawndValues (*gBattleValues)(int r) = nullptr;

bool InBattle() { return SceneGetId() == SCENE_BATTLE; }

// The row's character id, or CHAR_NONE outside rows 0-3.
int RowChar(int r) {
  if (r < 0 || r >= STAWND_ROWS) return CHAR_NONE;
  // The battle scene reads the line-up and every other scene reads the party list, so the same row
  // can show a different character in battle.
  return InBattle() ? gBattleLineup[r] : gPartyList[r];
}

// Bar length in pixels of value against its maximum, 0-72.
int BarLength(int value, int max) {
  if (max <= 0) return 0;
  // The product is taken in 64 bits so that a large value times the full length cannot overflow;
  // with a 72-pixel bar, 50 of 100 gives 36, 150 of 100 clamps to 72 and a negative value clamps
  // to 0.
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(value) * SKIN_BAR_W / max, 0, SKIN_BAR_W));
}

// The record maximum a bar measures against, the screen row the bar is drawn at, and the x of its
// colour strip in the window skin.
struct BarKind {
  int16_t CharRecord::*max;
  int y;
  int skinX;
};
constexpr BarKind kHp{&CharRecord::HPMax, 398, SKIN_HP_BAR_X};
constexpr BarKind kTp{&CharRecord::TPMax, 418, SKIN_TP_BAR_X};
constexpr BarKind kMp{&CharRecord::MPMax, 438, SKIN_MP_BAR_X};

int DrawBar(const BarKind& kind, int r, int value, int second, int shown) {
  const int c = RowChar(r);
  const CharRecord* record = PartyGetCharRecord(c);
  // Guests (ids from MAIN_CHAR_COUNT up) get no bars, and an empty row returns 0 here as well.
  if (!record || c >= MAIN_CHAR_COUNT) return 0;
  const int max = record->*kind.max;
  const int length = BarLength(value, max), secondLength = BarLength(second, max);
  // Both bars start 68 pixels right of the row's x, for example at 84 for row 0.
  const int x = gStawndRowX[r] + kBarDx;
  StawndLoad();
  // The window's own pixels under the bar row, then both bars over them.
  UiDrawCell(nullptr, 0, 0, x, kind.y, gStawndCgr, x, kind.y - STAWND_Y, SKIN_BAR_W, kBarPieceH, 0);
  const GfxImage* skin = WinGetSkin();
  // The second bar goes down first and the main bar over it, both with transparency, so where both
  // reach, the main bar's pixels lie on top.
  UiDrawCell(nullptr, 0, 0, x, kind.y + SKIN_BAR_H, skin, SKIN_SECOND_BAR_X, SKIN_BAR_Y, secondLength, SKIN_BAR_H, 1);
  UiDrawCell(nullptr, 0, 0, x, kind.y + SKIN_BAR_H, skin, kind.skinX, SKIN_BAR_Y, length, SKIN_BAR_H, 1);
  // A shown value of -1 prints the value itself; a bar of 20 pixels or less, such as 25 of 100 (18
  // pixels), switches to the alarm font.
  UiDrawNumberOnSurface(nullptr, gStawndRowX[r] + kNumberDx, kind.y, shown == -1 ? value : shown, kNumberPlaces,
                        length <= kAlarmLength ? kSmallAlarmFont : kSmallFont);
  return 1;
}

// Face, name and, for a main character, the three bars of the record.
int DrawRow(int r) {
  const int c = RowChar(r);
  const CharRecord* record = PartyGetCharRecord(c);
  // An empty row draws nothing and returns 0; a guest still gets its face and name plate, while
  // its bar calls return 0.
  if (!record) return 0;
  StawndDrawFace(r);
  StawndDrawName(r);
  StawndDrawHp(r, record->HP, 0, -1);
  StawndDrawTp(r, record->TP, 0, -1);
  StawndDrawMp(r, record->MP, 0, -1);
  return 1;
}

}  // namespace

int StawndLoad() {
  // The result is 1 only when the picture is held after the call.
  return UiLoadOnDemand(gStawndCgr, gStawndFailure, [] { return UiLoadCgr("STAWND.CGR"); }) ? 1 : 0;
}

int StawndFree() {
  const bool window = UiFreeOnDemand(gStawndCgr, gStawndFailure);
  // Both frees run before the result is formed, so freeing nothing in the first does not skip the
  // second.
  const bool faces = UiFreeOnDemand(gSmallFaceCgr, gSmallFaceFailure);
  return window || faces ? 1 : 0;
}

int StawndDraw() {
  StawndDrawBase();
  for (int r = 0; r < STAWND_ROWS; ++r) {
    if (InBattle())
      StawndDrawBattleRow(r);
    else
      StawndDrawRow(r);
  }
  return 1;
}

int StawndDrawBase() {
  StawndLoad();
  // Drawn opaque from the picture's origin; returns 0 when the picture is missing or smaller than
  // the 640 x 112 cell.
  return UiDrawCell(nullptr, 0, 0, 0, STAWND_Y, gStawndCgr, 0, 0, STAWND_W, STAWND_H, 0);
}

int StawndDrawRow(int r) { return DrawRow(r); }

void StawndSetBattleValues(StawndValues (*values)(int r)) { gBattleValues = values; }

// The combatant's values of the battle; the maxima stay the record's.
int StawndDrawBattleRow(int r) {
  const CharRecord* record = PartyGetCharRecord(RowChar(r));
  if (!record) return 0;
  // Without a battle function, the record's own values are used, so the row matches the field
  // view.
  const StawndValues b = gBattleValues ? gBattleValues(r) : StawndValues{record->HP, record->TP, record->MP};
  StawndDrawFace(r);
  StawndDrawName(r);
  StawndDrawHp(r, b.HP, 0, -1);
  StawndDrawTp(r, b.TP, 0, -1);
  StawndDrawMp(r, b.MP, 0, -1);
  return 1;
}

int StawndDrawFace(int r) {
  const int c = RowChar(r);
  const CharRecord* record = PartyGetCharRecord(c);
  if (!record) return 0;
  const GfxImage* faces =
      UiLoadOnDemand(gSmallFaceCgr, gSmallFaceFailure, [] { return CgrLoadFromPak("DATA\\FACE.PAK", "SFACE.CGR"); });
  const int x = gStawndRowX[r];
  // The sheet is ten faces wide: character 13 takes the 64 x 64 cell at (192, 64).
  UiDrawCell(nullptr, 0, 0, x, kFaceY, faces, kSmallFace * (c % kSmallFacesPerRow),
             kSmallFace * (c / kSmallFacesPerRow), kSmallFace, kSmallFace, 0);
  // The poison and confusion icons are drawn only outside battle; in battle the face is shown
  // alone.
  if (!InBattle()) {
    if (record->Status & STATUS_POISON)
      UiDrawCell(nullptr, 0, 0, x + kPoisonDx, kStatusIconY, WinGetSkin(), SKIN_POISON_X, 0, SKIN_STATUS_ICON,
                 SKIN_STATUS_ICON, 1);
    if (record->Status & STATUS_CONFUSION)
      UiDrawCell(nullptr, 0, 0, x + kConfusionDx, kStatusIconY, WinGetSkin(), SKIN_CONFUSION_X, 0, SKIN_STATUS_ICON,
                 SKIN_STATUS_ICON, 1);
  }
  return 1;
}

int StawndDrawName(int r) {
  const int c = RowChar(r);
  // Only an empty row is refused here; guests get a name plate too.
  if (c == CHAR_NONE) return 0;
  return WinDrawNamePlate(c, nullptr, SCREEN_W, SCREEN_H, gStawndRowX[r] + kNameDx, kNameY);
}

int StawndDrawHp(int r, int value, int second, int shown) { return DrawBar(kHp, r, value, second, shown); }
int StawndDrawTp(int r, int value, int second, int shown) { return DrawBar(kTp, r, value, second, shown); }
int StawndDrawMp(int r, int value, int second, int shown) { return DrawBar(kMp, r, value, second, shown); }

int StawndSlideIn() {
  StawndLoad();
  // The window rises over what the screen shows now, whatever stood below.
  GfxReadSurface(gWorkScreenBuf, nullptr);
  // Each step covers a sixth of the remaining distance plus one pixel: on a 480-row screen the
  // first frame lies at 462, and the last at 378, after which y becomes 377 and the loop ends.
  for (int y = SCREEN_H; y > STAWND_Y - 1; y -= (y - STAWND_Y) / 6 + 1) {
    const uint32_t start = PlatGetTickCount();
    // Every frame restores the saved screen before drawing the window, so no trail of higher or
    // lower frames remains.
    GfxWriteSurfaceRect(nullptr, 0, 0, gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
    UiDrawCell(nullptr, 0, 0, 0, y, gStawndCgr, 0, 0, STAWND_W, STAWND_H, 0);
    GfxPresent();
    // Waiting until start plus 33 ms keeps every frame the same length, however long its drawing
    // took.
    PlatWaitUntil(start + kSlideFrameMs);
  }
  return 1;
}
