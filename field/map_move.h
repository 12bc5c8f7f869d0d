// Player movement and collision: tile flags, passability, the player's moves
// with corner sliding and ledge jumps, keyboard and mouse walking, the
// player's frame and the crossing of map edges.
#pragma once

// Tile flags: 0 free, any other value a wall but for these bits.
constexpr int TILE_LEDGE_UP = 0x02;
constexpr int TILE_LEDGE_DOWN = 0x04;
constexpr int TILE_LADDER = 0x10;
// Flags of a cell outside the layers: a plain wall.
constexpr int TILE_OUTSIDE = 0x01;
// Direction bits.
enum : int { DIR_UP = 1, DIR_DOWN = 2, DIR_LEFT = 4, DIR_RIGHT = 8, DIR_CONFIRM = 0x10, DIR_CANCEL = 0x20 };
constexpr int FIELD_STATE_WALKING = 1;
constexpr int FIELD_STATE_LEDGE = 3;
constexpr int IDLE_POSE_FRAMES = 600;

extern int gWallCheck;    // 0 lets every actor through everything
extern int gPlayerSpeed;  // 0, 4 or 6 pixels a frame
extern int gLedgePushes;  // negative: pushes up an up-ledge; positive: down a down-ledge
enum LedgePhase { PHASE_FLYING = 0, PHASE_LANDING = 1, PHASE_CROUCHING = 2, PHASE_DONE = 3 };
extern int gLedgePhase;  // a LedgePhase
extern int gLedgeTimer;
extern int gIdleFrames;  // 0-600; 600: the idle pose shows

// The flags of the cell of map position (x, y); TILE_OUTSIDE off the layers.
int MapTileFlagsAt(int x, int y);
int MapReadDirInput();
int MapKeyMove();
int MapMouseMove();
int MapMoveUp(int p, int slide);
int MapMoveDown(int p, int slide);
int MapMoveLeft(int p, int slide);
int MapMoveRight(int p, int slide);
// 1 free, 0 blocked by the tiles, -1 blocked by an actor.
int MapIsPassable(int n);
int MapTilePassable(int x, int y);
int MapActorNear(int n);
int MapTileFlagsAtPlayer();
int MapOnLadder();
int MapStartLedgeJump();
int MapStepLedgeJump();
int MapLedgeFlyUp();
int MapLedgeFlyDown();
// The player's frame of the "P" command.
int MapPlayerStep();
int MapCheckEdges();
int MapSetWallCheck(int flag);
int MapGetWallCheck();
