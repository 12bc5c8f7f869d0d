/*
 * Runs the status scene. On entry it keeps a copy of the current screen as the backdrop and loads
 * the pictures. Each frame it then either runs the choosing step over the party slots or, once a
 * main character is open, the handlers of gStatusPageHandlers for the current page. A page's key
 * handler runs first, and its mouse handler runs only when the key handler returns 1 and leaves
 * the open flag and the page unchanged. The technique and magic pages are rendered into
 * gAuxScreenBuf once when turned to, and each drawn frame copies that over a freshly framed page.
 * All state lives in gStatusCtx, reached through S.
 */
#include "field/status.h"

#include <cstring>

#include "game/gamestate.h"
#include "game/items.h"
#include "game/party.h"
#include "game/scene.h"
#include "game/ui.h"
#include "game/ui_grab.h"
#include "game/window.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/text.h"
#include "platform/system.h"

StatusCtx gStatusCtx;

namespace {

StatusCtx& S = gStatusCtx;
uint16_t* const kScreen = gScreenBuf;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kTextSize = 16;
constexpr int kOriginX = 32, kOriginY = 32;
constexpr int kViewW = 576, kViewH = 336;
constexpr int kRowW = 282, kRowH = 72, kChipStep = 32, kChipInset = 12, kChipH = 48;
constexpr int kPanelW = 288, kPanelH = 132;
constexpr int kNameW = 168, kNameH = 32;
constexpr int kPlateW = 88, kPlateH = 28;
constexpr int kHeldRepeat = 7;  // a held direction acts every frame past this count
constexpr int kTechListX = 216, kTechListY = 112, kListRowH = 20, kListTextW = 256;
constexpr int kMagicColumnW = 112, kMagicGridX = 40, kMagicGridY = 128, kMagicRows = 10;
constexpr int kDescX = 232, kDescY = 48, kDescW = 312, kDescH = 40;

// "請選擇人物角色" (choose a character), "狀態" (status), "／".
const char* const kChooseText = "\xBD\xD0\xBF\xEF\xBE\xDC\xA4H\xAA\xAB\xA8\xA4\xA6\xE2";
const char* const kTitleText =
    "\xAA\xAC\xBA"
    "A";
const char* const kSlashText =
    "\xA2"
    "A";

// The pictures of the screen, loaded at entry.
struct StatusImages {
  GfxImage* Plates;      // "SPlate.cgr"
  GfxImage* Names;       // "SName.CGR": character c's name at (0, 32 c)
  GfxImage* Elements;    // "SZokusei.CGR": the panel, the five strips below it
  GfxImage* Icons;       // "BPlate.CGR": page icons
  GfxImage* TechFrame;   // "wazawaku", BMP or CGR
  GfxImage* MagicFrame;  // "jutuwaku", BMP or CGR
} gImages;

// Each pointer is set to null after freeing, so Draw and DrawFrameImage skip it and the free at
// entry and the free at leaving never see a stale pointer.
void FreeImages() {
  for (GfxImage** image :
       {&gImages.Plates, &gImages.Names, &gImages.Elements, &gImages.Icons, &gImages.TechFrame, &gImages.MagicFrame}) {
    GfxFreeImage(*image);
    *image = nullptr;
  }
}

// A picture that failed to load is null and is simply not drawn.
void Draw(int x, int y, const GfxImage* image, int sx, int sy, int w, int h) {
  if (image) GfxDrawImage(kScreen, SCREEN_W, SCREEN_H, x, y, image, sx, sy, w, h, 1);
}

void Text(int x, int y, int w, int h, const char* text) {
  TxtDraw(kScreen, SCREEN_W, SCREEN_H, x, y, w, h, text, kTextSize, kWhite);
}

uint16_t Colour(int r, int g, int b) { return GfxMakeColour(r, g, b); }

// The member of a party slot (0xFFFF for none or a slot out of range).
int SlotMember(int slot) { return slot >= 0 && slot < PARTY_SLOTS ? gPartyList[slot] : CHAR_NONE; }

// Only the four main-character slots open, and only for a main character.
bool Openable(int slot) { return slot >= 0 && slot < PARTY_MAIN_SLOTS && SlotMember(slot) < MAIN_CHAR_COUNT; }

// A slot that cannot open leaves everything unchanged; the choosing step has already reset the
// page and cursors to 0.
void OpenPages(int slot) {
  if (!Openable(slot)) return;
  S.Member = slot;
  S.Open = 1;
}

bool Confirmed() { return InpIsKeyPressed(INP_KEY_CONFIRM); }
bool Cancelled() { return InpIsKeyPressed(INP_KEY_CANCEL); }
bool LeftPressed() { return InpGetMouseButton(2); }
bool RightPressed() { return InpGetMouseButton(3); }

// The pointer of this frame; true when it moved since the last.
bool TrackPointer() {
  // The previous position is saved before reading, so the result compares against the last call.
  S.LastMouseX = S.MouseX;
  S.LastMouseY = S.MouseY;
  S.MouseX = InpGetMouseX();
  S.MouseY = InpGetMouseY();
  return S.MouseX != S.LastMouseX || S.MouseY != S.LastMouseY;
}

// Counts a direction's held frames; true on a fresh press or past the count.
bool Repeats(int key, int* held) {
  *held = InpGetKeyState(key) == INP_HELD ? *held + 1 : 0;
  // The held count grows by one each frame the key stays held and returns to 0 on release. The key
  // acts on the frame it is pressed and then on every frame once the count reaches 8.
  const bool fresh = InpIsKeyPressed(key);
  return fresh || *held > kHeldRepeat;
}

// The second modulo brings negative values into range: Wrap(-1, 12) gives 11.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

// The record may be null, and TechAt handles that.
const CharRecord* MemberRecord() { return PartyGetCharRecord(SlotMember(S.Member)); }

// A technique of the record's slot i, or null when the slot ends the list
// (0xFFFF, or an id past the table).
const SkillDef* TechAt(const CharRecord* r, int i) {
  if (!r || i < 0 || i >= STATUS_TECH_ROWS) return nullptr;
  const uint16_t id = r->Techniques[i];
  return id < TECH_COUNT ? &gTechDefs[id] : nullptr;
}

// The count stops at the first slot that ends the list and can never exceed 12, because TechAt
// returns null past the last row.
int TechCount(const CharRecord* r) {
  int n = 0;
  while (TechAt(r, n)) ++n;
  return n;
}

// The whole buffer is cleared so that a previous list does not show through the new one.
void ClearAux() { std::memset(gAuxScreenBuf, 0, sizeof gAuxScreenBuf); }

void AuxText(int x, int y, const char* text) {
  TxtDraw(gAuxScreenBuf, SCREEN_W, SCREEN_H, x, y, kListTextW, kListRowH, text, kTextSize, kWhite);
}

// Copies only the 576 x 336 view from the frame picture, at the same position it occupies on the
// screen.
void DrawFrameImage(uint16_t* dst, const GfxImage* frame) {
  if (frame) GfxDrawImage(dst, SCREEN_W, SCREEN_H, kOriginX, kOriginY, frame, kOriginX, kOriginY, kViewW, kViewH, 1);
}

// One name per 20-pixel row from y 112, stopping at the first slot that ends the list.
void RenderTechList() {
  ClearAux();
  DrawFrameImage(gAuxScreenBuf, gImages.TechFrame);
  const CharRecord* r = MemberRecord();
  for (int i = 0; const SkillDef* t = TechAt(r, i); ++i) AuxText(kTechListX, kTechListY + kListRowH * i, t->Name);
}

// Each known magic is placed by its bit number, at column b / 10 and row b % 10: b 23 goes to x
// 264, y 188. Learned is rebuilt here so that DrawPageMagic describes only known magic.
void RenderMagicGrid() {
  ClearAux();
  std::memset(S.Learned, 0, sizeof S.Learned);
  DrawFrameImage(gAuxScreenBuf, gImages.MagicFrame);
  const CharRecord* r = MemberRecord();
  for (int n = 0; n < STATUS_MAGIC_CELLS; ++n) {
    const int b = StatusMagicNth(r, n);
    if (b == 0xFFFF) break;
    AuxText(kMagicGridX + kMagicColumnW * (b / kMagicRows), kMagicGridY + kListRowH * (b % kMagicRows),
            gMagicDefs[b].Name);
    S.Learned[b] = 1;
  }
}

// Bars at zero grow again from empty the next time the status page is drawn.
void ClearBars() { std::memset(S.Bars, 0, sizeof S.Bars); }

void ClosePages() { S.Open = 0; }

// Page 0: confirm or a left press turns to the techniques.
int KeysStatus(int, int, int) {
  // Returning 0 after closing or turning the page makes StatusSceneProcess skip the mouse handler
  // for that frame.
  if (Cancelled()) {
    ClosePages();
    return 0;
  }
  if (Confirmed()) {
    RenderTechList();
    S.Page = 1;
    return 0;
  }
  return 1;
}

int MouseStatus(int, int, int) {
  TrackPointer();
  if (RightPressed()) {
    ClosePages();
  } else if (LeftPressed()) {
    RenderTechList();
    S.Page = 1;
  }
  return 1;
}

// The cursor wraps over all 12 rows even past the last technique; a row without a technique simply
// shows no description.
int KeysTech(int, int, int) {
  if (Repeats(INP_KEY_UP, &S.UpHeld)) S.TechRow = Wrap(S.TechRow - 1, STATUS_TECH_ROWS);
  if (Repeats(INP_KEY_DOWN, &S.DownHeld)) S.TechRow = Wrap(S.TechRow + 1, STATUS_TECH_ROWS);
  if (Cancelled()) {
    ClosePages();
    return 0;
  }
  if (Confirmed()) {
    RenderMagicGrid();
    S.Page = 2;
    return 0;
  }
  return 1;
}

int MouseTech(int, int, int) {
  // The pointer moves the cursor only when it has moved, so a still pointer does not undo the key
  // movement. y 175 gives row (175 - 112) / 20 = 3.
  if (TrackPointer() && S.MouseX >= 217 && S.MouseX <= 353 && S.MouseY >= 113 && S.MouseY <= 351) {
    const int row = (S.MouseY - kTechListY) / kListRowH;
    if (row < STATUS_TECH_ROWS) S.TechRow = row;
  }
  if (RightPressed()) {
    ClosePages();
  } else if (LeftPressed()) {
    RenderMagicGrid();
    S.Page = 2;
  }
  return 1;
}

// Clearing the bars makes them grow again when the status page returns.
void BackToStatusPage() {
  S.Page = 0;
  ClearBars();
}

// Up and down step one cell and wrap across column ends because the cells are numbered in
// sequence; left and right step a whole column. Cell 45 moved right gives 55, which wraps to 5.
int KeysMagic(int, int, int) {
  if (Repeats(INP_KEY_UP, &S.UpHeld)) S.MagicCell = Wrap(S.MagicCell - 1, STATUS_MAGIC_CELLS);
  if (Repeats(INP_KEY_DOWN, &S.DownHeld)) S.MagicCell = Wrap(S.MagicCell + 1, STATUS_MAGIC_CELLS);
  if (Repeats(INP_KEY_LEFT, &S.LeftHeld)) S.MagicCell = Wrap(S.MagicCell - kMagicRows, STATUS_MAGIC_CELLS);
  if (Repeats(INP_KEY_RIGHT, &S.RightHeld)) S.MagicCell = Wrap(S.MagicCell + kMagicRows, STATUS_MAGIC_CELLS);
  if (Cancelled()) {
    ClosePages();
    return 0;
  }
  if (Confirmed()) {
    BackToStatusPage();
    return 0;
  }
  return 1;
}

// Buttons are checked before the pointer, so a click turns or closes the page without also moving
// the cursor.
int MouseMagic(int, int, int) {
  const bool moved = TrackPointer();
  if (RightPressed()) {
    ClosePages();
    return 1;
  }
  if (LeftPressed()) {
    BackToStatusPage();
    return 1;
  }
  // The pointer at (300, 200) gives column 260 / 112 = 2 and row 72 / 20 = 3, so cell 23.
  if (moved && S.MouseX >= 41 && S.MouseX <= 599 && S.MouseY >= 129 && S.MouseY <= 319)
    S.MagicCell = ((S.MouseX - kMagicGridX) / kMagicColumnW) * kMagicRows + (S.MouseY - kMagicGridY) / kListRowH;
  return 1;
}

// The names sheet holds one 168 x 32 strip per main character, at y 32 times the character.
void DrawNameImage(int character) {
  if (character >= 0 && character < MAIN_CHAR_COUNT) Draw(50, 40, gImages.Names, 0, kNameH * character, kNameW, kNameH);
}

// A value in alarm uses the next font index after the normal one.
int Font(int value, int max, int normal) { return normal + (StatusInAlarm(value, max) ? 1 : 0); }

// Returns 0 without drawing when the character has no record.
int DrawPageStatus(int character, int x, int y) {
  const CharRecord* r = PartyGetCharRecord(character);
  if (!r) return 0;
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, x, y, kViewW, kViewH, 0, 1);
  DrawNameImage(character);
  for (int i = 0; i < 3; ++i)
    TxtDraw(kScreen, SCREEN_W, SCREEN_H, 230, 81 + 28 * i, 192, 28, kSlashText, kTextSize, kWhite);
  struct Plate {
    int sx, sy, x, y;
  };
  // Each plate gives its source cell in the plates sheet and its offset from the page origin.
  static constexpr Plate kPlates[12] = {
      {0, 0, 18, 43},   {88, 0, 18, 71},    {176, 0, 18, 99},  {264, 0, 18, 130},  {352, 0, 18, 158}, {440, 0, 18, 189},
      {0, 28, 18, 217}, {176, 28, 18, 245}, {88, 28, 18, 273}, {264, 28, 18, 301}, {352, 28, 192, 8}, {440, 28, 340, 8},
  };
  for (const Plate& p : kPlates) Draw(x + p.x, y + p.y, gImages.Plates, p.sx, p.sy, kPlateW, kPlateH);
  struct Number {
    int value, x, y, digits, font;
  };
  // Current HP, TP and MP switch to the alarm font; all other numbers use font 0.
  const Number numbers[15] = {
      {r->HP, 110, 43, 4, Font(r->HP, r->HPMax, 0)},
      {r->HPMax, 214, 43, 4, 0},
      {r->TP, 110, 71, 4, Font(r->TP, r->TPMax, 0)},
      {r->TPMax, 214, 71, 4, 0},
      {r->MP, 110, 99, 4, Font(r->MP, r->MPMax, 0)},
      {r->MPMax, 214, 99, 4, 0},
      {r->Attack, 132, 130, 3, 0},
      {r->Defence, 132, 158, 3, 0},
      {r->Power, 132, 189, 3, 0},
      {r->Agility, 132, 217, 3, 0},
      {r->Spirit, 132, 245, 3, 0},
      {r->Mind, 132, 273, 3, 0},
      {r->Luck, 132, 301, 3, 0},
      {r->Level, 284, 8, 2, 0},
      {r->Exp, 432, 8, 6, 0},
  };
  for (const Number& n : numbers)
    UiDrawNumber(kScreen, SCREEN_W, SCREEN_H, x + n.x, y + n.y, n.value, n.digits, n.font);
  Draw(256, 168, gImages.Elements, 0, 0, 328, 184);
  for (int e = 0; e < ELEMENT_COUNT; ++e) {
    // An element value of 32 gives a target of 32 x 257 >> 6 = 128 pixels.
    const int target = StatusBarTarget(r->Element[e]), by = 200 + 32 * e;
    Draw(312, by, gImages.Elements, 0, 184 + 12 * e, S.Bars[e], 11);
    // A 4-pixel cap from x 253 of the strip marks the bar's end at its current length.
    Draw(308 + S.Bars[e], by, gImages.Elements, 253, 184 + 12 * e, 4, 11);
    UiDrawNumber(kScreen, SCREEN_W, SCREEN_H, 352, 184 + 32 * e, r->Element[e], 4, 2);
    // The bar grows after it has been drawn, so each step shows on the next drawn frame.
    S.Bars[e] = StatusBarGrow(S.Bars[e], target);
  }
  return 1;
}

