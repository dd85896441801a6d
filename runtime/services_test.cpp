/*
 * Checks the run-time services against exact values, and doubles as the program that the exec
 * tests start. Whatever alters the environment happens in a forked child through RunInChild, whose
 * captured output is then compared, so the runner's own environment is left alone. For a
 * successful start, Exec is pointed by a link at this same executable with RUNTIME_EXEC_PROBE set;
 * main then prints what it was given and ends with 42 instead of running tests. Tests of the
 * clock, tick count and video mode boot a fresh test machine first, since they read its state
 * directly.
 */
#include "runtime/services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "machine/bios_video.h"
#include "machine/clock.h"
#include "machine/config.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "runtime/exec.h"
#include "runtime/program.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

// --- environment ---

TEST(GetEnv, NameIsUpperCasedAndComparedByteForByte) {
  ChildRun r = RunInChild([] {
    setenv("COMSPEC", "/bin/command", 1);
    setenv("lower", "stored in lower case", 1);
    setenv("COMSPECX", "longer name", 1);
    setenv("EMPTY", "", 1);
    std::printf("[%s][%s][%s][%s]", GetEnv("comspec").c_str(), GetEnv("lower").c_str(),
                GetEnv("COMSPE").c_str(), GetEnv("NOT_SET_AT_ALL").c_str());
    std::printf("[%d%d]", FindEnv("EMPTY").has_value(), FindEnv("NOT_SET_AT_ALL").has_value());
  });
  // The second pair is empty because "lower" is looked up as LOWER, which does not match the
  // lower-case entry. The third is empty because COMSPE must be followed at once by '='. The final
  // 10 tells an empty variable (1) from an unset one (0).
  EXPECT_EQ(r.out, "[/bin/command][][][][10]");
}

TEST(GetEnv, ValueIsCutTo255AndNameTo31) {
  ChildRun r = RunInChild([] {
    setenv("LONGVALUE", std::string(300, 'v').c_str(), 1);
    std::string name31(31, 'N');
    setenv(name31.c_str(), "found", 1);
    // The name asked for has 36 characters; cut to 31 it is exactly the stored one.
    std::printf("%zu %s", GetEnv("LONGVALUE").size(), GetEnv(name31 + "EXTRA").c_str());
  });
  EXPECT_EQ(r.out, "255 found");
}

// --- random numbers and delay ---

TEST(Random, FollowsTheSeedRecurrenceAndTakesTheHighPart) {
  // From 0 the seed becomes 0 * 134775813 + 1 = 1, and the high half of 1 * 100 is 0. The next
  // call gives 1 * 134775813 + 1, whatever n is.
  RandSeed = 0;
  EXPECT_EQ(Random(100), 0);
  EXPECT_EQ(RandSeed, 1);
  Random(7);
  EXPECT_EQ(RandSeed, 134775814);
  RandSeed = -1;  // next seed F7F77BFCh: (seed * 256) >> 32 is its top byte
  EXPECT_EQ(Random(256), 0xF7);
  EXPECT_EQ(uint32_t(RandSeed), 0xF7F77BFCu);
}

TEST(Random, StaysBelowNAndZeroForZero) {
  RandSeed = 12345;
  // The seed is below 2^32, so the high half of seed * n is always below n; 65535 is the largest n
  // the parameter can hold.
  for (uint16_t n : {uint16_t(1), uint16_t(2), uint16_t(320), uint16_t(32000), uint16_t(65535)}) {
    for (int i = 0; i < 1000; ++i) EXPECT_LT(Random(n), n);
  }
  int32_t before = RandSeed;
  EXPECT_EQ(Random(0), 0);
  EXPECT_NE(RandSeed, before);  // the seed still advances
}

TEST(Randomize, SeedsFromTheBiosTickCount) {
  BootTestMachine();
  uint8_t* t = machine::SegBase(machine::kBiosDataSeg) + machine::kTickCountOfs;
  // The tick count lies in memory low byte first, so these bytes read as 12345678h.
  const uint8_t ticks[4] = {0x78, 0x56, 0x34, 0x12};
  std::memcpy(t, ticks, 4);
  Randomize();
  EXPECT_EQ(RandSeed, 0x12345678);
}

TEST(Delay, WaitsOnTheMachineClock) {
  BootTestMachine();
  int64_t t0 = machine::NowNs();
  Delay(50);
  // An exact match is possible because the test machine uses the deterministic clock: 50 ms is
  // 50,000,000 ns.
  EXPECT_EQ(machine::NowNs() - t0, 50'000'000);
}

TEST(TextScreenStartup, SwitchesAGraphicsModeBackToText) {
  BootTestMachine();
  machine::BiosSetMode(0x13);
  TextScreenStartup();
  EXPECT_EQ(machine::State().vga.bios_mode, 0x03);
}

// --- exec: the parameter block ---

std::string FcbText(const Fcb& f) {
  // Both fields are read by count, 8 and 3 characters, so their padding blanks show up in the
  // expected texts.
  return std::to_string(f.drive) + ":" + std::string(f.name, 8) + "." + std::string(f.ext, 3);
}

