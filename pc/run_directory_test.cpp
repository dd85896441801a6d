#include "pc/run_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pc {
namespace {

namespace fs = std::filesystem;

// Where the run directory goes: $TMPDIR, made absolute (the programs run in
// the data directory), unless the interpreter's link in it would pass the 79
// characters LAUNCHER can hand on, or TMPDIR is unset or empty.
TEST(RunDirectoryTest, IsMadeUnderTmpdirWhileTheInterpretersLinkStaysShort) {
  // A relative TMPDIR is taken from a short directory: from the build's own,
  // wherever the project is cloned, the link might not fit.
  const fs::path build_dir = fs::current_path();
  fs::current_path("/tmp");
  const std::string cwd = fs::current_path().string();
  // Absolute paths that leave the link exactly 79 characters, and 80.
  const size_t room = 79 - std::string("/vpc-XXXXXX/COMMAND.COM").size();
  const std::string at_limit = "/" + std::string(room - 1, 'd'), past_limit = at_limit + "d";
  struct Case {
    const char* tmpdir;  // nullptr: unset
    std::string base;
  } cases[] = {
      {nullptr, "/tmp"},
      {"", "/tmp"},
      {"/var/tmp", "/var/tmp"},
      {"scratch", cwd + "/scratch"},
      {at_limit.c_str(), at_limit},
      {past_limit.c_str(), "/tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpdir ? c.tmpdir : "(unset)");
    if (c.tmpdir)
      setenv("TMPDIR", c.tmpdir, 1);
    else
      unsetenv("TMPDIR");
    EXPECT_EQ(RunDirectory::Base(), c.base);
  }
  fs::current_path(build_dir);
}

TEST(RunDirectoryTest, IsRemovedWithWhatIsInItAtTheEnd) {
  char t[] = "/tmp/run_directory_test_XXXXXX";
  ASSERT_NE(mkdtemp(t), nullptr);
  setenv("TMPDIR", t, 1);
  std::string path;
  {
    RunDirectory dir;
    ASSERT_TRUE(dir.Make());
    path = dir.path();
    EXPECT_EQ(path.rfind(std::string(t) + "/vpc-", 0), 0u) << path;
    ASSERT_EQ(symlink("/nowhere", (path + "/COMMAND.COM").c_str()), 0);
    fs::create_directory(path + "/sub");
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(t));
  fs::remove_all(t);
}

}  // namespace
}  // namespace pc
