/*
 * Runs the field's actors. Each frame MapRunActorScripts steps the command string of every
 * unpaused sprite slot, then the camera's. Move commands go through MoveActor, which asks
 * MapIsPassable and drags the view after the camera actor. The player's slot normally holds "P",
 * which hands its frame to MapPlayerStep. MapSetPlayerFacing picks the player's sequence and then
 * calls MapAddFootstep, which fills the next slot of an eight-entry footstep ring.
 */
#include "field/map_actor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "field/map.h"
#include "field/map_move.h"
#include "field/map_view.h"
#include "field/map_weather.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/scene.h"
#include "media/acf.h"
#include "media/image.h"
#include "media/math.h"

ActorPos gActorPos[ACTOR_SLOTS];
AcfAnim* gActorSprite[ACTOR_SPRITES];
int gActorVisible[ACTOR_SPRITES];
int16_t gActorMode[ACTOR_SPRITES];
int gActorSequence[ACTOR_SPRITES];
char gActorScript[ACTOR_SLOTS][ACTOR_SCRIPT_SIZE];
uint8_t gActorScriptPos[ACTOR_SLOTS];
uint8_t gActorPaused[ACTOR_SPRITES];
int gCameraActor = 0;
// The direction bits of the player's last move or last facing call; 0 means none.
int gPlayerDirBits = 0;

ActorPos gFootstepPos[FOOTSTEP_SLOTS];
uint8_t gFootstepKind[FOOTSTEP_SLOTS];
AcfAnim* gFootstepSprite[FOOTSTEP_SLOTS];
int gFootstepNext = 0;
// Counts MapAddFootstep calls that reach a ground kind below 12, whether a footstep is made or
// not.
int gFootstepCounter = 0;
int gCameraWobbleAngle = 0;
int gCameraWobbleLast = 0;

