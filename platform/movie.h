// Digital video: AVI movies played over the game's picture, and a writer of
// AVI files for the data tool and the tests.
//
// One movie plays at a time. While it is open it covers the game's presents:
// its frames are shown in their place, following the tick count (the virtual
// clock in test mode, where each frame shown is recorded as a presented
// frame), from the main thread inside every message peek, present and wait.
// When it is over its last frame stays until it is closed. Its sound plays in
// a stream voice of its own sound device, opened for the movie and closed with
// it; without a device the movie is silent. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlatWindow;
struct PlatMovie;

enum PlatMovieFit {
  PLAT_MOVIE_STRETCH,  // fills the 640x480 picture
  PLAT_MOVIE_CENTRED,  // at its own size, centred in the client rectangle (cut to it)
};

// Opens an AVI file by game path and starts playing it (its first frame is
// shown at once). Null when the file cannot be opened, is no AVI, has no video
// stream that decodes, or its frames have no size; nothing is shown then. An
// open movie is closed first.
PlatMovie* PlatMovieOpen(PlatWindow* window, const char* gamePath, PlatMovieFit fit);
// Stops the movie, frees it and closes its sound device; accepts null. The
// game's presents show again.
void PlatMovieClose(PlatMovie* movie);
// The size of the movie's frames.
bool PlatMovieSize(PlatMovie* movie, int* width, int* height);
// True once the last frame has been shown for its time (or a read or decode
// failure ended the movie there).
bool PlatMovieIsOver(PlatMovie* movie);
// Main thread: sleeps, without polling the clock, until the movie's next
// frame is due (or its last one has been shown for its time), a window event
// comes, or maxMs have passed, whichever is first; the events that came are
// handled and what is due is shown. With no movie (null, or not the open
// one) or one that is over, it waits for an event or maxMs.
void PlatMovieWait(PlatMovie* movie, uint32_t maxMs);
// Shows what is due now; the layer calls it from its pump (tests and
// benchmarks may call it directly).
void PlatMovieService();

// The writer: frames and PCM into an AVI file.
enum PlatMovieCodec {
  PLAT_MOVIE_RAW,       // uncompressed 24-bit frames
  PLAT_MOVIE_MSVIDEO1,  // MS Video 1 (15-bit colour)
  PLAT_MOVIE_CINEPAK,
};
struct PlatMovieFormat {
  int width, height;
  int framesPerSecond;
  PlatMovieCodec codec;
  int sampleRate;  // 16-bit PCM; 0: a silent movie (no sound stream)
  int channels;    // 1 or 2
};
struct PlatMovieWriter;
// Creates the file (a game path) for writing; null when the codec or the file
// cannot be opened or the format is out of range.
PlatMovieWriter* PlatMovieWriterOpen(const char* gamePath, const PlatMovieFormat& format);
// Appends one frame: width x height pixels of red, green, blue bytes, top row
// first.
bool PlatMovieWriteFrame(PlatMovieWriter* writer, const uint8_t* rgb);
// Appends sound frames (interleaved when stereo).
bool PlatMovieWriteSound(PlatMovieWriter* writer, const int16_t* samples, size_t frames);
// Finishes and closes the file; false when any write failed. Frees the writer.
bool PlatMovieWriterClose(PlatMovieWriter* writer);
