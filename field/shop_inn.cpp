// The inn (a night's rest for 50 gold, then the offer to save) and the
// training hall (one member fights alone against the group of a spell and
// learns it by coming out standing).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/scene.h"
#include "field/map.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "field/shop_local.h"
#include "game/bgm.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "game/story.h"
#include "game/ui.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/blend.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/sound.h"
#include "media/text.h"
#include "platform/system.h"
#include "platform/testmode.h"

// Stays null until a spell row is first highlighted. The hall then draws an empty help box.
const char* gShopHelpText = nullptr;
// Filled by StartBattle and copied back by AfterBattle, so the regular line-up survives a lesson.
uint16_t gLineupBackup[4];

namespace {

inline constexpr char kInnAsk[] =
    "\xA6\xED\xA4@\xB1\xDF\xBB\xDD\xA2\xB4\xA2\xAF\xAA\xF7\xA1"
    "A\xB7Q\xA6\xED\xB1J\xB6\xDC\xA1H";  // 住一晚需５０金，想住宿嗎？
inline constexpr char kInnSaveAsk[] = "\xB7Q\xC0x\xA6s\xB6i\xAB\xD7\xB6\xDC\xA1H";  // 想儲存進度嗎？
inline constexpr char kYes[] =
    "  \xAC"
    "O  ";                                                                                     //   是
inline constexpr char kNo[] = "  \xA7_  ";                                                     //   否
inline constexpr char kTrainWho[] = "\xADn\xA5s\xBD\xD6\xA5h\xAD\xD7\xA6\xE6\xB3N\xAAk\xA1H";  // 要叫誰去修行術法？
inline constexpr char kTrainWhich[] =
    "\xB7Q\xAD\xD7\xA6\xE6\xAD\xFE\xA4@\xBA\xD8\xB3N\xAAk\xA1H";                         // 想修行哪一種術法？
inline constexpr char kUnknownName[] = "\xA1H\xA1H\xA1H\xA1H\xA1H\xA1H\xA1H\xA1H\xA1H";  // ？？？？？？？？？
inline constexpr char kRowFormat[] = "%-14s \xB3N\xA4O%3d";                              // %-14s 術力%3d
inline constexpr char kRowAllFormat[] = "%-14s \xA5\xFE\xB3N\xA4O";                      // %-14s 全術力

// GDI colour values are in blue-green-red order, so 0x0000FF is red and 0x00FFFF is yellow.
constexpr uint32_t kRed = 0x0000FF, kYellow = 0x00FFFF, kDimGrey = 0x606060;  // GDI values
constexpr int kRecords = 8;
constexpr int kFadeSteps = 32;
constexpr int kNightEpisode = 33, kNightRow = 57;
// A spell whose MPCost is 9999 costs all MP. Learning it asks for an MPMax of 80, and its row
// shows the all-MP text instead of a number.
constexpr int kAllMp = 9999, kAllMpNeeds = 80;
constexpr int kGroupFirst = 87, kGroupTens = 96;
constexpr int kTrainingBackground = 35, kTrainingMusic = 10, kHallMusic = 3;
constexpr uint16_t kNoMember = 0xFFFF;
// Status bits cleared on the trainee after a lesson.
constexpr uint16_t kStatusCleared = 0x0200 | 0x0800;
constexpr int kIconElement = 147, kIconBeyond = 152;
constexpr int kRowY = 112, kRowStep = 60, kPickTop = 112, kPickStep = 56, kPickLeft = 48, kPickRight = 271;
// Counter value at which a held key moves again. See Repeat.
constexpr int kRepeat = 4;

// Alias of the shared scene context; the inn and the hall use the same one.
ShopCtx& C = gShopCtx;
// ShopTrainingCanLearn's result for each spell row (0 learnable, 1 known, 2 beyond). SpellInput
// reads it to decide whether a row starts a battle.
uint8_t gRowState[SHOP_LIST_ROWS];

void WriteScreen() { GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H); }
void WriteView() {
  GfxWriteSurfaceRect(nullptr, VIEW_X, VIEW_Y, gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H);
}

// Whether step i of a night's fade is taken: all of them, but for those the
// test mode's stride leaves out. Each step draws afresh over the Background,
// so leaving one out changes nothing but the frames presented.
bool FadeStepPresents(int i) { return PlatTestStepPresents(&PlatTestKnobs::innFadeStride, i, i == kFadeSteps - 1); }

