/*
 * Keeps two registries, filled by the constructors of static ToolCommand and SampleStep objects,
 * and drives them. ToolMain picks the command whose name equals argv[1] and runs it with host
 * paths allowed. The sample command copies the steps, orders them by rank and runs each until one
 * fails. The folders step registered here at rank 0 lays out the game's directories before the
 * higher-ranked steps fill them.
 */
#include "tools/tool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/image.h"

namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(int, char**);
};
struct Step {
  int rank;
  const char* name;
  bool (*build)(const std::string&, const std::string&);
};

// Function-local so registration from other files' static objects is safe.
std::vector<Command>& Commands() {
  static std::vector<Command> c;
  return c;
}
std::vector<Step>& Steps() {
  static std::vector<Step> s;
  return s;
}

// The commands and their arguments: asked for (--help) on standard output,
// after a wrong command line on standard error.
int Usage(FILE* to = stderr) {
  std::fprintf(to, "usage: oskatool <command> [arguments]\n");
  std::vector<Command> sorted = Commands();
  std::sort(sorted.begin(), sorted.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const Command& c : sorted) std::fprintf(to, "  %s %s\n", c.name, c.usage);
  // An explicit help request exits 0; the fallback after a bad command line exits 2, distinct from
  // ToolFail's 1.
  return to == stdout ? 0 : 2;
}

int RunSample(int argc, char** argv) {
  if (argc != 2) return ToolFail("usage: sample <source folder> <output folder>");
  const std::string src = argv[0], out = argv[1];
  // Its result is ignored: if out cannot be made, creating out/DATA next fails and reports it.
  mkdir(out.c_str(), 0777);
  if (mkdir((out + "/DATA").c_str(), 0777) != 0 && errno != EEXIST) return ToolFail("cannot create " + out + "/DATA");
  std::vector<Step> steps = Steps();
  // stable_sort keeps steps of equal rank in the order they registered.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.rank < b.rank; });
  for (const Step& s : steps) {
    if (!s.build(src, out)) return ToolFail(std::string("sample step ") + s.name + " failed");
  }
  return 0;
}

const ToolCommand kSample("sample", "<source folder> <output folder>   build the sample data tree", RunSample);

// The folders the game writes into or looks in, so the tree is whole from the start.
bool MakeFolders(const std::string&, const std::string& out) {
  // mkdir makes one level only, so DATA/SOUND must come before DATA/SOUND/SE; DATA itself already
  // exists from RunSample.
  for (const char* dir : {"DATA/USERDATA", "DATA/GRP", "DATA/SOUND", "DATA/SOUND/SE"}) {
    std::string path = out + "/" + dir;
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

const SampleStep kFolders(0, "folders", MakeFolders);

}  // namespace

ToolCommand::ToolCommand(const char* name, const char* usage, int (*run)(int, char**)) {
  Commands().push_back({name, usage, run});
}

SampleStep::SampleStep(int rank, const char* name, bool (*build)(const std::string&, const std::string&)) {
  Steps().push_back({rank, name, build});
}

int ToolFail(const std::string& message) {
  std::fprintf(stderr, "oskatool: %s\n", message.c_str());
  return 1;
}

bool ToolReadText(const std::string& path, std::string* text) {
  std::vector<uint8_t> bytes;
  if (!PlatFileReadAll(path.c_str(), &bytes)) return false;
  // The bytes are taken unchanged, line endings included.
  text->assign(bytes.begin(), bytes.end());
  return true;
}

int ToolMain(int argc, char** argv) {
  // No command at all prints the usage to standard error and exits 2.
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0)
    return Usage(stdout);
  for (const Command& c : Commands()) {
    if (std::strcmp(c.name, argv[1]) != 0) continue;
    // The tool's arguments are host paths; the game's code refuses them again afterwards.
    PlatFileAllowHostPaths(true);
    const int code = c.run(argc - 2, argv + 2);
    // Host paths are switched off again after run returns, whatever its exit code.
    PlatFileAllowHostPaths(false);
    return code;
  }
  return Usage();
}
