#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/internal.h"
#include "platform/system.h"
#include "platform/testmode.h"

struct PlatAudio {
  SDL_AudioDeviceID device = 0;  // 0: the test mode's offline device
  uint32_t rate = 0;
  uint64_t openedAt = 0;        // virtual milliseconds at opening (test mode)
  uint64_t renderedFrames = 0;  // frames mixed since opening
  float listener[3] = {0, 0, 0};
  bool hasWindow = false;  // the focus rule applies
  bool closing = false;    // the disc is no longer mixed: it plays on by the clock
  size_t discFadeIn = 0;   // frames of the disc's fade-in still to mix
};

struct PlatSound {
  PlatWaveFormat format{};
  std::vector<uint8_t> data;
  size_t frames = 0;
  uint32_t flags = 0;
  bool playing = false;
  bool looping = false;
  uint64_t pos = 0;  // frames, 32.32 fixed point
  int32_t volume = 0;
  uint32_t frequency = 0;  // 0: the format's rate
  float position[3] = {0, 0, 0};
};

struct PlatStream {
  std::deque<int16_t> samples;  // interleaved stereo, oldest first
};

namespace {

constexpr uint32_t kOutputRate = 48000;
constexpr uint16_t kCallbackFrames = 1024;
constexpr int32_t kSilent = -10000;
// A sound cut while it plays fades to silence over this time instead of
// jumping to zero, as a sound card's mixer does: the jump would click.
constexpr uint32_t kFadeMs = 4;
// How long closing a real device waits for the fades it still plays.
constexpr uint32_t kFadeDrainMs = 100;
// The test mode's recording is written out in pieces of this many frames.
constexpr size_t kRecordPieceFrames = kOutputRate / 10;

// What a cut sound would have played next, already faded to silence.
struct Fade {
  std::vector<float> stereo;
  size_t at = 0;  // frames played
};

// The test mode's recording: the mix on the virtual clock, frame i at virtual
// time i / kOutputRate s, silent while no device is open.
struct Recording {
  FILE* file = nullptr;
  std::string path;
  uint64_t frames = 0;  // frames of the timeline recorded (in the file or pending)
  uint64_t inFile = 0;  // frames the file holds
  std::vector<uint8_t> pending;
};

std::mutex gLock;
PlatAudio* gAudio = nullptr;
std::vector<PlatSound*> gSounds;    // every sound not yet released
std::vector<PlatStream*> gStreams;  // every stream not yet released
std::vector<Fade> gFades;           // cut sounds fading out
std::vector<float> gMix;            // the accumulator of one mix
std::vector<int16_t> gPcm;          // one mix as the device takes it
std::vector<float> gDiscMix;        // the disc's part of a mix while it fades in
Recording gRecording;

size_t FadeFrames(uint32_t rate) { return static_cast<size_t>(rate * kFadeMs / 1000); }

float VolumeGain(int32_t centibels) {
  if (centibels <= kSilent) return 0.0f;
  return std::pow(10.0f, static_cast<float>(centibels) / 2000.0f);
}

// The gains of a sound's two channels from its volume and, with 3D control,
// its place relative to the listener.
void SoundGains(const PlatSound& s, const PlatAudio& a, float* left, float* right) {
  float g = VolumeGain(s.volume);
  *left = *right = g;
  if (!(s.flags & PLAT_SOUND_CTRL_3D) || g == 0.0f) return;
  const float dx = s.position[0] - a.listener[0], dy = s.position[1] - a.listener[1],
              dz = s.position[2] - a.listener[2];
  const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (dist <= 0.0f) return;
  if (dist > 1.0f) g /= dist;
  const float pan = dx / dist;  // -1 left .. 1 right
  *left = g * std::min(1.0f, 1.0f - pan);
  *right = g * std::min(1.0f, 1.0f + pan);
}

uint64_t Step(uint32_t sourceRate, uint32_t outputRate) {
  return (static_cast<uint64_t>(sourceRate) << 32) / outputRate;
}

// The gains a playing sound is heard with now: those of its volume and place,
// or none while the window is in the background and the sound not sticky.
void HeardGains(const PlatSound& s, float* left, float* right) {
  SoundGains(s, *gAudio, left, right);
  const bool background = gAudio->hasWindow && !plat::WindowHasFocus();  // a dialog of the game keeps it
  if (background && !(s.flags & PLAT_SOUND_STICKY_FOCUS)) *left = *right = 0.0f;
}

// Mixes the sound from *pos into out for frames frames; false when a one-shot
// sound reached its end on the way.
bool MixSound(const PlatSound& s, float* out, size_t frames, uint64_t* pos) {
  float gl, gr;
  HeardGains(s, &gl, &gr);
  const uint64_t step = Step(s.frequency ? s.frequency : s.format.samplesPerSec, gAudio->rate);
  const size_t mixed =
      plat::MixPcm(out, frames, s.data.data(), s.frames, s.frames, s.format, pos, step, gl, gr, s.looping);
  return s.looping || mixed == frames;
}

// A playing sound is cut: what it would have played next goes on, fading out.
void FadeOutLocked(PlatSound* s) {
  if (!s->playing) return;
  uint32_t rate = 0;
  std::vector<float> stereo = plat::AudioFadeBufferLocked(&rate);
  if (stereo.empty()) return;
  uint64_t pos = s->pos;
  MixSound(*s, stereo.data(), stereo.size() / 2, &pos);
  plat::AudioFadeOutLocked(std::move(stereo));
}

template <int Bits, int Channels>
inline void ReadFrame(const uint8_t* p, float* l, float* r) {
  if constexpr (Bits == 8) {
    *l = static_cast<float>((static_cast<int>(p[0]) - 128) * 256);
    *r = Channels == 2 ? static_cast<float>((static_cast<int>(p[1]) - 128) * 256) : *l;
  } else {
    *l = static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8));
    *r = Channels == 2 ? static_cast<float>(static_cast<int16_t>(p[2] | p[3] << 8)) : *l;
  }
}

