#include "field/map_weather.h"

int gWeatherDrift = 15;
int gWeatherLevel = 0;
uint16_t gColourFilter[65536];

int MapDrawWeather(int) { return 1; }

int MapScrollWeather(int, int) { return 1; }

int MapFreeWeather() { return 1; }
