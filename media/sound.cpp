#include "media/sound.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "media/math.h"
#include "platform/files.h"
#include "platform/system.h"

PlatAudio* gDSound = nullptr;
SndSlot gSeBuffer[SND_SLOT_COUNT] = {};
PlatSound* gBgmBuffer = nullptr;

namespace {

// Held by every operation: the movie player releases and reopens the device
// on the main thread while the sound thread may be switching the music.
std::mutex gSndLock;

bool ValidSlot(int slot) { return slot >= 0 && slot < SND_SLOT_COUNT; }

struct FileCloser {
  void operator()(PlatFile* f) const { PlatFileClose(f); }
};

// Makes a buffer of the samples; the block is freed in every case.
PlatSound* MakeBuffer(void* samples, uint32_t bytes, const PlatWaveFormat& format, uint32_t flags) {
  PlatSound* sound = PlatSoundCreate(gDSound, format, bytes, flags);
  if (sound && !PlatSoundWrite(sound, samples, bytes)) {
    PlatSoundRelease(sound);
    sound = nullptr;
  }
  PlatFree(samples);
  return sound;
}

// Replaces the buffer *holder by one filled from the file: the old one is
// released first, so a failure leaves it empty. The file is read outside the
// lock, so the other thread is not held up by a long piece of music.
PlatSound* LoadInto(PlatSound** holder, const char* path, const char* root, uint32_t flags) {
  {
    std::lock_guard<std::mutex> lock(gSndLock);
    if (!gDSound) return nullptr;
    PlatSoundRelease(*holder);
    *holder = nullptr;
  }
  uint32_t bytes = 0;
  PlatWaveFormat format{};
  std::string why;
  PlatLoadFault fault = PLAT_LOAD_UNUSABLE;
  void* samples = SndReadWaveFile(path, &bytes, &format, root, &why, &fault);
  if (!samples) {
    PlatLoadFailed(path, nullptr, fault, why.c_str(), false, root);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(gSndLock);
  if (!gDSound) {
    PlatFree(samples);
    return nullptr;
  }
  PlatSound* sound = MakeBuffer(samples, bytes, format, flags);
  if (!sound) return nullptr;
  PlatSoundRelease(*holder);  // loaded meanwhile by another thread
  *holder = sound;
  return sound;
}

}  // namespace

int32_t SndLevelToVolume(int level) {
  level = std::clamp(level, 0, SND_LEVEL_MAX);
  const int angle = ((SND_LEVEL_MAX - level) * 90) >> 7;
  return ((MathCos(angle) * 10000) >> 12) - 10000;
}

int SndInit(PlatWindow* window) {
  std::lock_guard<std::mutex> lock(gSndLock);
  // A second start while the device is open keeps it and what its slots hold:
  // opening again would fail and lose the device that is still open.
  if (gDSound) return 1;
  gDSound = PlatAudioOpen(window);
  if (!gDSound) {
    // Once in the run: every movie gives the device back by starting it again.
    PlatMessageBoxOnce("sound device", "Direct Sound initialize error!!", "Error");
    return 0;
  }
  PlatAudioSetListenerPosition(gDSound, 0, 0, 0);
  for (SndSlot& s : gSeBuffer) s.buffer = nullptr;
  return 1;
}

int SndRelease() {
  std::lock_guard<std::mutex> lock(gSndLock);
  const int music = gBgmBuffer != nullptr ? 1 : 0;
  for (SndSlot& s : gSeBuffer) {
    PlatSoundRelease(s.buffer);
    s.buffer = nullptr;
  }
  PlatSoundRelease(gBgmBuffer);
  gBgmBuffer = nullptr;
  PlatAudioClose(gDSound);
  gDSound = nullptr;
  return music;
}

void* SndReadWaveFile(const char* path, uint32_t* byteCount, PlatWaveFormat* format, const char* root, std::string* why,
                      PlatLoadFault* fault) {
  std::string ignored;
  PlatLoadFault ignoredFault;
  if (!why) why = &ignored;
  if (!fault) fault = &ignoredFault;
  *fault = PLAT_LOAD_UNUSABLE;
  std::unique_ptr<PlatFile, FileCloser> file(PlatFileOpenReadUnder(root, path));
  if (!file) return nullptr;
  PlatWaveData wave{};
  *fault = PLAT_LOAD_MALFORMED;
  if (!PlatWaveFind(file.get(), &wave, why)) return nullptr;
  // The declared size must be there before a block of that size is made.
  if (wave.heldBytes < wave.declaredBytes) {
    *fault = PLAT_LOAD_TRUNCATED;
    return nullptr;
  }
  if (wave.declaredBytes > UINT32_MAX) {
    *why = "its data chunk is too large";
    return nullptr;
  }
  const uint32_t bytes = static_cast<uint32_t>(wave.declaredBytes);
  void* block = PlatAlloc(bytes, true);
  if (!block || PlatFileRead(file.get(), block, bytes) != bytes) {
    *fault = PLAT_LOAD_UNUSABLE;
    *why = "its samples cannot be read";
    PlatFree(block);
    return nullptr;
  }
  if (byteCount) *byteCount = bytes;
  if (format) *format = wave.format;
  return block;
}

int SndLoadWave(int slot, const char* path, const char* root) {
  if (!ValidSlot(slot)) return 0;
  PlatSound* sound =
      LoadInto(&gSeBuffer[slot].buffer, path, root,
               PLAT_SOUND_CTRL_3D | PLAT_SOUND_CTRL_FREQUENCY | PLAT_SOUND_CTRL_VOLUME | PLAT_SOUND_STICKY_FOCUS);
  if (!sound) return 0;
  SndSetWave3dPos(slot, 0, 0, 0);
  return 1;
}

int SndSetWave3dPos(int slot, float x, float y, float z) {
  std::lock_guard<std::mutex> lock(gSndLock);
  if (!gDSound || !ValidSlot(slot) || !gSeBuffer[slot].buffer) return 0;
  return PlatSound3dSetPosition(gSeBuffer[slot].buffer, x, y, z) ? 1 : 0;
}

int SndSetWaveVolume(int slot, int level) {
  std::lock_guard<std::mutex> lock(gSndLock);
  if (!gDSound || !ValidSlot(slot) || !gSeBuffer[slot].buffer) return 0;
  return PlatSoundSetVolume(gSeBuffer[slot].buffer, SndLevelToVolume(level)) ? 1 : 0;
}

int SndPlayWave(int slot, int loop) {
  std::lock_guard<std::mutex> lock(gSndLock);
  if (!gDSound || !ValidSlot(slot) || !gSeBuffer[slot].buffer) return 0;
  PlatSound* s = gSeBuffer[slot].buffer;
  if (loop) return PlatSoundPlay(s, true) ? 1 : 0;
  PlatSoundStop(s);
  PlatSoundSetPosition(s, 0);
  return PlatSoundPlay(s, false) ? 1 : 0;
}

int SndIsWavePlaying(int slot) {
  std::lock_guard<std::mutex> lock(gSndLock);
  if (!gDSound || !ValidSlot(slot) || !gSeBuffer[slot].buffer) return 0;
  return PlatSoundStatus(gSeBuffer[slot].buffer) == PLAT_SOUND_PLAYING ? 1 : 0;
}

int SndStopWave(int slot) {
  std::lock_guard<std::mutex> lock(gSndLock);
  if (!gDSound || !ValidSlot(slot) || !gSeBuffer[slot].buffer) return 0;
  return PlatSoundStop(gSeBuffer[slot].buffer) ? 1 : 0;
}

int SndLoadBgmWave(const char* path, const char* root) {
  return LoadInto(&gBgmBuffer, path, root, PLAT_SOUND_CTRL_VOLUME | PLAT_SOUND_CTRL_FREQUENCY) ? 1 : 0;
}

int SndPlayBgmWave() {
  std::lock_guard<std::mutex> lock(gSndLock);
  if (!gDSound || !gBgmBuffer) return 0;
  return PlatSoundPlay(gBgmBuffer, true) ? 1 : 0;
}

int SndStopBgmWave() {
  std::lock_guard<std::mutex> lock(gSndLock);
  if (!gDSound || !gBgmBuffer) return 0;
  return PlatSoundStop(gBgmBuffer) ? 1 : 0;
}

int SndSetBgmWaveVolume(int level) {
  std::lock_guard<std::mutex> lock(gSndLock);
  if (!gDSound || !gBgmBuffer) return 0;
  return PlatSoundSetVolume(gBgmBuffer, SndLevelToVolume(level)) ? 1 : 0;
}
