// Scene 128, the opening and ending show: four channels of a show script run
// against the wall clock, each animating one picture (position, source
// rectangle, brightness, transparency, zoom); together they compose the whole
// 640x480 screen, channel 0 at the bottom. Channel 0's end ends the show, which
// goes on to the title (scene 130).
//
// A show script holds four label blocks FE 00 to FE 03, one per channel. Each
// command is one opcode byte with packed little-endian operands; there are no
// jumps.
#pragma once

#include <cstdint>

struct GfxImage;

constexpr int SHOW_CHANNELS = 4;
constexpr int SHOW_OPENING = 0;
constexpr int SHOW_ENDING = 1;
// Milliseconds of one show tick.
constexpr uint32_t SHOW_TICK_MS = 66;
// Steps of ramps, fades and zooms are stored biased by this.
constexpr int SHOW_STEP_BIAS = 32;
// The longest the opening waits for CD track 2 to report playing.
constexpr uint32_t SHOW_CD_WAIT_MS = 3000;

// Channel states.
enum : int {
  SHOW_STATE_RUN = 0,
  SHOW_STATE_WAIT = 1,
  SHOW_STATE_FADE = 3,
  SHOW_STATE_ZOOM = 4,
  SHOW_STATE_ENDED = 255,
};

// Draw modes, a signed byte. Channels 1-3 draw 0-4 through the image modes
// (normal, half, add, subtract, mirrored); a mode that table does not list
// draws nothing.
enum : int {
  SHOW_DRAW_NORMAL = 0,
  SHOW_DRAW_ALPHA = 5,
  SHOW_DRAW_SCALED = 6,
  SHOW_DRAW_HIDDEN = -1,  // the byte 255
};

struct ShowChannel {
  int Pos;          // offset of the next command in the script
  int State;        // SHOW_STATE_*
  int Clock;        // the channel's own time in ticks
  GfxImage* Image;  // owned; null = none
  int X, Y;
  int SrcX, SrcY, SrcW, SrcH;
  int DrawMode;
  uint8_t Alpha;
  int Brightness;  // added to every palette component
  int Until;       // the clock that ends a wait, a fade or a zoom
  uint16_t FadeFrom;
  int16_t FadeStep;
  int Zoom;  // 0-255, 255 = the whole picture
  int ZoomX, ZoomY;
  int MoveFrom, MoveTo, MoveCount;
  int MoveDx, MoveDy;
  int MoveActive, ScrollActive;
  int BrightFrom;
  int16_t BrightTo, BrightStep;
  int BrightActive;
};

extern uint8_t* gShowScript;  // owned; null when none
extern uint32_t gShowSize;
extern int gShowEnding;
extern uint32_t gShowStart;  // tick count when the show started
extern int gShowNow;         // show time in ticks
extern int gShowRedraw;
extern ShowChannel gShowChannels[SHOW_CHANNELS];

// Starts the opening (0: the logo movie, "Opening.VSR", CD track 2) or the
// ending (1: "Ending.VSR") and switches to scene 128.
void ShowSceneEnter(int ending);
// Frees the script and pictures, sets 30 frames a second, switches to the
// title (scene 130) and shows the pointer again.
void ShowSceneLeave();
// Once a frame: catches every channel up to the wall clock, rebuilds the
// pictures' colours and (opening only) ends the show on a key or click.
int ShowSceneProcess();
// Every pass: recomposes the screen when something changed and writes it to
// the back surface.
void ShowSceneDraw(int drawn);

// Loads "DATA\EVENT\SCR\<name>", else the member of "DATA\EVENT\VSR.PAK",
// into the show's buffer: 1, or 0 for a null name or a failed read.
int ShowLoadScript(const char* name);
// Frees the buffer; channel 0 ends.
void ShowFreeScript();
// Puts each channel after its label FE n; a channel without one ends. A
// script without channel 0 is said once as damaged.
void ShowFindChannels();
// Runs the channel's next command: 1, or 0 after FF or a command that cannot
// be decoded (both end the channel; on channel 0 they end the show).
int ShowRunCommand(int channel);
// A command no opcode reaches: Clock from a word and Until from the byte after
// it, 4 bytes in all. 1, or 0 (the channel ends) when it is cut off.
int ShowOpClockUntil(int channel);

// The layout of an opcode: its mnemonic and operand kinds, one letter each:
// b byte, c signed byte, w word, h signed word, k a step byte (stored biased
// by 32), s a NUL-terminated file name.
struct ShowOpLayout {
  uint8_t Op;
  const char* Name;
  const char* Operands;
};
// Null for a byte that is no opcode.
const ShowOpLayout* ShowGetOpLayout(uint8_t op);
const ShowOpLayout* ShowGetOpLayouts(int* count);
// The byte length of the command at pos: 0 when it is no opcode or runs past
// the end of the script.
uint32_t ShowCommandLength(const uint8_t* script, uint32_t size, uint32_t pos);
