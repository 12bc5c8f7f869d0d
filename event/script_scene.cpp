// The script's scene instructions. Names from the script reach paths only
// through snprintf into fixed buffers (a name too long loads nothing) and the
// file layer, which refuses absolute paths and "..".
#include "event/script_scene.h"

#include <cstdio>
#include <string>

#include "event/field_link.h"
#include "event/scene.h"
#include "event/script.h"
#include "event/zoom.h"
#include "field/battle_transition.h"
#include "game/bgm.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/sound.h"

namespace {

constexpr int kPathMax = 260;
// The one wave slot used by both the looping-sound start and the looping-sound stop.
constexpr int kLoopSlot = 7;
constexpr int kVoiceSlot = 0;
// Channel operands 128 and 129 are not slots: 128 plays a looping sound in slot 7 and 129 stops
// that slot.
constexpr int kSoundLoop = 128;
constexpr int kSoundStopLoop = 129;
// Music operand 128 plays the field map's own music instead of a numbered track.
constexpr int kMapMusic = 128;

const char* Str(const uint8_t* p) { return reinterpret_cast<const char*>(p); }
// The string operand after the one at p.
const char* NextStr(const char* p) { return p + std::char_traits<char>::length(p) + 1; }

// path := folder + name + suffix; false when it does not fit.
bool MakePath(char (&path)[kPathMax], const char* folder, const char* name, const char* suffix) {
  // snprintf returns the length it would have needed, so n at or above kPathMax means the path was
  // cut: a 250-byte name after a 15-byte folder gives 269, and the caller loads nothing.
  const int n = std::snprintf(path, sizeof path, "%s%s%s", folder, name, suffix);
  return n > 0 && n < kPathMax;
}

void EvtOpSound(const uint8_t* in) {
  const int ch = in[1];
  if (ch == kSoundStopLoop) {
    SndStopWave(kLoopSlot);
    return;
  }
  // Any channel below 128 is used as the slot itself, and is checked against SND_SLOT_COUNT next.
  const int slot = ch == kSoundLoop ? kLoopSlot : ch;
  if (slot >= SND_SLOT_COUNT) return;
  char path[kPathMax];
  if (!MakePath(path, "DATA\\SOUND\\SE\\", Str(in + 2), ".WAV")) return;
  SndLoadWave(slot, path);
  // The second argument is 1 only for the looping sound.
  SndPlayWave(slot, ch == kSoundLoop ? 1 : 0);
}

void EvtOpBgm(const uint8_t* in) {
  // Opcode 0C stops the music whatever its operand holds; only 0B reads in[1].
  if (in[0] == 0x0C) {
    SndStopBgm();
  } else if (in[1] == kMapMusic) {
    EvtFieldPlayMusic();
  } else {
    SndRequestBgm(in[1]);
  }
}

// The voice: "VOICE\<name>.wav" under the audio root, once in slot 0.
void EvtOpVoice(const uint8_t* in) {
  char path[kPathMax];
  if (!MakePath(path, "VOICE\\", Str(in + 1), ".wav")) return;
  // The voice path is taken under SndAudioRoot rather than the data folder, and replaces whatever
  // slot 0 held.
  SndLoadWave(kVoiceSlot, path, SndAudioRoot().c_str());
  SndPlayWave(kVoiceSlot, 0);
}

void EvtOpWindowStyle(const uint8_t* in) {
  const int w = in[1];
  if (w >= EVT_WINDOWS) return;
  EvtWindow& win = gEvtWindows[w];
  win.Style = in[2];
  win.X = EvtWord(in + 3);
  win.Y = EvtWord(in + 5);
  // Only the style and position come from the script; the size is always reset to the standard
  // window size.
  win.Width = EVT_WINDOW_W;
  win.Height = EVT_WINDOW_H;
}

void EvtOpWindowFace(const uint8_t* in) {
  if (in[1] >= EVT_WINDOWS) return;
  // Face byte 255 is stored as -1, no face.
  gEvtWindows[in[1]].FaceId = in[2] == 255 ? -1 : in[2];
  gEvtWindows[in[1]].Expression = in[3];
}

void EvtOpWindowPicture(const uint8_t* in) {
  const int w = in[1];
  if (w >= EVT_WINDOWS) return;
  const char* name = Str(in + 2);
  // The two 16-bit operands come right after the name's terminator, so their place depends on the
  // name's length.
  const uint8_t* after = reinterpret_cast<const uint8_t*>(NextStr(name));
  gEvtWindows[w].Active = 1;
  EvtWindowSetPicture(w, name, EvtWord(after), EvtWord(after + 2));
}

void EvtOpFade(const uint8_t* in) {
  int& fade = gEvtScript.FadeMode;
  int& tint = gEvtSceneCtx.Tint;
  // Modes 1, 3, 5 and 6 start a fade with a tint of -32, 32, -31 or 31. For example, mode 3 leaves
  // FadeMode 3 and Tint 32.
  switch (const int mode = in[1]) {
    case 1:
      fade = mode;
      tint = -32;
      break;
    case 3:
      fade = mode;
      tint = 32;
      break;
    case 5:
      fade = mode;
      tint = -31;
      break;
    case 6:
      fade = mode;
      tint = 31;
      break;
    case 2:
    case 4:
      fade = mode;
      tint = 0;
      break;
    // The zoom transitions run here; they and the battle-entry transition
    // stop the fade and keep the tint as it is.
    case 16:
    case 17:
      // Mode 16 runs zoom transition 0 and mode 17 runs transition 1.
      EvtZoomTransition(mode - 16);
      fade = 0;
      break;
    case 32:
      MapPlayBattleTransition(5);
      fade = 0;
      break;
    // Modes 128 to 130 set only the fade mode, to 0, 1 or 2, and keep the tint.
    case 128: fade = 0; break;
    case 129: fade = 1; break;
    case 130: fade = 2; break;
    default:
      // Any other mode clears both the fade and the tint.
      fade = 0;
      tint = 0;
      break;
  }
}

void EvtOpLoadChar(const uint8_t* in) {
  char path[kPathMax];
  // A slot past EVT_CHARS or a name too long loads nothing; the name gets no suffix.
  if (in[1] >= EVT_CHARS || !MakePath(path, "DATA\\EVENT\\CHR\\", Str(in + 2), "")) return;
  EvtCharLoad(in[1], path);
}

}  // namespace

