/*
 * Plays the opening and ending shows from a script whose channels each run their own command
 * stream, starting at the label with the channel's number, against show time measured from the
 * wall clock. ShowSceneEnter resets the channels, loads the script, finds each channel's start and
 * records the start time. Each ShowSceneProcess frame turns the elapsed ticks into show time, and
 * CatchUp runs each channel's commands and ticks its wait, fade or zoom until the channel's clock
 * reaches it. ShowSceneDraw then redraws every channel, in order, only when gShowRedraw is set.
 * When channel 0 ends, ShowSceneLeave frees everything and goes to the title.
 */
#include "event/show.h"

#include <cstring>
#include <string>

#include "event/movie.h"
#include "event/script.h"
#include "game/bgm.h"
#include "game/scene.h"
#include "game/shell.h"
#include "game/ui.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/cdaudio.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"

// The script buffer read by EvtReadScriptFile, released with PlatFree; null while no show is
// loaded.
uint8_t* gShowScript = nullptr;
uint32_t gShowSize = 0;
int gShowEnding = 0;
uint32_t gShowStart = 0;
// Show time in ticks of SHOW_TICK_MS since gShowStart, recomputed each frame.
int gShowNow = 0;
// Set by any change that alters the picture; ShowSceneDraw redraws all channels only while it is
// set, then clears it.
int gShowRedraw = 0;
ShowChannel gShowChannels[SHOW_CHANNELS] = {};

