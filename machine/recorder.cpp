#include "machine/recorder.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "machine/crc32.h"
#include "machine/png.h"
#include "machine/state.h"

namespace machine {
namespace {

FILE* g_trace = nullptr;
bool g_snapshots = false;
std::string g_snap_dir;
std::vector<Moment> g_snap_at;
uint32_t g_snap_every = 0;
// A snapshot fell due at a retrace that came without a picture: taken at the
// next one that has it.
bool g_snap_pending = false;
std::chrono::steady_clock::time_point g_last_flush;

[[noreturn]] void Fail(const char* variable, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", variable, what.c_str());
  std::exit(2);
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
  if (!WritePng(raw, picture)) std::fprintf(stderr, "Snapshot: cannot write %s\n", raw.c_str());
  if (!WritePngAsDisplayed(shown, picture))
    std::fprintf(stderr, "Snapshot: cannot write %s\n", shown.c_str());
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

void RecorderOpen(const Config& cfg) {
  RecorderClose();
  if (!cfg.trace_path.empty()) {
    g_trace = std::fopen(cfg.trace_path.c_str(), "a");
    if (!g_trace) Fail("VPC_TRACE", "cannot open " + cfg.trace_path + ": " + std::strerror(errno));
  }
  g_snap_at = cfg.snap_at;
  g_snap_every = cfg.snap_every;
  g_snap_dir = cfg.snap_dir.empty() ? "." : cfg.snap_dir;
  g_snapshots = !g_snap_at.empty() || g_snap_every != 0;
  if (g_snapshots) {
    std::error_code ec;
    std::filesystem::create_directories(g_snap_dir, ec);
    if (!std::filesystem::is_directory(g_snap_dir))
      Fail("VPC_SNAP_DIR", "cannot make the directory " + g_snap_dir);
  }
  g_snap_pending = false;
  g_last_flush = std::chrono::steady_clock::now();
}

bool RecorderActive() {
  return g_trace || g_snapshots;
}

bool RecorderWants(const RetraceInfo& at) {
  return g_trace || g_snap_pending || SnapshotDue(at);
}

void RecorderRetrace(const Picture* picture, const RetraceInfo& at) {
  if (g_trace) {
    const std::string line = TraceLine(picture, at);
    std::fprintf(g_trace, "%s\n", line.c_str());
  }
  if (SnapshotDue(at) || g_snap_pending) {
    g_snap_pending = picture == nullptr;
    if (picture) WriteSnapshot(*picture, at);
  }
  RecorderPeriodicFlush();
}

void RecorderPeriodicFlush() {
  if (!g_trace) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - g_last_flush < std::chrono::seconds(1)) return;
  std::fflush(g_trace);
  g_last_flush = now;
}

void RecorderClose() {
  if (g_trace) std::fclose(g_trace);
  g_trace = nullptr;
  g_snapshots = false;
  g_snap_at.clear();
  g_snap_every = 0;
  g_snap_pending = false;
}

}  // namespace machine
