// Sound output: one device fed by the layer's own mixer, static PCM buffers
// played once or looping, their volume, frequency and 3D position, the
// listener; and the RIFF chunk walk of the multimedia file functions.
//
// The mixer runs in SDL's audio callback and behind one mutex, so every call
// here is safe from any thread. In test mode no real device is used: the mixer
// runs offline, pulled by PlatAudioRender and by the virtual clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct PlatWindow;
struct PlatFile;
struct PlatAudio;
struct PlatSound;

// A PCM format as a WAVE file's "fmt " chunk holds it, with the extra-size
// field that follows it in memory (0 for PCM).
struct PlatWaveFormat {
  uint16_t formatTag;  // PLAT_WAVE_FORMAT_PCM
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;  // bytes of one frame (all channels)
  uint16_t bitsPerSample;
  uint16_t extraSize;
};
inline constexpr uint16_t PLAT_WAVE_FORMAT_PCM = 1;

// True when the mixer can play the format: PCM, 1 or 2 channels, 8 or 16 bits,
// a block alignment of channels x bits / 8, and a rate of 100 to 200000 Hz.
bool PlatWaveFormatPlayable(const PlatWaveFormat& format);
// Reads the 16 bytes of a "fmt " chunk (little-endian); the extra size is 0.
PlatWaveFormat PlatWaveFormatFromBytes(const uint8_t bytes[16]);

// Opens the sound device for the window. Null when there is none (or it is
// already open, or in test mode with the fault noAudioDevice); the game then
// runs mute. The output format is the layer's own (16-bit stereo at
// PlatAudioRate). While the window is not in the foreground only sounds made
// with PLAT_SOUND_STICKY_FOCUS are heard (the others play on silently); a
// device opened without a window hears every sound.
PlatAudio* PlatAudioOpen(PlatWindow* window);
// Closes the device (it can be opened again), after playing out the fades of
// sounds cut just before. Sounds not yet released stay valid handles and fall
// silent; release them before or after. A playing CD disc fades out into the
// close and in again when a device next opens under it.
void PlatAudioClose(PlatAudio* audio);
// The output rate in frames per second.
uint32_t PlatAudioRate();
// Places the listener (every position is in the same units; the listener faces
// +z with +y up, so +x is to its right).
bool PlatAudioSetListenerPosition(PlatAudio* audio, float x, float y, float z);

// Mixes frames of output (interleaved stereo, 16 bits) into out, as the device
// would pull them; returns the frames written (0 when the device is closed).
// For tests and benchmarks on the test mode's offline device.
size_t PlatAudioRender(int16_t* out, size_t frames);
// Test mode: records what the offline device mixes as the virtual clock moves
// into a WAV file at a host path (PlatAudioRate, stereo, 16 bits), frame i at
// virtual time i / PlatAudioRate s, silent while no device is open; frames
// PlatAudioRender takes are not in it. The file is whole after every tenth of
// a second of virtual time and closed at exit; null or "" ends the recording
// (the file closed). Ended while no device is open, the file ends with the
// fades of what the device's close cut, as they are heard. False, said once,
// when the file cannot be written.
bool PlatAudioRecord(const char* hostPath);

// Controls a sound is created with; a call on a control it lacks fails.
enum : uint32_t {
  PLAT_SOUND_CTRL_3D = 1,
  PLAT_SOUND_CTRL_VOLUME = 2,
  PLAT_SOUND_CTRL_FREQUENCY = 4,
  PLAT_SOUND_STICKY_FOCUS = 8,  // heard while the window is in the background too
};

// A static buffer of bytes bytes in format, silent until written. Null without
// an open device, for an unplayable format, or for less than one frame. Bytes
// beyond the last whole frame are never played.
PlatSound* PlatSoundCreate(PlatAudio* audio, const PlatWaveFormat& format, size_t bytes, uint32_t flags);
// Copies bytes into the buffer from its start, in place of locking, copying and
// unlocking it; false when they do not fit.
bool PlatSoundWrite(PlatSound* sound, const void* data, size_t bytes);
// Stops the sound and frees it; accepts null.
void PlatSoundRelease(PlatSound* sound);