namespace {

constexpr const char* kOpeningScript = "Opening.VSR";
constexpr const char* kEndingScript = "Ending.VSR";
constexpr const char* kLogoMovie = "DATA\\KZP.AVI";

EvtScriptFrom gShowFrom;  // where the show's script was read from

// A command of a channel that cannot be read: said once, the channel ends.
void ShowDecodeError(int c, uint32_t pos, const char* why) {
  EvtScriptDecodeError(gShowScript ? &gShowFrom : nullptr,
                       "channel " + std::to_string(c) + " stops at byte " + std::to_string(pos) + ": " + why);
}
constexpr int kShowFrameRate = 15;
constexpr int kGameFrameRate = 30;
constexpr int kCdTrack = 2;
constexpr uint32_t kCdPollMs = 10;
constexpr int kStopMusic = 255;
// A zoom of 255 is the whole picture; smaller values take that share of it.
constexpr int kZoomWhole = 255;

// clang-format off
const ShowOpLayout kOps[] = {
    {0x00, "wait", "w"},
    {0x01, "music", "b"},
    {0x10, "picture", "s"},
    {0x11, "clock", "w"},
    {0x12, "pos", "hh"},
    {0x13, "move", "wwcc"},
    {0x14, "rect", "wwww"},
    {0x15, "mode", "cb"},
    {0x16, "scroll", "wwcc"},
    {0x20, "ramp", "whk"},
    {0x21, "bright", "h"},
    {0x22, "fade", "whk"},
    {0x30, "zoom", "bww"},
    {0x31, "zoomrun", "whk"},
    {0xFF, "end", ""},
};
// clang-format on

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int16_t SWord(const uint8_t* p) { return static_cast<int16_t>(Word(p)); }
// A step operand is stored biased by SHOW_STEP_BIAS, so a byte below the bias gives a negative
// step.
int16_t Step(uint8_t b) { return static_cast<int16_t>(b - SHOW_STEP_BIAS); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void FreeImage(ShowChannel& ch) {
  GfxFreeImage(ch.Image);
  // The pointer is nulled, so a second free is harmless and DrawChannel sees no picture.
  ch.Image = nullptr;
}

// The channel ends; on channel 0 the whole show does.
void EndChannel(int c) {
  gShowChannels[c].State = SHOW_STATE_ENDED;
  // Ending channel 0 ends the whole show at once: ShowSceneLeave frees the script and the images
  // and goes to the title.
  if (c == 0) ShowSceneLeave();
}

// The zoom's source rectangle: the zoom's share of the picture, about its centre.
void FollowZoom(ShowChannel& ch) {
  if (!ch.Image) return;
  // Example: Zoom 128 on a 640-pixel-wide picture with ZoomX 320 gives SrcX 320*127/255 = 159 and
  // SrcW 640*128/255 = 321, rounded down to the even 320.
  ch.SrcX = ch.ZoomX * (kZoomWhole - ch.Zoom) / kZoomWhole;
  ch.SrcY = ch.ZoomY * (kZoomWhole - ch.Zoom) / kZoomWhole;
  ch.SrcW = (ch.Image->Width * ch.Zoom / kZoomWhole) & ~1;
  ch.SrcH = (ch.Image->Height * ch.Zoom / kZoomWhole) & ~1;
  // A zoom that leaves an empty rectangle clears the redraw flag, so nothing is redrawn from it.
  gShowRedraw = ch.SrcW && ch.SrcH ? 1 : 0;
}

void TickWait(ShowChannel& ch) {
  ++ch.Clock;
  // Until is an absolute channel clock value, not a length: the wait ends on the tick after the
  // clock passes it.
  if (ch.Clock > ch.Until) ch.State = SHOW_STATE_RUN;
}

void TickFade(ShowChannel& ch) {
  ++ch.Clock;
  // Before FadeFrom the clock runs but the alpha stays; from then on each tick adds FadeStep,
  // clamped to 0..255.
  if (ch.Clock < ch.FadeFrom) return;
  ch.Alpha = static_cast<uint8_t>(Clamp(ch.Alpha + ch.FadeStep, 0, 255));
  if (ch.Clock >= ch.Until) ch.State = SHOW_STATE_RUN;
  gShowRedraw = 1;
}

void TickZoom(ShowChannel& ch) {
  ++ch.Clock;
  // The zoom changes only from FadeFrom on, clamped to 0..kZoomWhole, and the source rectangle
  // follows it on every tick.
  if (ch.Clock >= ch.FadeFrom) ch.Zoom = Clamp(ch.Zoom + ch.FadeStep, 0, kZoomWhole);
  if (ch.Until < ch.Clock) ch.State = SHOW_STATE_RUN;
  FollowZoom(ch);
}

// The brightness ramp, the move and the scroll, one step each while active.
void StepAuxiliary(ShowChannel& ch) {
  if (ch.BrightActive && ch.Clock >= ch.BrightFrom) {
    ch.Brightness += ch.BrightStep;
    if (ch.Clock >= ch.BrightTo) ch.BrightActive = 0;
    gShowRedraw = 1;
  }
  // A move and a scroll share MoveFrom, MoveTo, MoveDx, MoveDy and MoveCount, so the later of the
  // two commands on a channel sets them for both.
  if (ch.MoveActive && ++ch.MoveCount >= ch.MoveFrom) {
    ch.X += ch.MoveDx;
    ch.Y += ch.MoveDy;
    if (ch.MoveCount >= ch.MoveTo) ch.MoveActive = 0;
    gShowRedraw = 1;
  }
  if (ch.ScrollActive && ++ch.MoveCount >= ch.MoveFrom) {
    ch.SrcX += ch.MoveDx;
    ch.SrcY += ch.MoveDy;
    if (ch.MoveCount >= ch.MoveTo) ch.ScrollActive = 0;
    gShowRedraw = 1;
  }
}

// Rebuilds the picture's screen colours from its palette, each component
// offset by the channel's brightness.
void RebuildColours(ShowChannel& ch) {
  uint8_t rgbx[256][4];
  // Copies the palette first, so brightness never compounds from frame to frame; the stored
  // palette stays as loaded.
  std::memcpy(rgbx, ch.Image->Palette, sizeof rgbx);
  if (ch.Brightness != 0)
    for (auto& entry : rgbx)
      for (int k = 0; k < 3; ++k) entry[k] = static_cast<uint8_t>(Clamp(entry[k] + ch.Brightness, 0, 255));
  GfxConvertPaletteRgb(ch.Image->Colour, &rgbx[0][0], 256);
}

struct SourceRect {
  int x, y, sx, sy, w, h;
};

// The channel's source rectangle cut to its picture, the place on the screen
// moved with what is cut off at the left and top; false when nothing is left.
bool ClipSource(const ShowChannel& ch, SourceRect* r) {
  const GfxImage* img = ch.Image;
  // Widened to 64 bits so the sums and shifts below cannot overflow before the final range check.
  int64_t sx = ch.SrcX, sy = ch.SrcY, w = ch.SrcW, h = ch.SrcH, x = ch.X, y = ch.Y;
  // Example: SrcX -10, width 100 and X 0 become SrcX 0, width 90 and X 10, so the visible part
  // stays where it would have been drawn.
  if (sx < 0) w += sx, x -= sx, sx = 0;
  if (sy < 0) h += sy, y -= sy, sy = 0;
  if (sx + w > img->Width) w = img->Width - sx;
  if (sy + h > img->Height) h = img->Height - sy;
  if (w <= 0 || h <= 0 || x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
  *r = {static_cast<int>(x),  static_cast<int>(y), static_cast<int>(sx),
        static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h)};
  return true;
}

void DrawScaled(const ShowChannel& ch, const SourceRect& r) {
  GfxScaleBlit8(gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, ch.Image->Pixels, ch.Image->Width,
                ch.Image->Height, r.sx, r.sy, r.w, r.h, ch.Image->Colour);
}

void DrawChannel(int c) {
  const ShowChannel& ch = gShowChannels[c];
  const GfxImage* img = ch.Image;
  SourceRect r{};
  // Channel 0 without a picture clears the screen to 0; the other channels then draw over it.
  if (c == 0 && !img) {
    GfxFillRect16(gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, 0);
    return;
  }
  if (!img || (c != 0 && ch.DrawMode == SHOW_DRAW_HIDDEN) || !ClipSource(ch, &r)) return;
  // A scaled channel stretches its source rectangle over the whole screen, whatever its position.
  if (ch.DrawMode == SHOW_DRAW_SCALED) {
    DrawScaled(ch, r);
  } else if (c == 0) {
    // Channel 0 ignores the hidden and alpha modes and is always drawn with GfxDrawImage.
    GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, r.x, r.y, img, r.sx, r.sy, r.w, r.h, 0);
  } else if (ch.DrawMode == SHOW_DRAW_ALPHA) {
    GfxAlphaBlit8(gScreenBuf, SCREEN_W, SCREEN_H, r.x, r.y, img->Pixels, img->Width, img->Height, r.sx, r.sy, r.w, r.h,
                  img->Colour, ch.Alpha);
  } else {
    GfxDrawImageMode(gScreenBuf, SCREEN_W, SCREEN_H, r.x, r.y, img, r.sx, r.sy, r.w, r.h, 1, ch.DrawMode);
  }
}

// Runs the channel up to the show time. False when the show ended meanwhile.
bool CatchUp(int c) {
  ShowChannel& ch = gShowChannels[c];
  // Commands in the run state do not move the clock, so a channel runs commands until it enters a
  // wait, fade or zoom, and only those ticks advance it.
  while (ch.Clock < gShowNow) {
    if (ch.State == SHOW_STATE_ENDED) {
      if (c != 0) return true;
      ShowSceneLeave();
      return false;
    }
    switch (ch.State) {
      case SHOW_STATE_RUN:
        // A failed command has already ended the channel. It returns false only for channel 0,
        // whose end has already left the show.
        if (!ShowRunCommand(c)) return c != 0;
        break;
      case SHOW_STATE_WAIT: TickWait(ch); break;
      case SHOW_STATE_FADE: TickFade(ch); break;
      case SHOW_STATE_ZOOM: TickZoom(ch); break;
      // States other than run, wait, fade and zoom only let the clock tick.
      default: ++ch.Clock; break;  // no state of a command: time passes
    }
    StepAuxiliary(ch);
  }
  return true;
}

// Opening only: a fresh confirm or cancel press or a fresh click.
bool SkipPressed() {
  const bool confirm = InpIsKeyPressed(INP_KEY_CONFIRM) != 0;
  const bool cancel = InpIsKeyPressed(INP_KEY_CANCEL) != 0;
  const bool left = InpGetMouseButton(2) != 0;
  const bool right = InpGetMouseButton(3) != 0;
  return confirm || cancel || left || right;
}

}  // namespace

