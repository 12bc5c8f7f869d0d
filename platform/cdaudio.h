// The CD player, in place of the multimedia "cdaudio" device.
//
// The disc is a folder of ripped tracks, CD\TRACKnn.WAV (nn = 01-99) under an
// audio root, played by the layer's mixer as one disc. The files cannot tell
// how many tracks the ripped disc had, so the disc holds every track a disc
// can (1-99). A track without a file, or whose file holds no playable audio
// (such as a game disc's data track 1, a track not ripped, or one past the
// disc's end), plays as silence that ends at once, and a play running through
// it skips it; a play asked of a track without a file says so once. Without
// any track that holds audio the device cannot be opened, exactly as without
// a drive, and that is said once.
//
// Commands never block and send no notification; every call is safe from any
// thread. While no sound device is open the disc makes no sound but plays on
// by the tick count, so a play still ends when its tracks would. A track file
// that fails to read ends that track for the play under way only. A disc
// stopped, paused, moved or closed while it plays says so at once, and what
// it would have played next fades out in the mix over a few milliseconds, so
// the cut does not click; so does its output when the sound device closes
// under it, and it fades in when a device opens again.
#pragma once

#include <cstdint>

// Modes as the status item PLAT_CD_STATUS_MODE reports them.
enum PlatCdMode : uint32_t {
  PLAT_CD_MODE_NOT_READY = 524,
  PLAT_CD_MODE_STOPPED = 525,
  PLAT_CD_MODE_PLAYING = 526,
  PLAT_CD_MODE_SEEKING = 528,
  PLAT_CD_MODE_PAUSED = 529,
  PLAT_CD_MODE_OPEN = 530,
};

enum PlatCdStatusItem {
  PLAT_CD_STATUS_NONE,    // a request that names no item: it fails
  PLAT_CD_STATUS_MODE,    // a PlatCdMode
  PLAT_CD_STATUS_TRACKS,  // the number of tracks
};

// Opens the disc under hostRoot (empty or null: the working directory) at the
// start of track 1, stopped. The device id (> 0), or -1 without a track file
// or when the disc is already open. The time format starts as milliseconds.
int PlatCdOpen(const char* hostRoot);
// Stops and closes the disc; a later call with the old id fails.
void PlatCdClose(int device);
// Sets the time format to tracks-minutes-seconds-frames, the only one the
// layer's play and seek commands take positions in.
bool PlatCdSetTimeFormatTmsf(int device);
// Answers a status item into reply; false (reply untouched) on failure.
bool PlatCdStatus(int device, PlatCdStatusItem item, uint32_t* reply);
// Plays from the start of fromTrack (0: from the current position) up to the
// start of toTrack (0: to the end of the disc), returning at once. Fails in a
// time format other than TMSF, for a track outside the disc, or a to track not
// after the from track.
bool PlatCdPlay(int device, int fromTrack, int toTrack);
// Stops playback; the position stays.
bool PlatCdStop(int device);
// Pauses playback; a play from the current position goes on from there.
bool PlatCdPause(int device);
// Stops and moves to the start of track (finished when the call returns).
bool PlatCdSeek(int device, int track);
