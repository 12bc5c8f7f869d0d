#include "game/bgm.h"

#include <cstdio>

#include "game/shell.h"
#include "media/cdaudio.h"
#include "media/sound.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/system.h"

std::atomic<uint8_t> gBgmRequested{BGM_NONE};
std::atomic<uint8_t> gBgmCurrent{BGM_NONE};
std::atomic<int> gBgmVolume{SND_LEVEL_MAX};
std::atomic<uint8_t> gBgmCdState{0};
std::atomic<int> gSndThreadRun{1};
PlatThread* gSndThread = nullptr;

namespace {

bool InTable(int n) { return n >= 0 && n < BGM_COUNT; }

}  // namespace

std::string SndAudioRoot() {
  std::string root;
  PlatSettingGetString(APP_SETTINGS_KEY, "AudioRoot", &root);
  // Every music, voice and CD file is looked up under it: a root that is no
  // folder is said once, in place of a line for each file.
  if (!root.empty())
    if (const std::string why = PlatFolderProblem(root); !why.empty())
      PlatSettingRefused(
          APP_SETTINGS_KEY, "AudioRoot",
          "the audio root " + root + " cannot be used: " + why + "; music and voices from it are silent");
  return root;
}

int SndRequestBgm(int n) {
  if (InTable(n) || n == BGM_STOP) gBgmRequested = static_cast<uint8_t>(n);
  return 1;
}

int SndStopBgm() {
  gBgmRequested = BGM_STOP;
  return 1;
}

int SndSetBgmVolume(int v) {
  gBgmVolume = v;
  return 1;
}

int SndGetBgmVolume() { return gBgmVolume; }

int SndPlaySe(int n) {
  char path[40];
  std::snprintf(path, sizeof path, "DATA\\SOUND\\SE\\%03d.WAV", n);
  SndLoadWave(0, path);
  SndPlayWave(0, 0);
  return 1;
}

int SndBgmHalt() {
  gBgmCurrent = BGM_STOP;
  CdaStop();
  SndStopBgmWave();
  gBgmCdState = 0;
  return 1;
}

int SndBgmSwitch() {
  const uint8_t wanted = gBgmRequested;
  if (wanted == gBgmCurrent || !InTable(wanted)) return 1;
  SndBgmHalt();
  gBgmCurrent = wanted;
  const BgmEntry& entry = gBgmTable[wanted];
  if (entry.Source == BGM_SOURCE_WAV) {
    const std::string path = std::string("BGM\\") + gBgmFileNames[entry.Index];
    SndLoadBgmWave(path.c_str(), SndAudioRoot().c_str());
    SndSetBgmWaveVolume(gBgmVolume);
    SndPlayBgmWave();
  } else {
    CdaPlay(entry.Index);
    gBgmCdState = BGM_CD_LOOPING;
  }
  return 1;
}

int SndBgmKeepLooping(int restart) {
  const uint8_t current = gBgmCurrent;
  // The table's track, not the music number: music 1 and 35 play the disc on.
  if (restart && InTable(current) && !CdaIsPlaying()) CdaPlay(gBgmTable[current].Index);
  return 1;
}

void SndBgmRestartWave() {
  uint8_t current = gBgmCurrent;
  // Only when the sound thread has not moved on meanwhile: a music it starts
  // now loads into the new device.
  if (InTable(current) && gBgmTable[current].Source == BGM_SOURCE_WAV)
    gBgmCurrent.compare_exchange_strong(current, BGM_NONE);
}

void SndThreadProc(void*) {
  while (gSndThreadRun) {
    const uint8_t wanted = gBgmRequested;
    if (wanted != gBgmCurrent) {
      if (wanted == BGM_STOP)
        SndBgmHalt();
      else
        SndBgmSwitch();
    }
    if (gBgmCdState == BGM_CD_LOOPING) SndBgmKeepLooping(1);
    PlatSleep(SND_THREAD_PERIOD_MS);
  }
}

int SndStartThread() {
  gSndThread = PlatThreadCreate(SndThreadProc, nullptr, "sound");
  return 1;
}
