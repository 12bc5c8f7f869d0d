#include "platform/cdaudio.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/files.h"
#include "platform/internal.h"
#include "platform/system.h"

namespace {

constexpr int kMaxTracks = 99;
constexpr size_t kBlockFrames = 4096;  // frames read from a track file at a time

struct Track {
  std::string root, path;  // the file, by game path under root
  bool audio = false;
  PlatWaveFormat format{};
  int64_t dataOffset = 0;
  uint64_t frames = 0;
};

struct FileCloser {
  void operator()(PlatFile* f) const { PlatFileClose(f); }
};

struct Disc {
  int id = -1;
  std::vector<Track> tracks;  // [0] is track 1
  bool tmsf = false;
  PlatCdMode mode = PLAT_CD_MODE_STOPPED;
  int track = 1;     // the track the position is in
  uint64_t pos = 0;  // frames into it, 32.32 fixed point
  int endTrack = 0;  // a play stops at the start of this track; 0: at the end of the disc
  // The open file of the current track and the frames read from it.
  std::unique_ptr<PlatFile, FileCloser> file;
  int fileTrack = 0;
  std::vector<uint8_t> block;
  uint64_t blockStart = 0;
  size_t blockFrames = 0;
  uint32_t clockAt = 0;  // the tick the disc was last brought up to time
};

std::unique_ptr<Disc> gDisc;
int gNextId = 1;

// Reads a track file's format and where its samples lie; false when it holds
// no playable audio. A file that cannot serve is said once.
bool ReadTrack(const std::string& root, Track* t) {
  std::unique_ptr<PlatFile, FileCloser> f(PlatFileOpenReadUnder(root.c_str(), t->path.c_str()));
  PlatWaveData wave{};
  std::string why;
  if (!f) {
    PlatLoadFailed(t->path.c_str(), nullptr, PLAT_LOAD_UNUSABLE, nullptr, false, root.c_str());
    return false;
  }
  const bool found = PlatWaveFind(f.get(), &wave, &why);
  if (found) {
    t->format = wave.format;
    t->dataOffset = wave.offset;
    t->frames = wave.heldBytes / t->format.blockAlign;
  }
  if (!found || t->frames == 0) {
    const bool cut = found && !why.empty();
    PlatLoadFailed(t->path.c_str(), nullptr, cut ? PLAT_LOAD_TRUNCATED : PLAT_LOAD_MALFORMED,
                   found && !cut ? "it holds no sample" : why.c_str(), false, root.c_str());
    return false;
  }
  // A file cut short plays what it holds.
  if (!why.empty())
    PlatDataDamaged(t->path.c_str(), nullptr, ("truncated: " + why + "; it plays what it holds").c_str(), root.c_str());
  return true;
}

Disc* Find(int device) { return gDisc && device == gDisc->id ? gDisc.get() : nullptr; }

void MoveTo(Disc* d, int track) {
  d->track = track;
  d->pos = 0;
}

// Makes sure the block holds frame i of the current track and, when the track
// has one, the frame after it. False when the file cannot give frame i.
bool LoadBlock(Disc* d, const Track& t, uint64_t i) {
  const uint64_t blockEnd = d->blockStart + d->blockFrames;
  if (d->fileTrack == d->track && i >= d->blockStart && i < blockEnd && (i + 1 < blockEnd || i + 1 >= t.frames))
    return true;
  if (d->fileTrack != d->track) {
    d->file.reset(PlatFileOpenReadUnder(t.root.c_str(), t.path.c_str()));
    d->fileTrack = d->track;
  }
  d->blockFrames = 0;
  if (!d->file) return false;
  const size_t want = static_cast<size_t>(std::min<uint64_t>(kBlockFrames, t.frames - i));
  d->block.resize(want * t.format.blockAlign);
  if (!PlatFileSeek(d->file.get(), t.dataOffset + static_cast<int64_t>(i * t.format.blockAlign))) return false;
  const size_t got = PlatFileRead(d->file.get(), d->block.data(), d->block.size());
  d->blockStart = i;
  d->blockFrames = got / t.format.blockAlign;
  return d->blockFrames > 0;
}

// The track numbers of the files CD\TRACKnn.WAV under root (any letter
// case), with the names the folder gives them.
std::vector<std::string> TrackFiles(const std::string& root) {
  std::vector<std::string> names(kMaxTracks + 1);
  const std::string folder = PlatResolvePath(root.c_str(), "CD", false);
  DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    char upper[16] = {};
    if (std::strlen(e->d_name) != 11) continue;
    for (int i = 0; i < 11; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(e->d_name[i])));
    if (std::strncmp(upper, "TRACK", 5) != 0 || std::strcmp(upper + 7, ".WAV") != 0 ||
        !std::isdigit(static_cast<unsigned char>(upper[5])) || !std::isdigit(static_cast<unsigned char>(upper[6])))
      continue;
    const int n = (upper[5] - '0') * 10 + (upper[6] - '0');
    if (n >= 1) names[n] = std::string("CD\\") + e->d_name;
  }
  closedir(dir);
  return names;
}

