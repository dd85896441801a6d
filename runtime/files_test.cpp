/*
 * Drives the untyped file operations against real files in a temporary directory and checks error
 * numbers, sizes, bytes read and the handle table. The checking mode, the recorded error and the
 * handle table are process-wide, so the fixture resets the first two and tests that open files in
 * this process close them again. Unchecked errors are read through IOResult in the test process; a
 * checked error ends the process, so it is provoked in a child whose exit code and output the
 * parent compares.
 */
#include "runtime/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "machine/clock.h"
#include "machine/config.h"
#include "machine/state.h"
#include "runtime/error.h"
#include "runtime/program.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

// Each test runs in a fresh directory of its own, as the programs run in the
// directory that holds their data files.
class FilesTest : public ::testing::Test {
 protected:
  // The old directory is saved before the change so that TearDown can return to it. The mode and
  // the recorded error are reset because an earlier test may have left unchecked mode on. The
  // 0x0F00 given here is the value the run-error tests expect in their messages.
  void SetUp() override {
    BootTestMachine();
    SetProgramInfo({"OBJECTS", false, 16384, true, 0, 0x0F00});
    char tmpl[] = "/tmp/runtime_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    SetIoChecks(true);
    IOResult();
  }
  // Leaves the directory before deleting it. getcwd allocated old_ itself because it was given a
  // null buffer, hence the free.
  void TearDown() override {
    ASSERT_EQ(chdir(old_), 0);
    std::free(old_);
    std::system(("rm -rf " + dir_).c_str());
  }
  static void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  std::string dir_;
  char* old_ = nullptr;
};

TEST_F(FilesTest, NamesMatchWhateverTheCase) {
  Put("storus2.PCX", "picture");
  File f;
  Reset(f, "STORUS2.pcx");
  ASSERT_GE(f.fd, 0);
  char buf[8] = {};
  BlockRead(f, buf, 7);
  EXPECT_STREQ(buf, "picture");
  Close(f);
  EXPECT_EQ(f.fd, -1);
}

TEST_F(FilesTest, DirectoryComponentsMatchWhateverTheCase) {
  mkdir("Data", 0755);
  mkdir("Data/Sub", 0755);
  Put("Data/Sub/Table.Sin", "xy");
  File f;
  Reset(f, "DATA\\sub/TABLE.SIN");
  EXPECT_EQ(FileSize(f), 2u);
  Close(f);
}

// The two files differ in length (5 and 6 bytes), so FileSize alone tells which one was opened.
TEST_F(FilesTest, TheExactSpellingWinsOverOtherCases) {
  Put("a.bin", "lower");
  Put("A.BIN", "UPPER!");
  File f;
  Reset(f, "A.BIN");
  EXPECT_EQ(FileSize(f), 6u);
  Close(f);
  Reset(f, "A.bin");  // neither spelled so: the first in byte order ("A.BIN")
  EXPECT_EQ(FileSize(f), 6u);
  Close(f);
}

TEST_F(FilesTest, UncheckedOpenReportsTheDosError) {
  mkdir("SUB", 0755);
  Put("SUB/X.DAT", "1");
  struct Case {
    const char* name;
    uint16_t error;
  };
  const Case cases[] = {
      {"MISSING.NOR", 2}, {"NODIR\\X.DAT", 3}, {"SUB\\NONE\\X.DAT", 3},
      {"SUB", 5},         {"SUB\\", 3},        {"", 2},
      {"sub\\x.dat", 0},
  };
  SetIoChecks(false);
  for (const Case& c : cases) {
    File f;
    Reset(f, c.name);
    // Reading the error also clears it; left recorded, it would make the next Reset do nothing and
    // the first case's 2 would be reported again.
    EXPECT_EQ(IOResult(), c.error) << c.name;
    EXPECT_EQ(f.fd >= 0, c.error == 0) << c.name;
    if (f.fd >= 0) Close(f);
  }
}

TEST_F(FilesTest, ResetUncheckedReturnsTheErrorAndKeepsTheCheckingMode) {
  Put("HERE.DAT", "1");
  File f;
  // Checked mode is still on from SetUp, so a plain Reset of this missing name would end the test
  // process.
  EXPECT_EQ(ResetUnchecked(f, "missing.dat"), 2);
  EXPECT_TRUE(IoChecks());
  EXPECT_EQ(IOResult(), 0);  // nothing left pending
  EXPECT_EQ(ResetUnchecked(f, "here.dat"), 0);
  EXPECT_GE(f.fd, 0);
  Close(f);
}

