/*
 * Checks that ParseConfig turns NAME=VALUE entries into a Config and reports a bad entry as one
 * exact line of text, an empty string meaning success. Most tests walk a table of entries and give
 * each one a fresh Config, so no case can pass on a setting left by another. Accepted entries are
 * judged by a predicate on the parsed fields, rejected ones by the returned text. The last test
 * goes through GetConfig and the process environment instead, where a bad value ends the program.
 */
#include "machine/config.h"

#include <gtest/gtest.h>

#include <functional>

#include "machine/quote.h"

namespace machine {
namespace {

struct GoodCase {
  std::string entry;
  // The fixed parameter type lets the table use generic lambdas: their auto& becomes const Config&
  // here.
  std::function<bool(const Config&)> holds;
};

// Entries whose names lack the VPC_ prefix are skipped without an error, even an odd name such as
// 87, so a whole environment can be passed in.
TEST(Config, DefaultsWithoutVariables) {
  Config cfg;
  EXPECT_EQ(ParseConfig({"HOME=/root", "PATH=/bin", "87=Y"}, cfg), "");
  EXPECT_EQ(cfg.clock, ClockMode::kRealTime);
  EXPECT_EQ(cfg.tempo_bpm, 125);
  EXPECT_EQ(cfg.speed, 6);
  EXPECT_EQ(cfg.song_factor_milli, 1000u);
  EXPECT_EQ(cfg.mem_free_bytes, 552u * 1024);
  EXPECT_EQ(cfg.snap_dir, ".");
  EXPECT_FALSE(cfg.catch_up);
}

TEST(Config, AcceptedForms) {
  // The numeric cases sit largely on the limits: order 255, row 63, tempo 32 and 255, speed 31. A
  // position without a row means row 0. The song factor is kept in thousandths, so 0.25 becomes
  // 250 and 1.125 becomes 1125. A K suffix multiplies by 1024, so 300K is 307200 bytes, while a
  // bare 4000 is taken as bytes.
  const std::vector<GoodCase> cases = {
      {"VPC_CLOCK=deterministic", [](auto& c) { return c.clock == ClockMode::kDeterministic; }},
      {"VPC_CLOCK=realtime", [](auto& c) { return c.clock == ClockMode::kRealTime; }},
      {"VPC_SONG_START=35", [](auto& c) { return c.song_order == 35 && c.song_row == 0; }},
      {"VPC_SONG_START=255:63", [](auto& c) { return c.song_order == 255 && c.song_row == 63; }},
      {"VPC_CATCH_UP_TO=40",
       [](auto& c) { return c.catch_up && c.catch_up_order == 40 && c.catch_up_row == 0; }},
      {"VPC_CATCH_UP_TO=0:63",
       [](auto& c) { return c.catch_up && c.catch_up_order == 0 && c.catch_up_row == 63; }},
      {"VPC_TEMPO=32", [](auto& c) { return c.tempo_bpm == 32; }},
      {"VPC_TEMPO=255", [](auto& c) { return c.tempo_bpm == 255; }},
      {"VPC_SPEED=31", [](auto& c) { return c.speed == 31; }},
      {"VPC_SONG_FACTOR=8", [](auto& c) { return c.song_factor_milli == 8000; }},
      {"VPC_SONG_FACTOR=0.25", [](auto& c) { return c.song_factor_milli == 250; }},
      {"VPC_SONG_FACTOR=1.125", [](auto& c) { return c.song_factor_milli == 1125; }},
      {"VPC_DISPLAY=shared", [](auto& c) { return c.display == DisplayKind::kShared; }},
      {"VPC_DISPLAY=none", [](auto& c) { return c.display == DisplayKind::kNone; }},
      {"VPC_SCALE=integer", [](auto& c) { return c.scale == ScaleKind::kInteger; }},
      {"VPC_FULLSCREEN=1", [](auto& c) { return c.fullscreen; }},
      {"VPC_TRACE=/tmp/t.txt", [](auto& c) { return c.trace_path == "/tmp/t.txt"; }},
      {"VPC_SNAP_DIR=out", [](auto& c) { return c.snap_dir == "out"; }},
      {"VPC_MACHINE=/tmp/m", [](auto& c) { return c.machine_file == "/tmp/m"; }},
      {"VPC_SNAP_EVERY=70", [](auto& c) { return c.snap_every == 70u; }},
      {"VPC_MEM_FREE=300K", [](auto& c) { return c.mem_free_bytes == 300u * 1024; }},
      {"VPC_MEM_FREE=4000", [](auto& c) { return c.mem_free_bytes == 4000u; }},
      {"VPC_COST_VIDEO_DWORD=450",
       [](auto& c) {
         // The flag is checked along with the value, since it is what marks this cost as given by
         // a variable.
         return c.cost_set[size_t(Cost::kVideoDword)] &&
                c.cost_ns[size_t(Cost::kVideoDword)] == 450;
       }},
      {"VPC_SNAP_AT=2.5s,35:0,0s",
       [](auto& c) {
         // Items keep the order they were written in, not time order: 0s stays last. 2.5s becomes
         // 2,500,000,000 ns.
         return c.snap_at.size() == 3 && !c.snap_at[0].is_position &&
                c.snap_at[0].time_ns == 2'500'000'000 && c.snap_at[1].is_position &&
                c.snap_at[1].order == 35 && c.snap_at[1].row == 0 && c.snap_at[2].time_ns == 0;
       }},
      {"VPC_KEYS=12.5s=01,73:0=81,1s=ff",
       [](auto& c) {
         // Scan codes are read as hexadecimal without a 0x prefix, so 81 is 0x81, the release code
         // of key 01. The list is not sorted here either: 1s stays behind 12.5s.
         return c.keys.size() == 3 && c.keys[0].at.time_ns == 12'500'000'000 &&
                c.keys[0].scan_code == 0x01 && c.keys[1].at.is_position &&
                c.keys[1].at.order == 73 && c.keys[1].scan_code == 0x81 &&
                c.keys[2].scan_code == 0xFF;
       }},
  };
  for (const GoodCase& c : cases) {
    Config cfg;
    EXPECT_EQ(ParseConfig({c.entry}, cfg), "") << c.entry;
    EXPECT_TRUE(c.holds(cfg)) << c.entry;
  }
}

TEST(Config, BadValuesNameTheVariableAndTheForm) {
  // A line is the name, the quoted value, the problem and the expected form. Text that is no
  // number (+40, since signs are refused) is told apart from a number outside the limits (31).
  // Song positions make no such distinction: 256, 35:64 and 3: get the same wording. 641K is
  // 656384 bytes, just above the 655360 of 640K. For lists the whole value is quoted first, then
  // the item at fault.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"VPC_CLOCK=fast",
       "VPC_CLOCK: \"fast\" is not one of the accepted values; expected realtime or deterministic"},
      {"VPC_CLOCK=", "VPC_CLOCK: empty value; expected realtime or deterministic"},
      {"VPC_SONG_START=35:64",
       "VPC_SONG_START: \"35:64\" is not a song position; expected ORDER or ORDER:ROW (0..255, "
       "0..63)"},
      {"VPC_SONG_START=256",
       "VPC_SONG_START: \"256\" is not a song position; expected ORDER or "
       "ORDER:ROW (0..255, 0..63)"},
      {"VPC_SONG_START=3:",
       "VPC_SONG_START: \"3:\" is not a song position; expected ORDER or "
       "ORDER:ROW (0..255, 0..63)"},
      {"VPC_CATCH_UP_TO=40:64",
       "VPC_CATCH_UP_TO: \"40:64\" is not a song position; expected ORDER or ORDER:ROW (0..255, "
       "0..63)"},
      {"VPC_TEMPO=31", "VPC_TEMPO: \"31\" is out of range; expected 32..255"},
      {"VPC_TEMPO=+40", "VPC_TEMPO: \"+40\" is not a whole number; expected 32..255"},
      {"VPC_SPEED=0", "VPC_SPEED: \"0\" is out of range; expected 1..31"},
      {"VPC_SONG_FACTOR=0",
       "VPC_SONG_FACTOR: \"0\" is out of range; expected a positive number "
       "(at most 3 decimals, up to 1000000)"},
      {"VPC_SONG_FACTOR=-2",
       "VPC_SONG_FACTOR: \"-2\" is not a number; expected a positive number "
       "(at most 3 decimals, up to 1000000)"},
      {"VPC_DISPLAY=sdl",
       "VPC_DISPLAY: \"sdl\" is not one of the accepted values; expected auto, none, window or "
       "shared"},
      {"VPC_FULLSCREEN=yes",
       "VPC_FULLSCREEN: \"yes\" is not one of the accepted values; expected 0 or 1"},
      {"VPC_SNAP_EVERY=0", "VPC_SNAP_EVERY: \"0\" is out of range; expected N (1 or more)"},
      {"VPC_MEM_FREE=641K",
       "VPC_MEM_FREE: \"641K\" is out of range; expected bytes, or NK (at most 640K)"},
      {"VPC_SNAP_AT=2.5,35:0",
       "VPC_SNAP_AT: \"2.5,35:0\" has an item \"2.5\" that is malformed; expected comma list of "
       "SECONDSs or ORDER:ROW"},
      {"VPC_KEYS=12.5s=1G",
       "VPC_KEYS: \"12.5s=1G\" has an item \"12.5s=1G\" that has a scan code that is not "
       "hexadecimal; expected comma list of MOMENT=HEX (MOMENT 12.5s or 73:0)"},
      {"VPC_KEYS=73:0",
       "VPC_KEYS: \"73:0\" has an item \"73:0\" that has no '='; expected comma "
       "list of MOMENT=HEX (MOMENT 12.5s or 73:0)"},
      {"VPC_COST_PORT_IO=0",
       "VPC_COST_PORT_IO: \"0\" is out of range; expected nanoseconds (1..1000000000)"},
  };
  for (const auto& [entry, line] : cases) {
    Config cfg;
    // The whole line is compared, so a change of wording or of a limit in the parser has to be
    // made in this table too.
    EXPECT_EQ(ParseConfig({entry}, cfg), line);
  }
}

