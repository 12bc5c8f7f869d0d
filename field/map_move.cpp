/*
 * Moves the player on the field. MapPlayerStep runs once a frame from the player's 'P' command and
 * reads the keys, or the mouse when the keys moved nothing. Walk turns direction bits into
 * MovePlayer steps, and each step is tested by MapIsPassable against tile flags and nearby actors.
 * Three pushes in a row into a ledge tile start a jump, which MapStepLedgeJump advances through
 * crouch, flight and landing while gFieldState is FIELD_STATE_LEDGE. MapCheckEdges warps to the
 * neighbouring world section when the player leaves the map.
 */
#include "field/map_move.h"

#include <cstdlib>
#include <cstring>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "field/menu_field.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/shell.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/input.h"

// 0 makes every position passable, walls and actors alike.
int gWallCheck = 1;
int gPlayerSpeed = 0;
// Pushes in a row into a ledge: negative is upward, positive downward. The sign also chooses the
// jump's direction until MapStepLedgeJump clears it.
int gLedgePushes = 0;
int gLedgePhase = 3;
int gLedgeTimer = 0;
int gIdleFrames = 0;

namespace {

constexpr int kWalkSpeed = 4, kRunSpeed = 6;
constexpr int kLedgeSpeed = 6;
constexpr int kCrouchFrames = 7, kLandFrames = 15;
// Screen-pixel distances from the player: under 9 nothing moves, under 97 the player walks, and an
// axis counts only beyond 16.
constexpr int kMouseDeadZone = 9, kMouseRunDistance = 97, kMouseAxisZone = 16;
// Actors within this box of each other block one another (slots 0-23 only).
constexpr int kNearX = 24, kNearY = 16;
constexpr int kWorldEdge = 5000;  // a warp's clamp turns it into the far edge

enum { SEQ_JUMP_DOWN = 24, SEQ_LAND_DOWN = 25, SEQ_JUMP_UP = 26, SEQ_LAND_UP = 27 };

// Ladders, ledges and the flags at the player count only in form 0.
bool OutfitZero() { return gPlayerForm == 0; }

bool IdlePoseShown() { return gIdleFrames >= IDLE_POSE_FRAMES; }

void PlayerScreen(int* s) {
  s[0] = gActorPos[0].x;
  s[1] = gActorPos[0].y;
  MapConvertToScreen(s);
}

// Keeps the player inside the middle of the view: each direction in turn.
void ScrollWithPlayer(int p, const int* directions, int count) {
  // The screen position is read once, so every direction is judged against where the player stood
  // before this call scrolled.
  int s[2];
  PlayerScreen(s);
  for (int i = 0; i < count; ++i) switch (directions[i]) {
      case DIR_UP:
        if (s[1] < 192 && gOriginRow > 0) MapScrollY(-p);
        break;
      case DIR_DOWN:
        if (s[1] > 288 && gOriginRow < gMapData.Height - 21) MapScrollY(p);
        break;
      case DIR_LEFT:
        if (s[0] < 256 && gOriginCol > 0) MapScrollX(-p);
        break;
      case DIR_RIGHT:
        if (s[0] > 384 && gOriginCol < gMapData.Width - 37) MapScrollX(p);
        break;
    }
}

// One of the player's moves by (dx, dy) of p pixels in direction dir.
int MovePlayer(int dir, int dx, int dy, int p, int slide) {
  ActorPos& a = gActorPos[0];
  const ActorPos start = a;
  a.x += dx;
  a.y += dy;
  // Only a wall (0) is handled here; an actor in reach (-1) is handled after this block.
  if (MapIsPassable(0) == 0) {
    const int flags = MapTileFlagsAtPlayer();
    if (dir == DIR_UP && (flags & TILE_LEDGE_UP)) {
      // A push the other way restarts the count. Three pushes in a row go -1, -2, -3, and the
      // third starts the jump.
      gLedgePushes = (gLedgePushes < 0 ? gLedgePushes : 0) - 1;
      if (gLedgePushes < -2) MapStartLedgeJump();
    } else if (dir == DIR_DOWN && (flags & TILE_LEDGE_DOWN)) {
      gLedgePushes = (gLedgePushes > 0 ? gLedgePushes : 0) + 1;
      if (gLedgePushes > 2) MapStartLedgeJump();
    } else if (slide == 1) {
      // Round a corner: the cross axis, first one side, then the other.
      const bool vertical = dir == DIR_UP || dir == DIR_DOWN;
      // Down tries the + side first and every other direction the - side; a 16-pixel probe
      // decides, and a free side is taken by p pixels. Example: moving up 4 pixels from x 100 into
      // a wall, with x 84 free, leaves the player at x 96 on the old row.
      const int first = dir == DIR_DOWN ? 1 : -1;
      for (int side : {first, -first}) {
        int& axis = vertical ? a.x : a.y;
        const int was = axis;
        axis += 16 * side;
        const bool free = MapIsPassable(0) == 1;
        axis = was;
        if (free) {
          axis += p * side;
          break;
        }
      }
    }
    // The blocked step is undone, but a sideways slide stays.
    a.x -= dx;
    a.y -= dy;
  }
  // An actor in reach: back to where the move began, never further.
  if (MapIsPassable(0) == -1) a = start;
  // The direction moved is checked first, then the two across it, since a slide may have shifted
  // the player sideways.
  static constexpr int kUp[] = {DIR_UP, DIR_LEFT, DIR_RIGHT}, kDown[] = {DIR_DOWN, DIR_LEFT, DIR_RIGHT};
  static constexpr int kLeft[] = {DIR_LEFT, DIR_UP, DIR_DOWN}, kRight[] = {DIR_RIGHT, DIR_UP, DIR_DOWN};
  ScrollWithPlayer(p, dir == DIR_UP ? kUp : dir == DIR_DOWN ? kDown : dir == DIR_LEFT ? kLeft : kRight, 3);
  return 1;
}

// The moves of direction bits at the current speed: vertical first.
int Walk(int bits) {
  // Returns the directions tried, not those actually moved. Up with down, or left with right,
  // tries nothing on that axis.
  int moved = 0;
  const int vertical = bits & (DIR_UP | DIR_DOWN);
  int horizontal = bits & (DIR_LEFT | DIR_RIGHT);
  if (vertical == DIR_UP) {
    MapMoveUp(gPlayerSpeed, horizontal == 0);
    moved |= DIR_UP;
  } else if (vertical == DIR_DOWN) {
    MapMoveDown(gPlayerSpeed, horizontal == 0);
    moved |= DIR_DOWN;
  }
  // On a ladder or during a ledge jump the horizontal part is dropped.
  if (MapOnLadder() || gFieldState == FIELD_STATE_LEDGE) horizontal = 0;
  if (horizontal == DIR_LEFT) {
    MapMoveLeft(gPlayerSpeed, moved == 0);
    moved |= DIR_LEFT;
  } else if (horizontal == DIR_RIGHT) {
    MapMoveRight(gPlayerSpeed, moved == 0);
    moved |= DIR_RIGHT;
  }
  return moved;
}

void LeaveIdlePose() {
  // The reset reloads the outfit facing down.
  if (IdlePoseShown()) MapLoadPlayerSprite(1);
  gIdleFrames = 0;
}

// One frame of flight over a ledge by dy, without collision tests.
int Fly(int dy) {
  gActorPos[0].y += dy;
  const int d[] = {dy < 0 ? DIR_UP : DIR_DOWN};
  ScrollWithPlayer(kLedgeSpeed, d, 1);
  // Landing begins on the first cell without flags; outside form 0 the flags always read 0, so
  // landing starts on the first frame. The timer, left at 0 by the crouch, then counts the
  // landing.
  if (MapTileFlagsAtPlayer() == 0) {
    AcfAnimSetSequence(gActorSprite[0], dy < 0 ? SEQ_LAND_UP : SEQ_LAND_DOWN);
    gLedgePhase = PHASE_LANDING;
  }
  return 1;
}

}  // namespace

