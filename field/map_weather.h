// Weather overlays over the field view and the colour filter.
#pragma once

#include <cstdint>

// Added to the weather level every field frame; re-rolled as the clock turns.
extern int gWeatherDrift;
// The filtered colour of every 16-bit colour (colour mode 1).
extern uint16_t gColourFilter[65536];

// Draws the current overlay into gScreenBuf (draw 1) or only steps it (0).
// For now there is no overlay: nothing is drawn.
int MapDrawWeather(int draw);
// Moves the overlay with the view. For now nothing moves.
int MapScrollWeather(int dx, int dy);
// Frees the weather's picture and particles. For now none are held.
int MapFreeWeather();

// The weather's strength, -258 to 255: positive clouds, negative rain.
extern int gWeatherLevel;
