// Runs the fuzz target it is named over every file of the folders (or files)
// it is given, so the committed corpora are replayed by the ordinary test
// run: fuzz_replay <target> <folder or file>...
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text.h"

// Every target's entry point, under the name its build gives it.
#define FUZZ_TARGET(name) extern "C" int FuzzReplay_##name(const uint8_t* data, size_t size);
#include "replay_targets.inc"
#undef FUZZ_TARGET

namespace {

using Target = int (*)(const uint8_t*, size_t);

struct NamedTarget {
  const char* name;
  Target run;
};

#define FUZZ_TARGET(name) {#name, FuzzReplay_##name},
constexpr NamedTarget kTargets[] = {
#include "replay_targets.inc"
};
#undef FUZZ_TARGET

int RunFile(Target target, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::vector<uint8_t> bytes;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  target(bytes.data(), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Target target = nullptr;
  for (const NamedTarget& t : kTargets)
    if (argc > 1 && std::string(argv[1]) == t.name) target = t.run;
  if (!target) {
    std::fprintf(stderr, "fuzz_replay: name a target (and its corpus): %s is none\n", argc > 1 ? argv[1] : "nothing");
    return 2;
  }
  int files = 0;
  for (int i = 2; i < argc; ++i) {
    struct stat st;
    if (stat(argv[i], &st) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      files += RunFile(target, argv[i]);
      continue;
    }
    DIR* d = opendir(argv[i]);
    while (dirent* e = d ? readdir(d) : nullptr) {
      if (e->d_name[0] == '.') continue;
      files += RunFile(target, std::string(argv[i]) + "/" + e->d_name);
    }
    if (d) closedir(d);
  }
  // What the inputs drew with leaves fontconfig's configuration loaded.
  PlatFontsRelease();
  std::printf("replayed %d inputs\n", files);
  return files > 0 ? 0 : 1;
}