// A quoted value is one harmless line: control characters and bytes that are
// not printable UTF-8 are escaped, and only its first 60 characters are shown.
TEST(Config, QuotedValuesAreEscapedAndCut) {
  // A number far too long for 64 bits must come back as out of range, not wrap round to an
  // accepted value.
  const std::string digits(100 * 1024, '7');
  std::string escapes;
  // An escaped byte takes four characters, so 15 of them fill the 60 shown exactly.
  for (int i = 0; i < 15; ++i) escapes += "\\x1b";
  // The VPC_DISPLAY case mixes the kinds of byte: c3 aa is a printable letter and stays, c2 9b is
  // valid UTF-8 but a control character, ff is never valid UTF-8, and 7f is DEL.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"VPC_TEMPO=\x1b[2J40", "VPC_TEMPO: \"\\x1b[2J40\" is not a whole number; expected 32..255"},
      {"VPC_CLOCK=real\rtime",
       "VPC_CLOCK: \"real\\x0dtime\" is not one of the accepted values; expected realtime or "
       "deterministic"},
      {"VPC_SPEED=6\nVPC_SPEED: fine",
       "VPC_SPEED: \"6\\x0aVPC_SPEED: fine\" is not a whole number; expected 1..31"},
      {"VPC_SNAP_EVERY=" + digits, "VPC_SNAP_EVERY: \"" + digits.substr(0, 60) +
                                       "\"... is out of range; expected N (1 or more)"},
      // 20 escapes are 80 characters: 15 of them fit.
      {"VPC_SCALE=" + std::string(20, '\x1b'), "VPC_SCALE: \"" + escapes +
                                                   "\"... is not one of the accepted values; "
                                                   "expected aspect or integer"},
      {"VPC_DISPLAY=fen\xc3\xaatre\xc2\x9b\xff\x7f",
       "VPC_DISPLAY: \"fen\xc3\xaatre\\xc2\\x9b\\xff\\x7f\" is not one of the accepted values; "
       "expected auto, none, window or shared"},
      {"VPC_KEYS=1s=01,\x1b[31m",
       "VPC_KEYS: \"1s=01,\\x1b[31m\" has an item \"\\x1b[31m\" that has no '='; expected comma "
       "list of MOMENT=HEX (MOMENT 12.5s or 73:0)"},
  };
  for (const auto& [entry, want] : cases) {
    Config cfg;
    // The entry is escaped in the failure message as well, because it holds raw control bytes.
    EXPECT_EQ(ParseConfig({entry}, cfg), want) << machine::EscapeValue(entry);
  }
  Config cfg;
  // Names are escaped like values. rfind with position 0 is a prefix test, which leaves the list
  // of known names open.
  EXPECT_EQ(ParseConfig({"VPC_\x1b]0;x=1"}, cfg).rfind("VPC_\\x1b]0;x: unknown variable; ", 0), 0u);
}

