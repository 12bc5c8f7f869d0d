// Files by game path.
//
// A game path such as "DATA\GRP.PAK" uses backslashes (forward slashes are
// accepted too) and is resolved relative to the working directory, each part
// matched without regard to letter case (an exact match wins). A game path
// that is absolute or holds a ".." part is refused: it names nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PlatFile;

// Opens an existing file for reading; null when it does not exist or the path
// is refused.
PlatFile* PlatFileOpenRead(const char* gamePath);
// Creates the file (truncating an existing one) for writing; its folders must
// exist. Null on failure.
PlatFile* PlatFileCreate(const char* gamePath);
// Opens a file under a host folder (the audio root, a setting) by a game path
// relative to it.
PlatFile* PlatFileOpenReadUnder(const char* hostRoot, const char* gamePath);

// Reads or writes up to size bytes; returns the bytes moved (short at the end
// of the file or on an error).
size_t PlatFileRead(PlatFile* file, void* buffer, size_t size);
size_t PlatFileWrite(PlatFile* file, const void* buffer, size_t size);
// Moves to offset bytes from the start; false when that fails.
bool PlatFileSeek(PlatFile* file, int64_t offset);
int64_t PlatFileTell(PlatFile* file);
// The file's size in bytes, -1 on error.
int64_t PlatFileSize(PlatFile* file);
// Closes the file; false when buffered writes could not be completed.
bool PlatFileClose(PlatFile* file);

bool PlatFileExists(const char* gamePath);
bool PlatFileDelete(const char* gamePath);
// Renames a file over another in one step (the target is replaced whole).
bool PlatFileRename(const char* fromGamePath, const char* toGamePath);
// Creates a folder (its parent must exist); true when it exists afterwards.
bool PlatDirCreate(const char* gamePath);

// One piece of the bytes a replace writes.
struct PlatBytes {
  const void* data;
  size_t size;
};
// Replaces the host file hostPath whole with the pieces, so that a crash or a
// failure at any point leaves either the old file or the new one: writes a
// temporary file beside it (one write per piece), flushes it to disk, renames
// it over the file and flushes the folder. The temporary file is made afresh:
// a file or a link standing at its name is removed first, never written
// through, and a folder there fails the replace. On a failure the temporary
// file is removed, the old file (if any) stays as it was, standard error says
// why (naming what; with why given, the reason goes there instead) and the
// result is false. The folder must exist.
bool PlatFileReplace(const std::string& hostPath, const PlatBytes* pieces, size_t count, const char* what,
                     std::string* why = nullptr);
// Removes the temporary file (or a link in its place) a replace of hostPath
// left when it was cut off (the program killed on the way); true when there
// was one.
bool PlatFileRemoveStaleTemporary(const std::string& hostPath);

// Local time of a file's last write, to the second.
struct PlatFileTime {
  int year, month, day, hour, minute, second;
};
bool PlatFileGetTime(const char* gamePath, PlatFileTime* out);
// The same for a game path under a host folder.
bool PlatFileGetTimeUnder(const char* hostRoot, const char* gamePath, PlatFileTime* out);

// The folder of the player's saved games, $XDG_DATA_HOME/oskavind (default
// ~/.local/share/oskavind), created with its parents when missing. Empty (said
// once on standard error) when it cannot be made.
std::string PlatSaveDir();
// The folder of the player's pictures, $XDG_PICTURES_DIR/oskavind (default
// ~/Pictures/oskavind), created with its parents when missing. Empty, with the
// reason in why, when it cannot be made.
std::string PlatPicturesDir(std::string* why);
// Writes the pieces as the new host file dir/name without ever replacing one:
// into a temporary file in dir, flushed, then linked to the name only if that
// is free. 1 written; 0 the name was taken (nothing changed); -1 a failure,
// with the reason in why (no file is left behind either way).
int PlatFileCreateNew(const std::string& dir, const std::string& name, const PlatBytes* pieces, size_t count,
                      std::string* why);

// Reads a whole file into out; false when it cannot be read.
bool PlatFileReadAll(const char* gamePath, std::vector<uint8_t>* out);

// The host path a game path names under hostRoot (empty root: the working
// directory). With forCreate the last part need not exist. Empty when the path
// is refused or a folder on the way does not exist.
std::string PlatResolvePath(const char* hostRoot, const char* gamePath, bool forCreate);

// Why a host folder cannot be read ("it is a file, not a folder", ...); empty
// when it is a folder that can be.
std::string PlatFolderProblem(const std::string& hostPath);

// Lets game paths be absolute host paths and hold "..": for the data tool,
// whose paths come from its own command line, never for the game.
void PlatFileAllowHostPaths(bool allow);

// How a load failed, for PlatLoadFailed.
enum PlatLoadFault {
  PLAT_LOAD_UNUSABLE,   // the reader refused it: the file system tells why (missing, a
                        // folder, a link to nothing, unreadable, empty), else it is malformed
  PLAT_LOAD_MISSING,    // not there (an archive member that is not in its archive)
  PLAT_LOAD_TRUNCATED,  // shorter than its own contents say
  PLAT_LOAD_MALFORMED,  // there, but not in its format
};
// Says on standard error, once per game path (and archive member), that a load
// left its caller with nothing: the game path, the host file it names under
// hostRoot (null: the working directory) and why, with the reader's detail.
// With fallbackFollows (a loose file that an archive lookup follows) a missing
// loose file is no fault and says nothing; a broken one is said, and the
// lookup that follows, finding no member of its name (extension aside: a loose
// BMP stands for a CGR member), says nothing more. Under
// a hostRoot that is no folder nothing is said: that is the root's to say once.
void PlatLoadFailed(const char* gamePath, const char* member, PlatLoadFault fault, const char* detail,
                    bool fallbackFollows = false, const char* hostRoot = nullptr);
// Says on standard error, once per game path (and archive member), that a
// file is damaged though the game uses it, as far as it goes or until the
// fault is met: the game path, the host file under hostRoot and why.
void PlatDataDamaged(const char* gamePath, const char* member, const char* why, const char* hostRoot = nullptr);