void DrawCursorBar(int x, int y, int w) {
  GfxHalfFillRect16(kScreen, SCREEN_W, SCREEN_H, x, y, w, 16, Colour(255, 0, 0));
}

void DrawRendered() {
  GfxBlit16(kScreen, SCREEN_W, SCREEN_H, kOriginX, kOriginY, gAuxScreenBuf, SCREEN_W, SCREEN_H, kOriginX, kOriginY,
            kViewW, kViewH, 1);
}

void DrawDescription(const char* text) {
  if (text) TxtDraw(kScreen, SCREEN_W, SCREEN_H, kDescX, kDescY, kDescW, kDescH, text, kTextSize, kWhite);
}

// The page is drawn in this order: framed page, cursor bar, name, icon, then the pre-rendered list
// copied over them.
int DrawPageTech(int character, int x, int y) {
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, x, y, kViewW, kViewH, Colour(0, 0, 128), 1);
  DrawCursorBar(kTechListX, kTechListY + kListRowH * S.TechRow, 144);
  DrawNameImage(character);
  Draw(568, 40, gImages.Icons, 32, 0, 32, 32);
  DrawRendered();
  const CharRecord* r = PartyGetCharRecord(character);
  // A description appears only when the cursor row holds a technique.
  if (S.TechRow < TechCount(r)) DrawDescription(TechAt(r, S.TechRow)->Description);
  return 1;
}

