#include "field/map_weather.h"

int gWeatherDrift = 15;
uint16_t gColourFilter[65536];

int MapDrawWeather(int) { return 1; }

int MapScrollWeather(int, int) { return 1; }

int MapFreeWeather() { return 1; }
