// Runs the data tool from the build in the working directory.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Runs "oskatool <args>"; returns its exit code, and in out what it printed.
inline int Tool(const std::string& args, std::string* out = nullptr) {
  const std::string cmd = std::string(OSKAVIND_BUILD_DIR) + "/oskatool " + args + " > tool.out 2>&1";
  const int status = std::system(cmd.c_str());
  if (out) {
    std::stringstream s;
    s << std::ifstream("tool.out").rdbuf();
    *out = s.str();
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
