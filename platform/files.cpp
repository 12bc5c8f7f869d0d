#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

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
  std::string base = hostRoot ? hostRoot : "";
  if (path[0] == '/' || (path.size() > 1 && path[1] == ':')) {
    if (!hostPaths || path[0] != '/') return {};
    base = "/";
  }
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
  if (!file || (!buffer && size)) return 0;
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

bool ReplaceFailed(const std::string& temp, const char* what, const std::string& host, const char* step, int error) {
  if (!temp.empty()) std::remove(temp.c_str());
  std::fprintf(stderr, "oskavind: cannot write %s (%s): %s failed: %s; the previous file is kept\n",
               what ? what : "a file", host.c_str(), step, std::strerror(error));
  return false;
}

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

bool PlatFileReplace(const std::string& hostPath, const PlatBytes* pieces, size_t count, const char* what) {
  const bool faults = PlatTestMode();
  const PlatTestFaults& f = PlatTestFaultsRef();
  const size_t cut = hostPath.find_last_of('/');
  const std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : hostPath.substr(0, cut));
  const std::string temp = hostPath + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return ReplaceFailed({}, what, hostPath, "creating the temporary file", errno);
  for (size_t i = 0; i < count; ++i) {
    const bool injected = faults && f.failReplaceWrite == static_cast<int>(i);
    if (injected || !WriteAll(fd, static_cast<const uint8_t*>(pieces[i].data), pieces[i].size)) {
      const int error = injected ? EIO : (errno ? errno : ENOSPC);
      close(fd);
      return ReplaceFailed(temp, what, hostPath, "writing", error);
    }
  }
  if ((faults && f.failReplaceFlush) || fsync(fd) != 0) {
    const int error = faults && f.failReplaceFlush ? EIO : errno;
    close(fd);
    return ReplaceFailed(temp, what, hostPath, "flushing to disk", error);
  }
  if (close(fd) != 0) return ReplaceFailed(temp, what, hostPath, "closing", errno);
  if ((faults && f.failReplaceRename) || std::rename(temp.c_str(), hostPath.c_str()) != 0)
    return ReplaceFailed(temp, what, hostPath, "renaming over the file", faults && f.failReplaceRename ? EIO : errno);
  // The rename is lasting only once the folder is on disk; the new file is in place either way.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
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

// The last loose file found broken ahead of an archive lookup.
struct PendingLoad {
  std::string name;  // its file name, compared with the archive member's
  std::string line;
};

std::string BaseName(const std::string& gamePath) {
  const size_t cut = gamePath.find_last_of("/\\");
  return cut == std::string::npos ? gamePath : gamePath.substr(cut + 1);
}

}  // namespace

void PlatLoadFailed(const char* gamePath, const char* member, PlatLoadFault fault, const char* detail,
                    bool fallbackFollows, const char* hostRoot) {
  static std::mutex mutex;
  static std::set<std::string> said;
  static PendingLoad pending;
  if (!gamePath) return;
  std::string host = PlatResolvePath(hostRoot, gamePath, true);
  if (!host.empty() && host[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) host = std::string(cwd) + "/" + host;
  }
  std::string why;
  struct stat st;
  const bool there = !host.empty() && stat(host.c_str(), &st) == 0;
  if (!there || fault == PLAT_LOAD_MISSING) {
    why = "missing";
  } else if (S_ISDIR(st.st_mode)) {
    why = "unreadable: a folder where a file should be";
  } else if (access(host.c_str(), R_OK) != 0) {
    why = "unreadable: no permission to read it";
  } else if (fault == PLAT_LOAD_TRUNCATED || (fault == PLAT_LOAD_UNUSABLE && st.st_size == 0)) {
    why = st.st_size == 0 ? "truncated: it is empty" : "truncated";
  } else {
    why = "malformed";
  }
  const bool empty = why == "truncated: it is empty";
  if (detail && *detail && why != "missing" && why.rfind("unreadable", 0) != 0 && !empty)
    why += std::string(": ") + detail;
  if (detail && *detail && member && fault == PLAT_LOAD_MISSING) why += std::string(": ") + detail;
  std::string what = gamePath;
  if (member) what += std::string(" member ") + member;
  std::string line = "cannot load " + what + " (" + (host.empty() ? "no such host path" : host) + "): " + why;
  std::lock_guard<std::mutex> lock(mutex);
  if (fallbackFollows) {
    if (why != "missing") pending = {BaseName(gamePath), line};
    return;
  }
  // The archive lacks what a broken loose file stood for: the loose file is the news.
  if (member && why.rfind("missing", 0) == 0 && !pending.line.empty() &&
      PlatStrICmp(pending.name.c_str(), member) == 0) {
    what = pending.name;
    line = pending.line;
    pending = {};
  }
  // Once per "cannot load <what>"; game paths and member names ignore letter case.
  std::string key = line.substr(0, line.find(" ("));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!said.insert(key).second) return;
  std::fprintf(stderr, "oskavind: %s\n", line.c_str());
}