template <int Bits, int Channels>
size_t MixFrames(float* out, size_t outFrames, const uint8_t* data, size_t frames, size_t available, uint64_t* pos,
                 uint64_t step, float gl, float gr, bool wrap) {
  constexpr size_t kBlock = Bits / 8 * Channels;
  const uint64_t end = static_cast<uint64_t>(frames) << 32;
  uint64_t p = *pos;
  size_t n = 0;
  while (n < outFrames) {
    if (p >= end) {
      if (!wrap || frames == 0) break;
      p %= end;
    }
    const size_t i = static_cast<size_t>(p >> 32);
    const float frac = static_cast<float>(p & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    float l0, r0, l1, r1;
    ReadFrame<Bits, Channels>(data + i * kBlock, &l0, &r0);
    if (i + 1 < available)
      ReadFrame<Bits, Channels>(data + (i + 1) * kBlock, &l1, &r1);
    else if (wrap)
      ReadFrame<Bits, Channels>(data, &l1, &r1);
    else
      l1 = l0, r1 = r0;
    out[2 * n] += (l0 + (l1 - l0) * frac) * gl;
    out[2 * n + 1] += (r0 + (r1 - r0) * frac) * gr;
    ++n;
    p += step;
  }
  if (wrap && frames && p >= end) p %= end;
  *pos = p;
  return n;
}

// Adds the fades into gMix (frames frames) and forgets those that ended.
void MixFadesLocked(size_t frames) {
  for (Fade& f : gFades) {
    const size_t n = std::min(frames, f.stereo.size() / 2 - f.at);
    for (size_t i = 0; i < 2 * n; ++i) gMix[i] += f.stereo[2 * f.at + i];
    f.at += n;
  }
  gFades.erase(std::remove_if(gFades.begin(), gFades.end(), [](const Fade& f) { return f.at * 2 >= f.stereo.size(); }),
               gFades.end());
}

void ToPcm(int16_t* out, size_t frames) {
  for (size_t i = 0; i < frames * 2; ++i)
    out[i] = static_cast<int16_t>(std::lrint(std::clamp(gMix[i], -32768.0f, 32767.0f)));
}

// Adds the disc into gMix (frames frames): faded in over its first frames on
// a device opened while it played, as a cut fades out.
void MixDiscLocked(size_t frames) {
  PlatAudio& a = *gAudio;
  if (a.discFadeIn == 0) {
    plat::CdMixLocked(gMix.data(), frames, a.rate);
    return;
  }
  gDiscMix.assign(frames * 2, 0.0f);
  plat::CdMixLocked(gDiscMix.data(), frames, a.rate);
  const size_t total = FadeFrames(a.rate);
  for (size_t i = 0; i < frames; ++i) {
    float gain = 1.0f;
    if (a.discFadeIn > 0) gain = static_cast<float>(total - --a.discFadeIn) / static_cast<float>(total + 1);
    gMix[2 * i] += gDiscMix[2 * i] * gain;
    gMix[2 * i + 1] += gDiscMix[2 * i + 1] * gain;
  }
}

// Mixes every playing sound, the disc and the fades into gMix, then into out
// when given.
void MixLocked(int16_t* out, size_t frames) {
  gMix.assign(frames * 2, 0.0f);
  for (PlatSound* s : gSounds) {
    if (!s->playing) continue;
    if (!MixSound(*s, gMix.data(), frames, &s->pos)) {
      s->playing = false;
      s->pos = 0;
    }
  }
  for (PlatStream* st : gStreams) {
    const size_t n = std::min(frames * 2, st->samples.size());
    for (size_t i = 0; i < n; ++i) gMix[i] += static_cast<float>(st->samples[i]);
    st->samples.erase(st->samples.begin(), st->samples.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (!gAudio->closing) MixDiscLocked(frames);
  MixFadesLocked(frames);
  gAudio->renderedFrames += frames;
  if (out) ToPcm(out, frames);
}

// Writes the recording's pending frames to its file and the sizes they make
// into its header, so the file is whole after every piece.
void FlushRecordingLocked() {
  Recording& r = gRecording;
  if (!r.file || r.pending.empty()) return;
  const bool ok = std::fwrite(r.pending.data(), 1, r.pending.size(), r.file) == r.pending.size();
  r.inFile += r.pending.size() / 4;
  r.pending.clear();
  const uint64_t bytes = std::min<uint64_t>(r.inFile * 4, UINT32_MAX - 36);
  uint8_t size[4];
  PlatPutLe32(size, static_cast<uint32_t>(36 + bytes));
  bool sized = std::fseek(r.file, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, r.file) == 4;
  PlatPutLe32(size, static_cast<uint32_t>(bytes));
  sized = sized && std::fseek(r.file, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, r.file) == 4;
  sized = sized && std::fseek(r.file, 0, SEEK_END) == 0;
  if (!ok || !sized || std::fflush(r.file) != 0) {
    PlatWarnOnce("audio record", ("the sound recording " + r.path + " cannot be written; it ends here").c_str());
    std::fclose(r.file);
    r.file = nullptr;
  }
}

// Appends frames of the mix (interleaved stereo) to the recording.
void RecordLocked(const int16_t* stereo, size_t frames) {
  Recording& r = gRecording;
  if (!r.file) return;
  const size_t at = r.pending.size();
  r.pending.resize(at + frames * 4);
  for (size_t i = 0; i < frames * 2; ++i) PlatPutLe16(&r.pending[at + 2 * i], static_cast<uint16_t>(stereo[i]));
  r.frames += frames;
  if (r.pending.size() >= kRecordPieceFrames * 4) FlushRecordingLocked();
}

// Brings the recording up to frame due of its timeline while no device mixes:
// silence, but for the fades of what was cut as the device closed, which the
// device played out.
void RecordGapLocked(uint64_t due) {
  while (gRecording.file && gRecording.frames < due) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(due - gRecording.frames, 4096));
    gMix.assign(n * 2, 0.0f);
    MixFadesLocked(n);
    gPcm.resize(n * 2);
    ToPcm(gPcm.data(), n);
    RecordLocked(gPcm.data(), n);
  }
}

void Callback(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> lock(gLock);
  const size_t frames = static_cast<size_t>(len) / 4;
  if (!gAudio) {
    std::memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  MixLocked(reinterpret_cast<int16_t*>(stream), frames);
}

bool Live(PlatSound* s) { return s && std::find(gSounds.begin(), gSounds.end(), s) != gSounds.end(); }

// Takes the lock and brings the offline device up to the virtual clock, so a
// call sees what time has played.
std::unique_lock<std::mutex> Enter() {
  std::unique_lock<std::mutex> lock(gLock);
  plat::AudioCatchUpLocked();
  return lock;
}

void FinishRecordingLocked() {
  // With the device closed, the fades of what its close cut still play: the
  // file ends with them, as the player hears it.
  if (!gAudio) {
    size_t left = 0;
    for (const Fade& f : gFades) left = std::max(left, f.stereo.size() / 2 - f.at);
    RecordGapLocked(gRecording.frames + left);
  }
  FlushRecordingLocked();
  if (gRecording.file) std::fclose(gRecording.file);
  gRecording = Recording{};
}

// At exit, however the program ends: the time up to the end, and the file closed.
void FinishRecordingAtExit() {
  std::lock_guard<std::mutex> lock(gLock);
  plat::AudioCatchUpLocked();
  FinishRecordingLocked();
}

}  // namespace

namespace plat {

std::mutex& AudioLock() { return gLock; }

bool AudioMixerRunningLocked() { return gAudio != nullptr && !gAudio->closing; }

void AudioCatchUpLocked() {
  if (!PlatTestMode() || (gAudio && gAudio->device != 0)) return;
  const uint64_t now = VirtualNow();
  if (!gAudio) {
    if (gRecording.file)
      RecordGapLocked(now * kOutputRate / 1000);
    else
      gFades.clear();  // nobody hears them
    return;
  }
  if (now < gAudio->openedAt) return;
  const uint64_t due = (now - gAudio->openedAt) * gAudio->rate / 1000;
  while (gAudio->renderedFrames < due) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(due - gAudio->renderedFrames, 4096));
    gPcm.resize(n * 2);
    MixLocked(gPcm.data(), n);
    RecordLocked(gPcm.data(), n);
  }
}