void YesNo(uint32_t first) {
  static const char* const rows[2] = {kYes, kNo};
  // The first row, yes, is red when the party cannot pay for the night.
  const uint32_t colours[2] = {first, kShopWhite};
  ShopFreeSubList();
  C.SubList = WinListCreate(2, 80, 58, rows, nullptr, colours);
}

}  // namespace

void ShopInnFadeStep(int offset, bool whole) {
  // The start tick is taken before the copy and the draw, so each step lasts 40 ms however long
  // the drawing takes.
  const uint32_t start = PlatGetTickCount();
  if (C.Background) std::memcpy(gScreenBuf, C.Background, sizeof gScreenBuf);
  // A negative offset darkens only the view rectangle. Offset 0 draws the Background unchanged.
  GfxAddColourRect(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H, offset, offset, offset);
  whole ? WriteScreen() : WriteView();
  GfxPresent();
  PlatWaitUntil(start + SHOP_INN_STEP_MS);
}

namespace {

// Highest filled party position among 1-3, else 0. Position 0 is taken as filled.
int LastFilled() {
  for (int p = 3; p > 0; --p)
    if (gPartyList[p] != kNoMember) return p;
  return 0;
}

// Held-key movement: a move on the press, then one every fifth frame.
bool Repeat(int key, int32_t& counter) {
  // A fresh press sets the counter to 4, so the check below fires at once. It then resets to 0 and
  // fires again after counting 0, 1, 2, 3, 4: one move every fifth frame while held.
  if (InpIsKeyPressed(key)) counter = kRepeat;
  // Releasing the key re-arms the counter, so the next press moves at once.
  if (InpGetKeyState(key) == INP_UP) {
    counter = kRepeat;
    return false;
  }
  if (counter++ > kRepeat - 1) {
    counter = 0;
    return true;
  }
  return false;
}

void MemberInput() {
  const int last = LastFilled();
  int member = ShopTrainingMember();
  // The cursor wraps: up from 0 goes to the last filled position, and down from the last goes to
  // 0.
  if (Repeat(INP_KEY_UP, C.Training[1])) member = member == 0 ? last : member - 1;
  if (Repeat(INP_KEY_DOWN, C.Training[2])) member = member >= last ? 0 : member + 1;
  ShopTrainingSetMember(member);
  if (InpIsKeyPressed(INP_KEY_CONFIRM)) {
    ShopTrainingSetPhase(TRAINING_BUILD);
    return;
  }
  if (InpIsKeyPressed(INP_KEY_CANCEL)) {
    ShopTrainingLeave();
    return;
  }
  if (InpGetMouseButton(3)) {
    ShopTrainingLeave();
    return;
  }
  if (!InpGetMouseButton(2)) return;
  const int x = InpGetMouseX(), y = InpGetMouseY();
  if (x < kPickLeft || x > kPickRight) return;
  const int row = (y - kPickTop) / kPickStep;  // truncated: y 57-111 still picks row 0
  if (row < 0 || row > 3 || gPartyList[row] == kNoMember) return;
  // A click on the row already under the cursor confirms it. A click on another filled row only
  // moves the cursor there.
  if (row == member)
    ShopTrainingSetPhase(TRAINING_BUILD);
  else
    ShopTrainingSetMember(row);
}

void BuildSpellList() {
  const ShopDef& def = gShopDefs[C.Row];
  const int member = gPartyList[ShopTrainingMember()];
  int n = 0;
  for (; n < SHOP_IDS && def.Ids[n] != -1; ++n) {
    const int id = def.Ids[n];
    C.Entries[n] = id;
    const int state = ShopTrainingCanLearn(member, id);
    gRowState[n] = static_cast<uint8_t>(state);
    // An id outside the magic table gets an empty name and a cost of 0.
    const SkillDef* d = id >= 0 && id < MAGIC_COUNT ? &gMagicDefs[id] : nullptr;
    char name[sizeof d->Name + 1] = {};
    if (d) {
      const size_t len = strnlen(d->Name, sizeof d->Name);
      if (state == 1) {
        std::memcpy(name, d->Name, len);
      } else {
        // As many question marks as the name is long, whole ones only.
        const size_t marks = std::min(len, sizeof kUnknownName - 1) & ~size_t{1};
        std::memcpy(name, kUnknownName, marks);
      }
    }
    if (d && d->MPCost == kAllMp)
      ShopFormat(gShopRowText[n], SHOP_ROW_TEXT, kRowAllFormat, name);
    else
      ShopFormat(gShopRowText[n], SHOP_ROW_TEXT, kRowFormat, name, d ? d->MPCost : 0);
    // Known spells are yellow, spells beyond the member's MPMax dim grey, and learnable ones
    // white.
    gShopRowColour[n] = state == 1 ? kYellow : state == 2 ? kDimGrey : kShopWhite;
    // The icon depends on the tens of the id. For example, id 23 gives 147 + 2 = 149, or 152 + 2 =
    // 154 when the spell is beyond the member.
    gShopRowIcon[n] = static_cast<uint8_t>((state == 2 ? kIconBeyond : kIconElement) + id / 10);
  }
  WinListFree(C.List);
  C.List = ShopMakeList(n, 256, 224, true);
  // Process runs the next phase on the next call, so the list is built only once per member
  // choice.
  ShopTrainingSetPhase(TRAINING_SPELL);
}

void SpellInput() {
  if (ShopCancelPressed()) {
    SndPlaySe(1);
    // Going back reopens the hall at the start phase, which puts the cursor on member 0 again.
    ShopTrainingOpen();
    return;
  }
  if (WinListInput(C.List)) {
    const int row = ShopSelectedRow(C.List);
    // Only a learnable row (state 0) starts a lesson. Confirm on a known or beyond row does
    // nothing.
    if (row >= 0 && gRowState[row] == 0) ShopTrainingSetPhase(TRAINING_BATTLE);
    return;
  }
  const int id = ShopSelectedId();
  // When no row is confirmed, the help text follows the highlighted spell.
  if (id >= 0 && id < MAGIC_COUNT) gShopHelpText = gMagicDefs[id].Description;
}

void StartBattle() {
  const int magic = ShopSelectedId();
  std::memcpy(gLineupBackup, gBattleLineup, sizeof gLineupBackup);
  // The chosen member fights alone. Every other line-up slot is cleared.
  gBattleLineup[0] = gPartyList[ShopTrainingMember()];
  for (int i = 1; i < LINEUP_SLOTS; ++i) gBattleLineup[i] = kNoMember;
  MapRelease(0);
  MapSetState(FIELD_STATE_TRAINING);
  BattSetEnemyGroup(static_cast<uint16_t>(ShopTrainingGroup(magic)));
  BattSetBackground(kTrainingBackground);
  SndRequestBgm(kTrainingMusic);
  BattSceneEnter();
  // The phase is set after entering the battle scene, so the hall's next Process call runs
  // AfterBattle.
  ShopTrainingSetPhase(TRAINING_AFTER);
}

void AfterBattle() {
  const int magic = ShopSelectedId();
  // Survival is checked before the HP repair below, so a member who fell learns nothing.
  const int alive = MapCheckPartyAlive();
  if (CharRecord* r = PartyGetCharRecord(gPartyList[ShopTrainingMember()])) {
    // A fallen trainee comes out with 1 HP rather than 0, and loses the cleared status bits either
    // way.
    if (r->HP == 0) r->HP = 1;
    r->Status &= static_cast<uint16_t>(~kStatusCleared);
  }
  std::memcpy(gBattleLineup, gLineupBackup, sizeof gLineupBackup);
  UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H);
  // The lesson is granted to the member's party position, not to a character id.
  if (alive > 0 && magic >= 0) ShopTrainingLearn(ShopTrainingMember(), magic);
  ShopTrainingOpen();
  SndRequestBgm(kHallMusic);
}

}  // namespace

