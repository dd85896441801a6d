// The frames of the whole show stay what they were: the deterministic frame
// trace of the show, with the song played eight times faster so that every
// part of every program comes by in a few seconds, is compared line by line
// with the stored one (time, music position, picture size and CRC of every
// retrace). tools/regen-trace.sh writes the stored trace; run it only when a
// change of the frames is intended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/testing.h"

namespace {

const std::string kPc = std::string(PRESENT_BUILD_DIR) + "/pc/pc";
const std::string kStored = std::string(PRESENT_SOURCE_DIR) + "/tests/show_trace.txt";

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(ShowTrace, EveryFrameOfTheShowIsAsStored) {
  const std::vector<std::string> want = Lines(kStored);
  ASSERT_GT(want.size(), 5000u) << "no stored trace at " << kStored;
  // The stored run goes through to the end of the credits (order 82).
  ASSERT_EQ(want.back().find(" pos=81:"), want.back().find(" pos="));

  char name[] = "/tmp/show_trace_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  const runtime::ChildRun r = runtime::RunExecutable(
      kPc, "/", {"PATH=/usr/bin:/bin"},
      {"--fast", "--headless", "--song-factor=8", std::string("--trace=") + name, "show"});
  const std::vector<std::string> got = Lines(name);
  std::remove(name);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

  const char* regen =
      "If the frames are meant to change, regenerate the stored trace with "
      "tools/regen-trace.sh and commit it with the reason.";
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
    ASSERT_EQ(got[i], want[i]) << "first difference at line " << i + 1 << ". " << regen;
  }
  ASSERT_EQ(got.size(), want.size()) << "the traces differ in length. " << regen;
}

}  // namespace
