// The ambush: on its own map, attackers appear one after another at fixed
// places, walk fixed paths and each throws a projectile toward the player,
// who walks freely; after the script the party is moved on to the room.
#include <cstring>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_view.h"
#include "field/mini.h"

uint8_t gAmbushTimer[AMBUSH_SLOTS];
uint8_t gAmbushDir[AMBUSH_SLOTS];

namespace {

enum { RUN = 1 };
enum : uint8_t { OP_WAIT = 0x00, OP_SPAWN = 0x10, OP_END = 0xFF };

// Attacker i is actor 1 + i and its projectile is actor 24 + i, so slots 0-6 use actors 1-7 and
// 24-30; actor 0 is the one Aim measures from.
constexpr int kAttacker = 1, kProjectile = 24;
// Frames after a spawn, counted by gAmbushTimer: the throw is aimed at 40 and flies until 90, then
// returns to the attacker's hand, and the attacker is parked away at 98.
constexpr int kAimAt = 40, kBackAt = 90, kGoneAt = 98;
constexpr int kOff = 2000;
constexpr int kSeqWalk = 1, kSeqHeld = 12, kSeqThrown = 13;
constexpr int kMap = 400, kMapX = 288, kMapY = 168;
constexpr int kRoom = 372, kRoomX = 320, kRoomY = 224;
constexpr int kTile = 16;
// One frame's projectile move for each direction of MiniAmbushAim: 0 down (0, 8), 2 left, 4 up, 6
// right, and the odd values the diagonals at 6 pixels on each axis.
constexpr int kStep[8][2] = {{0, 8}, {-6, 6}, {-8, 0}, {-6, -6}, {0, -8}, {6, -6}, {8, 0}, {6, 6}};

MiniGame& M = gMiniGame;

void Start() {
  M.State = RUN;
  // The working fields are the panel puzzle's too: a puzzle played before
  // leaves its scramble count where the script's wait is read.
  M.ScriptPos = 0;
  M.ScriptWait = 0;
  std::memset(gAmbushTimer, 0, sizeof gAmbushTimer);
  std::memset(gAmbushDir, 0, sizeof gAmbushDir);
  MapFreeActors();
  // Every attacker and projectile is loaded and parked at (2000, 2000) until the script spawns it;
  // the projectile loop covers every actor from 24 up, not only the seven that are thrown.
  for (int i = 0; i < AMBUSH_SLOTS; ++i) {
    MapLoadActorSprite(kAttacker + i, "SAB_02_0.ACF", "X");
    MapSetActorPos(kAttacker + i, kOff, kOff);
  }
  for (int n = kProjectile; n < ACTOR_SPRITES; ++n) {
    MapLoadActorSprite(n, "EFFECT_1.ACF", "X");
    MapSetActorPos(n, kOff, kOff);
  }
  MapWarp(kMap, kMapX, kMapY);
  MapRedrawView();
}

void Spawn(int a, int x, int y, int path) {
  if (a < 0 || a >= AMBUSH_SLOTS || path < 0 || path >= AMBUSH_PATHS) return;
  // Script coordinates are tiles: S(1, 2, 18, 6) puts attacker 1 at pixel (32, 288) on path 6.
  MapSetActorPos(kAttacker + a, kTile * x, kTile * y);
  MapSetActorScript(kAttacker + a, gAmbushPaths[path]);
  MapSetActorAnim(kAttacker + a, kSeqWalk);
  MapSetActorPos(kProjectile + a, kTile * x, kTile * y);
  MapSetActorAnim(kProjectile + a, kSeqHeld);
  // Restarting the timer starts the 40/90/98 schedule over from this spawn.
  gAmbushTimer[a] = 0;
}

void Aim(int i) {
  const int attacker = kAttacker + i;
  // Offsets are the attacker minus actor 0, so an attacker below and to the right of it gets an
  // up-left throw (3).
  gAmbushDir[i] = static_cast<uint8_t>(
      MiniAmbushAim(MapGetActorX(attacker) - MapGetActorX(0), MapGetActorY(attacker) - MapGetActorY(0)));
  MapSetActorPos(kProjectile + i, MapGetActorX(attacker), MapGetActorY(attacker));
  MapSetActorAnim(kProjectile + i, kSeqThrown);
}

void Run() {
  MapAnimateActors();
  MapRunActorScripts();
  for (int i = 0; i < AMBUSH_SLOTS; ++i) {
    // This runs before the timers advance, so a projectile moves on the frames its timer reads 41
    // to 89 on entry: 49 steps, 392 pixels along an axis.
    if (gAmbushTimer[i] <= kAimAt || gAmbushTimer[i] >= kBackAt) continue;
    const int* d = kStep[gAmbushDir[i] & 7];
    MapSetActorPos(kProjectile + i, MapGetActorX(kProjectile + i) + d[0], MapGetActorY(kProjectile + i) + d[1]);
  }
  for (int i = 0; i < AMBUSH_SLOTS; ++i) {
    // The 8-bit timer wraps after 255, so the 40/90/98 events come back every 256 frames, even for
    // a slot no spawn has reset; that slot then throws from where its attacker is parked.
    switch (++gAmbushTimer[i]) {
      case kAimAt: Aim(i); break;
      case kBackAt:
        MapSetActorPos(kProjectile + i, MapGetActorX(kAttacker + i), MapGetActorY(kAttacker + i));
        MapSetActorAnim(kProjectile + i, kSeqHeld);
        break;
      case kGoneAt: MapSetActorPos(kAttacker + i, kOff, kOff); break;
      default: break;
    }
  }
  // OP_WAIT n gives n frames in which only the actors move. One op is read on each other frame, so
  // two spawns in a row land on consecutive frames.
  if (M.ScriptWait > 0) {
    --M.ScriptWait;
    return;
  }
  const uint8_t* at = gAmbushScript + M.ScriptPos;
  switch (at[0]) {
    case OP_WAIT:
      M.ScriptWait = at[1];
      M.ScriptPos += 2;
      break;
    case OP_SPAWN:
      Spawn(at[1], at[2], at[3], at[4]);
      M.ScriptPos += 5;
      break;
    // OP_END, or any byte that is neither op, ends the run; Finish then happens on the next
    // process call.
    default: M.State = MINI_STATE_FINISH; break;
  }
}

void Finish() {
  MapFreeActors();
  MapWarp(kRoom, kRoomX, kRoomY);
  MapRedrawView();
  MiniSceneLeave();
}

}  // namespace