const ShowOpLayout* ShowGetOpLayouts(int* count) {
  *count = static_cast<int>(sizeof kOps / sizeof kOps[0]);
  return kOps;
}

const ShowOpLayout* ShowGetOpLayout(uint8_t op) {
  for (const ShowOpLayout& l : kOps)
    if (l.Op == op) return &l;
  return nullptr;
}

uint32_t ShowCommandLength(const uint8_t* script, uint32_t size, uint32_t pos) {
  // Only opcodes in kOps have a length; an unknown byte, a null script or a position past the end
  // gives 0.
  const ShowOpLayout* op = script && pos < size ? ShowGetOpLayout(script[pos]) : nullptr;
  return op ? EvtOperandsLength(op->Operands, script, size, pos) : 0;
}

int ShowLoadScript(const char* name) {
  if (!name) return 0;
  // Any previous script is freed before the new one is read; a failed read leaves gShowScript null
  // and returns 0.
  PlatFree(gShowScript);
  gShowScript = EvtReadScriptFile(name, &gShowSize, &gShowFrom);
  return gShowScript ? 1 : 0;
}

void ShowFreeScript() {
  PlatFree(gShowScript);
  gShowScript = nullptr;
  gShowSize = 0;
  // Marking channel 0 ended makes the next ShowSceneProcess leave the show.
  gShowChannels[0].State = SHOW_STATE_ENDED;
}

