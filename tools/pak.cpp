// Subcommands over the archive and compression code: "pak list|extract|build"
// and "lzss pack|unpack".

#include "media/pak.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/lzss.h"
#include "platform/files.h"
#include "platform/system.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

// The name field need not end in a zero byte. strnlen stops at the field size, so a name that
// fills the whole field still gives a proper string.
std::string EntryName(const PakEntry& e) { return std::string(e.Name, strnlen(e.Name, sizeof e.Name)); }

// A member name is written as a file of the output folder only when it cannot
// name anything outside it.
bool SafeFileName(const std::string& name) {
  // Refusing any slash or backslash, and the names . and .., keeps the joined out/name path one
  // level inside the output folder.
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool WriteFile(const std::string& path, const uint8_t* data, uint32_t size) {
  PlatFile* f = PlatFileCreate(path.c_str());
  if (!f) return false;
  // A short write or a failed close each give false; the file is closed in both cases.
  bool ok = PlatFileWrite(f, data, size) == size;
  if (!PlatFileClose(f)) ok = false;
  return ok;
}

// The archive's directory, checked against the file: false (with why) when the
// archive cannot be read or a member lies past its end.
bool ReadChecked(const char* archive, std::vector<PakEntry>* entries, std::string* why) {
  int count = 0;
  PakEntry* dir = PakReadDirectory(archive, &count);
  if (!dir) {
    *why = std::string("cannot read archive ") + archive + ": " + PakGetLastError();
    return false;
  }
  // The directory is copied into the vector and the reader's block freed at once, so callers hold
  // only the vector.
  entries->assign(dir, dir + count);
  PlatFree(dir);
  std::error_code ec;
  // If the file size cannot be found, ec is set and the bounds check is skipped rather than
  // failing.
  const uint64_t size = std::filesystem::file_size(archive, ec);
  for (const PakEntry& e : *entries)
    if (!ec && static_cast<uint64_t>(e.Offset) + e.Size > size) {
      *why = std::string("cannot read archive ") + archive + ": member " + EntryName(e) + " runs past the end (" +
             std::to_string(e.Offset) + " + " + std::to_string(e.Size) + " > " + std::to_string(size) + " bytes)";
      return false;
    }
  return true;
}

int PakList(int argc, char** argv) {
  if (argc != 1) return ToolFail("usage: pak list <archive>");
  std::vector<PakEntry> dir;
  std::string why;
  if (!ReadChecked(argv[0], &dir, &why)) return ToolFail(why);
  // Prints each name left-aligned in 12 columns, then the offset and size right-aligned in 10
  // each.
  for (const PakEntry& e : dir) std::printf("%-12s %10u %10u\n", EntryName(e).c_str(), e.Offset, e.Size);
  return 0;
}

int PakExtract(int argc, char** argv) {
  if (argc < 2) return ToolFail("usage: pak extract <archive> <output folder> [member...]");
  const char* archive = argv[0];
  const std::string out = argv[1];
  std::vector<PakEntry> dir;
  std::string why;
  if (!ReadChecked(archive, &dir, &why)) return ToolFail(why);
  // Names after the folder pick members; with none, every member is taken in directory order.
  std::vector<std::string> names(argv + 2, argv + argc);
  if (names.empty())
    for (const PakEntry& e : dir) names.push_back(EntryName(e));
  // Every name is checked before anything is made.
  for (const std::string& name : names) {
    if (!SafeFileName(name)) return ToolFail("member name not usable as a file name: " + name);
    const bool found = std::any_of(dir.begin(), dir.end(), [&](const PakEntry& e) {
      // Members match without regard to case, but each file is written under the name as typed.
      return PlatStrICmp(EntryName(e).c_str(), name.c_str()) == 0;
    });
    if (!found) return ToolFail(std::string("no member ") + name + " in " + archive);
  }
  std::error_code ec;
  // A failure here is not reported by itself; it shows up as a failure to write the first member.
  std::filesystem::create_directories(out, ec);
  for (const std::string& name : names) {
    // The archive reader says a member it cannot read, and one cut short,
    // which is written as far as it goes with the rest zero.
    std::string cutShort;
    uint8_t* block = PakReadFile(archive, name.c_str(), &cutShort);
    // Stops at the first member that cannot be read; files already extracted stay.
    if (!block) return 1;
    PakSayIfCutShort(archive, name.c_str(), cutShort);
    // The length comes from PakGetLastSize, which belongs to the latest PakReadFile, so it is read
    // before the next member.
    const bool ok = WriteFile(out + "/" + name, block, PakGetLastSize());
    PlatFree(block);
    if (!ok) return ToolFail("cannot write " + out + "/" + name);
  }
  return 0;
}

int PakBuildCommand(int argc, char** argv) {
  // The command takes the archive and then the folder, while SamplePakFolder takes the folder
  // first.
  if (argc < 2) return ToolFail("usage: pak build <archive> <folder> [file...]");
  std::string error;
  if (!SamplePakFolder(argv[1], argv[0], std::vector<std::string>(argv + 2, argv + argc), &error))
    return ToolFail(error);
  return 0;
}

int PakCommand(int argc, char** argv) {
  // The first word picks the subcommand, which receives the remaining words with that word
  // removed.
  if (argc >= 1 && std::strcmp(argv[0], "list") == 0) return PakList(argc - 1, argv + 1);
  if (argc >= 1 && std::strcmp(argv[0], "extract") == 0) return PakExtract(argc - 1, argv + 1);
  if (argc >= 1 && std::strcmp(argv[0], "build") == 0) return PakBuildCommand(argc - 1, argv + 1);
  return ToolFail("usage: pak list|extract|build ...");
}

int LzssCommand(int argc, char** argv) {
  // argc still counts the verb, so 3 means verb, source and destination.
  if (argc == 3 && std::strcmp(argv[0], "pack") == 0) {
    if (!LzssCompressFile(argv[1], argv[2]))
      return ToolFail(std::string("cannot compress ") + argv[1] +
                      " (missing, empty, already VTL1, or it does not shrink), or cannot write " + argv[2]);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[0], "unpack") == 0) {
    uint32_t size = 0;
    // size receives the unpacked length of the returned block.
    uint8_t* block = LzssLoadFile(argv[1], &size);
    if (!block) return ToolFail(std::string("not a readable VTL1 file: ") + argv[1]);
    const bool ok = WriteFile(argv[2], block, size);
    PlatFree(block);
    return ok ? 0 : ToolFail(std::string("cannot write ") + argv[2]);
  }
  return ToolFail("usage: lzss pack|unpack <source> <destination>");
}

