// Helpers for the steps that build the sample data tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GfxImage;

// Packs files of a host folder into a PAK archive (a host path) with PakBuild,
// compressing each member that shrinks. names are bare file names in the
// folder, at most 12 characters each; empty names packs every file of the
// folder in name order. False, with the reason in *error when given, on failure.
bool SamplePakFolder(const std::string& folder, const std::string& archive, const std::vector<std::string>& names = {},
                     std::string* error = nullptr);

// Adds a member to an archive of the sample tree: archive is its path under
// out ("DATA/GRP.PAK"). Members of every step are staged under out and each
// archive is built from them once all steps have run, so several steps can
// fill one archive. False on failure.
bool SampleAddToArchive(const std::string& out, const std::string& archive, const std::string& name,
                        const std::vector<uint8_t>& bytes);

// Adds the image as a CGR member of the archive and frees it; false (said on
// standard error) when it is null or cannot be staged.
bool SampleStagePicture(const std::string& out, const char* archive, const char* member, GfxImage* image);
// The same for DATA\GRP.PAK.
bool SampleStageGrpPicture(const std::string& out, const char* member, GfxImage* image);

// The host folder a game path ("DATA\FIELD\CHR", backslashes or slashes)
// names under out, made part by part where missing; a part that exists in
// another letter case is used as it is, so that steps never make two folders
// the game cannot tell apart. Empty for a path with ".." or an absolute one,
// or when a folder cannot be made.
std::string SampleFolder(const std::string& out, const std::string& gamePath);
