#include "media/cdaudio.h"

#include <cstdint>
#include <mutex>

#include "platform/cdaudio.h"

std::atomic<int> gCdaDevice{-1};
PlatWindow* gCdaWnd = nullptr;
int gCdaTracks = 0;

namespace {

// One command at a time, so a failure's close cannot cross another thread's call.
std::mutex gCdaLock;

void CloseLocked() {
  PlatCdClose(gCdaDevice);
  gCdaDevice = -1;
}

// Runs a command on the open device: 1, or 0 after closing it when it fails.
int Command(bool ok) {
  if (ok) return 1;
  CloseLocked();
  return 0;
}

}  // namespace

int CdaOpen(PlatWindow* window, const char* root) {
  std::lock_guard<std::mutex> lock(gCdaLock);
  // A device still open is closed first, so that it is not lost; the new one
  // reads the tracks under root.
  if (gCdaDevice != -1) CloseLocked();
  gCdaWnd = window;
  const int device = PlatCdOpen(root);
  if (device < 0) return 0;
  gCdaDevice = device;
  if (!PlatCdSetTimeFormatTmsf(device)) {
    CloseLocked();
    return 0;
  }
  uint32_t tracks = 0;
  if (PlatCdStatus(device, PLAT_CD_STATUS_TRACKS, &tracks)) gCdaTracks = static_cast<int>(tracks);
  return 1;
}

int CdaPlay(int n) {
  std::lock_guard<std::mutex> lock(gCdaLock);
  if (gCdaDevice == -1) return 0;
  if (n == 0) return Command(PlatCdPlay(gCdaDevice, 0, 0));
  return Command(PlatCdPlay(gCdaDevice, n, n == gCdaTracks ? 0 : n + 1));
}

int CdaStop() {
  std::lock_guard<std::mutex> lock(gCdaLock);
  if (gCdaDevice == -1) return 0;
  return Command(PlatCdStop(gCdaDevice));
}

int CdaPause() {
  std::lock_guard<std::mutex> lock(gCdaLock);
  if (gCdaDevice == -1) return 0;
  return Command(PlatCdPause(gCdaDevice));
}

int CdaSeek(int n) {
  std::lock_guard<std::mutex> lock(gCdaLock);
  if (gCdaDevice == -1) return 0;
  return Command(PlatCdSeek(gCdaDevice, n));
}

int CdaClose() {
  std::lock_guard<std::mutex> lock(gCdaLock);
  if (gCdaDevice == -1) return 0;
  CloseLocked();
  return 1;
}

int CdaIsPlaying() {
  std::lock_guard<std::mutex> lock(gCdaLock);
  if (gCdaDevice == -1) return 0;
  uint32_t mode = 0;
  if (!PlatCdStatus(gCdaDevice, PLAT_CD_STATUS_MODE, &mode)) return 0;
  return mode == PLAT_CD_MODE_STOPPED || mode == PLAT_CD_MODE_NOT_READY || mode == PLAT_CD_MODE_SEEKING ? 0 : 1;
}

int CdaStatusRaw() {
  std::lock_guard<std::mutex> lock(gCdaLock);
  if (gCdaDevice == -1) return 0;
  uint32_t reply = 0;
  PlatCdStatus(gCdaDevice, PLAT_CD_STATUS_NONE, &reply);
  return static_cast<int>(reply);
}
