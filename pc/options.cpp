/*
 * Turns the command line into an Options value by way of one table. ParseOptions walks the
 * arguments in order, gives those that begin with "--" to ApplyOption and takes the rest as the
 * command and its program names. A table row with a variable becomes a NAME=VALUE setting, whose
 * value is not checked here; the other rows set fields of Options. HelpText prints the same table,
 * so accepted options and listed options stay together. An error comes back as one line and may
 * leave the Options partly filled.
 */
#include "pc/options.h"

#include <algorithm>
#include <cctype>

#include "machine/quote.h"
#include "pc/catchup.h"

namespace pc {
namespace {

struct OptionSpec {
  const char* name;   // without the leading "--"
  const char* var;    // VPC_ variable it sets, or nullptr for a flag of the front end
  const char* value;  // fixed value for a flag, or nullptr when the option takes one
  // Text that begins with "=" is the argument form up to the first two spaces in a row; HelpText
  // splits there, so such a row must contain them.
  const char* help;
};

constexpr OptionSpec kSpecs[] = {
    {"realtime", "VPC_CLOCK", "realtime", "pace the machine by the wall clock (default)"},
    {"fast", "VPC_CLOCK", "deterministic", "run as fast as possible on the deterministic clock"},
    {"song-start", "VPC_SONG_START", nullptr,
     "=ORDER[:ROW]  run: where the song starts; show: shows from there (default 0:0)"},
    {"tempo", "VPC_TEMPO", nullptr, "=BPM  song tempo (default 125)"},
    {"speed", "VPC_SPEED", nullptr, "=N  ticks per row (default 6)"},
    {"song-factor", "VPC_SONG_FACTOR", nullptr, "=X  play the song X times faster"},
    {"headless", nullptr, nullptr, "no window"},
    {"window", nullptr, nullptr, "a window even where none would be chosen"},
    {"fullscreen", "VPC_FULLSCREEN", "1", "start the window full screen (Alt+Enter toggles)"},
    {"integer-scale", "VPC_SCALE", "integer", "scale the window by whole multiples only"},
    {"trace", "VPC_TRACE", nullptr, "=FILE  frame trace, one line per vertical retrace"},
    {"snap-dir", "VPC_SNAP_DIR", nullptr, "=DIR  where snapshots go (default .)"},
    {"snap-at", "VPC_SNAP_AT", nullptr,
     "=LIST  PNG snapshots at SECONDSs or ORDER:ROW, comma-separated"},
    {"snap-every", "VPC_SNAP_EVERY", nullptr, "=N  a PNG snapshot every Nth frame"},
    {"keys", "VPC_KEYS", nullptr, "=LIST  key schedule MOMENT=HEXCODE, comma-separated"},
    {"mem-free", "VPC_MEM_FREE", nullptr, "=BYTES  conventional memory free for each program"},
    {"data-dir", nullptr, nullptr, "=DIR  directory with the programs' data files"},
    {"machine", nullptr, nullptr, "=FILE  run on the shared machine in FILE (kept afterwards)"},
};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

std::string ApplyOption(const std::string& arg, Options& out) {
  std::string body = arg.substr(2);
  std::string name = body, value;
  bool has_value = false;
  // Only the first "=" splits, so "--keys=3s=1c" gives the name "keys" and the value "3s=1c".
  if (size_t eq = body.find('='); eq != std::string::npos) {
    name = body.substr(0, eq);
    value = body.substr(eq + 1);
    has_value = true;
  }
  for (const OptionSpec& s : kSpecs) {
    if (name != s.name) continue;
    // A null value alone does not mean that an argument is wanted: "headless" and "window" have
    // neither variable nor value. A new option that takes an argument but sets no variable must be
    // named here as well as stored below.
    bool takes_value =
        s.value == nullptr && (s.var != nullptr || name == "data-dir" || name == "machine");
    // An empty argument still counts as one: "--tempo=" passes and yields "VPC_TEMPO=".
    if (takes_value != has_value) {
      return takes_value ? "--" + name + " needs a value: --" + name + "=..."
                         : "--" + name + " takes no value";
    }
    if (name == "headless") out.headless = true;
    if (name == "window") out.window = true;
    if (name == "data-dir") out.data_dir = value;
    if (name == "machine") out.machine_file = value;
    // Repeated options are appended, not merged: "--fast --realtime" leaves two VPC_CLOCK entries
    // in that order.
    if (s.var) out.env.push_back(std::string(s.var) + "=" + (s.value ? s.value : value));
    return "";
  }
  return "unknown option " + machine::EscapeValue(arg) + " (see pc --help)";
}

}  // namespace

std::string ParseOptions(const std::vector<std::string>& args, Options& out) {
  for (const std::string& a : args) {
    // Help wins over whatever follows and skips the final checks, but an error in an earlier
    // argument has already returned.
    if (a == "--help" || a == "-h") {
      out.command = "help";
      return "";
    }
    // Tested before the command, so options may also stand after program names. An argument with a
    // single dash, such as "-x", falls through and is read as a command or program name.
    if (a.rfind("--", 0) == 0) {
      if (std::string e = ApplyOption(a, out); !e.empty()) return e;
    } else if (out.command.empty()) {
      if (a != "run" && a != "show" && a != "help") {
        return "unknown command " + machine::QuoteValue(a, '\'') + "; expected run, show or help";
      }
      out.command = a;
    } else if (out.command == "run") {
      out.programs.push_back(Upper(a));
    } else {
      return "unexpected argument " + machine::QuoteValue(a, '\'') + " after " + out.command;
    }
  }
  // These checks wait for the end of the loop because options and command may come in either
  // order.
  if (out.command.empty()) return "no command; expected run PROGRAM..., show or --help";
  if (out.command == "run" && out.programs.empty()) return "run needs at least one program";
  if (out.headless && out.window) return "--headless and --window exclude each other";
  return "";
}

std::string HelpText() {
  std::string t =
      "usage: pc [OPTIONS] run PROGRAM...   run programs one after another on one machine\n"
      "       pc [OPTIONS] show             the whole presentation\n"
      "programs: OPENING OBJECTS PHONG GORMLINT LAUNCHER\n"
      "options:\n";
  for (const OptionSpec& s : kSpecs) {
    std::string left = std::string("  --") + s.name;
    std::string help = s.help;
    if (help[0] == '=') {
      size_t sp = help.find("  ");
      left += help.substr(0, sp);
      help = help.substr(sp + 2);
    }
    // Pads to column 28: "  --speed=N" has 11 characters and gets 17 spaces. A left part of 28 or
    // more still gets one space, so it never runs into its help.
    left.resize(std::max<size_t>(left.size() + 1, 28), ' ');
    t += left + help + "\n";
  }
  t += "song start: run starts its first program with the song at that position; show shows\n"
       "  what the whole show shows there: it plays from 0:0 unseen on the fast clock up to the\n"
       "  position (pc gives its programs VPC_SONG_START=0:0 and VPC_CATCH_UP_TO=POSITION), then\n"
       "  in the clock asked for; trace, snapshots and window begin at the position; the show\n"
       "  ends at " +
       std::to_string(kShowEndOrder) + ":0, so its song start must be before it\n";
  return t;
}

}  // namespace pc