// ---- The inn ----

void ShopInnOpen() {
  ShopFormat(gShopHeader, sizeof gShopHeader, "%s", kInnAsk);
  YesNo(gGameState.Money < SHOP_INN_PRICE ? kRed : kShopWhite);
  C.State = SHOP_STATE_INN;
}

void ShopInnInput() {
  // Cancel skips the night but still offers the save.
  if (ShopCancelPressed()) {
    SndPlaySe(1);
    ShopInnOfferSave();
    return;
  }
  if (!WinListInput(C.SubList)) return;
  if (ShopSelectedRow(C.SubList) == 1) {
    SndPlaySe(1);
    ShopInnOfferSave();
    return;
  }
  // With too little money, yes does nothing. That row is drawn red by ShopInnOpen.
  if (gGameState.Money < SHOP_INN_PRICE) return;
  PartyAddMoney(-SHOP_INN_PRICE);
  // False means the night already left the scene, so no save offer follows.
  if (!ShopInnNight()) return;
  // The save offer comes up after the night: what was pressed while the
  // screen was dark is not its answer.
  InpClearKeys();
  InpClearMouse();
  ShopInnOfferSave();
}

bool ShopInnNight() {
  SndStopBgm();
  SndLoadWave(0, "DATA\\SOUND\\SE\\004.WAV");
  SndPlayWave(0, 0);
  // The fade out takes offsets 0 to -31 over the whole screen.
  for (int i = 0; i < kFadeSteps; ++i)
    if (FadeStepPresents(i)) ShopInnFadeStep(-i, true);
  // HP and MP are raised by 9999 and status cleared for records 0-7, whether or not each is in the
  // party.
  for (int id = 0; id < kRecords; ++id) {
    PartyAddHP(id, 9999);
    PartyAddMP(id, 9999);
    if (CharRecord* r = PartyGetCharRecord(id)) r->Status = 0;
  }
  StawndDraw();
  GfxPresent();
  StawndDraw();
  PlatWaitUntil(PlatGetTickCount() + SHOP_INN_PAUSE_MS);
  // On that night the story goes on at once: the map register is set to 1, and the morning clock,
  // the music and the fade in are skipped.
  if (gStoryFlags[STORY_EPISODE] == kNightEpisode && C.Row == kNightRow) {
    gEvtReg[EVT_REG_MAP] = 1;
    ShopInnLeave();
    return false;
  }
  MapSetClock(SHOP_INN_CLOCK);
  MapPlayMusic();
  // The fade in takes offsets -32 to -1 on the view only, since the window area no longer changes.
  for (int i = 0; i < kFadeSteps; ++i)
    if (FadeStepPresents(i)) ShopInnFadeStep(i - kFadeSteps, false);
  // The Background is read again from the surface, so later frames show the morning view and not
  // the evening one.
  if (C.Background) GfxReadSurface(C.Background, nullptr);
  return true;
}