TEST(ExecBlock, TailIsLengthCharactersCr) {
  ExecBlock b = BuildExecBlock("C:\\COMMAND.COM", "/C GORMLINT.EXE");
  EXPECT_EQ(b.path, "C:\\COMMAND.COM");
  // One length byte, 15 characters and the CR. The length byte does not count the CR.
  ASSERT_EQ(b.tail.size(), 17u);
  EXPECT_EQ(uint8_t(b.tail[0]), 15);
  EXPECT_EQ(b.tail.substr(1, 15), "/C GORMLINT.EXE");
  EXPECT_EQ(b.tail.back(), '\r');
  // '/' ends a name at once: both blocks stay blank on the default drive.
  EXPECT_EQ(FcbText(b.fcb1), "0:        .   ");
  EXPECT_EQ(FcbText(b.fcb2), "0:        .   ");
}

TEST(ExecBlock, PathCutTo79AndTailTo126) {
  ExecBlock b = BuildExecBlock(std::string(100, 'p'), std::string(200, 't'));
  EXPECT_EQ(b.path, std::string(79, 'p'));
  // The longest tail fills 1 + 126 + 1 = 128 bytes.
  ASSERT_EQ(b.tail.size(), 128u);
  EXPECT_EQ(uint8_t(b.tail[0]), 126);
  EXPECT_EQ(b.tail.back(), '\r');
  ExecBlock empty = BuildExecBlock("", "");
  // The explicit size is needed: the text starts with a zero byte, at which a plain C string would
  // end.
  EXPECT_EQ(empty.tail, std::string("\0\r", 2));
}

TEST(ExecBlock, FileControlBlocksParsedLikeFunction29h) {
  struct Case {
    const char* tail;
    const char* fcb1;
    const char* fcb2;
  };
  // Drive 0 is the default, 1 is A and 2 is B. A '*' fills the rest of its field with '?', names
  // are cut to 8 and extensions to 3 characters, and leading blanks, tabs and commas are skipped.
  // A ';' separates names, so "one;two" fills both blocks.
  const Case cases[] = {
      {"a:foo.txt *.b", "1:FOO     .TXT", "0:????????.B  "},
      {" GORMLINT.EXE", "0:GORMLINT.EXE", "0:        .   "},
      {"\t, longfilename.text x", "0:LONGFILE.TEX", "0:X       .   "},
      {"F*.?X", "0:F???????.?X ", "0:        .   "},
      {"b:", "2:        .   ", "0:        .   "},
      {"one;two", "0:ONE     .   ", "0:TWO     .   "},
  };
  for (const Case& c : cases) {
    ExecBlock b = BuildExecBlock("X", c.tail);
    EXPECT_EQ(FcbText(b.fcb1), c.fcb1) << c.tail;
    EXPECT_EQ(FcbText(b.fcb2), c.fcb2) << c.tail;
  }
}

TEST(CommandTail, HexRoundTripAndMalformedTexts) {
  std::string tail = BuildExecBlock("X", "/C GORMLINT.EXE").tail;
  // 0F is the length 15, 2F is '/' and 43 is 'C'.
  EXPECT_EQ(TailToHex(tail).substr(0, 6), "0F2F43");
  EXPECT_EQ(TailFromHex(TailToHex(tail).c_str()), tail);
  const std::string empty("\0\r", 2);
  // In turn: no text, half a byte, a digit that is not hex, a length of 2 without characters, an
  // end other than CR, and a length of 255 without characters. Each falls back to the empty tail.
  for (const char* bad : {"", "0", "0G0D", "020D", "01410A", "FF0D"})
    EXPECT_EQ(TailFromHex(bad), empty) << bad;
  EXPECT_EQ(TailFromHex(nullptr), empty);
}

// --- exec: starting a program ---

