// The VGA's port map: which unit answers which port (colour addresses; the
// monochrome CRT controller ports are not decoded).
#include "machine/state.h"
#include "machine/vga.h"
#include "machine/vga_internal.h"

namespace machine {

VgaState& Vga() {
  return State().vga;
}

void VgaPortWrite(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C0:
      AttributeWrite(value);
      break;
    case 0x3C2:
      Vga().misc_output = value;
      VgaRetime();
      break;
    case 0x3C4:
    case 0x3C5:
      SequencerWrite(port, value);
      break;
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      DacWrite(port, value);
      break;
    case 0x3CE:
    case 0x3CF:
      GraphicsWrite(port, value);
      break;
    case 0x3D4:
    case 0x3D5:
      CrtcWrite(port, value);
      break;
    default:
      break;  // feature control, monochrome ports: nothing attached
  }
}

uint8_t VgaPortRead(uint16_t port) {
  switch (port) {
    case 0x3C0:
    case 0x3C1:
      return AttributeRead(port);
    case 0x3C2:
      return 0x00;  // input status 0: no switch sense, no interrupt
    case 0x3C4:
    case 0x3C5:
      return SequencerRead(port);
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      return DacRead(port);
    case 0x3CC:
      return Vga().misc_output;
    case 0x3CE:
    case 0x3CF:
      return GraphicsRead(port);
    case 0x3D4:
    case 0x3D5:
      return CrtcRead(port);
    case 0x3DA:
      return VgaReadInputStatus();
    default:
      return 0xFF;  // an undriven bus
  }
}

}  // namespace machine
