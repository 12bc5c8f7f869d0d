// Runs the real program under the test mode and reads what it left behind.
#pragma once

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;
  std::vector<std::string> trace;
  std::string errors;  // what the program wrote on standard error
  bool Traced(const std::string& line) const {
    for (const std::string& l : trace)
      if (l == line) return true;
    return false;
  }
  // The trace lines that begin with prefix, in order.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& l : trace)
      if (l.rfind(prefix, 0) == 0) lines.push_back(l);
    return lines;
  }
  // Index of the first trace line equal to line, -1 when there is none.
  int Find(const std::string& line) const {
    for (size_t i = 0; i < trace.size(); ++i)
      if (trace[i] == line) return static_cast<int>(i);
    return -1;
  }
};

// The whole text of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Moves every timed line of script on by ms.
inline std::string Shift(const std::string& script, int ms) {
  std::string out;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    const std::string line = script.substr(at, end - at);
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits > 0)
      out += std::to_string(std::stoi(line.substr(0, digits)) + ms) + line.substr(digits) + "\n";
    else if (!line.empty())
      out += line + "\n";
    at = end + 1;
  }
  return out;
}

// Start-up plays the logo movie, then the opening show: a key at 2300 ms
// ends the show, and the title's first frame comes about kShowSkipMs after
// start-up.
inline const char* const kSkipShow = "2300 tap Return 40\n";
constexpr int kShowSkipMs = 2300;

// A script timed from the title's first frame, after the show's skip.
inline std::string AfterShow(const std::string& script) { return kSkipShow + Shift(script, kShowSkipMs); }

// Input that starts a new game as a player does: the show skipped, a key
// skips the title's cards, a key fades to the menu, up chooses the new game,
// confirm. The field's first frame comes at about kNewGameMs.
inline const std::string kTitleNewGame = AfterShow(
    "300 tap Return 40\n"
    "800 tap Return 40\n"
    "2700 tap Up 40\n"
    "3000 tap Return 40\n");
constexpr int kNewGameMs = 4100 + kShowSkipMs;

// A script timed from the field's first frame of a new game, put after the
// title's new-game input: every line's time moves on by kNewGameMs.
inline std::string FromTitle(const std::string& script) { return kTitleNewGame + Shift(script, kNewGameMs); }

// From a new game's first frame into the town, through the gate and onto the
// stone behind it: she stands at (56, 248) of map 100 from about 15 s on.
inline const std::string kIntoTheTown =
    "2000 tap Return 40\n"
    "4500 down Left\n6000 up Left\n"
    "7300 down Down\n7900 up Down\n"
    "10200 tap Right 40\n"
    "11500 down Left\n12300 up Left\n"
    "12600 tap Space 40\n13200 tap Return 40\n"
    "13600 down Left\n13900 up Left\n";
// Then east along the road, arriving at about 19 s.
inline const std::string kToTheTown = kIntoTheTown + "15100 down Right\n19170 up Right\n";

// The XDG_DATA_HOME of the runs of the current test that name none: a folder
// of the build of this test's own, empty when the test's first run starts, so
// that no save of another test, nor of an earlier run of the same program, is
// found there.
inline std::string TestDataHome() {
  static std::string current;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-data/" + std::to_string(getpid()) + "-" + name;
  if (home != current) {
    std::error_code ec;
    if (!current.empty()) std::filesystem::remove_all(current, ec);
    std::filesystem::remove_all(home, ec);
    current = home;
  }
  return home;
}

// Starts the program in folder with the script of timed input; waits for it.
// faults: the OSKAVIND_TEST_FAULTS value (empty for none); settings: the
// settings file (empty: the settings live in memory only); dataHome: the
// XDG_DATA_HOME the saves go under (empty: the test's own, TestDataHome);
// audio: a WAV file the mix is recorded into on the virtual clock (empty:
// none; see e2e/audio.h).
inline ProgramRun RunProgram(const std::string& script, const std::string& folder = OSKAVIND_SAMPLE_DIR,
                             const std::string& faults = "", const std::string& settings = "",
                             const std::string& dataHome = "", const std::string& audio = "") {
  static int serial = 0;
  const std::string base =
      std::string(OSKAVIND_BUILD_DIR) + "/e2e-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  const std::string scriptPath = base + ".script", tracePath = base + ".trace", errPath = base + ".err";
  std::ofstream(scriptPath) << script;
  const std::string home = dataHome.empty() ? TestDataHome() : dataHome;
  ProgramRun run;
  pid_t pid = fork();
  if (pid == 0) {
    // A test ended by its time limit takes its program with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("OSKAVIND_TEST", "1", 1);
    setenv("OSKAVIND_TEST_SCRIPT", scriptPath.c_str(), 1);
    setenv("OSKAVIND_TEST_TRACE", tracePath.c_str(), 1);
    if (faults.empty())
      unsetenv("OSKAVIND_TEST_FAULTS");
    else
      setenv("OSKAVIND_TEST_FAULTS", faults.c_str(), 1);
    unsetenv("OSKAVIND_SETTINGS");
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    if (!freopen(errPath.c_str(), "w", stderr)) _exit(125);
    if (settings.empty())
      unsetenv("OSKAVIND_SETTINGS");
    else
      setenv("OSKAVIND_SETTINGS", settings.c_str(), 1);
    if (audio.empty())
      unsetenv("OSKAVIND_TEST_AUDIO");
    else
      setenv("OSKAVIND_TEST_AUDIO", audio.c_str(), 1);
    execl(OSKAVIND_BIN, OSKAVIND_BIN, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(tracePath);
  for (std::string line; std::getline(in, line);) run.trace.push_back(line);
  std::ifstream err(errPath);
  std::stringstream errors;
  errors << err.rdbuf();
  run.errors = errors.str();
  std::remove(scriptPath.c_str());
  std::remove(tracePath.c_str());
  std::remove(errPath.c_str());
  return run;
}

// The save file: its header, then the game state with the battle line-up at
// 22 and the character records (140 bytes, HP at 40, TP at 44, MP at 48)
// from 32.
constexpr int kBody = 240, kLineup = kBody + 22, kChars = kBody + 32, kCharSize = 140;
constexpr int kHp = 40, kTp = 44, kMp = 48;

// A poke line of a save's readable form: 16-bit values from offset at.
inline std::string Poke16(int at, const std::vector<int>& values) {
  std::string line = "poke " + std::to_string(at);
  for (int v : values) line += " " + std::to_string(v & 255) + " " + std::to_string((v >> 8) & 255);
  return line + "\n";
}

// Slot 1 of a saves folder under the build folder, written from the
// readable form by the data tool; the folder to pass as the saves' home.
inline std::string SaveHome(const std::string& name, const std::string& form) {
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-" + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home + "/oskavind");
  const std::string text = home + "/form.txt";
  std::ofstream(text) << form;
  const std::string cmd = std::string(OSKAVIND_BUILD_DIR) + "/oskatool save build " + text + " " + home +
                          "/oskavind/DATA0000.DAT > " + home + "/tool.out 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << form;
  return home;
}

// From the title's first frame: the cards skipped, the menu opened on its
// load, slot 1 and yes. A script after it, put after AfterShow, finds the
// loaded field from about 6 s.
inline std::string LoadFromTitle(int title) {
  std::string s;
  for (int t : {300, 800, 2800, 3400, 3800}) s += std::to_string(title + t) + " tap Return 40\n";
  return s;
}
