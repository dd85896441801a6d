// The VPC_ environment variables: one parser per variable, each with the
// form it accepts, which is also what a bad value's message quotes.
#include "machine/config.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "machine/config_parse.h"
#include "machine/quote.h"
#include "machine/song.h"

// Turns the VPC_ entries of the environment into one Config for the process. GetConfig copies the
// environment, ParseConfig picks out the entries, and ParseOne sends each to its row in kVariables
// or, by prefix, to ParseCost. A parser in the table returns an empty string for success, or else
// a reason that Line completes with the name, the value and the accepted form. The first bad entry
// ends the parse, and GetConfig then prints its line and exits.
extern char** environ;

namespace machine {
namespace {

using Parser = std::string (*)(std::string_view, Config&);

struct Variable {
  const char* name;
  const char* form;
  Parser parse;
};

// Gives the place of v in names, so a caller that casts it to an enum must list the names in the
// enum's order: in Display "shared" is 3, DisplayKind::kShared. Without a match index keeps the
// caller's value.
std::string Choice(std::string_view v, std::initializer_list<std::string_view> names, int& index) {
  int i = 0;
  for (std::string_view n : names) {
    if (v == n) {
      index = i;
      return "";
    }
    ++i;
  }
  return "is not one of the accepted values";
}

std::string Clock(std::string_view v, Config& c) {
  int i = 0;
  std::string why = Choice(v, {"deterministic", "realtime"}, i);
  c.clock = ClockMode(i);
  return why;
}

std::string SongStart(std::string_view v, Config& c) {
  return ParsePosition(v, true, c.song_order, c.song_row);
}

std::string CatchUpTo(std::string_view v, Config& c) {
  // A flag of its own, because 0:0 is also what the position fields hold when the variable is not
  // given.
  c.catch_up = true;
  return ParsePosition(v, true, c.catch_up_order, c.catch_up_row);
}

std::string Tempo(std::string_view v, Config& c) {
  uint64_t n = 0;
  std::string why = ParseUnsigned(v, kMinTempo, kMaxTempo, n);
  c.tempo_bpm = uint16_t(n);
  return why;
}

std::string Speed(std::string_view v, Config& c) {
  uint64_t n = 0;
  std::string why = ParseUnsigned(v, kMinSpeed, kMaxSpeed, n);
  c.speed = uint16_t(n);
  return why;
}

std::string SongFactor(std::string_view v, Config& c) {
  uint64_t milli = 0;
  std::string why = ParseFixed(v, 3, milli);
  // ParseFixed can return nearly 10^12 here, more than the 32 bits below hold, so the range is
  // tested on the wide value. "1.5" arrives as 1500.
  if (why.empty() && (milli == 0 || milli > kMaxFactorMilli)) why = "is out of range";
  c.song_factor_milli = uint32_t(milli);
  return why;
}

std::string Display(std::string_view v, Config& c) {
  int i = 0;
  std::string why = Choice(v, {"auto", "none", "window", "shared"}, i);
  c.display = DisplayKind(i);
  return why;
}

std::string Scale(std::string_view v, Config& c) {
  int i = 0;
  std::string why = Choice(v, {"aspect", "integer"}, i);
  c.scale = ScaleKind(i);
  return why;
}

std::string Fullscreen(std::string_view v, Config& c) {
  int i = 0;
  std::string why = Choice(v, {"0", "1"}, i);
  c.fullscreen = i == 1;
  return why;
}

std::string Trace(std::string_view v, Config& c) {
  // The comma operator assigns first and then yields the empty string, which means success. The
  // path is not opened or checked here.
  return c.trace_path = v, "";
}
std::string SnapDir(std::string_view v, Config& c) {
  return c.snap_dir = v, "";
}
std::string MachineFile(std::string_view v, Config& c) {
  return c.machine_file = v, "";
}

std::string SnapAt(std::string_view v, Config& c) {
  // A list parsed again replaces the earlier one instead of adding to it.
  c.snap_at.clear();
  for (std::string_view item : SplitList(v)) {
    Moment m;
    std::string why = ParseMoment(item, m);
    if (!why.empty()) return "has an item " + QuoteValue(item) + " that is malformed";
    c.snap_at.push_back(m);
  }
  return "";
}

std::string SnapEvery(std::string_view v, Config& c) {
  uint64_t n = 0;
  std::string why = ParseUnsigned(v, 1, 1'000'000'000, n);
  c.snap_every = uint32_t(n);
  return why;
}

// In "73:0=1C" the first '=' parts the moment 73:0 from the hex digits, which give 1 * 16 + 12 =
// 28. The reasons are worded to follow "that " in the message Keys builds.
std::string ParseKey(std::string_view item, ScheduledKey& key) {
  const size_t eq = item.find('=');
  if (eq == std::string_view::npos) return "has no '='";
  std::string why = ParseMoment(item.substr(0, eq), key.at);
  if (!why.empty()) return why;
  std::string_view hex = item.substr(eq + 1);
  // At most two digits keep the code within 255, so the cast to uint8_t loses nothing.
  if (hex.empty() || hex.size() > 2) return "has a scan code that is not 1 or 2 hex digits";
  unsigned code = 0;
  for (char ch : hex) {
    const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                  : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                  : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                           : -1;
    if (d < 0) return "has a scan code that is not hexadecimal";
    code = code * 16 + unsigned(d);
  }
  key.scan_code = uint8_t(code);
  return "";
}

std::string Keys(std::string_view v, Config& c) {
  c.keys.clear();
  for (std::string_view item : SplitList(v)) {
    ScheduledKey key{};
    std::string why = ParseKey(item, key);
    if (!why.empty()) return "has an item " + QuoteValue(item) + " that " + why;
    c.keys.push_back(key);
  }
  return "";
}

std::string MemFree(std::string_view v, Config& c) {
  const bool kilo = !v.empty() && (v.back() == 'K' || v.back() == 'k');
  uint64_t n = 0;
  // With the suffix, number and limit both count units of 1024 bytes: "552K" gives 565248, the
  // default, and "640K" the upper limit 655360. A lone "K" leaves no digits and is refused.
  std::string why = ParseUnsigned(kilo ? v.substr(0, v.size() - 1) : v, 0, kilo ? 640 : 655360, n);
  c.mem_free_bytes = uint32_t(kilo ? n * 1024 : n);
  return why;
}

// The form is only text for messages; the limits are enforced in the parser, so the two have to be
// changed together.
constexpr Variable kVariables[] = {
    {"VPC_CLOCK", "realtime or deterministic", Clock},
    {"VPC_SONG_START", "ORDER or ORDER:ROW (0..255, 0..63)", SongStart},
    {"VPC_CATCH_UP_TO", "ORDER or ORDER:ROW (0..255, 0..63)", CatchUpTo},
    {"VPC_TEMPO", "32..255", Tempo},
    {"VPC_SPEED", "1..31", Speed},
    {"VPC_SONG_FACTOR", "a positive number (at most 3 decimals, up to 1000000)", SongFactor},
    {"VPC_DISPLAY", "auto, none, window or shared", Display},
    {"VPC_SCALE", "aspect or integer", Scale},
    {"VPC_FULLSCREEN", "0 or 1", Fullscreen},
    {"VPC_TRACE", "a file path", Trace},
    {"VPC_SNAP_DIR", "a directory", SnapDir},
    {"VPC_SNAP_AT", "comma list of SECONDSs or ORDER:ROW", SnapAt},
    {"VPC_SNAP_EVERY", "N (1 or more)", SnapEvery},
    {"VPC_KEYS", "comma list of MOMENT=HEX (MOMENT 12.5s or 73:0)", Keys},
    {"VPC_MACHINE", "a file path", MachineFile},
    {"VPC_MEM_FREE", "bytes, or NK (at most 640K)", MemFree},
};

// ParseOne tests this prefix before it searches the table, so a row whose name began with it would
// not be reached.
constexpr std::string_view kCostPrefix = "VPC_COST_";
constexpr const char* kCostForm = "nanoseconds (1..1000000000)";

// The reason reads on from the quoted value: 2 for VPC_FULLSCREEN "is not one of the accepted
// values; expected 0 or 1". For an empty value it is dropped.
std::string Line(std::string_view name, std::string_view value, const std::string& why,
                 std::string_view form) {
  std::string what = value.empty() ? "empty value" : QuoteValue(value) + " " + why;
  return EscapeValue(name) + ": " + what + "; expected " + std::string(form);
}

std::string KnownNames() {
  std::string s;
  for (const Variable& v : kVariables) s += std::string(v.name) + ", ";
  return s + "VPC_COST_<NAME>";
}

std::string CostNames() {
  std::string s;
  for (size_t i = 0; i < size_t(Cost::kCount); ++i)
    s += (i ? ", " : "") + std::string(kCostPrefix) + CostName(Cost(i));
  return s;
}

std::string ParseCost(std::string_view name, std::string_view value, Config& cfg) {
  const std::string_view unit = name.substr(kCostPrefix.size());
  for (size_t i = 0; i < size_t(Cost::kCount); ++i) {
    if (unit != CostName(Cost(i))) continue;
    uint64_t ns = 0;
    std::string why = value.empty() ? "empty" : ParseUnsigned(value, 1, 1'000'000'000, ns);
    if (!why.empty()) return Line(name, value, why, kCostForm);
    cfg.cost_ns[i] = int64_t(ns);
    // Set together with the cost: VPC_COST_VIDEO_DWORD=250 stores 250 and marks that entry as
    // configured.
    cfg.cost_set[i] = true;
    return "";
  }
  return EscapeValue(name) + ": unknown cost; expected one of " + CostNames();
}

std::string ParseOne(std::string_view name, std::string_view value, Config& cfg) {
  if (name.starts_with(kCostPrefix)) return ParseCost(name, value, cfg);
  for (const Variable& v : kVariables) {
    if (name != v.name) continue;
    // An empty value is refused before the parser runs, so "VPC_TRACE=" is an error and not a way
    // to ask for the default.
    std::string why = value.empty() ? "empty" : v.parse(value, cfg);
    return why.empty() ? "" : Line(name, value, why, v.form);
  }
  return EscapeValue(name) + ": unknown variable; expected one of " + KnownNames();
}

}  // namespace

// Fills cfg entry by entry, and some parsers store a value even when they fail, so after an error
// cfg is not to be used.
std::string ParseConfig(const std::vector<std::string>& env, Config& cfg) {
  for (const std::string& entry : env) {
    std::string_view e = entry;
    if (!e.starts_with("VPC_")) continue;
    // Only the first '=' splits: VPC_KEYS=73:0=1C has the value "73:0=1C". An entry without one is
    // all name, with an empty value.
    const size_t eq = e.find('=');
    std::string line =
        ParseOne(e.substr(0, eq), eq == std::string_view::npos ? "" : e.substr(eq + 1), cfg);
    if (!line.empty()) return line;
  }
  return "";
}

namespace {
Config g_config;
bool g_config_ready = false;
}  // namespace

const Config& GetConfig() {
  if (g_config_ready) return g_config;
  std::vector<std::string> env;
  // The array ends with a null pointer, and environ itself can be null, for example after
  // clearenv.
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  Config cfg;
  const std::string line = ParseConfig(env, cfg);
  if (!line.empty()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(2);
  }
  g_config = std::move(cfg);
  g_config_ready = true;
  return g_config;
}

// Marking it ready keeps GetConfig from reading the environment. References it returned earlier
// see the new values, as the object is assigned in place.
void SetConfigForTest(const Config& cfg) {
  g_config = cfg;
  g_config_ready = true;
}

}  // namespace machine