// The host folder a root names (empty: the working directory).
std::string HostRoot(const std::string& root) {
  char cwd[4096];
  if (!root.empty()) return root;
  return getcwd(cwd, sizeof cwd) ? cwd : ".";
}

// Says once that track n has no file under the root.
void SayNoFile(const Disc& d, int n) {
  const std::string root = HostRoot(d.tracks[n - 1].root);
  char name[16];
  std::snprintf(name, sizeof name, "TRACK%02d.WAV", n);
  const std::string text =
      "CD track " + std::to_string(n) + " has no file CD\\" + name + " under " + root + ": it stays silent";
  PlatWarnOnce(("cd track:" + root + ":" + std::to_string(n)).c_str(), text.c_str());
}

void CdClockLocked(Disc* d);

}  // namespace

namespace plat {

void CdMixLocked(float* stereo, size_t frames, uint32_t rate) {
  Disc* d = gDisc.get();
  if (!d) return;
  size_t done = 0;
  while (d->mode == PLAT_CD_MODE_PLAYING && done < frames) {
    if (d->track > static_cast<int>(d->tracks.size()) || (d->endTrack && d->track >= d->endTrack)) {
      d->mode = PLAT_CD_MODE_STOPPED;
      break;
    }
    Track& t = d->tracks[d->track - 1];
    const uint64_t i = d->pos >> 32;
    if (!t.audio || i >= t.frames) {
      MoveTo(d, d->track + 1);
      continue;
    }
    if (!LoadBlock(d, t, i)) {
      // The file gives no more: this play's track ends here. The track keeps
      // its length, and the next play opens the file afresh.
      d->file.reset();
      d->fileTrack = 0;
      MoveTo(d, d->track + 1);
      continue;
    }
    // Mix from the block, the position taken relative to its start; the last
    // block frame is interpolated towards itself when the track goes on past it.
    uint64_t rel = d->pos - (d->blockStart << 32);
    const size_t available = d->blockFrames;
    const size_t usable = (d->blockStart + d->blockFrames < t.frames && available > 1) ? available - 1 : available;
    done += MixPcm(stereo + 2 * done, frames - done, d->block.data(), usable, available, t.format, &rel,
                   (static_cast<uint64_t>(t.format.samplesPerSec) << 32) / rate, 1.0f, 1.0f, false);
    d->pos = rel + (d->blockStart << 32);
  }
}

}  // namespace plat

namespace {

// A drive plays on whether or not a sound card listens: while no mixer runs,
// the disc is moved on by the tick count as the mixer would move it, so a
// play still reaches its end.
void CdClockLocked(Disc* d) {
  constexpr uint32_t kClockRate = 44100;
  constexpr size_t kStep = 4096;
  const uint32_t now = PlatGetTickCount();
  const uint32_t elapsed = now - d->clockAt;
  d->clockAt = now;
  if (plat::AudioMixerRunningLocked() || elapsed == 0) return;
  static std::vector<float> scratch;
  for (uint64_t left = uint64_t{elapsed} * kClockRate / 1000; left > 0 && d->mode == PLAT_CD_MODE_PLAYING;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, kStep));
    scratch.assign(2 * n, 0.0f);
    plat::CdMixLocked(scratch.data(), n, kClockRate);
    left -= n;
  }
}

// The disc is cut while it plays (stopped, paused, moved or closed): what it
// would have played next goes on in the mix, fading out.
void FadeOutLocked(Disc* d) {
  if (d->mode != PLAT_CD_MODE_PLAYING || !plat::AudioMixerRunningLocked()) return;
  uint32_t rate = 0;
  std::vector<float> stereo = plat::AudioFadeBufferLocked(&rate);
  if (stereo.empty()) return;
  const int track = d->track, endTrack = d->endTrack;
  const uint64_t pos = d->pos;
  plat::CdMixLocked(stereo.data(), stereo.size() / 2, rate);
  d->track = track;
  d->endTrack = endTrack;
  d->pos = pos;
  d->mode = PLAT_CD_MODE_PLAYING;
  plat::AudioFadeOutLocked(std::move(stereo));
}

}  // namespace

