#include "machine/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "machine/crc32.h"
#include "machine/png.h"
#include "machine/quote.h"
#include "machine/state.h"

namespace machine {
namespace {

using WallClock = std::chrono::steady_clock;

// The trace is kept in memory as whole lines and written with one write call
// per batch: at least every kFlushInterval of wall time (so a killed run
// loses at most that much) and whenever kBatchBytes have gathered. A line is
// never written in part, so a trace cut short still ends with a whole line.
constexpr auto kFlushInterval = std::chrono::milliseconds(100);
constexpr size_t kBatchBytes = 64 * 1024;

struct Trace {
  int fd = -1;
  std::string path;
  std::string pending;          // whole lines not yet written
  WallClock::time_point since;  // when the oldest pending line came
  bool failed = false;          // a write failed: reported once, nothing more written
};
Trace g_trace;
WallClock::time_point (*g_wall_now)() = WallClock::now;
bool g_flush_at_exit = false;

bool g_snapshots = false;
std::string g_snap_dir;
std::vector<Moment> g_snap_at;
uint32_t g_snap_every = 0;
// A snapshot fell due at a retrace that came without a picture: taken at the
// next one that has it.
bool g_snap_pending = false;

[[noreturn]] void Fail(const char* variable, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", variable, what.c_str());
  std::exit(2);
}

// After a failed write that took only part of the batch: the bytes of a
// line begun in the file are cut off again, so the file ends with a whole
// line (where the file can be cut at all).
void CutTornLine(size_t written) {
  if (written == 0) return;
  const size_t last_end = g_trace.pending.rfind('\n', written - 1);
  const size_t whole = last_end == std::string::npos ? 0 : last_end + 1;
  const off_t torn = off_t(written - whole);
  if (torn == 0) return;
  const off_t end = ::lseek(g_trace.fd, 0, SEEK_CUR);
  if (end >= torn && ::ftruncate(g_trace.fd, end - torn) != 0) {
    // Not a file that can be cut (a device, a pipe): what is there stays.
  }
}

void TraceWriteFailed(size_t written, int err) {
  CutTornLine(written);
  std::fprintf(stderr, "VPC_TRACE: cannot write %s: %s; the run goes on without the trace\n",
               QuoteValue(g_trace.path).c_str(), std::strerror(err));
  std::fflush(stderr);
  ::close(g_trace.fd);
  g_trace.fd = -1;
  g_trace.failed = true;
}

void WritePending() {
  if (g_trace.fd < 0 || g_trace.pending.empty()) return;
  const std::string& p = g_trace.pending;
  size_t done = 0;
  while (done < p.size()) {
    const ssize_t n = ::write(g_trace.fd, p.data() + done, p.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      TraceWriteFailed(done, n < 0 ? errno : ENOSPC);
      break;
    }
  }
  g_trace.pending.clear();
}

void FlushAtExit() {
  WritePending();
}

// Opens (creating) the trace file for writing, with the extra open flags.
// Returns the descriptor, or -1 with why not in error.
int OpenTraceFile(const std::string& path, int flags, std::string& error) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    error = "cannot open " + QuoteValue(path) + ": " + std::strerror(err);
  }
  return fd;
}

void OpenTrace(const std::string& path, bool continue_trace) {
  std::string error;
  const int fd = OpenTraceFile(path, O_APPEND | (continue_trace ? 0 : O_TRUNC), error);
  if (fd < 0) Fail("VPC_TRACE", error);
  g_trace.fd = fd;
  g_trace.path = path;
  g_trace.pending.clear();
  g_trace.failed = false;
  // Every way out through exit() writes what is gathered.
  if (!g_flush_at_exit) std::atexit(FlushAtExit);
  g_flush_at_exit = true;
}

bool Reached(const Moment& m, int64_t now_ns, MusicPosition pos) {
  if (!m.is_position) return now_ns >= m.time_ns;
  return pos.order > m.order || (pos.order == m.order && pos.row >= m.row);
}

// A moment is due at the first retrace at or after it: reached now, not yet
// at the machine's previous retrace (which may have been another program's).
bool MomentDue(const RetraceInfo& at) {
  const DisplayShared& d = State().display;
  const MusicPosition prev{d.last_order, d.last_row};
  for (const Moment& m : g_snap_at) {
    if (Reached(m, at.now_ns, at.pos) &&
        !(d.has_last_retrace && Reached(m, d.last_retrace_ns, prev)))
      return true;
  }
  return false;
}

