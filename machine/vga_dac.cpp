// The DAC: pel mask (3C6h), read index (3C7h; a read gives the DAC state),
// write index (3C8h) and data (3C9h) with the component counter R, G, B.
// A colour written is taken when its blue arrives, each component cut to its
// low 6 bits; the index then moves on (wrapping at 256).
#include "machine/vga_internal.h"

namespace machine {
namespace {

constexpr uint8_t kStateWrite = 0x00;
constexpr uint8_t kStateRead = 0x03;

void DataWrite(VgaState& v, uint8_t value) {
  v.dac_pending[v.dac_component] = value & 0x3F;
  if (++v.dac_component < 3) return;
  for (int c = 0; c < 3; ++c) v.dac[v.dac_write_index][c] = v.dac_pending[c];
  v.dac_component = 0;
  v.dac_write_index = uint8_t(v.dac_write_index + 1);
}

uint8_t DataRead(VgaState& v) {
  const uint8_t value = v.dac[v.dac_read_index][v.dac_read_component];
  if (++v.dac_read_component == 3) {
    v.dac_read_component = 0;
    v.dac_read_index = uint8_t(v.dac_read_index + 1);
  }
  return value;
}

}  // namespace

void DacWrite(uint16_t port, uint8_t value) {
  VgaState& v = Vga();
  switch (port) {
    case 0x3C6:
      v.dac_mask = value;
      break;
    case 0x3C7:
      v.dac_read_index = value;
      v.dac_read_component = 0;
      v.dac_state = kStateRead;
      break;
    case 0x3C8:
      v.dac_write_index = value;
      v.dac_component = 0;
      v.dac_state = kStateWrite;
      break;
    default:
      DataWrite(v, value);
      break;
  }
}

uint8_t DacRead(uint16_t port) {
  VgaState& v = Vga();
  switch (port) {
    case 0x3C6:
      return v.dac_mask;
    case 0x3C7:
      return v.dac_state;
    case 0x3C8:
      return v.dac_write_index;
    default:
      return DataRead(v);
  }
}

}  // namespace machine