int MapTileFlagsAt(int x, int y) {
  const int i = MapGetTileIndex(x, y);
  return i < 0 ? TILE_OUTSIDE : gMapData.TileFlags[i];
}

int MapReadDirInput() {
  static constexpr int kKeys[] = {INP_KEY_UP,    INP_KEY_DOWN,    INP_KEY_LEFT,
                                  INP_KEY_RIGHT, INP_KEY_CONFIRM, INP_KEY_CANCEL};
  int bits = 0;
  // Bit i stands for key i (up, down, left, right, confirm, cancel), set when pressed or held.
  for (int i = 0; i < 6; ++i) {
    const int state = InpGetKeyState(kKeys[i]);
    if (state == INP_PRESSED || state == INP_HELD) bits |= 1 << i;
  }
  return bits;
}

int MapKeyMove() {
  const int bits = MapReadDirInput();
  // The speed changes only while a direction is held: 6 with the cancel key, otherwise 4.
  if (bits & (DIR_UP | DIR_DOWN | DIR_LEFT | DIR_RIGHT)) gPlayerSpeed = bits & DIR_CANCEL ? kRunSpeed : kWalkSpeed;
  return Walk(bits & (DIR_UP | DIR_DOWN | DIR_LEFT | DIR_RIGHT));
}

