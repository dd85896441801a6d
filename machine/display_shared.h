// What the display sinks share through the machine state: the latest pictures
// and their numbers, so that a window in another process (the front end) can
// show what the program on the machine displays, each picture once and in
// order, as soon as it is published.
#pragma once
#include <cstdint>

#include "machine/scanout.h"

namespace machine {

// A few pictures are kept, so that a viewer that falls a little behind still
// gets every one of them in order.
constexpr int kSharedPictureSlots = 4;

// A picture as the window needs it: its size, its sync and its RGB.
struct SharedPicture {
  uint16_t width;
  uint16_t height;
  uint8_t hsync_negative;
  uint8_t vsync_negative;
  uint8_t rgb[kMaxPictureWidth * kMaxPictureHeight * 3];  // row-major, width*3 a row
};

struct SharedPictureSlot {
  // A sequence lock: `begun` is set to the picture's number before the
  // picture is written, `done` after; a copy is whole when `done` read before
  // it and `begun` read after it both hold the number the reader wanted.
  uint64_t begun;
  uint64_t done;
  int64_t time_ns;       // virtual time of the picture
  uint32_t refresh_mhz;  // refresh rate in mHz
  SharedPicture picture;
};

struct DisplayShared {
  uint64_t sequence;  // the number of the newest picture (1, 2, ...); 0: none yet
  // The low 32 bits of `sequence`, for a viewer to sleep on (a futex on the
  // shared mapping); the writer wakes it only while viewers_waiting is not 0.
  uint32_t published;
  uint32_t viewers_waiting;
  uint8_t quit_requested;  // the window was closed
  // The machine's previous vertical retrace (of whichever program ran on it),
  // so that a snapshot moment that has passed is not taken again by the
  // next program.
  uint8_t has_last_retrace;
  uint16_t last_order, last_row;
  int64_t last_retrace_ns;
  SharedPictureSlot slots[kSharedPictureSlots];  // picture n is in slots[n % kSharedPictureSlots]
};

// Publishes a picture (width*height*3 bytes of its RGB; not its DAC
// registers) to a reader in another process. Never waits for the reader.
void WriteSharedPicture(DisplayShared& shared, const Picture& picture, int64_t time_ns,
                        uint32_t refresh_mhz);

// Which picture a reader takes: the one after the last it took (every
// picture in order, for real-time viewing; when that one is no longer kept,
// the newest), or always the newest.
enum class SharedRead : uint8_t { kNext, kNewest };
// Copies a picture newer than *seen; true (and *seen set to its number) when
// a whole picture was copied.
bool ReadSharedPicture(DisplayShared& shared, Picture& out, uint64_t* seen,
                       SharedRead which = SharedRead::kNewest);
// The number of the newest picture (0: none yet).
uint64_t NewestSharedPicture(DisplayShared& shared);
// Sleeps until a picture newer than `seen` is published or timeout_ns has
// passed; returns at once when there is one already. False when the time ran
// out.
bool WaitForSharedPicture(DisplayShared& shared, uint64_t seen, int64_t timeout_ns);

// Asks the program on the machine to stop (its window was closed).
void RequestSharedQuit(DisplayShared& shared);
bool SharedQuitRequested(DisplayShared& shared);

}  // namespace machine
