// A settings file of a test's own, in place of the player's.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/settings.h"

// Points the settings at path with the given text for the test's length.
class SettingsFileScope {
 public:
  SettingsFileScope(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    setenv("OSKAVIND_SETTINGS", path.c_str(), 1);
    PlatSettingsReload();
  }
  ~SettingsFileScope() {
    unsetenv("OSKAVIND_SETTINGS");
    PlatSettingsReload();
  }
};

// The game's settings section with the debug access code (none: text empty).
inline std::string AccessCodeSettings(const char* code) {
  std::string s = "[Software\\KZP\\MIRVALEK]\n";
  if (code) s += std::string("AccessCode = \"") + code + "\"\n";
  return s;
}