int MapMouseMove() {
  // Only asked when the keys moved nothing: without the button the player stands.
  gPlayerSpeed = 0;
  if (!InpGetMouseButton(0)) return 0;
  int s[2];
  PlayerScreen(s);
  const int mx = InpGetMouseX(), my = InpGetMouseY();
  // Manhattan distance. Example: 30 pixels right and 5 above gives 35, which is a walk, and only
  // RIGHT, since 5 lies inside the 16-pixel axis zone.
  const int d = std::abs(mx - s[0]) + std::abs(my - s[1]);
  if (d < kMouseDeadZone) return 0;
  gPlayerSpeed = d < kMouseRunDistance ? kWalkSpeed : kRunSpeed;
  int bits = 0;
  if (my < s[1] - kMouseAxisZone) bits |= DIR_UP;
  if (my > s[1] + kMouseAxisZone) bits |= DIR_DOWN;
  if (mx < s[0] - kMouseAxisZone) bits |= DIR_LEFT;
  if (mx > s[0] + kMouseAxisZone) bits |= DIR_RIGHT;
  if (MapOnLadder()) bits &= DIR_UP | DIR_DOWN;
  Walk(bits);
  // The requested bits are returned even when Walk moved nothing.
  return bits;
}

int MapMoveUp(int p, int slide) { return MovePlayer(DIR_UP, 0, -p, p, slide); }
int MapMoveDown(int p, int slide) { return MovePlayer(DIR_DOWN, 0, p, p, slide); }
int MapMoveLeft(int p, int slide) { return MovePlayer(DIR_LEFT, -p, 0, p, slide); }
int MapMoveRight(int p, int slide) { return MovePlayer(DIR_RIGHT, p, 0, p, slide); }

int MapTilePassable(int x, int y) {
  // The footprint runs from x - 7 to x + 8 on the actor's row. Both points must carry no flags,
  // or, in form 0, either may be a ladder.
  const int a = MapTileFlagsAt(x - 7, y), b = MapTileFlagsAt(x + 8, y);
  if (a == 0 && b == 0) return 1;
  return OutfitZero() && ((a & TILE_LADDER) || (b & TILE_LADDER)) ? 1 : 0;
}

int MapActorNear(int n) {
  if (n < 0 || n >= ACTOR_SHADOW_SLOTS) return -1;
  // Only loaded sprites in slots 0-23 block, and the lowest such slot is reported; the camera and
  // slots 24-32 are never held back by actors.
  for (int i = 0; i < ACTOR_SHADOW_SLOTS; ++i)
    if (i != n && gActorSprite[i] && std::abs(gActorPos[i].x - gActorPos[n].x) < kNearX &&
        std::abs(gActorPos[i].y - gActorPos[n].y) < kNearY)
      return i;
  return -1;
}

