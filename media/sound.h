// Sound effects in 16 numbered slots and the one music buffer, over the
// platform's sound device; RIFF WAVE files.
//
// Every function takes the sound lock, so the main thread (effects, movies)
// and the sound thread (music) may call them at the same time. Without a
// device (gDSound null) every operation does nothing and returns 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio.h"
#include "platform/files.h"

struct PlatWindow;

inline constexpr int SND_SLOT_COUNT = 16;
// Volume levels: 0 silent to 128 full.
inline constexpr int SND_LEVEL_MAX = 128;

// The sound device; null when it failed to start.
extern PlatAudio* gDSound;
// One effect slot: its buffer, which is also its 3D interface.
struct SndSlot {
  PlatSound* buffer;
};
extern SndSlot gSeBuffer[SND_SLOT_COUNT];
extern PlatSound* gBgmBuffer;

// Opens the device, places the listener at the origin and empties the slots:
// 1. On failure 0, with the message "Direct Sound initialize error!!" the
// first time in the run.
int SndInit(PlatWindow* window);
// Releases the effect slots, the music buffer and the device; 1 when a WAV
// music was loaded (and is freed with the rest), else 0.
int SndRelease();

// Reads a RIFF WAVE file (PCM only): its sample data in a new zeroed block
// (PlatFree it), with its byte count and format; null for a missing, malformed,
// non-PCM, unplayable or truncated file, with the reason in why and its kind in
// fault (no reason: the file cannot be opened). root: the host folder the game
// path is under (null: the working directory).
void* SndReadWaveFile(const char* path, uint32_t* byteCount, PlatWaveFormat* format, const char* root = nullptr,
                      std::string* why = nullptr, PlatLoadFault* fault = nullptr);

// Loads a WAV file into an effect slot (0-15) in place of what it held; 1, or
// 0 with the slot left empty.
int SndLoadWave(int slot, const char* path, const char* root = nullptr);
int SndSetWave3dPos(int slot, float x, float y, float z);
// Sets a slot's volume from a level 0-128 (a level outside is taken as the
// nearer end).
int SndSetWaveVolume(int slot, int level);
// Looping: plays on from where the sound is. Once: stops, rewinds, plays.
int SndPlayWave(int slot, int loop);
// 1 only while the slot plays once (a looping slot reports 0).
int SndIsWavePlaying(int slot);
// Stops the slot where it is.
int SndStopWave(int slot);

// Loads a WAV file as the music in place of the previous one; 1 or 0.
int SndLoadBgmWave(const char* path, const char* root = nullptr);
int SndPlayBgmWave();  // looping
int SndStopBgmWave();
int SndSetBgmWaveVolume(int level);

// The platform volume in hundredths of a decibel for a level 0-128 (clamped):
// 128 gives 0, 64 gives -2930, 0 gives -10000.
int32_t SndLevelToVolume(int level);