void ShopInnOfferSave() {
  ShopFormat(gShopHeader, sizeof gShopHeader, "%s", kInnSaveAsk);
  YesNo(kShopWhite);
  C.State = SHOP_STATE_INN_SAVE;
}

void ShopInnSaveInput() {
  if (ShopCancelPressed()) {
    SndPlaySe(1);
    ShopInnLeave();
    return;
  }
  if (!WinListInput(C.SubList)) return;
  if (ShopSelectedRow(C.SubList) == 0) {
    // The save screen returns to the INN_SAVED state, whose handler ShopInnAfterSave only leaves.
    SceneEnter(SCENE_SAVE, 1);
    C.State = SHOP_STATE_INN_SAVED;
  } else {
    SndPlaySe(1);
    ShopInnLeave();
  }
}

void ShopInnAfterSave() { ShopInnLeave(); }

void ShopInnLeave() {
  ShopFreeLists();
  ShopSceneLeave();
}

void ShopInnDraw() {
  WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, 100, 160, 320, 50, gShopHeader);
  WinListDraw(C.SubList, 100, 210);
  WriteScreen();
}

// ---- The training hall ----

int ShopTrainingPhase() { return C.Training[0] & 0xFFFF; }
int ShopTrainingMember() { return (C.Training[0] >> 16) & 0xFFFF; }
void ShopTrainingSetPhase(int phase) { C.Training[0] = (C.Training[0] & ~0xFFFF) | (phase & 0xFFFF); }
void ShopTrainingSetMember(int member) { C.Training[0] = (C.Training[0] & 0xFFFF) | ((member & 0xFFFF) << 16); }

void ShopTrainingOpen() {
  GfxFreeImage(C.Picture);
  C.Picture = nullptr;
  ShopFreeLists();
  const int v = gShopDefs[C.Row].Variant;
  // Variants 0-5 load a picture, for example variant 2 loads M002I.CGR. Other variants show no
  // picture.
  if (v >= 0 && v <= 5) {
    char name[16];
    std::snprintf(name, sizeof name, "M%03dI.CGR", v);
    C.Picture = UiLoadCgr(name);
  }
  // The start phase makes the next Process put the cursor on member 0.
  ShopTrainingSetPhase(TRAINING_START);
  C.State = SHOP_STATE_TRAINING;
}