void AudioClockMoved() {
  std::lock_guard<std::mutex> lock(gLock);
  AudioCatchUpLocked();
}

std::vector<float> AudioFadeBufferLocked(uint32_t* rate) {
  if (!gAudio) return {};
  *rate = gAudio->rate;
  return std::vector<float>(2 * FadeFrames(gAudio->rate), 0.0f);
}

void AudioFadeOutLocked(std::vector<float> stereo) {
  const size_t frames = stereo.size() / 2;
  if (frames == 0) return;
  for (size_t i = 0; i < frames; ++i) {
    const float gain = static_cast<float>(frames - i) / static_cast<float>(frames + 1);
    stereo[2 * i] *= gain;
    stereo[2 * i + 1] *= gain;
  }
  gFades.push_back({std::move(stereo), 0});
}

size_t MixPcm(float* stereo, size_t outFrames, const uint8_t* data, size_t frames, size_t available,
              const PlatWaveFormat& f, uint64_t* pos, uint64_t step, float gl, float gr, bool wrap) {
  if (f.bitsPerSample == 8)
    return f.channels == 2 ? MixFrames<8, 2>(stereo, outFrames, data, frames, available, pos, step, gl, gr, wrap)
                           : MixFrames<8, 1>(stereo, outFrames, data, frames, available, pos, step, gl, gr, wrap);
  return f.channels == 2 ? MixFrames<16, 2>(stereo, outFrames, data, frames, available, pos, step, gl, gr, wrap)
                         : MixFrames<16, 1>(stereo, outFrames, data, frames, available, pos, step, gl, gr, wrap);
}

}  // namespace plat

