// The save screen's texts (Big5).
#pragma once

constexpr int SAVE_CHAPTERS = 45;  // episodes 0-44 have a title
extern const char* const kSaveChapterTitles[SAVE_CHAPTERS];
extern const char* const kSavePromptSave;
extern const char* const kSavePromptLoad;
extern const char* const kSaveEmptySlot;
extern const char* const kSaveFailed;   // a save that could not be written
extern const char* const kSaveAskSave;  // with the slot's full-width digit
extern const char* const kSaveAskLoad;
extern const char* const kSaveChapterFormat;  // episode, chapter title
extern const char* const kSaveLevelFormat;    // level, town name
extern const char* const kSaveSlotDigits[5];