void ShowFindChannels() {
  for (int c = 0; c < SHOW_CHANNELS; ++c) {
    const int64_t at = EvtFindLabel(gShowScript, gShowSize, c);
    // A channel with no label starts ended, at position 0.
    gShowChannels[c].Pos = at < 0 ? 0 : static_cast<int>(at);
    if (at < 0) gShowChannels[c].State = SHOW_STATE_ENDED;
  }
  // Without channel 0 the show ends before it begins.
  if (gShowScript && gShowChannels[0].State == SHOW_STATE_ENDED)
    EvtScriptDamaged(gShowFrom, gShowSize == 0 ? "it is empty, so the show does not play"
                                               : "it has no label 0, so the show does not play");
}

int ShowOpClockUntil(int c) {
  ShowChannel& ch = gShowChannels[c];
  const uint32_t pos = static_cast<uint32_t>(ch.Pos);
  // The clock command takes 4 bytes: the opcode, a 16-bit clock and a one-byte Until.
  if (!gShowScript || pos >= gShowSize || gShowSize - pos < 4) {
    ShowDecodeError(c, pos, "its clock command is cut off by the end of the script");
    EndChannel(c);
    return 0;
  }
  const uint8_t* in = gShowScript + pos;
  ch.Pos += 4;
  ch.Clock = Word(in + 1);
  ch.Until = in[3];
  return 1;
}

int ShowRunCommand(int c) {
  ShowChannel& ch = gShowChannels[c];
  const uint32_t pos = static_cast<uint32_t>(ch.Pos);
  // A negative position is read as length 0 and ends the channel like any unreadable command.
  const uint32_t len = ch.Pos < 0 ? 0 : ShowCommandLength(gShowScript, gShowSize, pos);
  if (!len) {
    ShowDecodeError(c, pos, "no command can be read there (an unknown byte, or one cut off by the end)");
    EndChannel(c);
    return 0;
  }
  const uint8_t* in = gShowScript + pos;
  // The position moves past the command before it runs, so a command that ends the channel never
  // runs again.
  ch.Pos = static_cast<int>(pos + len);
  switch (in[0]) {
    case 0x00:
      ch.Until = Word(in + 1);
      ch.State = SHOW_STATE_WAIT;
      break;
    case 0x01:
      if (in[1] == kStopMusic)
        SndStopBgm();
      else
        SndRequestBgm(in[1]);
      break;
    case 0x10:
      FreeImage(ch);
      ch.Image = UiLoadCgr(reinterpret_cast<const char*>(in + 1));
      // The source rectangle resets to the whole picture only when the load succeeds; after a
      // failed load the channel has no picture.
      if (ch.Image) ch.SrcX = 0, ch.SrcY = 0, ch.SrcW = ch.Image->Width, ch.SrcH = ch.Image->Height;
      break;
    case 0x11:
      ch.Clock = Word(in + 1);
      // Setting the clock also drops the channel's picture.
      FreeImage(ch);
      break;
    case 0x12:
      ch.X = SWord(in + 1);
      ch.Y = SWord(in + 3);
      gShowRedraw = 1;
      break;
    case 0x13:
    case 0x16:
      ch.MoveFrom = Word(in + 1);
      ch.MoveTo = Word(in + 3);
      ch.MoveDx = static_cast<int8_t>(in[5]);
      ch.MoveDy = static_cast<int8_t>(in[6]);
      // The move's own counter starts at the channel's current clock, and MoveFrom and MoveTo are
      // compared against it.
      ch.MoveCount = ch.Clock;
      (in[0] == 0x13 ? ch.MoveActive : ch.ScrollActive) = 1;
      break;
    case 0x14:
      ch.SrcX = Word(in + 1);
      ch.SrcY = Word(in + 3);
      ch.SrcW = Word(in + 5);
      ch.SrcH = Word(in + 7);
      gShowRedraw = 1;
      break;
    case 0x15:
      ch.DrawMode = static_cast<int8_t>(in[1]);
      ch.Alpha = in[2];
      break;
    case 0x20:
      ch.BrightFrom = Word(in + 1);
      ch.BrightTo = SWord(in + 3);
      ch.BrightStep = Step(in[5]);
      ch.BrightActive = 1;
      break;
    case 0x21:
      // The operand is biased by 255: 255 leaves the colours unchanged, 0 gives -255 and 510 gives
      // +255.
      ch.Brightness = SWord(in + 1) - 255;
      gShowRedraw = 1;
      break;
    case 0x22:
    case 0x31:
      ch.FadeFrom = Word(in + 1);
      ch.Until = SWord(in + 3);
      ch.FadeStep = Step(in[5]);
      ch.State = in[0] == 0x22 ? SHOW_STATE_FADE : SHOW_STATE_ZOOM;
      break;
    case 0x30:
      ch.Zoom = in[1];
      ch.ZoomX = Word(in + 2);
      ch.ZoomY = Word(in + 4);
      // The zoom also switches the channel to scaled drawing; its source rectangle changes only
      // once a zoom run ticks.
      ch.DrawMode = SHOW_DRAW_SCALED;
      break;
    // Every other opcode in kOps has its own case, so only 0xFF can reach here.
    default:  // 0xFF
      EndChannel(c);
      return 0;
  }
  return 1;
}