int MapIsPassable(int n) {
  // Returns 1 for free, 0 for a wall and -1 for an actor in reach; slots past 32 count as walls.
  if (n < 0 || n >= ACTOR_SLOTS) return 0;
  if (gWallCheck == 0) return 1;
  const ActorPos a = gActorPos[n];
  if (!MapTilePassable(a.x, a.y)) return 0;
  // Random walkers ('R' first) also keep off every cell that has an event.
  if (gActorScript[n][0] == 'R') {
    const int cell = MapGetTileIndex(a.x, a.y);
    if (cell >= 0 && gMapData.EventType[cell] != 0) return 0;
  }
  const int other = MapActorNear(n);
  if (other < 0) return 1;
  const int at = gActorScriptPos[other];
  // Only the player pushes, and only an actor whose current command is 'M'.
  if (n == 0 && at < ACTOR_SCRIPT_SIZE && gActorScript[other][at] == 'M') {
    // The player pushes it: it steps 4 pixels away on its next frame.
    static constexpr char kPush[8] = {'1', 'X', '2', 'X', '0', 'X', '3', 'X'};
    char* s = gActorScript[other];
    // The direction follows the player's facing, so facings four apart push the same way. The 'M'
    // at index 2 makes MoveActor treat a blocked push as done.
    s[0] = kPush[gActorSequence[0] & 7];
    s[1] = 'X';
    s[2] = 'M';
    s[3] = '\0';
    gActorScriptPos[other] = 0;
  }
  // Still -1 after a push, so the player's own move is undone.
  return -1;
}

int MapTileFlagsAtPlayer() { return OutfitZero() ? MapTileFlagsAt(gActorPos[0].x, gActorPos[0].y) : 0; }

int MapOnLadder() {
  // Probes x - 8 and x + 8, one pixel wider on the left than the passability footprint.
  return OutfitZero() && ((MapTileFlagsAt(gActorPos[0].x - 8, gActorPos[0].y) & TILE_LADDER) ||
                          (MapTileFlagsAt(gActorPos[0].x + 8, gActorPos[0].y) & TILE_LADDER))
             ? 1
             : 0;
}

int MapStartLedgeJump() {
  gLedgePhase = PHASE_CROUCHING;
  gLedgeTimer = 0;
  // This state makes Walk drop horizontal input and makes MapPlayerStep stop right after the
  // moves, until the jump ends.
  gFieldState = FIELD_STATE_LEDGE;
  AcfAnimSetSequence(gActorSprite[0], gLedgePushes < 0 ? SEQ_JUMP_UP : SEQ_JUMP_DOWN);
  return 1;
}

int MapStepLedgeJump() {
  switch (gLedgePhase) {
    case PHASE_CROUCHING:
      // The seventh crouching call switches to flight.
      if (++gLedgeTimer >= kCrouchFrames) {
        gLedgePhase = PHASE_FLYING;
        gLedgeTimer = 0;
      }
      break;
    case PHASE_FLYING: gLedgePushes < 0 ? MapLedgeFlyUp() : MapLedgeFlyDown(); break;
    case PHASE_LANDING:
      if (++gLedgeTimer >= kLandFrames) {
        // After 15 landing frames the player's stored sequence plays again.
        AcfAnimSetSequence(gActorSprite[0], gActorSequence[0]);
        gLedgePhase = PHASE_DONE;
      }
      break;
    default:
      // The call after landing ends the jump and clears the pushes, so the next ledge needs three
      // fresh pushes.
      gFieldState = FIELD_STATE_WALKING;
      gLedgePushes = 0;
      gLedgeTimer = 0;
      break;
  }
  return 1;
}

int MapLedgeFlyUp() { return Fly(-kLedgeSpeed); }
int MapLedgeFlyDown() { return Fly(kLedgeSpeed); }