TEST_F(FilesTest, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Put("LOCKED.NOR", "x");
  // stat needs no permission on the file itself, so the regular-file test passes and it is open
  // that fails, with EACCES mapped to 5.
  chmod("LOCKED.NOR", 0);
  SetIoChecks(false);
  File f;
  Reset(f, "locked.nor");
  EXPECT_EQ(IOResult(), 5);
}

TEST_F(FilesTest, SixteenthOpenFileIsTooManyOpenFiles) {
  Put("ONE", "1");
  SetIoChecks(false);
  File files[kMaxOpenFiles + 1];
  for (int i = 0; i < kMaxOpenFiles; ++i) Reset(files[i], "ONE");
  // One look covers all fifteen opens: the first failure would stay recorded and make the later
  // Resets do nothing.
  EXPECT_EQ(IOResult(), 0);
  Reset(files[kMaxOpenFiles], "ONE");
  EXPECT_EQ(IOResult(), 4);
  Close(files[0]);
  Reset(files[kMaxOpenFiles], "ONE");
  EXPECT_EQ(IOResult(), 0);
  for (int i = 1; i <= kMaxOpenFiles; ++i) Close(files[i]);
  EXPECT_EQ(OpenFileCount(), 0);
}

TEST_F(FilesTest, CloseAllFilesClosesEveryHandle) {
  Put("ONE", "1");
  SetIoChecks(false);
  File files[kMaxOpenFiles];
  for (File& f : files) Reset(f, "ONE");
  // Reset closes the open file before it looks up the new name, so this leaves fourteen files open
  // and error 2 recorded; CloseAllFiles must clear both.
  Reset(files[0], "MISSING");
  CloseAllFiles();
  EXPECT_EQ(OpenFileCount(), 0);
  EXPECT_EQ(IOResult(), 0);
  // The records keep their old descriptor numbers, so the kernel is asked whether each is closed.
  // This has to come before the next open, which may be given one of those numbers again.
  for (const File& f : files) EXPECT_EQ(fcntl(f.fd, F_GETFD), -1) << f.fd;
  File again;
  Reset(again, "ONE");
  EXPECT_EQ(IOResult(), 0);
  Close(again);
}

TEST_F(FilesTest, APendingErrorSkipsEveryOperationUntilRead) {
  Put("THING.NOR", "0123456789");
  SetIoChecks(false);
  File f;
  Reset(f, "MISSING");
  Reset(f, "THING.NOR");  // skipped: the error of the first is still pending
  EXPECT_EQ(f.fd, -1);
  EXPECT_EQ(IOResult(), 2);
  EXPECT_EQ(IOResult(), 0);  // reading it cleared it
  Reset(f, "THING.NOR");
  ASSERT_GE(f.fd, 0);
  Close(f);
  Close(f);  // not open any more
  EXPECT_EQ(IOResult(), 103);
}

TEST_F(FilesTest, SizeSeekEofAndShortReads) {
  Put("TABLE.SIN", "abcdefghij");
  File f;
  Reset(f, "table.sin");
  EXPECT_EQ(FileSize(f), 10u);
  EXPECT_FALSE(Eof(f));
  Seek(f, 7);
  EXPECT_EQ(FilePos(f), 7u);
  char buf[16] = {};
  // Starts at a value the read cannot give, to show that result is written. From position 7 of 10
  // bytes, 3 remain.
  uint32_t got = 99;
  BlockRead(f, buf, 16, got);  // fewer bytes than asked: no error with a result
  EXPECT_EQ(got, 3u);
  EXPECT_STREQ(buf, "hij");
  EXPECT_TRUE(Eof(f));
  BlockRead(f, buf, 4, got);
  EXPECT_EQ(got, 0u);
  Seek(f, 1000);  // past the end is allowed; reading there gives nothing
  EXPECT_TRUE(Eof(f));
  BlockRead(f, buf, 1, got);
  EXPECT_EQ(got, 0u);
  Seek(f, 0);
  BlockRead(f, buf, 2);
  EXPECT_EQ(std::string(buf, 2), "ab");
  Close(f);
}

