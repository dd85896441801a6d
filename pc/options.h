// The front end's command line: a command (run, show, help) with its program
// names, and options that become the machine configuration (VPC_ variables)
// the programs inherit.
#pragma once
#include <string>
#include <vector>

namespace pc {

struct Options {
  std::string command;                 // "run", "show" or "help"
  std::vector<std::string> programs;   // upper-case names, for "run"
  std::vector<std::string> env;        // NAME=VALUE settings for the machine
  bool headless = false;
  bool window = false;
  std::string data_dir;                // where the programs' data files are
  std::string machine_file;            // a machine file to use and keep, or empty
};

// Parses argv (without argv[0]). Returns an empty string or one error line.
std::string ParseOptions(const std::vector<std::string>& args, Options& out);
// One line per option.
std::string HelpText();

}  // namespace pc