namespace {

constexpr const char* kOutfits[] = {"MIN_00_A.ACF", "MIN_00_2.ACF", "MIN_00_3.ACF", "MIN_00_6.ACF"};
// Ground kinds 0-11 index the interval table below; kinds 0 and 3 have interval 65535, so they
// make a footstep only when the counter is a multiple of 65535, such as on the very first call.
constexpr int kFootstepKinds = 12;
// A footstep is made on calls whose counter is a multiple of its kind's interval.
constexpr int kFootstepInterval[kFootstepKinds] = {65535, 3, 10, 65535, 4, 4, 4, 4, 4, 4, 4, 4};
// Puddle steps by facing, alternating feet.
constexpr int kPuddleStep[8] = {4, 8, 6, 10, 4, 8, 6, 10};
// Facing of the direction bits 0-15 (-1: none).
constexpr int kFacingOfBits[16] = {-1, 4, 0, -1, 2, 3, 1, -1, 6, 5, 7, -1, -1, -1, -1, -1};
constexpr int kLadderSequence = 28;
// Added to a facing 0-7: sequences 0-7 stand, 8-15 walk and 16-23 run; MapAddFootstep hides steps
// by these ranges.
constexpr int kWalkOffset = 8, kRunOffset = 16;
constexpr int kRunSpeed = 6;
// Eight waits and one each of the four slow moves, so a random segment is a wait two times in
// three.
constexpr char kRandomMoves[] = "XXXXXXXX0123";

bool SpriteSlot(int n) { return n >= 0 && n < ACTOR_SPRITES; }
bool ActorSlot(int n) { return n >= 0 && n < ACTOR_SLOTS; }

// The command string's byte at p: NUL at 128 and past.
char At(int n, int p) { return p < ACTOR_SCRIPT_SIZE ? gActorScript[n][p] : '\0'; }

// At most 127 characters of a string, or "P" in the first byte for null.
void CopyScript(int n, const char* script) {
  // A null script writes only the first byte; the old bytes after it are never reached, because
  // 'P' never advances the position.
  if (!script) {
    gActorScript[n][0] = 'P';
    return;
  }
  const size_t len = strnlen(script, ACTOR_SCRIPT_SIZE - 1);
  std::memcpy(gActorScript[n], script, len);
  gActorScript[n][len] = '\0';
}

// The value of count digits after position p (character codes minus '0',
// unchecked), or kCut when the string ends first.
constexpr int kCut = -1 - 0x10000;
// Each character adds c - '0' even when it is not a digit, so three characters stay roughly
// between -19500 and 8800 and can never equal kCut. Example: with p at the 'A' of "A12" and count
// 2, the result is 12.
int Digits(int n, int p, int count) {
  int v = 0;
  for (int i = 1; i <= count; ++i) {
    const char c = At(n, p + i);
    if (!c) return kCut;
    v = 10 * v + (c - '0');
  }
  return v;
}

// The palette is converted with all three channels scaled by factor. The count is the smallest of
// the colours the palette holds, what its byte size allows and ACF_MAX_COLOURS. Entry 0 is set to
// 0 afterwards even when nothing was converted.
void RebuildColours(AcfAnim* anim, int factor) {
  if (!anim || !anim->Data || !anim->Data->Palette) return;
  const int count = std::min({anim->Data->PaletteCount, anim->Data->PaletteBytes / 4, ACF_MAX_COLOURS});
  if (count > 0) GfxConvertPaletteBgrScaled(anim->Colour, anim->Data->Palette, count, factor, factor, factor);
  anim->Colour[0] = 0;
}

// "R": a random segment of waits or one move, written after the "R" and
// ended by "L"; late in the string the segment is shortened to fit.
void RandomWalk(int n) {
  const int at = gActorScriptPos[n];
  const char c = kRandomMoves[GameRand() % 12];
  const int count = 4 * (GameRand() % 4) + 4;
  if (at >= ACTOR_SCRIPT_SIZE) return;
  // Each pair takes two bytes and one byte is kept for the 'L', so nothing is written past index
  // 127. Example: at 120 gives (127 - 120) / 2 = 3 pairs in bytes 120-125, with 'L' at 126.
  const int pairs = std::min(count, (ACTOR_SCRIPT_SIZE - 1 - at) / 2);
  for (int i = 0; i < pairs; ++i) {
    gActorScript[n][at + 2 * i] = c;
    gActorScript[n][at + 2 * i + 1] = 'X';
  }
  // The 'L' sends the string back to 0; when the 'R' stands there, the next pass draws a fresh
  // segment.
  gActorScript[n][at + 2 * pairs] = 'L';
  static constexpr int kWalking[4] = {12, 8, 10, 14};
  if (c >= '0' && c <= '3') MapSetActorAnim(n, kWalking[c - '0']);
}

// One frame of actor n's command string.
void RunScript(int n) {
  // Counts 'L' visits in this frame, so a string with no frame-ending command stops on its second
  // pass instead of looping forever.
  int loops = 0;
  for (;;) {
    uint8_t& pos = gActorScriptPos[n];
    const char c = At(n, pos);
    int16_t& mode = gActorMode[n];
    switch (c) {
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7': {
        // '0'-'3' move 4 pixels and '4'-'7' move 6 pixels; (c - '0') % 4 picks up, down, left or
        // right.
        const int p = c < '4' ? 4 : 6;
        int (*const moves[4])(int, int) = {MapActorMoveUp, MapActorMoveDown, MapActorMoveLeft, MapActorMoveRight};
        // The position advances only when the move reports done, so a blocked move is tried again
        // next frame.
        if (moves[(c - '0') % 4](n, p)) ++pos;
        return;
      }
      case 'X': ++pos; return;
      case 'P': MapPlayerStep(); return;
      case 'L':
        if (++loops > 1) return;  // no frame-ending command between two visits
        pos = 0;
        break;
      case 'A': {
        // When the string ends inside the digits, the position stays on the command and the frame
        // ends, so it is met again each frame.
        const int k = Digits(n, pos, 2);
        if (k == kCut) return;
        MapSetActorAnim(n, k);
        pos += 3;
        break;
      }
      case '%':
      case 'r': {
        const int v = Digits(n, pos, 3);
        if (v == kCut) return;
        // '%' below 256 gives a negative, scaled mode, otherwise the value itself ("%300" gives
        // 300); 'r' gives 128 + v / 2, so "r200" gives 228.
        if (c == '%')
          mode = static_cast<int16_t>(v < 256 ? -v : v);
        else
          mode = static_cast<int16_t>(128 + v / 2);
        pos += 4;
        break;
      }
      case '+': mode = static_cast<int16_t>(std::max(mode - 1, -255)), ++pos; break;
      // '-' raises the mode by one but keeps it negative: -1 and every mode of 0 or more become
      // -1.
      case '-': mode = static_cast<int16_t>(mode + 1 >= 0 ? -1 : mode + 1), ++pos; break;
      case 'a': mode = 2, ++pos; break;
      case 'h': mode = 1, ++pos; break;
      case 's': mode = 3, ++pos; break;
      case 'c':
        mode = 0;
        RebuildColours(gActorSprite[n], 1024);
        ++pos;
        break;
      case 'F': mode = static_cast<int16_t>(mode | ACTOR_MODE_ABOVE), ++pos; break;
      case 'B': mode = static_cast<int16_t>(mode & ~ACTOR_MODE_ABOVE), ++pos; break;
      case 'R':
        ++pos;
        RandomWalk(n);
        break;
      default: return;  // idle, the terminating NUL included
    }
  }
}

