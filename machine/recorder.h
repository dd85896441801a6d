// The recorder sink: the frame trace (VPC_TRACE) and the PNG snapshots
// (VPC_SNAP_DIR, VPC_SNAP_AT, VPC_SNAP_EVERY). Its output depends only on
// virtual time, the music position, the frame counter and the pictures.
#pragma once
#include <chrono>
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

// The exit code of a run that went well but whose trace could not be
// written (sysexits' EX_IOERR; no program of the presentation ends with it).
constexpr int kTraceFailedExitCode = 74;

// Opens the trace and the snapshot directory. The trace starts empty unless
// continue_trace (the machine has shown frames already: an earlier program
// on it wrote the start of the trace). On failure prints one line naming the
// variable and exits with code 2.
void RecorderOpen(const Config& cfg, bool continue_trace);
// The start of a run of several programs: the trace at path made empty, so
// that every program of the run continues it. Returns the error line, or ""
// when done.
std::string StartTrace(const std::string& path);
// True when the recorder is on (trace or snapshots configured).
bool RecorderActive();
// True when the retrace described needs the picture.
bool RecorderWants(const RetraceInfo& at);
// Records one retrace: a trace line, and the snapshots that are due.
void RecorderRetrace(const Picture* picture, const RetraceInfo& at);
// Writes the trace's gathered lines when the oldest of them is 100 ms of wall
// time old, or when they are many. Called at every retrace and between them.
void RecorderPeriodicFlush();
// Writes the gathered lines now (before a child process starts).
void RecorderFlush();
// True when a write of the trace failed (it was reported on standard error
// then, and nothing more is written); the run ends with kTraceFailedExitCode.
bool RecorderTraceFailed();
// Flushes and closes.
void RecorderClose();
// For tests: the wall clock the flushes follow (nullptr: the real one).
void SetRecorderWallClockForTest(std::chrono::steady_clock::time_point (*now)());

// The trace line of one retrace, without the line end.
std::string TraceLine(const Picture* picture, const RetraceInfo& at);
// The file name stem of a snapshot: snap-OOO-RR-FFFFFFFF.
std::string SnapshotStem(const RetraceInfo& at);

}  // namespace machine
