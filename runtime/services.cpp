// Random numbers, the delay, the text-screen start-up and the environment.
#include "runtime/services.h"

#include <cstring>

#include "machine/bios_video.h"
#include "machine/clock.h"
#include "machine/memory.h"
#include "machine/state.h"

extern char** environ;

namespace runtime {

int32_t RandSeed = 0;

void Randomize() {
  machine::Poll();  // the tick count as of now
  // The count is stored low byte first and is put together byte by byte, whatever the host's byte
  // order.
  const uint8_t* t = machine::SegBase(machine::kBiosDataSeg) + machine::kTickCountOfs;
  uint32_t ticks =
      uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
  RandSeed = int32_t(ticks);
}

uint16_t Random(uint16_t n) {
  machine::Charge(machine::Cost::kRandom);
  // Unsigned, so that the product wraps modulo 2^32; signed overflow would be undefined.
  uint32_t seed = uint32_t(RandSeed) * 134775813u + 1u;
  RandSeed = int32_t(seed);
  // Scales the seed to 0..n-1 by taking the high half of the product: seed 0x80000000 with n = 10
  // gives 5. For n = 0 the result is 0.
  return uint16_t((uint64_t(seed) * n) >> 32);
}

void Delay(uint16_t ms) {
  machine::WaitNs(int64_t(ms) * 1000000);
}

void TextScreenStartup() {
  uint8_t mode = machine::State().vga.bios_mode;
  bool text = mode <= 3 || mode == 7;
  if (!text) machine::BiosSetMode(0x03);
}

std::optional<std::string> FindEnv(const std::string& name) {
  std::string key = name.substr(0, 31);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  // With the equals sign in the key, a longer name that merely begins with it does not match.
  key += '=';
  if (!environ) return std::nullopt;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, key.data(), key.size()) != 0) continue;
    std::string value(*e + key.size());
    if (value.size() > 255) value.resize(255);
    return value;
  }
  return std::nullopt;
}

std::string GetEnv(const std::string& name) {
  // An unset variable and an empty one look alike here; FindEnv tells them apart.
  return FindEnv(name).value_or(std::string());
}

}  // namespace runtime