// The camera's string: one command a frame, scrolling the view itself.
void RunCamera() {
  gCameraWobbleAngle = (gCameraWobbleAngle + 2) % 360;
  uint8_t& pos = gActorScriptPos[ACTOR_CAMERA];
  for (int loops = 0; loops < 2; ++loops) {
    const char c = At(ACTOR_CAMERA, pos);
    if (c >= '0' && c <= '7') {
      const int p = c < '4' ? 2 : 4, d = (c - '0') % 4;
      if (d < 2)
        MapScrollY(d == 0 ? -p : p);
      else
        MapScrollX(d == 2 ? -p : p);
      ++pos;
    } else if (c == 'X') {
      ++pos;
    } else if (c == 'L') {
      pos = 0;
      continue;
    } else if (c == 'W') {
      // 'W' never advances, so it holds. Each frame scrolls by the change in sin >> 9, which keeps
      // the total offset equal to the current value.
      const int v = MathSin(gCameraWobbleAngle) >> 9;
      MapScrollY(v - gCameraWobbleLast);
      gCameraWobbleLast = v;
    }
    return;
  }
}

// The move of actor n by (dx, dy); bit is its direction bit.
int MoveActor(int n, int dx, int dy, int bit) {
  if (!ActorSlot(n)) return 0;
  ActorPos& a = gActorPos[n];
  a.x += dx;
  a.y += dy;
  if (MapIsPassable(n) != 1) {
    a.x -= dx;
    a.y -= dy;
    // A random walker ('R' first) or a pushed actor ('M' third, as MapIsPassable writes it)
    // reports a blocked move as done, so its string goes on.
    return gActorScript[n][0] == 'R' || gActorScript[n][2] == 'M' ? 1 : 0;
  }
  // On the field an actor stays at least 32 pixels inside the map; this undo still reports the
  // move as done. Example: a 40-cell map is 640 pixels wide, so x stays within 32-608.
  if (gSceneId == SCENE_FIELD) {
    const int w = gMapData.Width * 16, h = gMapData.Height * 16;
    if (a.x < 32 || a.x > w - 32 || a.y < 32 || a.y > h - 32) {
      a.x -= dx;
      a.y -= dy;
    }
  }
  if (n == 0) gPlayerDirBits = bit;
  if (n == gCameraActor) {
    // Only one of dx and dy is nonzero, so p is the step. The view follows once the camera actor's
    // screen position leaves 256-384 across or 192-288 down, unless the origin already sits at
    // that map edge.
    int s[2] = {a.x, a.y};
    MapConvertToScreen(s);
    const int p = std::abs(dx + dy);
    if (bit == DIR_UP && s[1] < 192 && gOriginRow > 0) MapScrollY(-p);
    if (bit == DIR_DOWN && s[1] > 288 && gOriginRow < gMapData.Height - 21) MapScrollY(p);
    if (bit == DIR_LEFT && s[0] < 256 && gOriginCol > 0) MapScrollX(-p);
    if (bit == DIR_RIGHT && s[0] > 384 && gOriginCol < gMapData.Width - 36) MapScrollX(p);
  }
  return 1;
}

}  // namespace