#define S(a, x, y, p) OP_SPAWN, a, x, y, p
#define W(n) OP_WAIT, n
// clang-format off
const uint8_t gAmbushScript[] = {
    S(0, 2, 2, 0), W(30), S(1, 2, 18, 6), W(30), S(2, 10, 4, 3), S(3, 34, 16, 15), W(30), S(4, 5, 17, 9), W(30),
    S(5, 32, 3, 14), S(6, 31, 15, 17), W(30),
    S(0, 2, 2, 3), W(30), S(1, 2, 18, 5), W(30), S(2, 10, 4, 2), S(3, 34, 16, 16), W(30), S(4, 5, 17, 7), W(30),
    S(5, 32, 3, 12), S(6, 31, 15, 16), W(30),
    S(0, 2, 2, 0), W(30), S(1, 2, 18, 9), W(30), S(2, 10, 4, 4), S(3, 34, 16, 19), W(30), S(4, 5, 17, 5), W(30),
    S(5, 32, 3, 14), S(6, 31, 15, 18), W(30),
    S(0, 2, 2, 1), W(30), S(1, 2, 18, 5), W(30), S(2, 10, 4, 3), S(3, 34, 16, 15), W(30), S(4, 5, 17, 8), W(30),
    S(5, 32, 3, 11), S(6, 31, 15, 16), W(120), OP_END,
};
// clang-format on
#undef S
#undef W

const char* const gAmbushPaths[AMBUSH_PATHS] = {
    "XXXXXXXA143333333333A081111111111A143333333333A06",
    "XXXXXXXA081111111111A1433333333333333333333A00",
    "XXXXXXXA08111111111111111111111111111111A06",
    "XXXXXXXA14333333333333333333333333333333A00",
    "XXXXXXXA1433333333333333333333A081111111111A00",
    "XXXXXXXA143333333333A120000000000A143333333333A06",
    "XXXXXXXA120000000000A1433333333333333333333A04",
    "XXXXXXXA12000000000000000000000000000000A06",
    "XXXXXXXA14333333333333333333333333333333A04",
    "XXXXXXXA1433333333333333333333A120000000000A04",
    "XXXXXXXA122222222222A081111111111A122222222222A02",
    "XXXXXXXA081111111111A1222222222222222222222A00",
    "XXXXXXXA08111111111111111111111111111111A02",
    "XXXXXXXA10222222222222222222222222222222A00",
    "XXXXXXXA1022222222222222222222A081111111111A00",
    "XXXXXXXA102222222222A120000000000A102222222222A02",
    "XXXXXXXA120000000000A1022222222222222222222A04",
    "XXXXXXXA12000000000000000000000000000000A02",
    "XXXXXXXA10222222222222222222222222222222A04",
    "XXXXXXXA1022222222222222222222A120000000000A04",
    "XXXXXXXA120000000000A081111111111A102222222222A143333333333A06",
};

// Example: dx -100, dy 40 falls outside both windows and gives 5 (up-right), while dx -30, dy -120
// falls in the vertical window and gives 0 (down). The windows are uneven around zero.
int MiniAmbushAim(int dx, int dy) {
  if (dx >= -63 && dx <= 15) return dy >= 0 ? 4 : 0;
  if (dy >= -79 && dy <= 15) return dx < 0 ? 6 : 2;
  if (dx < 0) return dy >= 0 ? 5 : 7;
  return dy >= 0 ? 3 : 1;
}

int MiniAmbushProcess() {
  switch (M.State) {
    case MINI_STATE_SETUP: Start(); break;
    case RUN: Run(); break;
    case MINI_STATE_FINISH: Finish(); break;
    default: break;
  }
  return 1;
}

void MiniAmbushDraw(int drawn) {
  if (!drawn) return;
  // The field view as the field draws it; the run's overlay step adds nothing.
  MapRender();
}
