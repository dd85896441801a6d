// The front end and the programs on a machine file that is not theirs to
// use: another file, a link, a broken machine, a full disk, another run.
// Each is refused with one line and exit code 2, and the file stays as it
// was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "machine/state.h"
#include "runtime/testing.h"

namespace {

namespace fs = std::filesystem;

const std::string kPc = std::string(PRESENT_BUILD_DIR) + "/pc/pc";
const std::string kObjects = std::string(PRESENT_BUILD_DIR) + "/objects/objects";
const std::string kData = std::string(PRESENT_BUILD_DIR) + "/data";

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A short run of the front end on machine file m. A guard ends a run that
// hangs (exit code 124) so that the test fails instead of waiting for ever.
runtime::ChildRun RunPc(const std::string& m) {
  return runtime::RunExecutable("/usr/bin/timeout", "/", {"PATH=/usr/bin:/bin"},
                                {"120", kPc, "--fast", "--headless", "--song-start=61:56",
                                 "--song-factor=8", "--machine=" + m, "run", "phong"});
}

// OBJECTS started on its own on machine file m, with extra environment.
runtime::ChildRun RunObjectsOn(const std::string& m, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> env = {"VPC_CLOCK=deterministic", "VPC_DISPLAY=none",
                                  "VPC_SONG_START=52:60", "VPC_MACHINE=" + m};
  env.insert(env.end(), extra.begin(), extra.end());
  return runtime::RunExecutable(kObjects, kData, env);
}

std::string Refused(const std::string& m, const std::string& why) {
  return "VPC_MACHINE: \"" + m + "\" " + why + "; it is left untouched\n";
}

// A real machine file, as a run leaves it.
std::string MakeMachine(const std::string& m) {
  const runtime::ChildRun r = RunPc(m);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return runtime::ReadWholeFile(m);
}

template <typename T>
void Poke(std::string& bytes, size_t offset, T value) {
  std::memcpy(&bytes[offset], &value, sizeof value);
}

TEST(MachineFileTest, AFileThatIsNotAMachineIsRefusedAndLeftAsItWas) {
  runtime::ScratchDir s;
  const std::string notes = s.path + "/notes.txt", link = s.path + "/link", fifo = s.path + "/fifo";
  const std::string dir = s.path + "/dir";
  Spit(notes, "shopping: eggs, flour\n");
  fs::create_symlink(notes, link);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir);
  const std::string this_size = std::to_string(sizeof(machine::MachineState));
  struct Case {
    std::string file, line;
  } cases[] = {
      {notes,
       Refused(notes, "is not a machine file of this build (22 bytes, not " + this_size + ")")},
      {link, Refused(link, "is a symbolic link")},
      {fifo, Refused(fifo, "is not a regular file")},
      {dir, Refused(dir, "is a directory")},
  };
  for (const Case& c : cases) {
    const runtime::ChildRun r = RunPc(c.file);
    EXPECT_EQ(r.exit_code, 2) << c.file;
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(runtime::ReadWholeFile(notes) == "shopping: eggs, flour\n");  // also through the link
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(MachineFileTest, ANewMachineFileIsPrivateToItsOwner) {
  runtime::ScratchDir s;
  const std::string m = s.path + "/machine";
  MakeMachine(m);
  struct stat st {};
  ASSERT_EQ(stat(m.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, off_t(sizeof(machine::MachineState)));
}

TEST(MachineFileTest, ARelativePathNamesOneMachineForTheFrontEndAndItsPrograms) {
  runtime::ScratchDir s;
  const runtime::ChildRun r =
      runtime::RunExecutable(kPc, s.path, {"PATH=/usr/bin:/bin"},
                             {"--fast", "--headless", "--song-start=61:56", "--song-factor=8",
                              "--machine=rel", "run", "phong"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string bytes = runtime::ReadWholeFile(s.path + "/rel");
  ASSERT_EQ(bytes.size(), sizeof(machine::MachineState));
  uint32_t attached = 0;
  std::memcpy(&attached, &bytes[offsetof(machine::MachineState, attach_count)], sizeof attached);
  EXPECT_EQ(attached, 2u);  // the front end, then PHONG
  EXPECT_FALSE(fs::exists(kData + "/rel"));
}

TEST(MachineFileTest, ABrokenMachineFileIsRefusedAndLeftAsItWas) {
  runtime::ScratchDir s;
  const std::string m = s.path + "/machine";
  const std::string good = MakeMachine(m);
  ASSERT_EQ(good.size(), sizeof(machine::MachineState));
  const size_t tempo =
      offsetof(machine::MachineState, song) + offsetof(machine::SongState, tempo_bpm);
  const size_t now = offsetof(machine::MachineState, clock) + offsetof(machine::ClockState, now_ns);
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
    std::string why;
  } cases[] = {
      {"cut to its header", [](std::string& b) { b.resize(24); },
       "is not a machine file of this build (24 bytes, not " +
           std::to_string(sizeof(machine::MachineState)) + ")"},
      {"zeroed", [](std::string& b) { b.assign(b.size(), '\0'); },
       "is not a machine file (no machine signature)"},
      {"no tempo", [&](std::string& b) { Poke<uint16_t>(b, tempo, 0); },
       "is inconsistent: the song tempo is 0 (expected 32..255)"},
      {"clock far ahead", [&](std::string& b) { Poke<int64_t>(b, now, int64_t(1) << 60); },
       "is inconsistent: the clock is more than 1048576 rows ahead of the song"},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    c.change(bad);
    Spit(m, bad);
    const runtime::ChildRun r = RunPc(m);
    EXPECT_EQ(r.exit_code, 2) << c.what;
    EXPECT_EQ(r.err, Refused(m, c.why)) << c.what;
    EXPECT_TRUE(runtime::ReadWholeFile(m) == bad) << c.what << ": the file was changed";
  }
}

// A file system too small for a machine file (a tmpfs of 1 MiB), mounted for
// the test and taken away after it.
struct SmallFileSystem {
  std::string dir;
  bool mounted = false;
  explicit SmallFileSystem(const std::string& d) : dir(d) {
    fs::create_directory(dir);
    mounted = mount("vpc-test", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
  }
  ~SmallFileSystem() {
    if (mounted) umount2(dir.c_str(), MNT_DETACH);
  }
};

TEST(MachineFileTest, NoRoomForTheMachineFileIsOneLineAndLeavesNothing) {
  runtime::ScratchDir s;
  SmallFileSystem small(s.path + "/small");
  if (!small.mounted) GTEST_SKIP() << "mounting a small tmpfs needs root: " << std::strerror(errno);
  const std::string m = small.dir + "/machine";
  const runtime::ChildRun r = RunPc(m);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "VPC_MACHINE: no room for \"" + m + "\" (" +
                       std::to_string(sizeof(machine::MachineState)) +
                       " bytes): No space left on device\n");
  EXPECT_TRUE(fs::is_empty(small.dir));
}

TEST(MachineFileTest, ASecondRunOnAHeldMachineFileIsRefused) {
  runtime::ScratchDir s;
  const std::string m = s.path + "/machine";
  MakeMachine(m);
  runtime::AttachTestMachine(m);  // this process holds it, as a run does
  const std::string bytes = runtime::ReadWholeFile(m);
  // A descriptor of the same file that does not hold it, named as a hold:
  // taken over by accident, it still lets no second run in.
  const int other = open(m.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  struct stat st {};
  ASSERT_EQ(fstat(other, &st), 0);
  const std::string borrowed = std::string(machine::kHoldVariable) + "=" + std::to_string(other) +
                               ":" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  const std::string line = "VPC_MACHINE: \"" + m + "\" is in use by another run\n";
  const runtime::ChildRun runs[] = {RunPc(m), RunObjectsOn(m), RunObjectsOn(m, {borrowed})};
  close(other);
  for (const runtime::ChildRun& r : runs) {
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, line);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(runtime::ReadWholeFile(m) == bytes);
}

}  // namespace