AcfAnim* MapLoadChrAnim(const char* name) {
  if (!name || !*name) return nullptr;
  char path[64];
  const int n = std::snprintf(path, sizeof path, "DATA\\FIELD\\CHR\\%s", name);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return nullptr;
  if (AcfAnim* anim = AcfAnimLoadFile(path, true)) return anim;
  return AcfAnimLoadFromPak("DATA\\FIELD\\MapChr.PAK", name);
}

void MapLoadFootstepSprites() {
  for (int n = FOOTSTEP_SLOTS - 1; n >= 0; --n) {
    AcfAnimFree(gFootstepSprite[n]);
    gFootstepSprite[n] = nullptr;
  }
  gFootstepSprite[0] = AcfAnimLoadFile("DATA\\FIELD\\EFF\\EFF_F00.ACF");
  if (!gFootstepSprite[0]) return;
  for (int n = 1; n < FOOTSTEP_SLOTS; ++n) gFootstepSprite[n] = AcfAnimClone(gFootstepSprite[0]);
}

int MapClearFootsteps() {
  for (int n = 0; n < FOOTSTEP_SLOTS; ++n) {
    gFootstepPos[n] = {-1, -1};
    gFootstepKind[n] = 0;
  }
  return 1;
}

int MapSetPlayerFacing(int bits, int speed) {
  int sequence;
  if (MapOnLadder()) {
    sequence = kLadderSequence + (speed == 0 ? 0 : speed < kRunSpeed ? 1 : 2);
  } else {
    if (bits == 0) bits = gPlayerDirBits;
    // Bits with no facing (none, or two opposite ones) keep the current facing. Example: bits 6 at
    // speed 4 give facing 1 plus 8, sequence 9.
    const int facing = kFacingOfBits[bits & 15] >= 0 ? kFacingOfBits[bits & 15] : gActorSequence[0] & 7;
    sequence = facing + (speed == 0 ? 0 : speed < kRunSpeed ? kWalkOffset : kRunOffset);
  }
  if (sequence != gActorSequence[0]) AcfAnimSetSequence(gActorSprite[0], sequence);
  gActorSequence[0] = sequence;
  gPlayerDirBits = bits;
  return MapAddFootstep();
}

int MapAddFootstep() {
  const int cell = MapGetTileIndex(gActorPos[0].x, gActorPos[0].y);
  int kind = cell < 0 ? 0 : gMapData.Ground[cell];
  if (kind >= kFootstepKinds) return 0;  // no such ground
  const int sequence = gActorSequence[0];
  // Under weather 3 at a level below -40, kinds 0 and 1 become puddle kinds 4-11: the facing picks
  // a pair, and the parity of the ring slot picks the foot.
  if (kind <= 1 && gWeatherType == 3 && gWeatherLevel < -40) kind = (gFootstepNext & 1) + kPuddleStep[sequence & 7];
  // The counter counts calls, not footsteps. Example: ground 2 has interval 10, so calls 0, 10, 20
  // and so on make a step; ground 1 makes one on every third call, and then only when bit 3 of a
  // random number is set.
  const int old = gFootstepCounter++;
  if (old % kFootstepInterval[kind] != 0 || (kind == 1 && (GameRand() & 8) == 0)) return 0;
  const int slot = gFootstepNext;
  gFootstepKind[slot] = static_cast<uint8_t>(kind);
  // A hidden step still takes its ring slot and is parked at (-256, -256). This happens for
  // standing sequences, for ground 0, and for ground 1 while not running.
  const bool hidden = sequence < kWalkOffset || kind == 0 || (kind == 1 && sequence < kRunOffset);
  gFootstepPos[slot] = hidden ? ActorPos{-256, -256} : gActorPos[0];
  AcfAnimSetSequence(gFootstepSprite[slot], kind);
  gFootstepNext = (gFootstepNext + 1) % FOOTSTEP_SLOTS;
  return 1;
}

