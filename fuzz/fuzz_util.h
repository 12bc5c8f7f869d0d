// Set-up shared by the fuzz targets.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "game/scene.h"
#include "media/image.h"
#include "media/lzss.h"
#include "media/pak.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/testmode.h"

// Test mode once per process, with no allocation limit of its own: a block
// sized by a header beyond what the input can hold is a finding, which
// libFuzzer's -malloc_limit_mb reports. Inputs live in temporary files named
// by host paths. Called at the start of every input: the trace the last one
// left is dropped, so that memory held from input to input does not grow
// (which would make libFuzzer look for a leak after each one).
inline void FuzzStartTestMode() {
  static const bool started = [] {
    PlatTestBegin();
    PlatFileAllowHostPaths(true);
    // No target reads a presented frame: each present's copy of it is saved.
    PlatTestKnobsRef().keepFrames = false;
    return true;
  }();
  (void)started;
  PlatTestClearTrace();
}

// The folder of the targets' temporary files: memory-backed when the machine
// has one, so that writing an input (or a settings file flushed to disk)
// costs no disk time.
inline const std::string& FuzzTempFolder() {
  static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return folder;
}

// This process's temporary file or folder of the kind.
inline std::string FuzzTempPath(const char* kind) {
  return FuzzTempFolder() + "/oskavind-fuzz-" + kind + "-" + std::to_string(getpid());
}

// Writes the input into this process's temporary file of the kind; returns its
// path, empty when it cannot be written.
inline std::string FuzzWriteInput(const char* kind, const uint8_t* data, size_t size) {
  const std::string path = FuzzTempPath(kind);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok ? path : std::string();
}

// Calls visit(name) for each of the first limit members an archive's
// directory names (a name filling all 16 bytes ends there).
template <typename Visit>
void FuzzForEachMember(const char* archive, int limit, Visit visit) {
  int count = 0;
  PakEntry* dir = PakReadDirectory(archive, &count);
  if (!dir) return;
  for (int i = 0; i < count && i < limit; ++i) {
    char name[PAK_NAME_SIZE + 1] = {};
    for (int k = 0; k < PAK_NAME_SIZE; ++k) name[k] = dir[i].Name[k];
    visit(name);
  }
  PlatFree(dir);
}

// One frame's drawing of the current scene: drawn (and presented), or only
// what a skipped frame steps. Targets draw the frames they choose, so that
// each input runs many frames of logic and pays for few full pictures.
inline void FuzzDrawScene(bool drawn) {
  if (drawn) {
    SceneDraw(1);
  } else if (const SceneFuncs* scene = SceneGetFuncs(gSceneId); scene && scene->draw) {
    scene->draw(0);
  }
}

// Makes a folder of this process's own, empty at first, the working
// directory once (removed at exit), so that the game's file look-ups find only
// what the target puts there, quickly, and no file of the tree the fuzzer runs
// in.
inline void FuzzEnterOwnFolder() {
  static const bool entered = [] {
    static const std::string dir = FuzzTempPath("tree");
    std::filesystem::create_directories(dir);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return chdir(dir.c_str()) == 0;
  }();
  (void)entered;
}

// libFuzzer's own arguments that name files and folders (inputs and corpus
// folders, artifact, dictionary, merge and feature paths, seed inputs) made
// absolute, so that they still name them once the first input has changed
// folder (FuzzEnterOwnFolder). A target that changes folder calls it from
// LLVMFuzzerInitialize, which libFuzzer runs before it reads them. 0.
inline int FuzzResolvePathArguments(int* argc, char*** argv) {
  static std::deque<std::string> resolved;  // what the changed arguments point to
  const auto absolute = [](const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return path.empty() || ec ? path : full.string();
  };
  static const std::string kPathFlags[] = {
      "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=", "-features_dir="};
  static const std::string kSeeds = "-seed_inputs=";  // a comma-separated list (@file: read at the start)
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = (*argv)[i];
    std::string now = arg[0] == '-' ? arg : absolute(arg);
    for (const std::string& flag : kPathFlags)
      if (arg.rfind(flag, 0) == 0) now = flag + absolute(arg.substr(flag.size()));
    if (arg.rfind(kSeeds, 0) == 0 && arg[kSeeds.size()] != '@') {
      std::istringstream list(arg.substr(kSeeds.size()));
      now = kSeeds;
      for (std::string item; std::getline(list, item, ',');) now += (now == kSeeds ? "" : ",") + absolute(item);
    }
    if (now == arg) continue;
    resolved.push_back(now);
    (*argv)[i] = resolved.back().data();
  }
  return 0;
}

// Small pictures (64 x 48, two colours) as loose files of DATA\GRP under the
// working directory, and faces as members of DATA\FACE.PAK, for the screens a
// target opens: a look-up that finds costs less than one that fails, and the
// screens draw with pictures as they do in the game.
inline void FuzzWritePictures(std::initializer_list<const char*> pictures, std::initializer_list<const char*> faces) {
  mkdir("DATA", 0700);
  mkdir("DATA/GRP", 0700);
  uint8_t rgbx[256][4] = {{0}, {40, 120, 200, 0}, {250, 200, 60, 0}};
  GfxImage* image = GfxCreateImage(64, 48, &rgbx[0][0]);
  if (!image) return;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  for (int i = 0; i < 64 * 48; ++i) image->Pixels[i] = static_cast<uint8_t>(1 + (i / 7) % 2);
  if (CgrSaveFile("PICTURE.RAW", image)) {
    for (const char* name : pictures) LzssCompressFile("PICTURE.RAW", (std::string("DATA/GRP/") + name).c_str());
    for (const char* name : faces) LzssCompressFile("PICTURE.RAW", name);
    const std::vector<const char*> members(faces);
    PakBuild("DATA/FACE.PAK", members.data(), static_cast<int>(members.size()));
    for (const char* name : faces) std::remove(name);
    std::remove("PICTURE.RAW");
  }
  GfxFreeImage(image);
}

// Copies the next n bytes of the input into p (what is missing stays as it
// was) and moves past them.
inline void FuzzTake(const uint8_t*& data, size_t& size, void* p, size_t n) {
  const size_t k = n < size ? n : size;
  std::memcpy(p, data, k);
  data += k;
  size -= k;
}
