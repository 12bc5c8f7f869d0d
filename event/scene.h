// Scene 1, the event scene: the stage on which event scripts play. It holds
// what an event shows (four message windows, the view: the field, a stage of
// background layers and event characters, a picture show, a panorama or a
// scrolling picture; a tint; the open menu). Its process runs the script
// runner once a frame; its draw composes the frame. The script's instructions
// only change this state; they never draw.
#pragma once

#include <cstdint>

struct AcfAnim;
struct GfxImage;
struct WinList;

// The view rectangle of the event scene on the screen.
constexpr int EVT_VIEW_X = 32;
constexpr int EVT_VIEW_Y = 32;
constexpr int EVT_VIEW_W = 576;
constexpr int EVT_VIEW_H = 336;

// View modes (EvtSceneCtx.ViewMode).
enum : int {
  EVT_VIEW_FIELD = 0,
  EVT_VIEW_STAGE = 1,
  EVT_VIEW_PICTURE = 2,
  EVT_VIEW_PANORAMA = 3,
  EVT_VIEW_SCROLL = 16,
  EVT_VIEW_PUZZLE_WALK = 128,
  EVT_VIEW_PUZZLE_RESET = 129,
  EVT_VIEW_NONE = 255,
};

constexpr int EVT_WINDOWS = 4;
constexpr int EVT_LAYERS = 3;
constexpr int EVT_CHARS = 16;
constexpr int EVT_PICTURES = 16;
constexpr int EVT_OVERLAYS = 4;
// The picture that fades in over the shown one.
constexpr int EVT_FADE_PICTURE = 7;
constexpr int EVT_NAME_SIZE = 32;
constexpr int EVT_TEXT_SIZE = 256;
constexpr int EVT_MOTION_SIZE = 128;
constexpr int EVT_MOTION_MAX = 123;  // characters of a motion string
// Characters drawn on the stage have a Y of 0 to EVT_STAGE_DEPTH - 1.
constexpr int EVT_STAGE_DEPTH = 400;
constexpr int EVT_WINDOW_W = 436;
constexpr int EVT_WINDOW_H = 128;

struct EvtSceneCtx {
  AcfAnim* Overlay[EVT_OVERLAYS];  // the picture view's overlays; null = none
  int ViewMode;
  int Tint;          // -32..32: negative darkens the view, positive lightens it
  WinList* Menu;     // the open yes/no or port menu; null when none
  AcfAnim* Marker;   // the page marker
  int ShownPicture;  // 0-15
  int PictureAlpha;  // level of picture 7 over the shown one (drawn at most 255)
};
extern EvtSceneCtx gEvtSceneCtx;
// 1: the return point is written into the story bytes when the scene ends.
// Set by the map kind (field/map.h).
extern int gReturnPointPending;
// What follows a voice line: 1 a key wait, 0 the script goes on. Initially 1.
extern int gWordSkip;

struct EvtWindow {
  int Active;
  int Style;  // 0 plain, 1 portrait on the left (mirrored), 2 portrait on the right
  int X, Y;
  int Width, Height;
  int FaceId;  // portrait sheet, -1 none
  int Expression;
  char Name[EVT_NAME_SIZE];  // Big5; empty = no speaker
  char Text[EVT_TEXT_SIZE];  // with the text markup
  GfxImage* Picture;         // owned
  int PicDx, PicDy;
};
extern EvtWindow gEvtWindows[EVT_WINDOWS];

struct EvtLayer {
  GfxImage* Image;  // owned
  int X, Y;         // scroll position
};
extern EvtLayer gEvtLayers[EVT_LAYERS];

struct EvtChar {
  int Visible;
  AcfAnim* Anim;  // owned
  int X, Y;       // the foot point on the screen
  int DrawMode;   // 0 normal with shadow, 1 half, 2 additive; others as 0 without shadow
  char Motion[EVT_MOTION_SIZE];
  uint8_t Cursor;
  uint8_t Speed;  // kept from event to event
};
extern EvtChar gEvtChars[EVT_CHARS];
extern GfxImage* gEvtPictures[EVT_PICTURES];