// A misspelt VPC_ name is an error, so that a typing slip does not quietly leave the default in
// force. Names under VPC_COST_ get their own list of choices.
TEST(Config, UnknownVariablesAreErrors) {
  Config cfg;
  const std::string line = ParseConfig({"VPC_CLOK=realtime"}, cfg);
  EXPECT_EQ(line.rfind("VPC_CLOK: unknown variable; expected one of VPC_CLOCK, ", 0), 0u) << line;
  const std::string cost = ParseConfig({"VPC_COST_BLIT=5"}, cfg);
  EXPECT_EQ(cost.rfind("VPC_COST_BLIT: unknown cost; expected one of VPC_COST_PORT_IO, ", 0), 0u)
      << cost;
}

TEST(Config, FirstBadVariableIsReported) {
  Config cfg;
  // Both the speed and the clock are bad; the one that comes first among the entries is reported.
  // The first 10 characters are just the name and its colon.
  EXPECT_EQ(ParseConfig({"VPC_TEMPO=100", "VPC_SPEED=99", "VPC_CLOCK=x"}, cfg).substr(0, 10),
            "VPC_SPEED:");
}

TEST(ConfigDeathTest, BadEnvironmentStopsWithCode2AndOneLine) {
  // The block runs in a child process, so neither the variable nor the exit reaches the other
  // tests. The anchors ^ and $ require this line to be all that is printed to stderr.
  EXPECT_EXIT(
      {
        setenv("VPC_SONG_START", "12:99", 1);
        GetConfig();
      },
      ::testing::ExitedWithCode(2),
      "^VPC_SONG_START: \"12:99\" is not a song position; expected ORDER or ORDER:ROW "
      "\\(0\\.\\.255, 0\\.\\.63\\)\n$");
}

}  // namespace
}  // namespace machine
