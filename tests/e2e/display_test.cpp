// The program started where there is no display to open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

TEST(Display, NoDisplayIsAFailedStartWithTheReason) {
  const std::string base = std::string(OSKAVIND_BUILD_DIR) + "/e2e-nodisplay-" + std::to_string(getpid());
  const std::string errPath = base + ".err";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(OSKAVIND_SAMPLE_DIR) != 0) _exit(126);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "OSKAVIND_TEST", "OSKAVIND_TEST_SCRIPT",
                             "OSKAVIND_TEST_TRACE"})
      unsetenv(name);
    setenv("OSKAVIND_SETTINGS", (base + ".ini").c_str(), 1);
    if (!freopen(errPath.c_str(), "w", stderr)) _exit(125);
    execl(OSKAVIND_BIN, OSKAVIND_BIN, static_cast<char*>(nullptr));
    _exit(127);
  }
  // A program that runs on invisibly is stopped, not waited for.
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  std::ifstream in(errPath);
  std::stringstream err;
  err << in.rdbuf();
  std::remove(errPath.c_str());
  std::remove((base + ".ini").c_str());
  ASSERT_TRUE(ended) << "the program kept running without a display";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(err.str().find("The display could not be started."), std::string::npos) << err.str();
  // The reason is the program's own line with the video layer's words after it,
  // whatever they are on this machine.
  const std::string lead = "oskavind: cannot open the display: ";
  std::string reason;
  bool said = false;
  for (std::string line; std::getline(err, line);)
    if (line.rfind(lead, 0) == 0) {
      said = true;
      reason = line.substr(lead.size());
    }
  ASSERT_TRUE(said) << err.str();
  EXPECT_NE(reason.find_first_not_of(" \t"), std::string::npos) << "no reason after the sentence: " << err.str();
}
