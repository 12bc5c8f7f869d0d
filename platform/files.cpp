#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "platform/testmode.h"

struct PlatFile {
  FILE* stream;
};

namespace {

std::atomic<bool> gAllowHostPaths{false};

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The entry of dir whose name matches part: the exact name when it exists,
// else the first that matches without regard to case. Empty when none does.
std::string FindPart(const std::string& dir, const std::string& part) {
  std::string exact = dir.empty() ? part : dir + "/" + part;
  if (Exists(exact)) return part;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (EqualNoCase(e->d_name, part)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

FILE* OpenResolved(const char* root, const char* gamePath, const char* mode, bool create) {
  std::string host = PlatResolvePath(root, gamePath, create);
  if (host.empty()) return nullptr;
  if (!create && IsDir(host)) return nullptr;
  return std::fopen(host.c_str(), mode);
}

}  // namespace

void PlatFileAllowHostPaths(bool allow) { gAllowHostPaths = allow; }

std::string PlatResolvePath(const char* hostRoot, const char* gamePath, bool forCreate) {
  if (!gamePath || !*gamePath) return {};
  std::string path = gamePath;
  for (char& c : path)
    if (c == '\\') c = '/';
  const bool hostPaths = gAllowHostPaths;
  const bool absolute = path[0] == '/' || (path.size() > 1 && path[1] == ':');
  if (absolute && (!hostPaths || path[0] != '/')) return {};
  std::string base = absolute ? "/" : hostRoot ? hostRoot : "";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!hostPaths) return {};
      parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) return {};
  std::string resolved = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string name = parts[i] == ".." ? ".." : FindPart(resolved, parts[i]);
    if (name.empty()) {
      if (!(last && forCreate)) return {};
      name = parts[i];
    }
    if (resolved.empty())
      resolved = name;
    else if (resolved == "/")
      resolved += name;
    else
      resolved += "/" + name;
    if (!last && !IsDir(resolved)) return {};
  }
  return resolved;
}

PlatFile* PlatFileOpenRead(const char* gamePath) { return PlatFileOpenReadUnder(nullptr, gamePath); }

PlatFile* PlatFileOpenReadUnder(const char* hostRoot, const char* gamePath) {
  FILE* f = OpenResolved(hostRoot, gamePath, "rb", false);
  return f ? new PlatFile{f} : nullptr;
}

PlatFile* PlatFileCreate(const char* gamePath) {
  FILE* f = OpenResolved(nullptr, gamePath, "wb", true);
  return f ? new PlatFile{f} : nullptr;
}

size_t PlatFileRead(PlatFile* file, void* buffer, size_t size) {
  if (!file || !buffer) return 0;
  return std::fread(buffer, 1, size, file->stream);
}

size_t PlatFileWrite(PlatFile* file, const void* buffer, size_t size) {
  if (!file || !buffer || size == 0) return 0;
  return std::fwrite(buffer, 1, size, file->stream);
}

