// The options screen's own texts (Big5), beside gOptHelpTexts.
#pragma once

// Declares the options screens' texts: one array for each list of rows or values, each sized to
// its count, and three single texts beside them.
extern const char* const kOptMainLabels[6];
extern const char* const kOptTextValues[2];
extern const char* const kOptDetailValues[5];
extern const char* const kOptVolumeValues[3];
extern const char* const kOptDeviceRows[2];
extern const char* const kOptKeyLabels[6];
extern const char* const kOptPadLabels[2];
extern const char* const kOptAssignLabels[6];
extern const char* const kOptAssignChoose;
extern const char* const kOptAssignTaken;
extern const char* const kOptAssignAsk;
