// A copy of the sample tree made of links, with some files of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Fills folder (made when missing) with links to every entry of the sample
// tree's folder from, read only; but the files named in own (paths under
// from) are left out for the test to write, and the folders on their way are
// made real, their other entries linked in turn.
inline void LinkSampleTree(const std::filesystem::path& from, const std::filesystem::path& folder,
                           const std::vector<std::string>& own) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    std::vector<std::string> inside;
    bool owned = false;
    for (const std::string& path : own) {
      owned = owned || path == name;
      if (path.rfind(name + "/", 0) == 0) inside.push_back(path.substr(name.size() + 1));
    }
    if (owned) continue;
    if (!inside.empty())
      LinkSampleTree(entry.path(), folder / name, inside);
    else
      fs::create_symlink(entry.path(), folder / name);
  }
}
