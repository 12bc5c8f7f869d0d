// Test movies: numbered frames and a tone written into an AVI through the
// platform's movie writer.
#pragma once

#include <string>

#include "platform/movie.h"

// Writes frames numbered 0 to frames - 1 (the number in large digits over a
// colour that changes with it) and, when toneHz is not 0, a sine tone of that
// pitch at the format's sample rate. path is a game path (the tool allows host
// paths). False when the file cannot be written.
bool ToolWriteNumberedAvi(const std::string& path, const PlatMovieFormat& format, int frames, int toneHz);