bool PlatFileSeek(PlatFile* file, int64_t offset) {
  if (!file || offset < 0) return false;
  return fseeko(file->stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t PlatFileTell(PlatFile* file) { return file ? static_cast<int64_t>(ftello(file->stream)) : -1; }

int64_t PlatFileSize(PlatFile* file) {
  if (!file) return -1;
  struct stat st;
  if (fstat(fileno(file->stream), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool PlatFileClose(PlatFile* file) {
  if (!file) return false;
  bool ok = std::fclose(file->stream) == 0;
  delete file;
  return ok;
}

bool PlatFileExists(const char* gamePath) {
  std::string host = PlatResolvePath(nullptr, gamePath, false);
  return !host.empty() && !IsDir(host);
}

bool PlatFileDelete(const char* gamePath) {
  std::string host = PlatResolvePath(nullptr, gamePath, false);
  return !host.empty() && !IsDir(host) && std::remove(host.c_str()) == 0;
}

bool PlatFileRename(const char* fromGamePath, const char* toGamePath) {
  std::string from = PlatResolvePath(nullptr, fromGamePath, false);
  std::string to = PlatResolvePath(nullptr, toGamePath, true);
  return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool PlatDirCreate(const char* gamePath) {
  std::string host = PlatResolvePath(nullptr, gamePath, true);
  if (host.empty()) return false;
  if (IsDir(host)) return true;
  return mkdir(host.c_str(), 0777) == 0 || (errno == EEXIST && IsDir(host));
}

namespace {

// The temporary file a replace of hostPath writes.
std::string ReplaceTemporary(const std::string& hostPath) { return hostPath + ".tmp"; }

// A failed replace: the temporary file removed, the reason given to the caller
// or said.
struct ReplaceFailure {
  const char* what;
  const std::string& host;
  std::string* why;
  bool hadFile;  // there was a file to keep
  bool operator()(const std::string& temp, const char* step, const std::string& problem) const {
    if (!temp.empty()) std::remove(temp.c_str());
    const std::string reason = std::string(step) + " failed: " + problem;
    if (why)
      *why = reason;
    else
      std::fprintf(stderr, "oskavind: cannot write %s (%s): %s; %s\n", what ? what : "a file", host.c_str(),
                   reason.c_str(), hadFile ? "the previous file is kept" : "no file is made");
    return false;
  }
  bool operator()(const std::string& temp, const char* step, int error) const {
    return (*this)(temp, step, std::strerror(error));
  }
};

// Writes all of size bytes to fd, retrying short writes.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool PlatFileReplace(const std::string& hostPath, const PlatBytes* pieces, size_t count, const char* what,
                     std::string* why) {
  // Only a file (or a link to one) is kept; a folder or a link to nothing is no file.
  struct stat st;
  const ReplaceFailure failed{what, hostPath, why, stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)};
  const bool faults = PlatTestMode();
  const PlatTestFaults& f = PlatTestFaultsRef();
  const size_t cut = hostPath.find_last_of('/');
  const std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : hostPath.substr(0, cut));
  const std::string temp = ReplaceTemporary(hostPath);
  // What stands where the temporary file goes (a file a replace cut off left,
  // a link) is removed, never written through; the new one is made afresh.
  if (lstat(temp.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return failed({}, "creating the temporary file", "a folder stands at " + temp);
    if (unlink(temp.c_str()) != 0) return failed({}, "removing the old temporary file", errno);
  }
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return failed({}, "creating the temporary file", errno);
  for (size_t i = 0; i < count; ++i) {
    const bool injected = faults && f.failReplaceWrite == static_cast<int>(i);
    if (injected || !WriteAll(fd, static_cast<const uint8_t*>(pieces[i].data), pieces[i].size)) {
      const int error = injected ? EIO : (errno ? errno : ENOSPC);
      close(fd);
      return failed(temp, "writing", error);
    }
  }
  if ((faults && f.failReplaceFlush) || fsync(fd) != 0) {
    const int error = faults && f.failReplaceFlush ? EIO : errno;
    close(fd);
    return failed(temp, "flushing to disk", error);
  }
  if (close(fd) != 0) return failed(temp, "closing", errno);
  if ((faults && f.failReplaceRename) || std::rename(temp.c_str(), hostPath.c_str()) != 0)
    return failed(temp, "renaming over the file", faults && f.failReplaceRename ? EIO : errno);
  // The rename is lasting only once the folder is on disk; the new file is in place either way.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool PlatFileRemoveStaleTemporary(const std::string& hostPath) {
  const std::string temp = ReplaceTemporary(hostPath);
  struct stat st;
  return lstat(temp.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && unlink(temp.c_str()) == 0;
}

bool PlatFileGetTime(const char* gamePath, PlatFileTime* out) { return PlatFileGetTimeUnder(nullptr, gamePath, out); }

bool PlatFileGetTimeUnder(const char* hostRoot, const char* gamePath, PlatFileTime* out) {
  std::string host = PlatResolvePath(hostRoot, gamePath, false);
  struct stat st;
  if (host.empty() || !out || stat(host.c_str(), &st) != 0) return false;
  std::tm local{};
  time_t t = st.st_mtime;
  if (!localtime_r(&t, &local)) return false;
  *out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  return true;
}

namespace {

// Creates dir with its parents; false with the reason when a part cannot be made.
bool MakeDirs(const std::string& dir, std::string* why) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    const std::string part = dir.substr(0, i);
    if (!IsDir(part) && mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && IsDir(part))) {
      *why = part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// $<variable>/oskavind, else ~/<fallback>/oskavind, created when missing.
std::string UserDir(const char* variable, const char* fallback, std::string* why) {
  std::string dir;
  if (const char* x = std::getenv(variable); x && *x == '/')
    dir = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    dir = std::string(h) + "/" + fallback;
  if (dir.empty()) {
    *why = std::string("neither ") + variable + " nor HOME is set";
    return {};
  }
  dir += "/oskavind";
  return MakeDirs(dir, why) ? dir : std::string();
}

}  // namespace

std::string PlatSaveDir() {
  std::string why;
  std::string dir = UserDir("XDG_DATA_HOME", ".local/share", &why);
  if (dir.empty()) PlatWarnOnce("savedir", ("cannot create the save folder: " + why).c_str());
  return dir;
}

std::string PlatPicturesDir(std::string* why) { return UserDir("XDG_PICTURES_DIR", "Pictures", why); }

int PlatFileCreateNew(const std::string& dir, const std::string& name, const PlatBytes* pieces, size_t count,
                      std::string* why) {
  std::string temp = dir + "/." + name + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    *why = dir + ": " + std::strerror(errno);
    return -1;
  }
  bool ok = true;
  for (size_t i = 0; ok && i < count; ++i) {
    const char* p = static_cast<const char*>(pieces[i].data);
    for (size_t left = pieces[i].size; ok && left > 0;) {
      const ssize_t n = write(fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) {
        p += n;
        left -= static_cast<size_t>(n);
      }
    }
  }
  if (ok) ok = fsync(fd) == 0;
  if (!ok) *why = temp + ": " + std::strerror(errno);
  close(fd);
  int result = ok ? 1 : -1;
  // A link is made only when the name is free, so nothing is ever overwritten.
  if (ok && link(temp.c_str(), (dir + "/" + name).c_str()) != 0) {
    result = errno == EEXIST ? 0 : -1;
    if (result < 0) *why = dir + "/" + name + ": " + std::strerror(errno);
  }
  unlink(temp.c_str());
  return result;
}

bool PlatFileReadAll(const char* gamePath, std::vector<uint8_t>* out) {
  PlatFile* f = PlatFileOpenRead(gamePath);
  if (!f) return false;
  int64_t size = PlatFileSize(f);
  bool ok = size >= 0;
  if (ok) {
    out->resize(static_cast<size_t>(size));
    ok = PlatFileRead(f, out->data(), out->size()) == out->size();
  }
  PlatFileClose(f);
  return ok;
}

namespace {

std::string BaseName(const std::string& gamePath) {
  const size_t cut = gamePath.find_last_of("/\\");
  return cut == std::string::npos ? gamePath : gamePath.substr(cut + 1);
}

// A file name without its extension: a loose "X.BMP" stands for the member "X.CGR".
std::string Stem(const std::string& name) { return name.substr(0, name.find_last_of('.')); }

// Why the host file cannot serve, as the file system tells it; empty when it
// is a readable file that is there.
std::string FileSystemReason(const std::string& host, bool* empty) {
  struct stat st;
  *empty = false;
  if (host.empty()) return "missing";
  if (stat(host.c_str(), &st) != 0) {
    char target[512];
    const ssize_t n = readlink(host.c_str(), target, sizeof target - 1);
    if (n < 0) return "missing";
    target[n] = '\0';
    return std::string("unreadable: a link to ") + target + ", which is not there";
  }
  if (S_ISDIR(st.st_mode)) return "unreadable: a folder where a file should be";
  if (access(host.c_str(), R_OK) != 0) return "unreadable: no permission to read it";
  *empty = st.st_size == 0;
  return {};
}

// The host file a game path names, made absolute; empty when it names nothing.
std::string AbsoluteHost(const char* hostRoot, const char* gamePath) {
  std::string host = PlatResolvePath(hostRoot, gamePath, true);
  if (!host.empty() && host[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) host = std::string(cwd) + "/" + host;
  }
  return host;
}

std::string DataName(const char* gamePath, const char* member) {
  return member ? std::string(gamePath) + " member " + member : std::string(gamePath);
}

std::mutex gSayMutex;

// Says line once per key (a file by its game path and host file); keys ignore
// letter case, as game paths do. The keys said lie end to end in one block,
// found through an index sorted by key: a new key allocates only when the
// block or the index grows, and each growth frees what it replaces, so what
// is said leaves no new heap block behind it (which would make a fuzz target
// run its input again to look for a leak).
void SayOnce(std::string key, const std::string& line) {
  struct Place {
    size_t at, size;
  };
  static std::string keys;
  static std::vector<Place> sorted;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto keyAt = [](const Place& p) { return std::string_view(keys).substr(p.at, p.size); };
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), std::string_view(key),
                                   [&](const Place& p, std::string_view k) { return keyAt(p) < k; });
  if (it != sorted.end() && keyAt(*it) == key) return;
  sorted.insert(it, Place{keys.size(), key.size()});
  keys += key;
  std::fprintf(stderr, "oskavind: %s\n", line.c_str());
}

}  // namespace

std::string PlatFolderProblem(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return std::string("it is not there (") + std::strerror(errno) + ")";
  if (!S_ISDIR(st.st_mode)) return "it is a file, not a folder";
  if (access(hostPath.c_str(), R_OK | X_OK) != 0) return "no permission to read it";
  return {};
}

void PlatDataDamaged(const char* gamePath, const char* member, const char* why, const char* hostRoot) {
  if (!gamePath || !why) return;
  const std::string what = DataName(gamePath, member), host = AbsoluteHost(hostRoot, gamePath);
  std::lock_guard<std::mutex> lock(gSayMutex);
  const std::string named = what + " (" + (host.empty() ? "no such host path" : host) + ")";
  SayOnce("damaged " + named, named + " is damaged: " + why);
}

void PlatLoadFailed(const char* gamePath, const char* member, PlatLoadFault fault, const char* detail,
                    bool fallbackFollows, const char* hostRoot) {
  static std::string brokenLoose;  // the name stem of the last broken loose file an archive lookup follows
  if (!gamePath) return;
  // A missing loose file is no fault while the archive may stand for it (below,
  // without resolving its path first).
  if (fallbackFollows && fault == PLAT_LOAD_MISSING) return;
  // Nothing under a root that is no folder can load; the root's owner says so.
  if (hostRoot && *hostRoot && !PlatFolderProblem(hostRoot).empty()) return;
  const std::string host = AbsoluteHost(hostRoot, gamePath);
  const bool withDetail = detail && *detail;
  bool empty = false;
  std::string why = FileSystemReason(host, &empty);
  if (fault == PLAT_LOAD_MISSING) {
    why = "missing";
    if (withDetail && member) why += std::string(": ") + detail;
  } else if (why.empty()) {
    if (empty && fault != PLAT_LOAD_MALFORMED)
      why = "truncated: it is empty";
    else
      why = (fault == PLAT_LOAD_TRUNCATED ? "truncated" : "malformed") +
            (withDetail ? std::string(": ") + detail : std::string());
  }
  const std::string named = DataName(gamePath, member) + " (" + (host.empty() ? "no such host path" : host) + ")";
  const std::string line = "cannot load " + named + ": " + why;
  std::lock_guard<std::mutex> lock(gSayMutex);
  const bool missing = why.rfind("missing", 0) == 0;
  if (fallbackFollows) {
    // A missing loose file is no fault while the archive may stand for it.
    if (missing) return;
    brokenLoose = Stem(BaseName(gamePath));
  } else {
    // The archive lacks what a broken loose file stood for: the loose file
    // was the news, and has been said.
    const bool standsFor =
        member && !brokenLoose.empty() && PlatStrICmp(brokenLoose.c_str(), Stem(member).c_str()) == 0;
    brokenLoose.clear();
    if (standsFor && missing) return;
  }
  SayOnce("cannot load " + named, line);
}