// Plays from the current position, once or looping. A sound already playing
// goes on from where it is; only the looping changes.
bool PlatSoundPlay(PlatSound* sound, bool looping);
// Stops the sound at once (status and position say so); what it would have
// played next fades out in the mix over a few milliseconds, as it does when a
// playing sound is released, so the cut does not click.
bool PlatSoundStop(PlatSound* sound);
// The play position in bytes from the start; setting it moves a playing sound.
bool PlatSoundSetPosition(PlatSound* sound, size_t byteOffset);
size_t PlatSoundGetPosition(PlatSound* sound);

// Status bits. A one-shot sound turns 0 within one mix after its last frame.
enum : uint32_t {
  PLAT_SOUND_PLAYING = 1,
  PLAT_SOUND_LOOPING = 4,
};
uint32_t PlatSoundStatus(PlatSound* sound);

// Volume in hundredths of a decibel, -10000 (silent) to 0 (as recorded);
// outside that range the call fails and the volume stays.
bool PlatSoundSetVolume(PlatSound* sound, int32_t centibels);
int32_t PlatSoundGetVolume(PlatSound* sound);
// Playback rate in frames per second, 100 to 200000; 0 returns to the format's.
bool PlatSoundSetFrequency(PlatSound* sound, uint32_t hz);
// The sound's position in space, applied at once: beyond a distance of 1 from
// the listener it fades with the inverse distance, and it pans to the side it
// lies on. At the listener's position it plays as recorded.
bool PlatSound3dSetPosition(PlatSound* sound, float x, float y, float z);

// A stream voice: PCM queued as it is decoded (16-bit stereo at the device's
// PlatAudioRate), played as it comes and dropped once played. A stream that
// runs dry plays silence until more is queued. Null without an open device.
struct PlatStream;
PlatStream* PlatStreamCreate(PlatAudio* audio);
// Appends frames (interleaved stereo) to the queue; false for a stream that
// is gone.
bool PlatStreamQueue(PlatStream* stream, const int16_t* frames, size_t count);
// Frames queued and not yet played.
size_t PlatStreamQueued(PlatStream* stream);
// Stops the stream and frees it with what it still holds (what it would have
// played next fades out, as a stopped sound's does); accepts null.
void PlatStreamRelease(PlatStream* stream);

// RIFF chunks, walked as the multimedia file functions walk them: chunk sizes
// are padded to an even count, and a search skips whole chunks.
struct PlatRiffChunk {
  uint32_t id;         // four characters, the first in the low byte
  uint32_t size;       // bytes of data (for RIFF and LIST, from the form type on)
  uint32_t formType;   // RIFF and LIST only
  int64_t dataOffset;  // where the data starts in the file (the form type, for RIFF and LIST)
};
constexpr uint32_t PlatFourCc(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}
// Finds a chunk from the file's current position: the next one when id is 0,
// else the first with that id (and, for RIFF or LIST with a form type other
// than 0, that form type), inside parent when one is given. The chunk's fields
// are filled in and the file is left at its data (behind the form type for
// RIFF and LIST). False when no such chunk begins before the parent's or the
// file's end.
bool PlatRiffDescend(PlatFile* file, PlatRiffChunk* chunk, const PlatRiffChunk* parent, uint32_t id,
                     uint32_t formType = 0);

// Where a RIFF WAVE file keeps its samples.
struct PlatWaveData {
  PlatWaveFormat format;
  int64_t offset;          // the first sample byte in the file
  uint64_t declaredBytes;  // the data chunk's size
  uint64_t heldBytes;      // how much of it the file holds (less when it is cut short)
};
// Walks a RIFF WAVE file from its start to its "fmt " and "data" chunks and
// leaves the file at the samples. False when it is not RIFF WAVE, has no
// playable PCM format or no data chunk, with the reason in why; a file cut
// short (each reader keeps its own rule for it) gives true and the reason.
bool PlatWaveFind(PlatFile* file, PlatWaveData* wave, std::string* why = nullptr);