TEST_F(FilesTest, UncheckedShortReadIsError100AndKeepsTheBytes) {
  Put("SHORT", "xyz");
  SetIoChecks(false);
  File f;
  Reset(f, "SHORT");
  // The dots show which bytes the read touched: 3 of the 5 asked for arrive, the other four dots
  // stay, and the final zero ends the string.
  char buf[8] = {'.', '.', '.', '.', '.', '.', '.', 0};
  BlockRead(f, buf, 5);
  EXPECT_EQ(IOResult(), 100);
  EXPECT_STREQ(buf, "xyz....");
  Close(f);
}

TEST_F(FilesTest, OperationsCostMachineTime) {
  Put("DATA", std::string(1000, 'x'));
  File f;
  int64_t t0 = machine::NowNs();
  Reset(f, "DATA");
  int64_t t1 = machine::NowNs();
  char buf[1000];
  BlockRead(f, buf, 1000);
  int64_t t2 = machine::NowNs();
  Close(f);
  EXPECT_GT(t1, t0);
  // A single read charges one kFileOp plus one kFileByte for each of the 1000 bytes.
  EXPECT_GE(t2 - t1, machine::CostNs(machine::Cost::kFileOp) +
                         1000 * machine::CostNs(machine::Cost::kFileByte));
}

TEST_F(FilesTest, CheckedMissingFileIsRunError002AtTheCaller) {
  auto loc = std::source_location::current();
  ChildRun r = RunInChild([&] {
    File f;
    // loc is passed in place of the default argument so that the parent can work out the same
    // call-site offset for the expected message.
    Reset(f, "SKULL.NOR", loc);
  });
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, RunErrorMessage(2, 0x0F00, CallSiteOffset(loc)) + "\r\n");
}

// A FIFO or a device where a data file should be is refused at once with
// "access denied", as a name that cannot be opened as a file; nothing waits
// for a FIFO's writer (the child is stopped by an alarm if anything does).
TEST_F(FilesTest, CheckedOpenOfAFileThatIsNotRegularIsRunError005AtOnce) {
  ASSERT_EQ(mkfifo("TABLE.SIN", 0644), 0);
  // stat follows the link to a character device, so this name is refused before any open.
  ASSERT_EQ(symlink("/dev/zero", "SKULL.NOR"), 0);
  for (const char* name : {"table.sin", "SKULL.NOR"}) {
    auto loc = std::source_location::current();
    ChildRun r = RunInChild([&] {
      alarm(20);
      File f;
      Reset(f, name, loc);
    });
    EXPECT_EQ(r.exit_code, 5) << name;
    EXPECT_EQ(r.out, RunErrorMessage(5, 0x0F00, CallSiteOffset(loc)) + "\r\n") << name;
  }
  // In unchecked mode Reset returns after the refusal; a handle entry is filled only once the open
  // has succeeded, so the count stays 0.
  ChildRun r = RunInChild([&] {
    alarm(20);
    SetIoChecks(false);
    File f;
    Reset(f, "TABLE.SIN");
    std::printf("error %u, %d open\n", unsigned(IOResult()), OpenFileCount());
  });
  EXPECT_EQ(r.out, "error 5, 0 open\n");
}

TEST_F(FilesTest, CheckedShortReadIsRunError100) {
  Put("SKULL.NOR", std::string(100, 'n'));
  auto loc = std::source_location::current();
  ChildRun r = RunInChild([&] {
    File f;
    Reset(f, "SKULL.NOR");
    static char buf[8436];
    // Passing loc as the fourth argument selects the overload without a result variable, where 100
    // bytes out of 8436 is an error.
    BlockRead(f, buf, 8436, loc);
  });
  EXPECT_EQ(r.exit_code, 100);
  EXPECT_EQ(r.out, RunErrorMessage(100, 0x0F00, CallSiteOffset(loc)) + "\r\n");
}

TEST_F(FilesTest, ErrorLeftPendingEndsTheProgramAtTheNextCheckedCall) {
  auto loc = std::source_location::current();
  ChildRun r = RunInChild([&] {
    File f;
    SetIoChecks(false);
    Reset(f, "MISSING");
    SetIoChecks(true);
    // Turning checks on does not itself raise the recorded error. Close looks at it before testing
    // whether f is open, so the program ends with 2 and not 103, at the location of Close.
    Close(f, loc);
  });
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, RunErrorMessage(2, 0x0F00, CallSiteOffset(loc)) + "\r\n");
}

}  // namespace
}  // namespace runtime