int DrawPageMagic(int character, int x, int y) {
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, x, y, kViewW, kViewH, Colour(128, 0, 0), 1);
  DrawCursorBar(kMagicGridX + kMagicColumnW * (S.MagicCell / kMagicRows),
                kMagicGridY + kListRowH * (S.MagicCell % kMagicRows), kMagicColumnW);
  DrawNameImage(character);
  Draw(568, 40, gImages.Icons, 64, 0, 32, 32);
  DrawRendered();
  // Only magic the member knows, as marked by RenderMagicGrid, shows its description.
  if (S.MagicCell >= 0 && S.MagicCell < STATUS_MAGIC_CELLS && S.Learned[S.MagicCell])
    DrawDescription(gMagicDefs[S.MagicCell].Description);
  return 1;
}

// The choosing step: keys, the mouse when they neither confirmed nor
// cancelled; every choosing frame starts the pages afresh.
void ChooseStep() {
  bool done = false;
  if (Cancelled()) {
    StatusSceneLeave();
    return;
  }
  // Left and right wrap over all eight slots, empty ones included; only opening checks the slot.
  if (InpIsKeyPressed(INP_KEY_LEFT)) S.Choice = S.Choice - 1 < 0 ? PARTY_SLOTS - 1 : S.Choice - 1;
  if (InpIsKeyPressed(INP_KEY_RIGHT)) S.Choice = S.Choice + 1 >= PARTY_SLOTS ? 0 : S.Choice + 1;
  // Confirming on a slot that cannot open does nothing, but it still skips the mouse for this
  // frame.
  if (Confirmed()) {
    OpenPages(S.Choice);
    done = true;
  }
  if (!done) {
    TrackPointer();
    if (RightPressed()) {
      StatusSceneLeave();
      return;
    }
    // Chips are 32 pixels wide from x 140, in rows 140-187; x 205 hits chip 2. StatusSetChoice
    // opens the slot only on a second click on the same chip.
    if (LeftPressed()) {
      for (int i = 0; i < PARTY_SLOTS; ++i) {
        const int sx = 140 + kChipStep * i;
        if (S.MouseX >= sx && S.MouseX < sx + kChipStep && S.MouseY >= 140 && S.MouseY < 140 + kChipH) {
          StatusSetChoice(i);
          break;
        }
      }
    }
  }
  // Resetting on every choosing frame means the pages always open on the status page with both
  // cursors at the start.
  S.Page = S.TechRow = S.MagicCell = 0;
}

