// Helpers for the steps that build the sample data tree.
#pragma once

#include <string>
#include <vector>

// Packs files of a host folder into a PAK archive (a host path) with PakBuild,
// compressing each member that shrinks. names are bare file names in the
// folder, at most 12 characters each; empty names packs every file of the
// folder in name order. False, with the reason in *error when given, on failure.
bool SamplePakFolder(const std::string& folder, const std::string& archive, const std::vector<std::string>& names = {},
                     std::string* error = nullptr);
