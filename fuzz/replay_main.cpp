// Runs the fuzz target it is named over every file of the folders (or files)
// it is given, so the committed corpora are replayed by the ordinary test
// run: fuzz_replay <target> <folder or file>...
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// Reads the input whole into bytes; false, saying why, when it cannot be read.
bool ReadInput(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "fuzz_replay: %s cannot be read: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  if (!ok) std::fprintf(stderr, "fuzz_replay: %s cannot be read: %s\n", path.c_str(), std::strerror(errno));
  std::fclose(f);
  return ok;
}

// The inputs the arguments name, as absolute paths (a target may change the
// working directory while it runs), a folder's files in the order of their
// names; false, saying why, for an argument or folder that cannot be read.
bool ListInputs(int argc, char** argv, std::vector<std::string>* inputs) {
  bool ok = true;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    const std::filesystem::path arg = std::filesystem::absolute(argv[i], ec);
    if (ec) {
      std::fprintf(stderr, "fuzz_replay: %s cannot be found: %s\n", argv[i], ec.message().c_str());
      ok = false;
      continue;
    }
    // Anything but a folder is read, and a fault said, in its turn.
    if (!std::filesystem::is_directory(arg, ec)) {
      inputs->push_back(arg.string());
      continue;
    }
    std::vector<std::string> files;
    for (std::filesystem::directory_iterator it(arg, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename().string()[0] != '.') files.push_back(it->path().string());
    if (ec) {
      std::fprintf(stderr, "fuzz_replay: the folder %s cannot be read: %s\n", argv[i], ec.message().c_str());
      ok = false;
    }
    std::sort(files.begin(), files.end());
    inputs->insert(inputs->end(), files.begin(), files.end());
  }
  return ok;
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
  std::vector<std::string> inputs;
  bool ok = ListInputs(argc, argv, &inputs);
  int files = 0;
  for (const std::string& path : inputs) {
    std::vector<uint8_t> bytes;
    if (!ReadInput(path, &bytes)) {
      ok = false;
      continue;
    }
    target(bytes.data(), bytes.size());
    ++files;
  }
  // What the inputs drew with leaves fontconfig's configuration loaded.
  PlatFontsRelease();
  std::printf("replayed %d of %zu inputs\n", files, inputs.size());
  return ok && files > 0 ? 0 : 1;
}
