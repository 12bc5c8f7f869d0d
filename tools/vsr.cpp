// Event scripts: "vsr asm" assembles the text form (tools/vsr_text.h) into a
// VSR file, "vsr dis" writes a VSR file's text form; the sample step builds
// the sample tree's scripts from <src>/event: those under SCR/ as loose files
// of "DATA\EVENT\SCR\", those under VSR.PAK/ as members of
// "DATA\EVENT\VSR.PAK". A source "NAME.txt" gives the script "NAME.VSR".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"
#include "tools/vsr_text.h"

namespace {

namespace fs = std::filesystem;

bool AssembleFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::string text, error;
  if (!ToolReadText(path, &text)) return ToolFail("cannot read " + path) == 0;
  if (!VsrAssemble(text, bytes, &error)) return ToolFail(path + ": " + error) == 0;
  return true;
}

int VsrCommand(int argc, char** argv) { return ToolAsmDisCommand(argc, argv, "vsr", VsrAssemble, VsrDisassemble); }

const ToolCommand kVsr("vsr", "asm <text> <script> | dis <script> [<text>]   event scripts", VsrCommand);

// The sources of one folder of <src>/event, in name order.
std::vector<fs::path> Sources(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

bool BuildScripts(const std::string& src, const std::string& out) {
  const fs::path root = fs::path(src) / "event";
  for (const fs::path& file : Sources(root / "SCR")) {
    std::vector<uint8_t> bytes;
    if (!AssembleFile(file.string(), &bytes)) return false;
    const std::string folder = SampleFolder(out, "DATA\\EVENT\\SCR");
    const std::string path = folder + "/" + file.stem().string() + ".VSR";
    if (folder.empty() || !ToolWriteBytes(path.c_str(), bytes)) return ToolFail("cannot write " + path) == 0;
  }
  for (const fs::path& file : Sources(root / "VSR.PAK")) {
    std::vector<uint8_t> bytes;
    if (!AssembleFile(file.string(), &bytes)) return false;
    if (!SampleAddToArchive(out, "DATA/EVENT/VSR.PAK", file.stem().string() + ".VSR", bytes))
      return ToolFail("cannot stage " + file.string()) == 0;
  }
  return true;
}

const SampleStep kScripts(50, "event scripts", BuildScripts);

}  // namespace