void DrawChoose() {
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, 128, 76, 320, 48, 0, 1);
  Text(136, 84, 320, 48, kChooseText);
  StatusDrawPartyRow(gPartyList, 128, 128, S.Choice);
  StatusDrawPanel(SlotMember(S.Choice), 128, 204, 0);
  WinDrawHand(kScreen, SCREEN_W, SCREEN_H, 140 + kChipStep * S.Choice, 136, 0);
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, 128, 50, 80, 32, 0, 1);
  Text(152, 58, 80, 32, kTitleText);
  // Bars are cleared while choosing, so they grow from empty when the status page opens.
  ClearBars();
}

}  // namespace

// The order must match the offsets 0, 3 and 6 added to the page in StatusSceneProcess and
// StatusSceneDraw.
const StatusPageHandler gStatusPageHandlers[3 * STATUS_PAGES] = {
    KeysStatus, KeysTech, KeysMagic, MouseStatus, MouseTech, MouseMagic, DrawPageStatus, DrawPageTech, DrawPageMagic,
};

// Both pointer positions start at the current pointer, so the first TrackPointer reports no
// movement. The backdrop buffer is allocated only when absent, and the screen is grabbed before
// the scene switch so that it holds the field's picture.
int StatusSceneEnter() {
  S.Open = S.Choice = S.Member = S.Page = S.TechRow = S.MagicCell = 0;
  S.UpHeld = S.DownHeld = S.LeftHeld = S.RightHeld = 0;
  S.LastChoice = 0;
  ClearBars();
  S.MouseX = S.LastMouseX = InpGetMouseX();
  S.MouseY = S.LastMouseY = InpGetMouseY();
  if (!S.Background) S.Background = static_cast<uint16_t*>(PlatAlloc(sizeof(uint16_t) * SCREEN_W * SCREEN_H, true));
  UiGrabBackground(S.Background);
  FreeImages();
  gImages.Plates = UiLoadCgr("SPlate.cgr");
  gImages.Names = UiLoadCgr("SName.CGR");
  gImages.Elements = UiLoadCgr("SZokusei.CGR");
  gImages.Icons = UiLoadCgr("BPlate.CGR");
  gImages.TechFrame = UiLoadBmpOrCgr("data\\grp\\wazawaku.BMP", "wazawaku.cgr");
  gImages.MagicFrame = UiLoadBmpOrCgr("data\\grp\\jutuwaku.BMP", "jutuwaku.cgr");
  SceneChange(SCENE_STATUS);
  return 1;
}