int MapPlayerStep() {
  if (gSceneId != SCENE_FIELD && gSceneId != SCENE_MINIGAME) return 0;
  // The status and formation screens leave to the field, not to the scene
  // that opened them: in a minigame they are dropped unrun.
  if (gSceneId == SCENE_MINIGAME && (gFieldShortcut == 5 || gFieldShortcut == 6)) gFieldShortcut = 0;
  MapShortcutDispatch();
  int bits = MapKeyMove();
  if (bits == 0) bits = MapMouseMove();
  // During a ledge jump the moves above still run, but facing, the menu, examining and events
  // wait.
  if (gFieldState == FIELD_STATE_LEDGE) return 1;
  if (bits == 0) {
    // The idle pose loads once, on the frame the count reaches IDLE_POSE_FRAMES, and plays
    // sequence gPlayerForm + 1.
    if (gIdleFrames < IDLE_POSE_FRAMES && ++gIdleFrames == IDLE_POSE_FRAMES) {
      MapLoadActorSprite(0, "MIN_00_4.ACF", "P");
      AcfAnimSetSequence(gActorSprite[0], gPlayerForm + 1);
    }
  } else {
    LeaveIdlePose();
  }
  if (gSceneId == SCENE_MINIGAME) return 1;
  // Facing and footsteps are skipped while the idle pose shows.
  if (!IdlePoseShown()) MapSetPlayerFacing(bits, gPlayerSpeed);
  // The menu check comes before the idle return, so the menu also opens from the idle pose and
  // drops it.
  if (InpIsKeyPressed(INP_KEY_CONFIRM) || InpGetMouseButton(3)) {
    MenuFieldOpen();
    gFieldState = FIELD_STATE_MENU;
    gPlayerSpeed = 0;
    LeaveIdlePose();
    return 1;
  }
  if (IdlePoseShown()) return 1;
  if (gFieldState == FIELD_STATE_WALKING && (InpIsKeyPressed(INP_KEY_CANCEL) || InpGetMouseButton(2))) {
    MapExamineFront();
    gPlayerSpeed = 0;
    gIdleFrames = 0;
    return 1;
  }
  MapStepEvents();
  MapCheckEdges();
  // Events or edges may have left the field; encounters are stepped only on it.
  if (gSceneId != SCENE_FIELD) return 1;
  if (bits != 0 && MapEncounterStep() == 0) gIdleFrames = 0;
  return 1;
}

int MapCheckEdges() {
  // Without a map body every position lies past an edge; a map whose MPD did
  // not load is crossed on the body it left in place.
  if (gSceneId != SCENE_FIELD || !MapBodyLoaded()) return 0;
  const int x = gActorPos[0].x, y = gActorPos[0].y;
  int delta = 0, nx = x, ny = y;
  // Later tests override earlier ones, so at a corner y beats x, and east or south beats west or
  // north. The crossed coordinate becomes 0 or kWorldEdge, and the other is kept.
  if (x < 16) delta = -1, nx = kWorldEdge, ny = y;
  if (y < 16) delta = -MAP_WORLD_COLUMNS, nx = x, ny = kWorldEdge;
  if (x > (gMapData.Width - 1) * 16) delta = 1, nx = 0, ny = y;
  if (y > (gMapData.Height - 1) * 16) delta = MAP_WORLD_COLUMNS, nx = x, ny = 0;
  if (delta == 0) return 0;
  if (gMapKind != MAP_KIND_WORLD) return MapRunExitEvent();
  // Never off the world map nor round into the next row of sections.
  const int next = gMapId + delta;
  if (next < 0 || next >= MAP_WORLD_SECTIONS) return 0;
  // Example: section 19 ends its row of ten, so an east step from it is refused instead of
  // reaching 20.
  if ((delta == -1 && gMapId % MAP_WORLD_COLUMNS == 0) || (delta == 1 && gMapId % MAP_WORLD_COLUMNS == 9)) return 0;
  MapFreeActors();
  // The map is drawn without the freed actors, presented and drawn again, and gScreenBuf is copied
  // into gWorkScreenBuf before the warp.
  MapRender();
  GfxPresent();
  MapRender();
  std::memcpy(gWorkScreenBuf, gScreenBuf, sizeof gWorkScreenBuf);
  return MapWarp(next, nx, ny);
}

int MapSetWallCheck(int flag) {
  gWallCheck = flag;
  return 1;
}

int MapGetWallCheck() { return gWallCheck; }
