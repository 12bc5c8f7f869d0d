// The settings file, in place of the per-user registry.
//
// One text file, $XDG_CONFIG_HOME/oskavind/settings.ini (default
// ~/.config/oskavind/settings.ini; the environment variable OSKAVIND_SETTINGS
// names another file). It holds sections named by key paths such as
// "Software\KZP\MIRVALEK", each with named values of three types: 32-bit
// numbers, byte blocks and strings. Every change rewrites the whole file into a
// temporary file that is then renamed over it, so the file is never left half
// written. A UTF-8 byte-order mark and CRLF line ends are read and kept when
// the file is rewritten; a file in UTF-16 is not read (said once, not shown)
// and is left as it is. In test mode without OSKAVIND_SETTINGS the settings
// live in memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Each getter is false when the value is missing or has another type or size
// (a value of the wrong shape counts as missing); the output is then untouched.
bool PlatSettingGetDword(const char* key, const char* name, uint32_t* out);
bool PlatSettingGetBinary(const char* key, const char* name, void* out, size_t size);
bool PlatSettingGetString(const char* key, const char* name, std::string* out);

// Each setter stores the value and rewrites the file; false when the file
// could not be written (the value is kept in memory).
bool PlatSettingSetDword(const char* key, const char* name, uint32_t value);
bool PlatSettingSetBinary(const char* key, const char* name, const void* data, size_t size);
bool PlatSettingSetString(const char* key, const char* name, const char* value);

// Says once on standard error that a setting read from the file is not used:
// its file, line and why (a value of AccessCode is never shown).
void PlatSettingRefused(const char* key, const char* name, const std::string& why);

// The file in use (empty when the settings are in memory only).
std::string PlatSettingsPath();
// Forgets what was read and reads the file again (tests, and a changed path).
void PlatSettingsReload();

// The section of the layer's own settings.
inline constexpr const char* PLAT_SETTINGS_KEY = "Platform";
