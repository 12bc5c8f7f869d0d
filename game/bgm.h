// Background music and sound effects.
//
// The main thread writes the wanted music number into a request byte; the
// sound thread polls it every 50 ms and plays the music, a WAV file under the
// audio root looping in the music buffer or a CD track restarted whenever the
// disc stops. Effects are numbered WAV files played at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct PlatThread;

inline constexpr int BGM_COUNT = 36;
inline constexpr int BGM_FILE_COUNT = 18;
inline constexpr uint8_t BGM_STOP = 0x81;     // the request that stops the music
inline constexpr uint8_t BGM_NONE = 255;      // nothing requested or started yet
inline constexpr uint8_t BGM_CD_LOOPING = 3;  // gBgmCdState while CD music is meant to play
inline constexpr uint32_t SND_THREAD_PERIOD_MS = 50;

enum : uint8_t { BGM_SOURCE_CD = 0, BGM_SOURCE_WAV = 1 };
struct BgmEntry {
  uint8_t Source;
  uint8_t Index;  // the CD track, or the row of gBgmFileNames
};
static_assert(sizeof(BgmEntry) == 2);

extern const BgmEntry gBgmTable[BGM_COUNT];
extern const char* const gBgmFileNames[BGM_FILE_COUNT];

extern std::atomic<uint8_t> gBgmRequested;
extern std::atomic<uint8_t> gBgmCurrent;
extern std::atomic<int> gBgmVolume;
extern std::atomic<uint8_t> gBgmCdState;
extern std::atomic<int> gSndThreadRun;
extern PlatThread* gSndThread;

// Asks for music n (0-35); a number past the table, other than the stop
// value, is ignored. The music already playing is not restarted. 1.
int SndRequestBgm(int n);
int SndStopBgm();
// The WAV music volume 0-128, taken when the next WAV music starts.
int SndSetBgmVolume(int v);
int SndGetBgmVolume();
// Plays effect n ("DATA\SOUND\SE\nnn.WAV") once in slot 0, cutting the last. 1.
int SndPlaySe(int n);
// The effect a use in the field plays.
inline constexpr int SE_FIELD_USE = 2;
int SndStartThread();

// The sound thread and its steps.
void SndThreadProc(void*);
int SndBgmHalt();
int SndBgmSwitch();
int SndBgmKeepLooping(int restart);
// After the sound device was opened again (a movie released it): a WAV music
// went with the old device's buffer, so the next poll starts the requested
// music afresh. CD music plays on by itself.
void SndBgmRestartWave();

// The audio root: the folder holding BGM\, VOICE\ and CD\ (the setting
// AudioRoot; empty, meaning the working directory, when it is not set).
std::string SndAudioRoot();