std::string SelfExe() {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the count returned; a failure
  // gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

TEST(Exec, ChildGetsPathTailAndEnvironment) {
  // The service cuts a path to 79 characters: the child is named by a short
  // link, wherever the build is.
  const ShortLink link(SelfExe());
  const std::string& self = link.path;
  ASSERT_FALSE(self.empty());
  ASSERT_LE(self.size(), 79u);
  ChildRun r = RunInChild([&] {
    setenv("RUNTIME_EXEC_PROBE", "1", 1);
    setenv("VPC_CMDTAIL", "00", 1);  // a tail of our own is replaced, not passed on
    // Not loaded as a program: it keeps no memory, the setting goes on as it is.
    setenv("VPC_MEM_FREE", "300K", 1);
    uint16_t e = Exec(self, "/C GORMLINT.EXE");
    std::printf("exec %u status %d\n", unsigned(e), LastExecExitStatus());
  });
  // The probe's lines come first because Exec waits for it to end; status 42 is what main returns
  // in probe mode.
  EXPECT_EQ(r.out, "argv0=" + self +
                       "\nargv1=/C GORMLINT.EXE\ntail=0F2F4320474F524D4C494E542E4558450D\n"
                       "probe=1\nmem=300K\nexec 0 status 42\n");
}

// ExecFromALoadedProgram takes no arguments, so the path reaches it through this global, which
// must be set before RunInChild forks.
std::string g_self;

// A program without heap keeps its block (PSP, data, stack); the child gets
// the memory above it, and the PSP's top of memory says where the block ends.
void ExecFromALoadedProgram() {
  const LoadLayout* l = CurrentLayout();
  const uint8_t* psp = machine::Memory() + l->psp;
  // The top of memory is a little-endian segment number: 1836h stands for address 18360h.
  std::printf("psp %05X top %04X\n", unsigned(l->psp), unsigned(psp[2] | psp[3] << 8));
  std::printf("exec %u\n", unsigned(Exec(g_self, "")));
}

TEST(Exec, ChildGetsOnlyTheMemoryAboveTheCallersBlock) {
  const ShortLink link(SelfExe());
  ASSERT_LE(link.path.size(), 79u);
  g_self = link.path;
  // Memory ends at A0000h here, and 552K is 8A000h, which puts the PSP at 16000h. Without a heap
  // the child gets A0000h - 18360h = 87CA0h, or 556192 bytes; with one nothing is left.
  struct Case {
    const char* what;
    ProgramInfo info;
    const char* want;
  };
  // 552K free: the caller's PSP at 16000h. 256 + 608 + 8192 = 9056 bytes
  // (566 paragraphs) end at 18360h; a program with a heap keeps everything.
  const Case cases[] = {
      {"no heap",
       {"LAUNCHER", false, 8192, false, 0, 0, 608},
       "psp 16000 top 1836\n"
       "mem=556192\n"},
      {"heap", {"PHONG", false, 16384, true, 0, 0}, "psp 16000 top A000\nmem=0\n"},
  };
  for (const Case& c : cases) {
    ChildRun r = RunInChild([&] {
      setenv("VPC_DISPLAY", "none", 1);
      setenv("VPC_CLOCK", "deterministic", 1);
      unsetenv("VPC_MACHINE");
      setenv("VPC_MEM_FREE", "552K", 1);
      setenv("RUNTIME_EXEC_PROBE", "1", 1);
      RunProgram(c.info, ExecFromALoadedProgram);
    });
    std::string got;  // the lines that tell the memory
    // Goes through the output line by line, keeping each newline; the probe's other lines and the
    // exec result are passed over.
    for (size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1) {
      const std::string line = r.out.substr(at, nl + 1 - at);
      if (line.rfind("psp ", 0) == 0 || line.rfind("mem=", 0) == 0) got += line;
    }
    EXPECT_EQ(got, c.want) << c.what << ": " << r.out;
    EXPECT_EQ(r.exit_code, 0) << c.what;
  }
}

TEST(Exec, PathIsMatchedCaseInsensitivelyWhenNotFoundAsWritten) {
  std::string self = SelfExe();
  char tmpl[] = "/tmp/runtime_exec_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  // The link is named Probe but asked for as PROBE, so on a case-sensitive file system only the
  // second, case-insensitive search can find it.
  ASSERT_EQ(symlink(self.c_str(), (dir + "/Probe").c_str()), 0);
  ChildRun r = RunInChild([&] {
    setenv("RUNTIME_EXEC_PROBE", "1", 1);
    std::printf("exec %u\n", unsigned(Exec(dir + "/PROBE", "")));
  });
  EXPECT_NE(r.out.find("exec 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tail=000D"), std::string::npos) << r.out;
  std::system(("rm -rf " + dir).c_str());
}

TEST(Exec, FailuresGiveTheDosError) {
  char tmpl[] = "/tmp/runtime_exec_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  // The temporary stream closes the file at the end of the statement, and creates it without
  // execute permission, hence error 5 below.
  std::ofstream(dir + "/PLAIN.TXT") << "not a program";
  struct Case {
    std::string path;
    uint16_t error;
  };
  // A missing file in an existing directory gives 2, a missing directory on the way gives 3, and a
  // directory named as the program gives 5.
  const Case cases[] = {
      {"", 2},  {dir + "/MISSING.EXE", 2}, {dir + "/NODIR/MISSING.EXE", 3},
      {dir, 5}, {dir + "/PLAIN.TXT", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(Exec(c.path, "/C GORMLINT.EXE"), c.error) << c.path;
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
}  // namespace runtime

// The test program is also the program that the exec tests start: with
// RUNTIME_EXEC_PROBE set it reports what it was given and ends with 42.
int main(int argc, char** argv) {
  // This must come before GoogleTest starts, or the started copy would run the whole suite, exec
  // tests included, once more.
  if (std::getenv("RUNTIME_EXEC_PROBE")) {
    std::string tail = runtime::CommandTail();
    const char* mem = std::getenv("VPC_MEM_FREE");
    std::printf("argv0=%s\nargv1=%s\ntail=%s\nprobe=%s\nmem=%s\n", argv[0],
                argc > 1 ? argv[1] : "(none)", runtime::TailToHex(tail).c_str(),
                std::getenv("RUNTIME_EXEC_PROBE"), mem ? mem : "(unset)");
    return 42;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
