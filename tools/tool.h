// The data tool's parts: subcommands and the steps that build the sample tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A subcommand, "oskatool <name> ...": run gets the arguments after the name
// and returns the exit code. One static ToolCommand per subcommand registers it.
struct ToolCommand {
  ToolCommand(const char* name, const char* usage, int (*run)(int argc, char** argv));
};

// A step of "oskatool sample <source folder> <output folder>": builds its part
// of the sample data tree under out (a host path; out/DATA exists) from the
// sources under src. Steps run in the order of their rank; false stops the build.
struct SampleStep {
  SampleStep(int rank, const char* name, bool (*build)(const std::string& src, const std::string& out));
};

// Runs "oskatool <argv[1]> <argv[2]> ...": the subcommand named by argv[1]
// (--help lists them on standard output); returns the exit code.
int ToolMain(int argc, char** argv);

// Says a failure of the tool on standard error; returns 1 for an exit code.
int ToolFail(const std::string& message);
// Reads a whole text file (a host path in the tool); false when it cannot be read.
bool ToolReadText(const std::string& path, std::string* text);