bool PlatWaveFormatPlayable(const PlatWaveFormat& f) {
  return f.formatTag == PLAT_WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.blockAlign == f.channels * f.bitsPerSample / 8 &&
         f.samplesPerSec >= 100 && f.samplesPerSec <= 200000;
}

PlatWaveFormat PlatWaveFormatFromBytes(const uint8_t b[16]) {
  PlatWaveFormat f{};
  f.formatTag = static_cast<uint16_t>(PlatGetLe16(b));
  f.channels = static_cast<uint16_t>(PlatGetLe16(b + 2));
  f.samplesPerSec = PlatGetLe32(b + 4);
  f.avgBytesPerSec = PlatGetLe32(b + 8);
  f.blockAlign = static_cast<uint16_t>(PlatGetLe16(b + 12));
  f.bitsPerSample = static_cast<uint16_t>(PlatGetLe16(b + 14));
  f.extraSize = 0;
  return f;
}

namespace {

// The terminal learns why there is no sound and how to run mute on purpose.
void SayNoDevice(const char* reason) {
  PlatWarnOnce("audio", (std::string("the sound device could not be opened: ") +
                         (reason && *reason ? reason : "no reason given") +
                         "; the game runs without sound (SDL_AUDIODRIVER=dummy runs it mute on purpose)")
                            .c_str());
}

}  // namespace