// The pictures go before the switch: the field's process runs inside it, and
// a pending shortcut may open this screen again there.
int StatusSceneLeave() {
  PlatFree(S.Background);
  S.Background = nullptr;
  FreeImages();
  SceneChange(SCENE_FIELD);
  return 1;
}

// An out-of-range page falls back to page 0.
int StatusSceneProcess() {
  if (S.Open == 0) {
    ChooseStep();
    return 1;
  }
  const int page = S.Page >= 0 && S.Page < STATUS_PAGES ? S.Page : 0;
  if (gStatusPageHandlers[page](0, 0, 0) == 1 && S.Open == 1 && S.Page == page) gStatusPageHandlers[3 + page](0, 0, 0);
  return 1;
}

// With drawn at 0 nothing is drawn or written to the surface. Otherwise every frame starts from
// the saved backdrop.
void StatusSceneDraw(int drawn) {
  if (!drawn) return;
  if (S.Background) std::memcpy(kScreen, S.Background, sizeof(uint16_t) * SCREEN_W * SCREEN_H);
  if (S.Open == 0)
    DrawChoose();
  else if (S.Page >= 0 && S.Page < STATUS_PAGES)
    gStatusPageHandlers[6 + S.Page](SlotMember(S.Member), kOriginX, kOriginY);
  GfxWriteSurfaceRect(nullptr, 0, 0, kScreen, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

int StatusMagicNth(const CharRecord* record, int n) { return PartyGetNthMagic(record, n); }

// An out-of-range slot returns 0 and changes nothing. LastChoice keeps the previous choice, so
// selecting the same slot again tries to open it.
int StatusSetChoice(int slot) {
  if (slot < 0 || slot >= PARTY_SLOTS) return 0;
  S.LastChoice = S.Choice;
  S.Choice = slot;
  if (slot == S.LastChoice) OpenPages(slot);
  return 1;
}

// Element 64 gives the full 257, 80 would give 321 and is clamped to 257, and a negative value
// gives 0.
int StatusBarTarget(int element) {
  if (element < 0) return 0;
  const int target = (element * STATUS_BAR_MAX) >> 6;
  return target > STATUS_BAR_MAX ? STATUS_BAR_MAX : target;
}

// From 0 towards 128 the bar passes 64, 96, 112, 120, 124, 126, 127 and 128; the minimum step of 1
// finishes the last gap.
int StatusBarGrow(int bar, int target) {
  if (bar >= target) return target;
  int step = (target - bar) / 2;
  if (step < 1) step = 1;
  return bar + step > target ? target : bar + step;
}

// Integer division sets the threshold: max 95 gives 9, so values below 18 are in alarm. A max
// below 10 gives a threshold of 0, which no non-negative value falls below.
int StatusInAlarm(int value, int max) { return value < 2 * (max / 10) ? 1 : 0; }

// Returns 0 for no character and 1 otherwise. A character that is not main, or main without a
// record, gets only the frame and the name plate.
int StatusDrawPanel(int character, int x, int y, uint16_t colour) {
  if (character == CHAR_NONE) return 0;
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, x, y, kPanelW, kPanelH, colour, 1);
  const bool main = character >= 0 && character < MAIN_CHAR_COUNT;
  if (main) FaceDraw(character, 0, kScreen, SCREEN_W, SCREEN_H, x + 158, y + 2);
  WinDrawNamePlate(character, kScreen, SCREEN_W, SCREEN_H, x + 8, y + 8);
  const CharRecord* r = PartyGetCharRecord(character);
  if (!main || !r) return 1;
  if (const GfxImage* skin = WinGetSkin())
    for (int i = 0; i < 3; ++i) Draw(x + 8, y + 40 + 16 * i, skin, 104 + 32 * i, 112, 32, 16);
  Text(x + 88, y + 40, 64, 64, "/\n/\n/");
  // Each row shows current over max; the current value uses font 2, or 3 when in alarm.
  const int values[3][2] = {{r->HP, r->HPMax}, {r->TP, r->TPMax}, {r->MP, r->MPMax}};
  for (int i = 0; i < 3; ++i) {
    const int ny = y + 40 + 16 * i;
    UiDrawNumber(kScreen, SCREEN_W, SCREEN_H, x + 40, ny, values[i][0], 4,
                 2 + StatusInAlarm(values[i][0], values[i][1]));
    UiDrawNumber(kScreen, SCREEN_W, SCREEN_H, x + 92, ny, values[i][1], 4, 2);
  }
  return 1;
}

// With a highlight, every chip is drawn, the window covers them, and the highlighted chip is drawn
// again on top. Without one, the window comes first and all chips go above it.
int StatusDrawPartyRow(const uint16_t* slots, int x, int y, int highlight) {
  if (!slots) return 0;
  const int cy = y + kChipInset;
  auto chip = [&](int i) { ChipDraw(kScreen, SCREEN_W, SCREEN_H, x + kChipInset + kChipStep * i, cy, slots[i]); };
  const bool lit = highlight >= 0 && highlight < PARTY_SLOTS;
  if (lit)
    for (int i = 0; i < PARTY_SLOTS; ++i) chip(i);
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, x, y, kRowW, kRowH, 0, 1);
  if (lit)
    chip(highlight);
  else
    for (int i = 0; i < PARTY_SLOTS; ++i) chip(i);
  return 1;
}
