// The music table, by music number.
#include "game/bgm.h"

// Indexed by music number; Index is the CD track handed to CdaPlay or the row of gBgmFileNames.
// Musics 0, 1 and 35 share track 0, so keeping any of them looping restarts the same track.
const BgmEntry gBgmTable[BGM_COUNT] = {
    {BGM_SOURCE_CD, 0},    // 0: the disc from where it stands
    {BGM_SOURCE_CD, 0},    // 1
    {BGM_SOURCE_CD, 2},    // 2
    {BGM_SOURCE_CD, 3},    // 3
    {BGM_SOURCE_CD, 4},    // 4
    {BGM_SOURCE_CD, 5},    // 5
    {BGM_SOURCE_CD, 6},    // 6
    {BGM_SOURCE_CD, 7},    // 7
    {BGM_SOURCE_CD, 8},    // 8
    {BGM_SOURCE_CD, 9},    // 9
    {BGM_SOURCE_CD, 10},   // 10
    {BGM_SOURCE_CD, 11},   // 11
    {BGM_SOURCE_CD, 12},   // 12
    {BGM_SOURCE_CD, 13},   // 13
    {BGM_SOURCE_CD, 14},   // 14
    {BGM_SOURCE_CD, 15},   // 15
    {BGM_SOURCE_CD, 16},   // 16
    {BGM_SOURCE_WAV, 0},   // 17
    {BGM_SOURCE_WAV, 1},   // 18
    {BGM_SOURCE_WAV, 2},   // 19
    {BGM_SOURCE_WAV, 3},   // 20
    {BGM_SOURCE_WAV, 4},   // 21
    {BGM_SOURCE_WAV, 5},   // 22
    {BGM_SOURCE_WAV, 6},   // 23
    {BGM_SOURCE_WAV, 7},   // 24
    {BGM_SOURCE_WAV, 8},   // 25
    {BGM_SOURCE_WAV, 9},   // 26
    {BGM_SOURCE_WAV, 10},  // 27
    {BGM_SOURCE_WAV, 11},  // 28
    {BGM_SOURCE_WAV, 12},  // 29
    {BGM_SOURCE_WAV, 13},  // 30
    {BGM_SOURCE_WAV, 14},  // 31
    {BGM_SOURCE_WAV, 15},  // 32
    {BGM_SOURCE_WAV, 16},  // 33
    {BGM_SOURCE_WAV, 17},  // 34
    {BGM_SOURCE_CD, 0},    // 35
};

const char* const gBgmFileNames[BGM_FILE_COUNT] = {
    "BGM17.WAV", "BGM18.WAV", "BGM19.WAV", "BGM20.WAV", "BGM21.WAV", "BGM22.WAV", "BGM23.WAV", "BGM24.WAV", "BGM25.WAV",
    "BGM26.WAV", "BGM27.WAV", "BGM28.WAV", "BGM29.WAV", "BGM30.WAV", "BGM31.WAV", "BGM32.WAV", "BGM33.WAV", "BGM34.WAV",
};