void ShowSceneEnter(int ending) {
  gShowEnding = ending;
  // Hides the cursor until PlatShowCursor returns a negative value, whatever count it started
  // from.
  while (PlatShowCursor(false) >= 0) {
  }
  // Positions, source rectangles, Alpha and the zoom stay from the show before.
  for (ShowChannel& ch : gShowChannels) {
    FreeImage(ch);
    ch.Brightness = 0;
    ch.State = SHOW_STATE_RUN;
    ch.Clock = 0;
    ch.DrawMode = SHOW_DRAW_NORMAL;
    ch.MoveActive = ch.ScrollActive = ch.BrightActive = 0;
  }
  GfxFillRect16(gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, 0);
  PlatShowGdiSurface();
  GfxPresent();
  // The screen buffer and the back buffer are both cleared and presented, so no earlier frame
  // shows through.
  GfxFillBackBuffer(0);
  GfxPresent();
  CdaPlay(kCdTrack);
  CdaStop();
  SndStopBgm();
  if (ending == SHOW_ENDING) {
    ShowLoadScript(kEndingScript);
    ShowFindChannels();
    SceneSetFrameRate(kShowFrameRate);
  } else {
    MoviePlayCentredWait(gMainWnd, kLogoMovie);
    ShowLoadScript(kOpeningScript);
    ShowFindChannels();
    SceneSetFrameRate(kShowFrameRate);
    // Without a disc there is nothing to wait for.
    if (CdaPlay(kCdTrack) && gCdaDevice >= 0) {
      const uint32_t start = PlatGetTickCount();
      while (!CdaIsPlaying() && PlatGetTickCount() - start < SHOW_CD_WAIT_MS) PlatSleep(kCdPollMs);
    }
  }
  // The start time is taken after the logo movie and the disc wait, so show time 0 begins only
  // when they are over.
  gShowStart = PlatGetTickCount();
  SceneChange(SCENE_SHOW);
}

void ShowSceneLeave() {
  ShowFreeScript();
  for (ShowChannel& ch : gShowChannels) FreeImage(ch);
  SceneSetFrameRate(kGameFrameRate);
  SceneChange(SCENE_TITLE_ENTRY);
  PlatShowCursor(true);
}

int ShowSceneProcess() {
  // Show time comes from the wall clock, so after a slow frame the channels catch up several ticks
  // in one call.
  gShowNow = static_cast<int>((PlatGetTickCount() - gShowStart) / SHOW_TICK_MS);
  // Channel 0 found ended (no script, no label) ends the show at once.
  if (gShowChannels[0].State == SHOW_STATE_ENDED) {
    ShowSceneLeave();
    return 1;
  }
  // Channel 0 goes first; once it leaves the show, the other channels are not run.
  for (int c = 0; c < SHOW_CHANNELS; ++c)
    if (!CatchUp(c)) return 1;
  for (ShowChannel& ch : gShowChannels)
    if (ch.Image) RebuildColours(ch);
  // Only the opening can be skipped; the ending always plays to its end.
  if (gShowEnding != SHOW_ENDING && SkipPressed()) ShowSceneLeave();
  return 1;
}

void ShowSceneDraw(int /*drawn*/) {
  if (gShowRedraw) {
    // Channels draw in order, so higher-numbered channels lie over lower ones.
    for (int c = 0; c < SHOW_CHANNELS; ++c) DrawChannel(c);
    gShowRedraw = 0;
  }
  // The screen buffer is written out every frame, even when nothing was redrawn.
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}