namespace plat {

void CdDeviceClosingLocked() {
  if (!gDisc) return;
  CdClockLocked(gDisc.get());
  FadeOutLocked(gDisc.get());
}

bool CdDeviceOpeningLocked() {
  if (!gDisc) return false;
  CdClockLocked(gDisc.get());
  return gDisc->mode == PLAT_CD_MODE_PLAYING;
}

}  // namespace plat

namespace {

// Takes the audio lock with the disc brought up to time: by the offline
// mixer in the test mode, by the clock while no mixer runs.
std::unique_lock<std::mutex> Enter() {
  std::unique_lock<std::mutex> lock(plat::AudioLock());
  plat::AudioCatchUpLocked();
  if (gDisc) CdClockLocked(gDisc.get());
  return lock;
}

}  // namespace

int PlatCdOpen(const char* hostRoot) {
  const std::string root = hostRoot ? hostRoot : "";
  const std::vector<std::string> files = TrackFiles(root);
  auto disc = std::make_unique<Disc>();
  bool audio = false;
  for (int n = 1; n <= kMaxTracks; ++n) {
    Track t;
    t.root = root;
    t.path = files[n];
    t.audio = !t.path.empty() && ReadTrack(root, &t);
    audio = audio || t.audio;
    disc->tracks.push_back(std::move(t));
  }
  if (!audio) {
    // No drive to speak of, as the game goes on without its CD music: said
    // once, with the folder looked for.
    std::string folder = PlatResolvePath(HostRoot(root).c_str(), "CD", false);
    if (folder.empty()) folder = HostRoot(root) + "/CD";
    PlatWarnOnce(("cd none:" + folder).c_str(), ("no CD tracks under " + folder + ": CD music is silent").c_str());
    return -1;
  }
  std::lock_guard<std::mutex> lock(plat::AudioLock());
  if (gDisc) return -1;
  disc->id = gNextId++;
  disc->clockAt = PlatGetTickCount();
  gDisc = std::move(disc);
  return gDisc->id;
}

void PlatCdClose(int device) {
  std::unique_ptr<Disc> closed;
  auto lock = Enter();
  if (!Find(device)) return;
  FadeOutLocked(gDisc.get());
  closed = std::move(gDisc);
}

bool PlatCdSetTimeFormatTmsf(int device) {
  std::lock_guard<std::mutex> lock(plat::AudioLock());
  Disc* d = Find(device);
  if (!d) return false;
  d->tmsf = true;
  return true;
}

bool PlatCdStatus(int device, PlatCdStatusItem item, uint32_t* reply) {
  auto lock = Enter();
  Disc* d = Find(device);
  if (!d || !reply) return false;
  switch (item) {
    case PLAT_CD_STATUS_MODE: *reply = d->mode; return true;
    case PLAT_CD_STATUS_TRACKS: *reply = static_cast<uint32_t>(d->tracks.size()); return true;
    default: return false;
  }
}

bool PlatCdPlay(int device, int fromTrack, int toTrack) {
  auto lock = Enter();
  Disc* d = Find(device);
  const int count = d ? static_cast<int>(d->tracks.size()) : 0;
  if (!d || !d->tmsf || fromTrack < 0 || fromTrack > count || toTrack < 0 || toTrack > count) return false;
  // A track not ripped is no missing drive: it plays as silence, and the rest of the disc plays on.
  if (fromTrack > 0 && d->tracks[fromTrack - 1].path.empty()) SayNoFile(*d, fromTrack);
  const int start = fromTrack > 0 ? fromTrack : d->track;
  if (toTrack != 0 && toTrack <= start) return false;
  if (fromTrack > 0) {
    FadeOutLocked(d);
    MoveTo(d, fromTrack);
  }
  d->endTrack = toTrack;
  d->mode = PLAT_CD_MODE_PLAYING;
  return true;
}

bool PlatCdStop(int device) {
  auto lock = Enter();
  Disc* d = Find(device);
  if (!d) return false;
  FadeOutLocked(d);
  d->mode = PLAT_CD_MODE_STOPPED;
  return true;
}

bool PlatCdPause(int device) {
  auto lock = Enter();
  Disc* d = Find(device);
  if (!d) return false;
  FadeOutLocked(d);
  if (d->mode == PLAT_CD_MODE_PLAYING) d->mode = PLAT_CD_MODE_PAUSED;
  return true;
}

bool PlatCdSeek(int device, int track) {
  auto lock = Enter();
  Disc* d = Find(device);
  if (!d || !d->tmsf || track < 1 || track > static_cast<int>(d->tracks.size())) return false;
  FadeOutLocked(d);
  d->mode = PLAT_CD_MODE_STOPPED;
  MoveTo(d, track);
  return true;
}
