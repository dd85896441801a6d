// The VPC_ configuration parser on arbitrary environments: the input is a
// list of entries separated by NUL bytes (so values may hold newlines and
// every other byte), each given the VPC_ prefix when it lacks it.
// What must hold: an error is one harmless line (no control character,
// bounded length, naming a VPC_ variable); an accepted configuration has
// every value in its documented range, so nothing downstream divides by
// zero or waits for ever.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/config.h"

namespace {

// The longest line: an unknown variable's (its name cut to 60 characters,
// then every known name), or a bad item quoted within a bad value.
constexpr size_t kMaxLine = 512;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckLine(const std::string& line) {
  Check(line.size() <= kMaxLine);
  Check(line.rfind("VPC_", 0) == 0);
  for (unsigned char c : line) Check(c >= 0x20 && c != 0x7F);
}

void CheckRanges(const machine::Config& c) {
  Check(c.song_order <= 255 && c.song_row <= 63);
  Check(c.tempo_bpm >= 32 && c.tempo_bpm <= 255);
  Check(c.speed >= 1 && c.speed <= 31);
  Check(c.song_factor_milli >= 1 && c.song_factor_milli <= 1'000'000'000);
  Check(c.mem_free_bytes <= 640u * 1024);
  for (size_t i = 0; i < size_t(machine::Cost::kCount); ++i)
    Check(!c.cost_set[i] || (c.cost_ns[i] >= 1 && c.cost_ns[i] <= 1'000'000'000));
  for (const machine::Moment& m : c.snap_at)
    Check(m.is_position ? m.order <= 255 && m.row <= 63 : m.time_ns >= 0);
  for (const machine::ScheduledKey& k : c.keys)
    Check(k.at.is_position ? k.at.order <= 255 && k.at.row <= 63 : k.at.time_ns >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> env;
  std::string entry;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      entry += char(data[i]);
      continue;
    }
    env.push_back(entry.rfind("VPC_", 0) == 0 ? entry : "VPC_" + entry);
    entry.clear();
  }
  machine::Config cfg;
  const std::string line = machine::ParseConfig(env, cfg);
  if (line.empty())
    CheckRanges(cfg);
  else
    CheckLine(line);
  return 0;
}
