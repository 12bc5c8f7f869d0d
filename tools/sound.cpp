// The sample tree's sounds, made by code: short effects DATA\SOUND\SE\000-004
// and others, the sample line-up's level-up voices under DATA\Battle\Se, and
// at the top of the tree (the audio root when the game runs there) two pieces
// of WAV music, BGM\BGM17.WAV and BGM\BGM18.WAV, five ripped CD tracks,
// CD\TRACK03.WAV (the world map's music), CD\TRACK04.WAV (the towns'),
// CD\TRACK06.WAV (the inner rooms'), CD\TRACK09.WAV (the random battles') and
// CD\TRACK10.WAV (the training battle's), and
// an event's voice line, VOICE\V027_01.WAV.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "tools/sample_util.h"
#include "tools/tool.h"
#include "tools/wave.h"

namespace {

constexpr uint32_t kRate = 22050;

struct Note {
  int midi;  // 0: a rest
  float beats;
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds a note with a short attack and an exponential decay, a little of the
// second harmonic giving it colour, into mix from frame at.
void AddNote(std::vector<float>* mix, size_t at, size_t frames, double hz, float amplitude, float decayPerSecond) {
  if (mix->size() < at + frames) mix->resize(at + frames, 0.0f);
  const size_t attack = kRate / 200;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    float env = static_cast<float>(std::exp(-decayPerSecond * t));
    if (i < attack) env *= static_cast<float>(i) / attack;
    if (i + attack > frames) env *= static_cast<float>(frames - i) / attack;  // no click at the end
    const double phase = 2 * M_PI * hz * t;
    (*mix)[at + i] += amplitude * env * static_cast<float>(std::sin(phase) + 0.25 * std::sin(2 * phase));
  }
}

// A line of notes at the tempo, from frame 0.
void AddLine(std::vector<float>* mix, const std::vector<Note>& line, double bpm, float amplitude, float decay) {
  const double beatFrames = kRate * 60.0 / bpm;
  double at = 0;
  for (const Note& n : line) {
    const size_t frames = static_cast<size_t>(n.beats * beatFrames);
    if (n.midi) AddNote(mix, static_cast<size_t>(at), frames, NoteHz(n.midi), amplitude, decay);
    at += n.beats * beatFrames;
  }
  if (mix->size() < static_cast<size_t>(at)) mix->resize(static_cast<size_t>(at), 0.0f);
}

bool WriteMono(const std::string& path, const std::vector<float>& values) {
  const PlatWaveFormat f = WavePcmFormat(kRate, 1, 16);
  return WaveWriteFile(path, WavePcmFile(f, WaveSamples(f, values)));
}

std::vector<float> Effect(const std::vector<Note>& notes, double bpm, float decay) {
  std::vector<float> mix;
  AddLine(&mix, notes, bpm, 0.5f, decay);
  return mix;
}

bool MakeDir(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

bool BuildSounds(const std::string&, const std::string& out) {
  const std::string se = out + "/DATA/SOUND/SE/";
  const struct {
    const char* name;
    std::vector<Note> notes;
    double bpm;
    float decay;
  } effects[] = {
      {"000.WAV", {{84, 0.5f}}, 400, 18},                                         // confirm: one bright blip
      {"001.WAV", {{76, 0.5f}, {69, 0.75f}}, 400, 12},                            // cancel: a falling pair
      {"002.WAV", {{72, 0.5f}, {76, 0.5f}, {79, 1.0f}}, 480, 8},                  // item used: a rising chord
      {"003.WAV", {{45, 1.0f}}, 300, 10},                                         // a low thud
      {"004.WAV", {{79, 0.5f}, {84, 0.5f}, {88, 0.5f}, {91, 1.5f}}, 360, 5},      // debug mode on: a chime
      {"008.WAV", {{91, 0.25f}, {84, 0.25f}}, 480, 30},                           // a target hit: a sharp crack
      {"035.WAV", {{40, 0.5f}, {36, 1.0f}}, 360, 14},                             // the player hurt: a low knock
      {"039.WAV", {{76, 0.5f}, {81, 0.5f}, {88, 1.0f}}, 420, 8},                  // a right answer: rising
      {"040.WAV", {{52, 0.75f}, {47, 1.25f}}, 300, 6},                            // wrong or lost: a falling pair
      {"044.WAV", {{86, 0.25f}, {83, 0.25f}, {86, 0.25f}}, 480, 20},              // the ball out: a rattle
      {"045.WAV", {{60, 0.25f}, {64, 0.25f}, {67, 0.25f}, {72, 0.5f}}, 480, 12},  // the drum turning
      {"134.WAV", {{62, 0.25f}, {63, 0.25f}, {62, 0.25f}, {74, 1.5f}}, 360, 4},   // a battle begins: a sting
  };
  for (const auto& e : effects)
    if (!WriteMono(se + e.name, Effect(e.notes, e.bpm, e.decay))) return false;

  // The sample line-up's level-up voices: a rising three-note call, pitched
  // by character.
  const std::string voices = SampleFolder(out, "DATA\\Battle\\Se");
  if (voices.empty()) return false;
  const struct {
    const char* name;
    int root;
  } levelUp[] = {{"Bhina17.wav", 76}, {"Biyo15.wav", 74}, {"Btanuki15.wav", 67}, {"Bkokoro10.wav", 64}};
  for (const auto& v : levelUp)
    if (!WriteMono(voices + "/" + v.name, Effect({{v.root, 0.5f}, {v.root + 4, 0.5f}, {v.root + 7, 1.5f}}, 300, 4)))
      return false;

  if (!MakeDir(out + "/BGM")) return false;
  // A calm piece in C major and a quicker one in A minor, each a loop of a
  // melody over a bass line.
  std::vector<float> calm;
  AddLine(&calm,
          {{72, 1},
           {76, 1},
           {79, 1},
           {76, 1},
           {77, 1},
           {74, 1},
           {71, 2},
           {72, 1},
           {74, 1},
           {76, 1},
           {79, 1},
           {77, 1},
           {76, 1},
           {72, 2}},
          96, 0.28f, 2.5f);
  AddLine(&calm, {{48, 4}, {53, 2}, {55, 2}, {45, 4}, {53, 2}, {48, 2}}, 96, 0.3f, 1.0f);
  std::vector<float> quick;
  AddLine(&quick,
          {{69, 0.5f}, {72, 0.5f}, {76, 0.5f}, {72, 0.5f}, {74, 0.5f}, {77, 0.5f}, {76, 1},    {71, 0.5f}, {74, 0.5f},
           {77, 0.5f}, {74, 0.5f}, {72, 0.5f}, {71, 0.5f}, {69, 1},    {69, 0.5f}, {72, 0.5f}, {76, 0.5f}, {81, 0.5f},
           {79, 0.5f}, {77, 0.5f}, {76, 1},    {74, 0.5f}, {72, 0.5f}, {71, 0.5f}, {68, 0.5f}, {69, 2}},
          132, 0.25f, 4.0f);
  AddLine(&quick, {{45, 2}, {50, 2}, {52, 2}, {45, 2}, {45, 2}, {50, 2}, {52, 2}, {45, 2}}, 132, 0.3f, 1.5f);
  if (!WriteMono(out + "/BGM/BGM17.WAV", calm) || !WriteMono(out + "/BGM/BGM18.WAV", quick)) return false;

  // The CD's tracks 3 and 4: a slow open tune for the road and a light one
  // for the towns.
  if (!MakeDir(out + "/CD")) return false;
  std::vector<float> road, town;
  AddLine(&road, {{67, 2}, {72, 2}, {74, 1}, {76, 3}, {74, 2}, {72, 2}, {69, 4}}, 80, 0.25f, 1.5f);
  AddLine(&road, {{48, 8}, {45, 8}}, 80, 0.25f, 0.5f);
  AddLine(&town, {{74, 1}, {76, 1}, {79, 1}, {81, 1}, {79, 2}, {76, 1}, {74, 1}, {76, 4}}, 112, 0.25f, 3.0f);
  AddLine(&town, {{50, 4}, {55, 4}, {50, 4}}, 112, 0.25f, 1.0f);
  if (!WriteMono(out + "/CD/TRACK03.WAV", road) || !WriteMono(out + "/CD/TRACK04.WAV", town)) return false;
  // Track 10, the training battle: a tense figure over a drone.
  std::vector<float> training;
  AddLine(&training, {{64, 0.5f}, {67, 0.5f}, {64, 0.5f}, {71, 1}, {69, 0.5f}, {67, 0.5f}, {64, 2}}, 144, 0.25f, 4.0f);
  AddLine(&training, {{40, 4}, {43, 4}}, 144, 0.3f, 1.0f);
  if (!WriteMono(out + "/CD/TRACK10.WAV", training)) return false;
  // Track 6, the inner rooms (the dark room's file is also row 381's): a
  // hushed phrase over two long low notes.
  std::vector<float> rooms;
  AddLine(&rooms, {{69, 2}, {72, 1}, {71, 1}, {69, 2}, {65, 2}, {64, 4}}, 84, 0.22f, 1.2f);
  AddLine(&rooms, {{45, 6}, {40, 6}}, 84, 0.25f, 0.4f);
  if (!WriteMono(out + "/CD/TRACK06.WAV", rooms)) return false;
  // Track 9, the random battles: a driving figure in D minor over a bass that
  // moves every two beats.
  std::vector<float> battle;
  AddLine(&battle,
          {{62, 0.5f}, {65, 0.5f}, {69, 0.5f}, {65, 0.5f}, {70, 0.5f}, {69, 0.5f}, {65, 1},    {62, 0.5f}, {65, 0.5f},
           {69, 0.5f}, {74, 0.5f}, {72, 0.5f}, {70, 0.5f}, {69, 1},    {67, 0.5f}, {70, 0.5f}, {74, 0.5f}, {70, 0.5f},
           {69, 0.5f}, {65, 0.5f}, {64, 1},    {62, 0.5f}, {64, 0.5f}, {65, 0.5f}, {67, 0.5f}, {69, 2}},
          160, 0.24f, 5.0f);
  AddLine(&battle, {{38, 2}, {38, 2}, {34, 2}, {34, 2}, {36, 2}, {36, 2}, {33, 2}, {33, 2}}, 160, 0.3f, 2.0f);
  if (!WriteMono(out + "/CD/TRACK09.WAV", battle)) return false;

  // A voice line: a lilting phrase of short syllables, about a second long.
  if (!MakeDir(out + "/VOICE")) return false;
  std::vector<float> voice;
  AddLine(&voice, {{64, 0.5f}, {67, 0.5f}, {69, 1}, {0, 0.5f}, {67, 0.5f}, {64, 0.5f}, {62, 1.5f}}, 300, 0.35f, 6.0f);
  return WriteMono(out + "/VOICE/V027_01.WAV", voice);
}

const SampleStep kSounds(40, "sounds", BuildSounds);

}  // namespace
