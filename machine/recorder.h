// The recorder sink: the frame trace (VPC_TRACE) and the PNG snapshots
// (VPC_SNAP_DIR, VPC_SNAP_AT, VPC_SNAP_EVERY). Its output depends only on
// virtual time, the music position, the frame counter and the pictures.
#pragma once
#include <cstdint>
#include <string>

#include "machine/config.h"
#include "machine/scanout.h"
#include "machine/song.h"

namespace machine {

// What the recorder knows of one retrace.
struct RetraceInfo {
  int64_t now_ns;
  MusicPosition pos;
  uint64_t frame;  // the machine's frame counter
};

// Opens the trace (append) and the snapshot directory. On failure prints one
// line naming the variable and exits with code 2.
void RecorderOpen(const Config& cfg);
// True when the recorder is on (trace or snapshots configured).
bool RecorderActive();
// True when the retrace described needs the picture.
bool RecorderWants(const RetraceInfo& at);
// Records one retrace: a trace line, and the snapshots that are due.
void RecorderRetrace(const Picture* picture, const RetraceInfo& at);
// Flushes the trace when a second of wall time has passed since the last flush.
void RecorderPeriodicFlush();
// Flushes and closes.
void RecorderClose();

// The trace line of one retrace, without the line end.
std::string TraceLine(const Picture* picture, const RetraceInfo& at);
// The file name stem of a snapshot: snap-OOO-RR-FFFFFFFF.
std::string SnapshotStem(const RetraceInfo& at);

}  // namespace machine