// Resets the scene (freeing whatever it still holds) and switches to scene 1,
// whose process (and so the first pass of the script) runs at once.
// One frame of a blocking sequence: the view of gScreenBuf written to the back
// surface and presented, then a wait until more than 32 ms have passed since
// the frame began (start, a tick count).
void PresentBlockingFrame(uint32_t start);

int EvtSceneEnter();
// Frees what the scene holds, discards a pending cancel press and left click,
// gives the field back its player, actors and camera, records a pending
// return point, sets 30 frames a second and returns to the field (scene 0),
// whose process runs at once unless runField is 0.
int EvtSceneLeave(int runField = 1);
// Once a frame: the marker, the panorama's scroll, the field palette, the
// runner, the motion step and the picture fade. Always 1.
int EvtSceneProcess();
// While scene 1 is still current: a drawn frame is composed
// (EvtSceneDrawView); a skipped one makes only the animation steps drawing
// would have made.
void EvtSceneDraw(int drawn);
// Composes the frame into gScreenBuf and writes it to the back surface: the
// view, the tint, the windows, the menu.
void EvtSceneDrawView();
// A 640 x 480 picture of the back surface that still holds the event's last
// frame, whose windows or menu have closed since (the script went on without
// drawing again): its view becomes the view beneath them. 1 when it did.
int EvtUncoverClosedWindows(uint16_t* picture);

// The view mode; EvtSetViewMode returns the previous one.
int EvtSetViewMode(int mode);
int EvtGetViewMode();
// Background layer L (0-2): a picture by name (freeing the one it replaces),
// freed, or scrolled. Out-of-range layers change nothing.
int EvtLayerLoad(int layer, const char* name);
int EvtLayerFree(int layer);
int EvtSetLayerPos(int layer, int x, int y);

// Event characters 0-15. Load frees the animation it replaces, selects
// sequence 0 and sets draw mode 0 (a file that does not load leaves the slot
// empty). SetAnim and SetPos give 0, changing nothing, without an animation.
int EvtCharShow(int i, int visible);
int EvtCharLoad(int i, const char* path);
int EvtCharSetAnim(int i, int sequence);
int EvtCharSetDrawMode(int i, int mode);
int EvtCharSetPos(int i, int x, int y);
// The string (cut to 123 characters, the rest of the 128 bytes zero) becomes
// the character's motion, from its start.
int EvtCharSetMotion(int i, const char* motion);
// One frame of every character's motion string.
void EvtCharMotionStep();

// Pictures 0-15: Load frees picture i and, unless the name begins with "!",
// loads it; loading picture 7 restarts its fade-in.
int EvtPictureLoad(int i, const char* name);
int EvtPictureShow(int i);
// Overlays 0-3: an animation "DATA\GRP\<name>", else the member of
// "DATA\GRP.PAK". SetAnim gives 0 for an empty overlay; 255 frees it.
int EvtOverlayLoad(int i, const char* name);
int EvtOverlaySetAnim(int i, int sequence);

// Shows window w alone with the speaker's name and the text (cut to 31 and
// 255 bytes).
int EvtWindowShowMessage(int w, const char* name, const char* text);
// Window w's picture (freeing the old one) at an offset inside the window.
int EvtWindowSetPicture(int w, const char* name, int dx, int dy);
// Frees the window's picture and empties its name, text and portrait.
int EvtWindowClose(int w);
// Draws an active window into gScreenBuf; EvtWindowsDraw draws windows 0-3.
int EvtWindowDraw(int w);
int EvtWindowsDraw();

// 255 toggles the setting between 0 and 1; any other value is stored.
int EvtSetWordSkip(int v);
int EvtGetWordSkip();
