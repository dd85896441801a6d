/*
 * Checks the parser by the line it returns and the Options it fills, the help by searching its
 * text, and the program name lookups by their results. Everything runs in the test's own process;
 * no program is started.
 */
#include "pc/options.h"

#include <gtest/gtest.h>

#include "pc/programs.h"

namespace pc {
namespace {

TEST(Options, RunWithSettings) {
  Options o;
  // "--headless" comes after the program names on purpose: it must still be read as an option. The
  // settings are expected in command-line order.
  ASSERT_EQ(ParseOptions({"--fast", "--song-start=30", "run", "objects", "Phong", "--headless"}, o), "");
  EXPECT_EQ(o.command, "run");
  EXPECT_EQ(o.programs, (std::vector<std::string>{"OBJECTS", "PHONG"}));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.env, (std::vector<std::string>{"VPC_CLOCK=deterministic", "VPC_SONG_START=30"}));
}

TEST(Options, BadInputGivesOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"play"}, "unknown command 'play'; expected run, show or help"},
      {{}, "no command; expected run PROGRAM..., show or --help"},
      {{"run"}, "run needs at least one program"},
      {{"--bogus", "show"}, "unknown option --bogus (see pc --help)"},
      {{"--tempo", "show"}, "--tempo needs a value: --tempo=..."},
      {{"--fast=1", "show"}, "--fast takes no value"},
      {{"show", "objects"}, "unexpected argument 'objects' after show"},
      {{"--headless", "--window", "show"}, "--headless and --window exclude each other"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, since ParseOptions adds to what it is given and a command left over
    // would change the next result.
    Options o;
    EXPECT_EQ(ParseOptions(c.args, o), c.error);
  }
}

TEST(Options, HelpListsEveryOptionOnItsOwnLine) {
  std::string h = HelpText();
  for (const char* name : {"--fast", "--song-start=ORDER[:ROW]", "--trace=FILE", "--keys=LIST",
                           "--integer-scale", "--data-dir=DIR"}) {
    EXPECT_NE(h.find(std::string("  ") + name), std::string::npos) << name;
  }
}

TEST(Programs, DosNamesMapToPrograms) {
  EXPECT_EQ(ProgramForDosName("GORMLINT.EXE"), "GORMLINT");
  EXPECT_EQ(ProgramForDosName("c:\\demo\\gormlint.exe"), "GORMLINT");
  EXPECT_EQ(ProgramForDosName("objects"), "OBJECTS");
  EXPECT_EQ(ProgramForDosName("FORMAT.COM"), "");
  Program p;
  // Only the names are tested: FindProgram also returns true for a known program that is not
  // built.
  EXPECT_FALSE(FindProgram("DOOM", p));
  EXPECT_TRUE(FindProgram("PHONG", p));
}

}  // namespace
}  // namespace pc