int MapLoadActorSprite(int n, const char* name, const char* script) {
  if (!SpriteSlot(n)) return 0;
  AcfAnimFree(gActorSprite[n]);
  gActorSprite[n] = MapLoadChrAnim(name);
  AcfAnimSetSequence(gActorSprite[n], 0);
  gActorMode[n] = 0;
  gActorVisible[n] = 1;
  gActorScriptPos[n] = 0;
  CopyScript(n, script);
  return 1;
}

int MapLoadPlayerSprite(int reset) {
  const int outfit = gPlayerForm < 4 ? gPlayerForm : 0;
  AcfAnimFree(gActorSprite[0]);
  gActorSprite[0] = MapLoadChrAnim(kOutfits[outfit]);
  // A reset faces her down; the last direction walked is kept, and her next
  // still frame turns her back to it.
  if (reset == 1) gActorSequence[0] = 0;
  AcfAnimSetSequence(gActorSprite[0], gActorSequence[0]);
  gActorMode[0] = 0;
  gActorVisible[0] = 1;
  gActorScriptPos[0] = 0;
  gActorScript[0][0] = 'P';
  return 1;
}

int MapFreeActors() {
  for (int n = 1; n < ACTOR_SPRITES; ++n) {
    AcfAnimFree(gActorSprite[n]);
    gActorSprite[n] = nullptr;
  }
  for (int n = 1; n < FOOTSTEP_SLOTS; ++n) gFootstepKind[n] = 0;
  return 1;
}

int MapSetActorPos(int n, int x, int y) {
  if (!ActorSlot(n)) return 0;
  gActorPos[n] = {x, y};
  return 1;
}

int MapGetActorX(int n) { return ActorSlot(n) ? gActorPos[n].x : 0; }
int MapGetActorY(int n) { return ActorSlot(n) ? gActorPos[n].y : 0; }

int MapSetActorAnim(int n, int k) {
  if (!SpriteSlot(n)) return 0;
  AcfAnimSetSequence(gActorSprite[n], k);
  gActorSequence[n] = k;
  return 1;
}

int MapGetActorAnim(int n) { return SpriteSlot(n) ? gActorSequence[n] : 0; }

int MapSetActorScript(int n, const char* script) {
  if (!ActorSlot(n)) return 0;
  gActorScriptPos[n] = 0;
  CopyScript(n, script);
  if (n < ACTOR_SPRITES) gActorPaused[n] = 0;
  return 1;
}

int MapRestartActorScript(int n) {
  if (!ActorSlot(n)) return 0;
  gActorScriptPos[n] = 0;
  return 1;
}

int MapSetActorPaused(int n, int flag) {
  if (!SpriteSlot(n)) return 0;
  gActorPaused[n] = static_cast<uint8_t>(flag);
  return 1;
}

int MapSetCameraActor(int n) {
  if (!ActorSlot(n)) return 0;
  gCameraActor = n;
  return 1;
}

int MapRunActorScripts() {
  for (int n = 0; n < ACTOR_SPRITES; ++n)
    if (!gActorPaused[n]) RunScript(n);
  RunCamera();
  return 1;
}

int MapAnimateActors() {
  for (AcfAnim* a : gActorSprite) AcfAnimStep(a);
  for (AcfAnim* a : gFootstepSprite) AcfAnimStep(a);
  MapDrawWeather(0);
  return 1;
}

int MapActorMoveUp(int n, int p) { return MoveActor(n, 0, -p, DIR_UP); }
int MapActorMoveDown(int n, int p) { return MoveActor(n, 0, p, DIR_DOWN); }
int MapActorMoveLeft(int n, int p) { return MoveActor(n, -p, 0, DIR_LEFT); }
int MapActorMoveRight(int n, int p) { return MoveActor(n, p, 0, DIR_RIGHT); }