const ToolCommand kPak("pak",
                       "list <archive> | extract <archive> <folder> [member...] | build <archive> <folder> [file...]",
                       PakCommand);
const ToolCommand kLzss("lzss", "pack|unpack <source> <destination>   VTL1 files", LzssCommand);

}  // namespace

bool SamplePakFolder(const std::string& folder, const std::string& archive, const std::vector<std::string>& names,
                     std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::error_code ec;
  // The archive path is made absolute before the working directory changes, so a relative path
  // still resolves against the caller's directory.
  const std::filesystem::path archivePath = std::filesystem::absolute(archive, ec);
  if (ec) return fail("bad archive path " + archive);
  std::vector<std::string> members = names;
  if (members.empty()) {
    // With no names given, every regular file in the folder goes in, sorted by name, with PackTemp
    // left out.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.is_regular_file()) members.push_back(entry.path().filename().string());
    if (ec) return fail("cannot list " + folder);
    members.erase(std::remove(members.begin(), members.end(), "PackTemp"), members.end());
    std::sort(members.begin(), members.end());
  }
  for (const std::string& m : members) {
    // All names are checked (bare, at most PAK_NAME_MAX) before the working directory changes, so
    // one bad name builds nothing.
    if (m.size() > PAK_NAME_MAX || !SafeFileName(m)) return fail("not a bare name of at most 12 characters: " + m);
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / m, ec))
      return fail("no file " + (std::filesystem::path(folder) / m).string() + " to put in " + archive);
  }
  // PakBuild takes bare names in the working directory and stages there.
  const std::filesystem::path old = std::filesystem::current_path(ec);
  std::filesystem::current_path(folder, ec);
  if (ec) return fail("cannot enter " + folder);
  std::vector<const char*> list;
  // The pointers point into members, which outlives the PakBuild call.
  for (const std::string& m : members) list.push_back(m.c_str());
  const int ok = PakBuild(archivePath.c_str(), list.data(), static_cast<int>(list.size()));
  // The old working directory is restored whatever PakBuild returned, before the result is
  // reported.
  std::filesystem::current_path(old, ec);
  return ok ? true : fail("cannot build " + archive + " from " + folder);
}
