// Untyped files over host file descriptors, with DOS's error numbers and the
// language's checked and unchecked modes.
#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "machine/clock.h"
#include "runtime/dos_path.h"
#include "runtime/error.h"

namespace runtime {
namespace {

bool g_checked = true;
uint16_t g_pending = 0;  // InOutRes: the error not yet read by IOResult
// The descriptors of the open files (-1: free), as DOS's handle table.
std::array<int, kMaxOpenFiles> g_handles = [] {
  std::array<int, kMaxOpenFiles> free;
  free.fill(-1);
  return free;
}();

constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kReadError = 100;
constexpr uint16_t kNotOpen = 103;
constexpr uint16_t kSeekError = 25;

uint16_t DosErrorOf(int err) {
  switch (err) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    default:
      return 5;
  }
}

// Records an error; in checked mode it ends the program at the caller.
void Fail(uint16_t code, const Where& w) {
  g_pending = code;
  if (g_checked) RunError(code, w);
}

// Start of every operation: false when it must do nothing because of an
// error still recorded (in checked mode that error ends the program now).
bool Begin(const Where& w) {
  if (g_pending == 0) return true;
  if (g_checked) RunError(g_pending, w);
  return false;
}

// Begin, and the file must be open.
bool BeginOpen(File& f, const Where& w) {
  if (!Begin(w)) return false;
  if (f.fd < 0) {
    Fail(kNotOpen, w);
    return false;
  }
  return true;
}

// Opens path for reading only when it is a regular file. The open itself
// does not wait (a FIFO would wait for a writer for ever); blocking reads
// are restored once the file is known to be regular. Returns the descriptor,
// or -1 with the DOS error in error.
int OpenRegular(const std::string& path, uint16_t& error) {
  // Departure (see below): devices are not even opened (opening some has
  // effects of its own).
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = kAccessDenied;
    return -1;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = DosErrorOf(errno);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    // Departure: DOS would open a character device; here a name that is not
    // a regular file is "access denied", as a name DOS cannot open as a file.
    error = kAccessDenied;
    return -1;
  }
  return fd;
}

// The first free entry of the handle table, or nullptr when all are taken.
int* FreeHandle() {
  for (int& h : g_handles)
    if (h < 0) return &h;
  return nullptr;
}

void CloseFd(File& f) {
  for (int& h : g_handles)
    if (h == f.fd) h = -1;
  ::close(f.fd);
  f.fd = -1;
}

// Reads up to count bytes, as many as the file has.
uint32_t ReadUpTo(File& f, void* buf, uint32_t count, bool& failed) {
  uint8_t* p = static_cast<uint8_t*>(buf);
  uint32_t got = 0;
  failed = false;
  while (got < count) {
    ssize_t n = ::read(f.fd, p + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += uint32_t(n);
  }
  machine::Charge(machine::Cost::kFileOp);
  machine::Charge(machine::Cost::kFileByte, got);
  return got;
}

}  // namespace

void SetIoChecks(bool checked) {
  g_checked = checked;
}
bool IoChecks() {
  return g_checked;
}

uint16_t IOResult() {
  uint16_t r = g_pending;
  g_pending = 0;
  return r;
}

int OpenFileCount() {
  int open = 0;
  for (int h : g_handles) open += h >= 0;
  return open;
}

void CloseAllFiles() {
  for (int& h : g_handles) {
    if (h >= 0) ::close(h);
    h = -1;
  }
  g_pending = 0;
}

void Reset(File& f, const std::string& name, Where w) {
  if (!Begin(w)) return;
  if (f.fd >= 0) CloseFd(f);
  f.name = name;
  machine::Charge(machine::Cost::kFileOp);
  std::string path;
  if (uint16_t e = ResolveDosName(name, path)) return Fail(e, w);
  int* handle = FreeHandle();
  if (!handle) return Fail(4, w);
  uint16_t error = 0;
  const int fd = OpenRegular(path, error);
  if (fd < 0) return Fail(error, w);
  f.fd = *handle = fd;
}

uint32_t FileSize(File& f, Where w) {
  if (!BeginOpen(f, w)) return 0;
  machine::Charge(machine::Cost::kFileOp);
  struct stat st;
  if (::fstat(f.fd, &st) != 0) {
    Fail(5, w);
    return 0;
  }
  return st.st_size > off_t(0xFFFFFFFF) ? 0xFFFFFFFFu : uint32_t(st.st_size);
}

void BlockRead(File& f, void* buf, uint32_t count, Where w) {
  if (!BeginOpen(f, w)) return;
  bool failed;
  uint32_t got = ReadUpTo(f, buf, count, failed);
  if (failed || got < count) Fail(kReadError, w);
}

void BlockRead(File& f, void* buf, uint32_t count, uint32_t& result, Where w) {
  result = 0;
  if (!BeginOpen(f, w)) return;
  bool failed;
  result = ReadUpTo(f, buf, count, failed);
  if (failed) Fail(kReadError, w);
}

void Seek(File& f, uint32_t pos, Where w) {
  if (!BeginOpen(f, w)) return;
  machine::Charge(machine::Cost::kFileOp);
  if (::lseek(f.fd, off_t(pos), SEEK_SET) < 0) Fail(kSeekError, w);
}

uint32_t FilePos(File& f, Where w) {
  if (!BeginOpen(f, w)) return 0;
  machine::Charge(machine::Cost::kFileOp);
  off_t at = ::lseek(f.fd, 0, SEEK_CUR);
  if (at < 0) {
    Fail(kSeekError, w);
    return 0;
  }
  return at > off_t(0xFFFFFFFF) ? 0xFFFFFFFFu : uint32_t(at);
}

bool Eof(File& f, Where w) {
  if (!BeginOpen(f, w)) return true;
  machine::Charge(machine::Cost::kFileOp);
  struct stat st;
  off_t at = ::lseek(f.fd, 0, SEEK_CUR);
  if (at < 0 || ::fstat(f.fd, &st) != 0) {
    Fail(kSeekError, w);
    return true;
  }
  return at >= st.st_size;
}

void Close(File& f, Where w) {
  if (!BeginOpen(f, w)) return;
  machine::Charge(machine::Cost::kFileOp);
  CloseFd(f);
}

uint16_t ResetUnchecked(File& f, const std::string& name, Where w) {
  const bool checked = IoChecks();
  SetIoChecks(false);
  Reset(f, name, w);
  const uint16_t error = IOResult();
  SetIoChecks(checked);
  return error;
}

}  // namespace runtime