bool EvtRunSceneOp(const uint8_t* in) {
  switch (in[0]) {
    case 0x0A: EvtOpSound(in); return true;
    case 0x0B:
    case 0x0C: EvtOpBgm(in); return true;
    case 0x0D: EvtOpVoice(in); return true;
    case 0x10: {
      const char* name = Str(in + 2);
      // The window number is followed by two strings back to back, the name and then the message.
      EvtWindowShowMessage(in[1], name, NextStr(name));
      return true;
    }
    case 0x11: EvtOpWindowStyle(in); return true;
    case 0x12: EvtOpWindowFace(in); return true;
    case 0x13:
      // Deactivates every window at once.
      for (EvtWindow& w : gEvtWindows) w.Active = 0;
      return true;
    case 0x14: EvtOpWindowPicture(in); return true;
    case 0x21: EvtLayerLoad(in[1], Str(in + 2)); return true;
    case 0x22: EvtLayerFree(in[1]); return true;
    case 0x23: EvtOpFade(in); return true;
    case 0x24: EvtSetLayerPos(in[1], EvtWord(in + 2), EvtWord(in + 4)); return true;
    case 0x30: EvtOpLoadChar(in); return true;
    case 0x31: EvtCharShow(in[1], in[2]); return true;
    case 0x32: EvtCharSetPos(in[1], EvtWord(in + 2), EvtWord(in + 4)); return true;
    case 0x33: EvtCharSetAnim(in[1], in[2]); return true;
    case 0x34: EvtCharSetMotion(in[1], Str(in + 2)); return true;
    case 0x35: EvtCharSetDrawMode(in[1], in[2]); return true;
    case 0xD0: EvtPictureLoad(in[1], Str(in + 2)); return true;
    case 0xD1: EvtPictureShow(in[1]); return true;
    case 0xD2:
      // This form has no slot operand: the name starts at in+1, it always loads into picture slot
      // 0, and slot 0 becomes the shown one.
      EvtPictureLoad(0, Str(in + 1));
      gEvtSceneCtx.ShownPicture = 0;
      return true;
    case 0xD3: EvtOverlayLoad(in[1], Str(in + 2)); return true;
    case 0xD4: EvtOverlaySetAnim(in[1], in[2]); return true;
    default: return false;
  }
}

namespace {

void RedrawFieldFrame() {
  // Drawn, presented and drawn again, so both the presented surface and the one drawn next hold
  // the frame.
  UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H);
  GfxPresent();
  UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H);
}

}  // namespace

// Leaving the picture view for view none gives 1 redraw. Leaving it for any other mode gives 2.
int EvtViewModeRedraws(int previous, int mode) {
  int redraws = 0;
  if (previous == EVT_VIEW_PICTURE) RedrawFieldFrame(), ++redraws;
  if (mode != EVT_VIEW_NONE && mode != EVT_VIEW_PICTURE) RedrawFieldFrame(), ++redraws;
  return redraws;
}