bool SnapshotDue(const RetraceInfo& at) {
  if (!g_snapshots) return false;
  if (g_snap_every != 0 && at.frame % g_snap_every == 0) return true;
  return MomentDue(at);
}

void WriteSnapshot(const Picture& picture, const RetraceInfo& at) {
  const std::string stem = (std::filesystem::path(g_snap_dir) / SnapshotStem(at)).string();
  const std::string raw = stem + ".png", shown = stem + "-display.png";
  if (!WritePng(raw, picture))
    std::fprintf(stderr, "Snapshot: cannot write %s\n", QuoteValue(raw).c_str());
  if (!WritePngAsDisplayed(shown, picture))
    std::fprintf(stderr, "Snapshot: cannot write %s\n", QuoteValue(shown).c_str());
}

}  // namespace

std::string TraceLine(const Picture* picture, const RetraceInfo& at) {
  const unsigned w = picture ? picture->width : 0, h = picture ? picture->height : 0;
  const uint32_t crc = picture ? PictureCrc(*picture) : 0;
  char line[128];
  std::snprintf(line, sizeof line, "t=%" PRId64 " pos=%u:%u size=%ux%u crc=%08" PRIx32, at.now_ns,
                unsigned(at.pos.order), unsigned(at.pos.row), w, h, crc);
  return line;
}

std::string SnapshotStem(const RetraceInfo& at) {
  char stem[64];
  std::snprintf(stem, sizeof stem, "snap-%03u-%02u-%08" PRIu64, unsigned(at.pos.order),
                unsigned(at.pos.row), at.frame);
  return stem;
}

void RecorderOpen(const Config& cfg, bool continue_trace) {
  RecorderClose();
  if (!cfg.trace_path.empty()) OpenTrace(cfg.trace_path, continue_trace);
  g_snap_at = cfg.snap_at;
  g_snap_every = cfg.snap_every;
  g_snap_dir = cfg.snap_dir.empty() ? "." : cfg.snap_dir;
  g_snapshots = !g_snap_at.empty() || g_snap_every != 0;
  if (g_snapshots) {
    std::error_code ec;
    std::filesystem::create_directories(g_snap_dir, ec);
    if (!std::filesystem::is_directory(g_snap_dir))
      Fail("VPC_SNAP_DIR", "cannot make the directory " + QuoteValue(g_snap_dir));
  }
  g_snap_pending = false;
}

std::string StartTrace(const std::string& path) {
  std::string error;
  const int fd = OpenTraceFile(path, O_TRUNC, error);
  if (fd < 0) return "VPC_TRACE: " + error;
  ::close(fd);
  return "";
}

bool RecorderActive() {
  return g_trace.fd >= 0 || g_snapshots;
}

bool RecorderWants(const RetraceInfo& at) {
  return g_trace.fd >= 0 || g_snap_pending || SnapshotDue(at);
}

void RecorderRetrace(const Picture* picture, const RetraceInfo& at) {
  if (g_trace.fd >= 0) {
    if (g_trace.pending.empty()) g_trace.since = g_wall_now();
    g_trace.pending += TraceLine(picture, at);
    g_trace.pending += '\n';
  }
  if (SnapshotDue(at) || g_snap_pending) {
    g_snap_pending = picture == nullptr;
    if (picture) WriteSnapshot(*picture, at);
  }
  RecorderPeriodicFlush();
}

void RecorderPeriodicFlush() {
  if (g_trace.pending.empty()) return;
  if (g_trace.pending.size() >= kBatchBytes || g_wall_now() - g_trace.since >= kFlushInterval)
    WritePending();
}

void RecorderFlush() {
  WritePending();
}

bool RecorderTraceFailed() {
  return g_trace.failed;
}

void RecorderClose() {
  WritePending();
  if (g_trace.fd >= 0) ::close(g_trace.fd);
  g_trace.fd = -1;
  g_snapshots = false;
  g_snap_at.clear();
  g_snap_every = 0;
  g_snap_pending = false;
}

void SetRecorderWallClockForTest(std::chrono::steady_clock::time_point (*now)()) {
  g_wall_now = now ? now : WallClock::now;
}

}  // namespace machine
