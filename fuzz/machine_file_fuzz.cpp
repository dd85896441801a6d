// The machine file check on arbitrary bytes. The first input byte chooses
// what the rest is:
// - even: the whole file (so sizes, signatures and headers get tried);
// - odd: changes to a valid machine image booted here, as records of
//   REGION OFFSET LENGTH BYTES...: REGION one byte (0 header, 1 clock,
//   2 timer, 3 song, 4 keyboard, 5 VGA registers, 6 shared display), OFFSET
//   two bytes, little-endian, within the region (modulo its size), LENGTH
//   one byte (modulo 8, plus 1). So mutations reach the fields deep in the
//   5.5 MB image that a whole-file input would almost never get right.
// The check must never crash, overrun or hit undefined behaviour, and a
// valid image must pass it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "machine/config.h"
#include "machine/machine_file.h"
#include "machine/state.h"

namespace {

using machine::MachineState;

struct Region {
  size_t offset, size;
};

const Region kRegions[] = {
    {0, offsetof(MachineState, mem)},
    {offsetof(MachineState, clock), sizeof(machine::ClockState)},
    {offsetof(MachineState, pit), sizeof(machine::PitState)},
    {offsetof(MachineState, song), sizeof(machine::SongState)},
    {offsetof(MachineState, kbd), sizeof(machine::KeyboardState)},
    {offsetof(MachineState, vga) + offsetof(machine::VgaState, latch),
     sizeof(machine::VgaState) - offsetof(machine::VgaState, latch)},
    {offsetof(MachineState, display), offsetof(machine::DisplayShared, slots) +
                                          offsetof(machine::SharedPictureSlot, picture) +
                                          offsetof(machine::SharedPicture, rgb)},
};
constexpr size_t kRegionCount = sizeof kRegions / sizeof kRegions[0];

// A machine as a program finds it: booted, private to this process.
const MachineState& ValidImage() {
  static const std::unique_ptr<MachineState> image = [] {
    machine::Config cfg;
    cfg.clock = machine::ClockMode::kDeterministic;
    cfg.display = machine::DisplayKind::kNone;
    machine::BootForTest(cfg);
    auto m = std::make_unique<MachineState>(machine::State());
    if (!machine::CheckMachineFile(m.get(), sizeof *m).empty()) std::abort();
    return m;
  }();
  return *image;
}

void CheckPatched(const uint8_t* data, size_t size) {
  static const std::unique_ptr<MachineState> work = std::make_unique<MachineState>(ValidImage());
  auto* bytes = reinterpret_cast<uint8_t*>(work.get());
  const auto* valid = reinterpret_cast<const uint8_t*>(&ValidImage());
  struct Change {
    size_t at, length;
  } changes[64];
  size_t count = 0;
  for (size_t i = 0; i + 4 <= size && count < 64;) {
    const Region& r = kRegions[data[i] % kRegionCount];
    const size_t at = r.offset + (data[i + 1] | size_t(data[i + 2]) << 8) % r.size;
    size_t length = size_t(data[i + 3] % 8) + 1;
    i += 4;
    if (length > size - i) length = size - i;
    if (length > r.offset + r.size - at) length = r.offset + r.size - at;
    std::memcpy(bytes + at, data + i, length);
    changes[count++] = {at, length};
    i += length;
  }
  machine::CheckMachineFile(work.get(), sizeof(MachineState));
  for (size_t k = 0; k < count; ++k)
    std::memcpy(bytes + changes[k].at, valid + changes[k].at, changes[k].length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    // Copied so that a read past the end is caught even where the input
    // buffer has slack.
    std::unique_ptr<uint8_t[]> file(new uint8_t[size - 1]);
    std::memcpy(file.get(), data + 1, size - 1);
    machine::CheckMachineFile(size > 1 ? file.get() : nullptr, size - 1);
  } else {
    CheckPatched(data + 1, size - 1);
  }
  return 0;
}