PlatAudio* PlatAudioOpen(PlatWindow* window) {
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (gAudio) return nullptr;
  }
  auto* audio = new PlatAudio;
  audio->hasWindow = window != nullptr;
  if (PlatTestMode()) {
    if (PlatTestFaultsRef().noAudioDevice) {
      delete audio;
      SayNoDevice("no sound device (test fault)");
      return nullptr;
    }
    audio->rate = kOutputRate;
    audio->openedAt = plat::VirtualNow();
  } else {
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kCallbackFrames;
    want.callback = Callback;
    if (!plat::InitSdlSubsystem(SDL_INIT_AUDIO) ||
        (audio->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE)) == 0) {
      delete audio;
      SayNoDevice(SDL_GetError());
      return nullptr;
    }
    audio->rate = static_cast<uint32_t>(have.freq);
  }
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (gAudio) {  // another thread opened it meanwhile
      if (audio->device) SDL_CloseAudioDevice(audio->device);
      delete audio;
      return nullptr;
    }
    if (PlatTestMode()) RecordGapLocked(audio->openedAt * kOutputRate / 1000);
    // A disc that played on while no device was open comes in from where it
    // stands, fading in: a jump from silence would click.
    if (plat::CdDeviceOpeningLocked()) audio->discFadeIn = FadeFrames(audio->rate);
    gAudio = audio;
  }
  if (audio->device) SDL_PauseAudioDevice(audio->device, 0);
  return audio;
}

void PlatAudioClose(PlatAudio* audio) {
  SDL_AudioDeviceID device = 0;
  {
    auto lock = Enter();  // the offline device mixes up to the close
    if (!audio || audio != gAudio) return;
    device = audio->device;
    // The disc plays on by the clock from here, unheard: what it would play
    // next fades out into the closing device, as a cut does.
    plat::CdDeviceClosingLocked();
    audio->closing = true;
  }
  // A real device plays out the fades of what was cut just before, most often
  // by the release of every sound before a close.
  for (const uint32_t until = PlatGetTickCount() + kFadeDrainMs; device && PlatGetTickCount() < until;) {
    {
      std::lock_guard<std::mutex> lock(gLock);
      if (gFades.empty()) break;
    }
    SDL_Delay(2);
  }
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (audio != gAudio) return;
    gAudio = nullptr;
    // The offline device's fades go on in the recording's silence.
    if (device) gFades.clear();
  }
  // Outside the lock: closing waits for a callback that may be waiting for it.
  if (audio->device) SDL_CloseAudioDevice(audio->device);
  delete audio;
}

uint32_t PlatAudioRate() {
  std::lock_guard<std::mutex> lock(gLock);
  return gAudio ? gAudio->rate : kOutputRate;
}

bool PlatAudioSetListenerPosition(PlatAudio* audio, float x, float y, float z) {
  auto lock = Enter();
  if (!audio || audio != gAudio) return false;
  audio->listener[0] = x;
  audio->listener[1] = y;
  audio->listener[2] = z;
  return true;
}

bool PlatAudioRecord(const char* hostPath) {
  static bool atExit = false;
  std::lock_guard<std::mutex> lock(gLock);
  plat::AudioCatchUpLocked();
  FinishRecordingLocked();
  if (!hostPath || !*hostPath) return true;
  FILE* file = std::fopen(hostPath, "wb");
  // The header of a 16-bit stereo PCM file; its sizes follow the samples.
  uint8_t header[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E',
                        'f', 'm', 't', ' ', 16, 0, 0, 0, 1,   0,   2,   0};
  PlatPutLe32(header + 24, kOutputRate);
  PlatPutLe32(header + 28, kOutputRate * 4);
  PlatPutLe16(header + 32, 4);
  PlatPutLe16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  if (!file || std::fwrite(header, 1, sizeof header, file) != sizeof header || std::fflush(file) != 0) {
    if (file) std::fclose(file);
    PlatWarnOnce("audio record", (std::string("the sound recording ") + hostPath + " cannot be written").c_str());
    return false;
  }
  gRecording.file = file;
  gRecording.path = hostPath;
  // The timeline starts at virtual time 0: silence up to where it stands now.
  RecordGapLocked(gAudio && gAudio->device == 0 ? gAudio->openedAt * kOutputRate / 1000 + gAudio->renderedFrames
                                                : plat::VirtualNow() * kOutputRate / 1000);
  if (!atExit) std::atexit(FinishRecordingAtExit);
  atExit = true;
  return true;
}

size_t PlatAudioRender(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> lock(gLock);
  if (!gAudio || !out) return 0;
  MixLocked(out, frames);
  return frames;
}

