// The archives of the sample tree, built after every step has staged its members.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace fs = std::filesystem;

namespace {

// Members wait in this folder under the output root, one subfolder per archive path, until
// BuildArchives packs them.
constexpr const char* kStaging = ".archives";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The name must be longer than ".pak" itself and is compared ignoring case, so "GRP.PAK" matches.
bool IsArchiveName(const std::string& name) { return name.size() > 4 && Lower(name).ends_with(".pak"); }

// Packs every staged archive folder into its archive, then drops the staging.
bool BuildArchives(const std::string&, const std::string& out) {
  const fs::path staging = fs::path(out) / kStaging;
  std::error_code ec;
  // If nothing was staged, no step added a member, and that counts as success.
  if (!fs::exists(staging, ec)) return true;
  std::vector<fs::path> folders;
  for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_directory() && IsArchiveName(it->path().filename().string())) folders.push_back(it->path());
  if (ec) {
    ToolFail("cannot list " + staging.string());
    return false;
  }
  // Sorting gives a fixed packing order, whatever order the directory listing returned.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    // For example, staging/DATA/GRP.PAK gives "DATA/GRP.PAK": the archive is written as GRP.PAK
    // inside the host folder for "DATA".
    const fs::path relative = fs::relative(folder, staging);
    const std::string parent = SampleFolder(out, relative.parent_path().string());
    std::string error;
    if (parent.empty() || !SamplePakFolder(folder.string(), parent + "/" + relative.filename().string(), {}, &error)) {
      if (error.empty()) error = "cannot make the folder of " + relative.string();
      ToolFail(error);
      return false;
    }
  }
  // Errors here are ignored; if packing fails, the staging is left behind for the next build's
  // first add to clear.
  fs::remove_all(staging, ec);
  return true;
}

const SampleStep kArchives(1000, "archives", BuildArchives);

}  // namespace

// An empty result means the path was absolute, contained "..", or a folder could not be made.
std::string SampleFolder(const std::string& out, const std::string& gamePath) {
  std::string path = gamePath;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (!path.empty() && path[0] == '/') return "";
  fs::path host = out;
  std::error_code ec;
  for (const fs::path& part : fs::path(path)) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "..") return "";
    fs::path next = host / name;
    // A missing part reuses an existing folder whose name differs only in case, so "DATA" and
    // "data" stay one folder; the last match listed wins.
    if (!fs::exists(next, ec))
      for (const auto& entry : fs::directory_iterator(host, ec))
        if (entry.is_directory() && Lower(entry.path().filename().string()) == Lower(name)) next = entry.path();
    if (!fs::exists(next, ec) && !fs::create_directory(next, ec)) return "";
    host = next;
  }
  return host.string();
}

bool SampleAddToArchive(const std::string& out, const std::string& archive, const std::string& name,
                        const std::vector<uint8_t>& bytes) {
  // What an earlier, interrupted build staged is dropped on the first add.
  static bool cleared = false;
  std::error_code ec;
  if (!cleared) {
    fs::remove_all(fs::path(out) / kStaging, ec);
    cleared = true;
  }
  // Member bytes land at staging/<archive path>/<name>, e.g. .archives/DATA/GRP.PAK/BAK_01.CGR.
  fs::create_directories(fs::path(out) / kStaging, ec);
  const std::string folder = SampleFolder((fs::path(out) / kStaging).string(), archive);
  return !folder.empty() && ToolWriteBytes((folder + "/" + name).c_str(), bytes);
}
