// Reads of the bytes the music player keeps up to date.
#include "machine/memory.h"

#include "machine/clock.h"

namespace machine {

uint8_t ReadSharedByte(FarPtr p) {
  Charge(Cost::kSharedRead);  // the player may update the byte up to here
  const uint8_t value = *HostPtr(p);
  NotePolledRead(Linear(p), value);
  return value;
}

}  // namespace machine
