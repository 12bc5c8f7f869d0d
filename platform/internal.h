// Shared state of the platform layer's modules; nothing outside platform/
// includes this.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct PlatWaveFormat;

namespace plat {

// system.cpp
bool InitSdlSubsystem(uint32_t flags);  // SDL_InitSubSystem once per flag set; false on failure
uint64_t RealMilliseconds();            // steady clock since PlatInit

// window.cpp: the window as SDL knows it (null before it is created)
extern SDL_Window* gSdlWindow;
void HandleEvent(const SDL_Event& event);  // one event of the pump
void PumpEventsNow();                      // the pump itself, main thread only
// Main thread: sleeps until an event comes or ms pass, handling what came (in
// test mode the virtual clock's wait, which delivers the input due on the way).
void WaitForEvents(uint32_t ms);
// A modal loop starting: key input still queued as messages was typed for it,
// so it leaves the queue and goes to the modal handler (main thread).
void GiveQueuedInputToModal();
extern void (*gModalEventHandler)(const SDL_Event&);  // set while a modal dialog or menu runs
// Test mode starts with no message queued and no Alt held alone, so keys
// pressed before it reach neither the window nor a dialog.
void WindowTestReset();

// dialog.cpp: the dialog kit's drawing, shared with the menu (640x480 ARGB)
void UiFill(std::vector<uint32_t>& px, int x, int y, int w, int h, uint32_t c);
void UiEdge(std::vector<uint32_t>& px, int x, int y, int w, int h, bool sunken);

// input.cpp: key, mouse and pad state kept from the window's events
void InputEvent(const SDL_Event& event);
void InputFocusChanged(bool focused);
// While a modal dialog or menu runs the game window is not the foreground:
// the game reads no input, and keys pressed in the modal read as up until
// they are released, so none of them reaches the game afterwards.
void InputModal(bool running);
bool WindowHasFocus();  // the window (or a modal over it) has the system's focus
void InputTestReset();  // test mode starts with no key or button down
void ForgetWarnings();  // test mode starts with nothing said once yet
// settings.cpp: test mode starts with nothing of the settings read, so the
// next use reads them where the environment names them now
void SettingsTestReset();

// scancodes.cpp: the game's scan code of each SDL key it knows
struct ScanCodePair {
  SDL_Scancode sdl;
  uint8_t code;
};
extern const ScanCodePair kScanCodes[];
extern const int kScanCodeCount;

// display.cpp
void WindowToPicture(int windowX, int windowY, int* x, int* y);  // undoes scaling and letterbox
// The window point over a picture pixel (its centre); false without a window.
bool PictureToWindow(int x, int y, int* windowX, int* windowY);
void WarpWindowPointer(int windowX, int windowY);
void RepaintOutput();  // shows the primary picture again (after a dialog)
// The picture on screen and its layout, for the dialog kit to draw over.
const uint16_t* ShownPicture(bool* is565);
// Draws the shown picture with an overlay of 640x480 ARGB pixels over it.
void ShowWithOverlay(const uint32_t* argb);

// testmode.cpp: the virtual clock
uint64_t VirtualNow();
void VirtualAdvanceTo(uint64_t t);                  // main thread: runs sleepers and scheduled input on the way
void VirtualSleep(uint32_t ms);                     // other threads: blocks until the clock passes
void VirtualThreadStarted();                        // a layer thread exists and runs
void VirtualThreadBegins(const std::string& name);  // its first step, on the thread: its name for the trace
void VirtualThreadEnded();                          // its last step, on the thread
void VirtualWaitQuiet();                            // main thread: until every layer thread sleeps or ended
void RecordFrame(const uint16_t* pixels, int pitchPixels, bool is565);
bool TakeFault(int& counter);    // counts down an injected fault; true when it fires
void TestModeFromEnvironment();  // OSKAVIND_TEST, OSKAVIND_TEST_SCRIPT, OSKAVIND_TEST_TRACE, OSKAVIND_TEST_AUDIO

// The dialog kit's font (font.cpp): draws UTF-8 text into ARGB pixels.
struct TextStyle {
  int pixelHeight;
  uint32_t argb;
};
int DrawUiText(uint32_t* argb, int pitch, int width, int height, int x, int y, const char* utf8, const TextStyle& style,
               const char* faceName);  // returns the advance in pixels
int MeasureUiText(const char* utf8, const TextStyle& style, const char* faceName);
// Closes the dialog font's faces and FreeType; the next text starts them again.
void ReleaseUiFont();

// audio.cpp: the mixer. Its lock is held while mixing and by every sound and
// CD call; the functions below expect it held.
std::mutex& AudioLock();
void AudioCatchUpLocked();       // test mode: mixes (and records) what the virtual clock says is due
void AudioClockMoved();          // the virtual clock moved: the same, taking the lock
bool AudioMixerRunningLocked();  // whether a device (or the offline one) mixes
// A sound cut while it plays fades out: a zeroed stereo buffer of the fade's
// length at the mixer's rate (set in *rate; empty while no mixer runs) to mix
// what the sound would have played next into, then handed back to be played
// on from now, fading to silence.
std::vector<float> AudioFadeBufferLocked(uint32_t* rate);
void AudioFadeOutLocked(std::vector<float> stereo);

// Mixes PCM frames of data into stereo (interleaved floats at 16-bit scale),
// from *pos (frames in 32.32 fixed point, moved on) by step a frame, until
// outFrames are mixed or the position reaches frames. The frame after i is
// interpolated from data when i + 1 < available, else from frame 0 when wrap,
// else i itself; with wrap the position goes round instead of ending. Returns
// the frames mixed.
size_t MixPcm(float* stereo, size_t outFrames, const uint8_t* data, size_t frames, size_t available,
              const PlatWaveFormat& format, uint64_t* pos, uint64_t step, float gainLeft, float gainRight, bool wrap);

// movie.cpp: an open movie covers the game's presents with its picture (null
// before its first frame is shown).
bool MovieCovers();
const uint16_t* MoviePicture();
// display.cpp: shows a movie picture (640x480 in the layout given) in place of
// the primary's, recording it in test mode.
void ShowMoviePicture(const uint16_t* pixels, bool is565);

// cdaudio.cpp: mixes the playing disc into stereo (lock held).
void CdMixLocked(float* stereo, size_t frames, uint32_t rate);
// The sound device is about to close: the playing disc's next few
// milliseconds fade out into it, and from now on the disc moves on by the
// clock. A device opens: the disc is brought up to the clock; true when it
// plays, so that it fades in.
void CdDeviceClosingLocked();
bool CdDeviceOpeningLocked();

}  // namespace plat
