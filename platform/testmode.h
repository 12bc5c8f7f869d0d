// Test mode: the layer without a display, a sound card or a CD.
//
// SDL runs with its dummy drivers; the clock is virtual and moves only when the
// program waits (so paced loops run at full speed and the same input gives the
// same frames); input is injected at virtual times; every presented frame is
// copied; faults can be injected. The program enters it with the environment
// variable OSKAVIND_TEST=1 (OSKAVIND_TEST_SCRIPT names a script of timed input,
// see PlatTestRunScriptFile; OSKAVIND_TEST_AUDIO a WAV file the mix is
// recorded into, see PlatAudioRecord), unit tests with PlatTestBegin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

bool PlatTestMode();

// Enters test mode in-process with the clock at 0 and no faults; PlatTestEnd
// leaves it. The scheduled input and the recorded frames and trace are cleared.
void PlatTestBegin();
void PlatTestEnd();

struct PlatTestFaults {
  uint32_t freeVideoMemory = 64u << 20;  // what the display reports
  bool layout555 = false;                // the surfaces use 555 instead of 565
  int loseSurfacesAtPresent = -1;        // that present (0 = the first) finds the display-memory surfaces lost
  int failLockAt = -1;                   // that lock (0 = the first) fails
  bool noAudioDevice = false;            // the sound device cannot be opened
  bool padPitch = false;                 // 640-wide surfaces get rows of 648 pixels
  size_t allocLimit = 0;                 // PlatAlloc refuses blocks larger than this (0: no limit)
  int failReplaceWrite = -1;             // that write (0 = the first piece) of a file replace fails
  bool failReplaceFlush = false;         // a file replace cannot flush its temporary file
  bool failReplaceRename = false;        // a file replace cannot rename its temporary file
};
PlatTestFaults& PlatTestFaultsRef();

// Bounds and strides that tests and fuzz targets set so that a run takes the
// game's way in less time. The modules read them only in test mode, a value
// below 1 leaves the game's own, and entering or leaving test mode puts every
// one back.
struct PlatTestKnobs {
  int eventPassBudget = 0;     // instructions one event-script pass may run before it counts as one that never yields
  int eventPassFrames = 0;     // frames such a pass may present
  int battleScriptBudget = 0;  // opcodes one run of a battle action script may execute without a wait
  int cutInStride = 1;         // frames of the travel cut-in to each presented one
  int transitionStride = 1;    // steps of a battle's entry and exit to each presented frame
  int innFadeStride = 1;       // steps of the inn's night fades to each presented frame
  bool keepFrames = true;      // each present copies its frame (off: the last frame stays as it was)
};
PlatTestKnobs& PlatTestKnobsRef();
// The knob's value in test mode when it is 1 or more; otherwise fallback.
int PlatTestKnob(int PlatTestKnobs::*knob, int fallback);
// Whether step (0 the first) of a sequence whose frames the stride knob thins
// out presents its frame: the first, every stride-th after it and the last do.
// A step left unpresented still does all that carries into the later ones, so
// the sequence ends on the game's picture and state.
bool PlatTestStepPresents(int PlatTestKnobs::*stride, int step, bool last);

// Moves the virtual clock on by ms on the main thread, as a wait does: threads
// of the layer whose sleeps end on the way run in time order, and input
// scheduled on the way is delivered at its time.
void PlatTestAdvance(uint32_t ms);
// Runs fn on the main thread when the virtual clock reaches atMs.
void PlatTestAt(uint32_t atMs, std::function<void()> fn);
// The names of the layer threads the clock waits for now (those that run, and
// those due to wake), as the trace names them when they take long: "a, b".
std::string PlatTestAwaitedThreads();

// Input, delivered through the same path as the devices' events. Keys are
// named as SDL names them ("Escape", "Return", "A", "F1", "Left Alt").
bool PlatTestKey(const char* sdlKeyName, bool down);
void PlatTestText(const char* utf8);
void PlatTestMouseMove(int x, int y);             // in window pixels
void PlatTestMouseButton(int button, bool down);  // 0 left, 1 right
void PlatTestFocus(bool gained);
void PlatTestCloseWindow();

// One virtual pad, plugged in now through SDL: a game controller (axes and
// buttons by SDL's controller numbering, D-pad included), or a plain joystick
// (three axes, 32 buttons, one hat). Input opened afterwards finds it; in test
// mode the layer sees no other pad. Values: axes -32768..32767, the hat as
// 1 up, 2 right, 4 down, 8 left. They arrive with the next pump of events.
bool PlatTestPadAttach(bool controller);
void PlatTestPadDetach();  // pulled out
void PlatTestPadAxis(int axis, int value);
void PlatTestPadButton(int button, bool down);
void PlatTestPadHat(int bits);

// Runs a script of timed input. Each line is "<ms> <command> [arguments]":
//   down <key> | up <key> | tap <key> <ms held> | text <characters>
//   mouse <x> <y> | button left|right down|up | focus on|off | close
//   shot <bmp file>   (saves the last presented frame)
// Times are whole milliseconds of 0 to 4294967295 (a tap's release too).
// Blank lines and lines starting with '#' are skipped. False when a line
// cannot be read (nothing is scheduled then), with the line's number and why
// in why.
bool PlatTestRunScript(const std::string& script, std::string* why = nullptr);
bool PlatTestRunScriptFile(const char* path, std::string* why = nullptr);

// Frames: one copy of the primary picture per present.
int PlatTestFrameCount();
// The last presented frame, 640x480 pixels in the surfaces' layout.
std::vector<uint16_t> PlatTestLastFrame();
bool PlatTestLastFrameIs565();
// Saves the last frame as a 24-bit BMP file (a host path).
bool PlatTestSaveFrameBmp(const char* hostPath);

// The trace: lines the layer records in test mode (presents, dialogs, thread
// ends), also written to the file named by OSKAVIND_TEST_TRACE.
void PlatTestTrace(const std::string& line);
std::vector<std::string> PlatTestTraceLines();
// Forgets the lines recorded so far (the file keeps them): for a long run in
// one process that reads none, whose trace would otherwise only grow.
void PlatTestClearTrace();