PlatSound* PlatSoundCreate(PlatAudio* audio, const PlatWaveFormat& format, size_t bytes, uint32_t flags) {
  if (!PlatWaveFormatPlayable(format) || bytes < format.blockAlign) return nullptr;
  std::lock_guard<std::mutex> lock(gLock);
  if (!audio || audio != gAudio) return nullptr;
  auto* s = new PlatSound;
  s->format = format;
  s->format.extraSize = 0;
  // Silence of the format: 8-bit samples are unsigned around 128.
  s->data.assign(bytes, format.bitsPerSample == 8 ? 128 : 0);
  s->frames = bytes / format.blockAlign;
  s->flags = flags;
  gSounds.push_back(s);
  return s;
}

bool PlatSoundWrite(PlatSound* sound, const void* data, size_t bytes) {
  auto lock = Enter();
  if (!Live(sound) || (!data && bytes) || bytes > sound->data.size()) return false;
  if (bytes) std::memcpy(sound->data.data(), data, bytes);
  return true;
}

void PlatSoundRelease(PlatSound* sound) {
  {
    auto lock = Enter();
    auto it = std::find(gSounds.begin(), gSounds.end(), sound);
    if (it == gSounds.end()) return;
    FadeOutLocked(sound);
    gSounds.erase(it);
  }
  delete sound;
}

bool PlatSoundPlay(PlatSound* sound, bool looping) {
  auto lock = Enter();
  if (!Live(sound)) return false;
  sound->playing = true;
  sound->looping = looping;
  return true;
}

bool PlatSoundStop(PlatSound* sound) {
  auto lock = Enter();
  if (!Live(sound)) return false;
  FadeOutLocked(sound);
  sound->playing = false;
  return true;
}

bool PlatSoundSetPosition(PlatSound* sound, size_t byteOffset) {
  auto lock = Enter();
  if (!Live(sound) || byteOffset >= sound->data.size()) return false;
  sound->pos = static_cast<uint64_t>(std::min(byteOffset / sound->format.blockAlign, sound->frames)) << 32;
  return true;
}

size_t PlatSoundGetPosition(PlatSound* sound) {
  auto lock = Enter();
  if (!Live(sound)) return 0;
  return static_cast<size_t>(sound->pos >> 32) * sound->format.blockAlign;
}

uint32_t PlatSoundStatus(PlatSound* sound) {
  auto lock = Enter();
  if (!Live(sound) || !sound->playing) return 0;
  return PLAT_SOUND_PLAYING | (sound->looping ? uint32_t{PLAT_SOUND_LOOPING} : 0u);
}

bool PlatSoundSetVolume(PlatSound* sound, int32_t centibels) {
  auto lock = Enter();
  if (!Live(sound) || !(sound->flags & PLAT_SOUND_CTRL_VOLUME) || centibels < kSilent || centibels > 0) return false;
  sound->volume = centibels;
  return true;
}

int32_t PlatSoundGetVolume(PlatSound* sound) {
  auto lock = Enter();
  return Live(sound) ? sound->volume : 0;
}

bool PlatSoundSetFrequency(PlatSound* sound, uint32_t hz) {
  auto lock = Enter();
  if (!Live(sound) || !(sound->flags & PLAT_SOUND_CTRL_FREQUENCY) || (hz != 0 && (hz < 100 || hz > 200000)))
    return false;
  sound->frequency = hz;
  return true;
}

bool PlatSound3dSetPosition(PlatSound* sound, float x, float y, float z) {
  auto lock = Enter();
  if (!Live(sound) || !(sound->flags & PLAT_SOUND_CTRL_3D)) return false;
  sound->position[0] = x;
  sound->position[1] = y;
  sound->position[2] = z;
  return true;
}