void ShopTrainingLeave() {
  GfxFreeImage(C.Picture);
  C.Picture = nullptr;
  ShopFreeLists();
  ShopSceneLeave();
  MapPlayMusic();
}

void ShopTrainingProcess() {
  // Each call runs a single phase step.
  switch (ShopTrainingPhase()) {
    case TRAINING_START:
      ShopTrainingSetMember(0);
      ShopTrainingSetPhase(TRAINING_MEMBER);
      break;
    case TRAINING_MEMBER: MemberInput(); break;
    case TRAINING_BUILD: BuildSpellList(); break;
    case TRAINING_SPELL: SpellInput(); break;
    case TRAINING_BATTLE: StartBattle(); break;
    case TRAINING_AFTER: AfterBattle(); break;
    default: break;
  }
}

int ShopTrainingCanLearn(int character, int magic) {
  const CharRecord* r = PartyGetCharRecord(character);
  // A missing record or an out-of-range id counts as beyond reach (2), so such a row can never
  // start a lesson.
  if (!r || magic < 0 || magic >= MAGIC_COUNT) return 2;
  // Spell m is bit m % 8 of byte m / 8. For example, spell 13 is bit 5 of byte 1.
  if (r->MagicBits[magic / 8] & (1 << (magic % 8))) return 1;
  const int cost = gMagicDefs[magic].MPCost == kAllMp ? kAllMpNeeds : gMagicDefs[magic].MPCost;
  return r->MPMax < cost ? 2 : 0;
}

void ShopTrainingLearn(int position, int magic) {
  if (position < 0 || position >= PARTY_SLOTS || magic < 0 || magic >= MAGIC_COUNT) return;
  if (CharRecord* r = PartyGetCharRecord(gPartyList[position])) r->MagicBits[magic / 8] |= 1 << (magic % 8);
}

// For example, spell 24 gives group 87 + 4 = 91, and spell 29 gives 96 + 2 = 98.
int ShopTrainingGroup(int magic) { return magic % 10 == 9 ? kGroupTens + magic / 10 : kGroupFirst + magic % 10; }

// i is the screen row and position the party position. The spell phase draws the chosen member
// alone at row 0.
void ShopTrainingDrawMember(int i, int position) {
  const int character = gPartyList[position];
  const CharRecord* r = PartyGetCharRecord(character);
  if (!r) return;
  const int y = kRowY + kRowStep * i;
  const int phase = ShopTrainingPhase();
  const bool cursor = position == ShopTrainingMember();
  // The blue frame marks the cursor row while choosing a member. In every other phase it is always
  // drawn.
  if (cursor || phase != TRAINING_MEMBER)
    WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, 40, y - 8, 240, 64, GfxMakeColour(0, 0, 128), 1);
  ChipDraw(gScreenBuf, SCREEN_W, SCREEN_H, 64, y + 1, character);
  WinDrawNamePlate(character, gScreenBuf, SCREEN_W, SCREEN_H, 100, y + 2);
  if (phase == TRAINING_MEMBER && !cursor) WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, 48, y, 224, 56, 0, 0);
  UiDrawCell(gScreenBuf, SCREEN_W, SCREEN_H, 128, y + 30, gWindowCgr, 168, 112, 32, 16, 1);
  UiDrawNumber(gScreenBuf, SCREEN_W, SCREEN_H, 176, y + 30, r->MPMax, 3, 2);
}

void ShopTrainingDraw() {
  if (C.Picture) GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, C.Picture, 0, 0, VIEW_W, VIEW_H, 0);
  const int phase = ShopTrainingPhase();
  if (phase == TRAINING_MEMBER) {
    WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, 48, 48, 224, 40, kTrainWho);
    for (int p = 0; p < 4; ++p)
      if (gPartyList[p] != kNoMember) ShopTrainingDrawMember(p, p);
  } else if (phase == TRAINING_SPELL) {
    WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, 48, 48, 224, 40, kTrainWhich);
    WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, 320, 48, 256, 80, gShopHelpText ? gShopHelpText : "");
    ShopTrainingDrawMember(0, ShopTrainingMember());
    WinListDraw(C.List, 320, 128);
  }
  // Only the view rectangle is written to the back surface.
  WriteView();
}
