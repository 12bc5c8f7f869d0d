// Runs the data tool: its subcommands in the test's own process, or the
// program from the build.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool.h"

// A file for what a run prints on standard output and standard error; read
// and removed by ToolOutput.
inline std::string ToolOutputFile(int* fd = nullptr) {
  char name[] = "/tmp/oskavind-tool-XXXXXX";
  const int file = mkstemp(name);
  if (fd)
    *fd = file;
  else
    close(file);
  return name;
}
inline std::string ToolOutput(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  std::remove(path.c_str());
  return s.str();
}

// Runs "oskatool <args>" (words separated by spaces) as the program would, in
// this process; returns its exit code, and in out what it printed.
inline int Tool(const std::string& args, std::string* out = nullptr) {
  std::vector<std::string> words{"oskatool"};
  std::istringstream in(args);
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int file = -1;
  const std::string path = ToolOutputFile(&file);
  std::cout.flush();
  std::fflush(nullptr);
  const int savedOut = dup(1), savedErr = dup(2);
  dup2(file, 1);
  dup2(file, 2);
  close(file);
  const int code = ToolMain(static_cast<int>(words.size()), argv.data());
  std::cout.flush();
  std::fflush(nullptr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  const std::string printed = ToolOutput(path);
  if (out) *out = printed;
  return code;
}

// The same through the program itself, in a process of its own.
inline int ToolProgram(const std::string& args, std::string* out = nullptr) {
  const std::string path = ToolOutputFile();
  const std::string cmd = std::string(OSKAVIND_BUILD_DIR) + "/oskatool " + args + " > " + path + " 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string printed = ToolOutput(path);
  if (out) *out = printed;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