bool PlatRiffDescend(PlatFile* file, PlatRiffChunk* chunk, const PlatRiffChunk* parent, uint32_t id,
                     uint32_t formType) {
  if (!file || !chunk) return false;
  const int64_t fileSize = PlatFileSize(file);
  const int64_t limit = parent ? std::min(fileSize, parent->dataOffset + static_cast<int64_t>(parent->size)) : fileSize;
  int64_t at = PlatFileTell(file);
  const uint32_t riff = PlatFourCc("RIFF"), list = PlatFourCc("LIST");
  while (at >= 0 && at + 8 <= limit) {
    uint8_t header[8];
    if (!PlatFileSeek(file, at) || PlatFileRead(file, header, 8) != 8) return false;
    PlatRiffChunk c{PlatGetLe32(header), PlatGetLe32(header + 4), 0, at + 8};
    const bool hasForm = c.id == riff || c.id == list;
    if (hasForm) {
      uint8_t form[4];
      if (PlatFileRead(file, form, 4) != 4) return false;
      c.formType = PlatGetLe32(form);
    }
    if (id == 0 || (c.id == id && (!hasForm || formType == 0 || c.formType == formType))) {
      *chunk = c;
      return PlatFileSeek(file, c.dataOffset + (hasForm ? 4 : 0));
    }
    at = c.dataOffset + static_cast<int64_t>(c.size) + (c.size & 1);
  }
  return false;
}

bool PlatWaveFind(PlatFile* file, PlatWaveData* wave, std::string* why) {
  std::string ignored;
  if (!why) why = &ignored;
  const auto refuse = [why](std::string reason) {
    *why = std::move(reason);
    return false;
  };
  PlatRiffChunk riff{}, fmt{}, data{};
  if (!file || !wave || !PlatFileSeek(file, 0) || !PlatRiffDescend(file, &riff, nullptr, 0) ||
      riff.id != PlatFourCc("RIFF") || riff.formType != PlatFourCc("WAVE"))
    return refuse("it is not a RIFF WAVE file");
  uint8_t bytes[16];
  if (!PlatRiffDescend(file, &fmt, &riff, PlatFourCc("fmt ")) || fmt.size < 16 || PlatFileRead(file, bytes, 16) != 16)
    return refuse("it has no whole format chunk");
  const PlatWaveFormat format = PlatWaveFormatFromBytes(bytes);
  // A format the mixer cannot play would break it: refused with the rest.
  if (!PlatWaveFormatPlayable(format))
    return refuse("its format (tag " + std::to_string(format.formatTag) + ", " + std::to_string(format.channels) +
                  " channels, " + std::to_string(format.bitsPerSample) + " bits, " +
                  std::to_string(format.samplesPerSec) + " Hz) is not 8- or 16-bit PCM in one or two channels");
  if (!PlatFileSeek(file, riff.dataOffset + 4) || !PlatRiffDescend(file, &data, &riff, PlatFourCc("data")))
    return refuse("it has no data chunk");
  const int64_t held = PlatFileSize(file) - data.dataOffset;
  wave->format = format;
  wave->offset = data.dataOffset;
  wave->declaredBytes = data.size;
  wave->heldBytes = std::min<uint64_t>(data.size, held > 0 ? static_cast<uint64_t>(held) : 0);
  if (wave->heldBytes < wave->declaredBytes)
    *why = "its data chunk claims " + std::to_string(wave->declaredBytes) + " bytes, the file holds " +
           std::to_string(wave->heldBytes) + " of them";
  return true;
}

PlatStream* PlatStreamCreate(PlatAudio* audio) {
  std::lock_guard<std::mutex> lock(gLock);
  if (!audio || audio != gAudio) return nullptr;
  auto* st = new PlatStream;
  gStreams.push_back(st);
  return st;
}

bool PlatStreamQueue(PlatStream* stream, const int16_t* frames, size_t count) {
  auto lock = Enter();
  if (!stream || std::find(gStreams.begin(), gStreams.end(), stream) == gStreams.end() || (!frames && count))
    return false;
  stream->samples.insert(stream->samples.end(), frames, frames + count * 2);
  return true;
}

size_t PlatStreamQueued(PlatStream* stream) {
  auto lock = Enter();
  if (!stream || std::find(gStreams.begin(), gStreams.end(), stream) == gStreams.end()) return 0;
  return stream->samples.size() / 2;
}

void PlatStreamRelease(PlatStream* stream) {
  {
    auto lock = Enter();
    auto it = std::find(gStreams.begin(), gStreams.end(), stream);
    if (it == gStreams.end()) return;
    // Cut while it still holds sound: what comes next fades out.
    uint32_t rate = 0;
    std::vector<float> stereo = plat::AudioFadeBufferLocked(&rate);
    const size_t n = std::min(stereo.size(), stream->samples.size());
    if (n > 0) {
      std::copy(stream->samples.begin(), stream->samples.begin() + static_cast<std::ptrdiff_t>(n), stereo.begin());
      plat::AudioFadeOutLocked(std::move(stereo));
    }
    gStreams.erase(it);
  }
  delete stream;
}
