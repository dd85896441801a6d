// Where the machine state lives: a private anonymous mapping, or a shared
// mapping of the file VPC_MACHINE names, so that programs run one after
// another share one machine.
//
// A machine file is opened only as a regular file reached without a symbolic
// link, and nothing is written to it until it has passed CheckMachineFile (or
// was created here, exclusively and 0600). Its blocks are reserved before it
// is mapped, so that a full disk is an error message rather than a fault on a
// store into a hole.
//
// One run at a time: the process that attaches first takes an exclusive
// flock on the file and keeps it until it exits; the programs it starts share
// that hold. The hold is one open file description, inherited across fork
// and exec and named to the children in kHoldVariable as FD:DEVICE:INODE; a
// child takes the lock again through that descriptor, which succeeds only
// when it is the holder's own (or nobody holds the file), so a stale or
// borrowed value cannot let a second run in.
#include "machine/state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/machine_file.h"
#include "machine/quote.h"
#include "machine/state_internal.h"

namespace machine {

namespace detail {
MachineState* g_state = nullptr;

MachineState& BootAndGetState() {
  Boot();
  return *g_state;
}
}  // namespace detail

namespace {

using detail::g_state;
// The descriptor whose open file description holds the machine file's lock.
int g_hold_fd = -1;

[[noreturn]] void FailFile(const std::string& path, const char* what) {
  const int err = errno;
  std::fprintf(stderr, "VPC_MACHINE: cannot %s %s: %s; expected a file path\n", what,
               QuoteValue(path).c_str(), std::strerror(err));
  std::exit(2);
}

// A file that is there but is not to be used; it is left as it is.
[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "VPC_MACHINE: %s %s; it is left untouched\n", QuoteValue(path).c_str(),
               why.c_str());
  std::exit(2);
}

void* MapPrivate() {
  void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                 -1, 0);
  if (p == MAP_FAILED) {
    std::perror("machine: cannot map the machine state");
    std::exit(2);
  }
  return p;
}

const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "is a symbolic link";
  if (S_ISDIR(mode)) return "is a directory";
  if (!S_ISREG(mode)) return "is not a regular file";
  return nullptr;
}

// Opens an existing regular file (never through a symbolic link, never a
// device or FIFO, whose open alone may block or act), or creates it
// exclusively. created tells which.
int OpenMachineFile(const std::string& path, bool& created) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
      if (const char* kind = KindOf(st.st_mode)) Refuse(path, kind);
      const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd >= 0 || errno != ENOENT) {
        if (fd < 0 && errno == ELOOP) Refuse(path, "is a symbolic link");
        if (fd < 0) FailFile(path, "open");
        created = false;
        return fd;
      }
    } else if (errno != ENOENT) {
      FailFile(path, "open");
    }
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno != EEXIST) FailFile(path, "open");
  }
  errno = EEXIST;  // it kept appearing and vanishing under us
  FailFile(path, "open");
}

// The descriptor of a hold on this file that our parent passed on, or -1.
int InheritedHold(const struct stat& file) {
  const char* v = std::getenv(kHoldVariable);
  int fd = -1;
  uintmax_t dev = 0, ino = 0;
  int end = 0;
  if (!v || std::sscanf(v, "%d:%ju:%ju%n", &fd, &dev, &ino, &end) != 3 || v[end] != '\0' || fd < 0)
    return -1;
  struct stat held {};
  if (fstat(fd, &held) != 0 || held.st_dev != file.st_dev || held.st_ino != file.st_ino ||
      uintmax_t(file.st_dev) != dev || uintmax_t(file.st_ino) != ino)
    return -1;
  return fd;
}

// Takes the run's lock: through the parent's hold when there is one, else on
// our own descriptor. A file we have just created may be looked at by
// another process for a moment (it finds it empty and leaves): wait for it.
void TakeHold(const std::string& path, int fd, const struct stat& st, bool created) {
  int hold = created ? -1 : InheritedHold(st);
  if (hold < 0) hold = fd;
  while (flock(hold, created ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      std::fprintf(stderr, "VPC_MACHINE: %s is in use by another run\n", QuoteValue(path).c_str());
      std::exit(2);
    }
    if (errno != EINTR) FailFile(path, "lock");
  }
  if (hold != fd) {
    fcntl(hold, F_SETFD, FD_CLOEXEC);  // passed on again only by KeepHoldAcrossExec
  }
  g_hold_fd = hold;
  char value[80];
  std::snprintf(value, sizeof value, "%d:%ju:%ju", hold, uintmax_t(st.st_dev),
                uintmax_t(st.st_ino));
  setenv(kHoldVariable, value, 1);
}

// Refuses a file whose bytes are not a consistent machine of this build,
// before anything is written to it.
void CheckContents(const std::string& path, int fd, off_t size) {
  if (size == 0) Refuse(path, CheckMachineFile(nullptr, 0));
  void* p = mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) FailFile(path, "map");
  const std::string why = CheckMachineFile(p, size_t(size));
  munmap(p, size_t(size));
  if (!why.empty()) Refuse(path, why);
}

// Gives the file all its blocks now, so that no store into the mapping can
// meet a full disk. A file we created and cannot fill is removed again.
void Reserve(const std::string& path, int fd, const struct stat& st, bool created) {
  const int err = posix_fallocate(fd, 0, off_t(sizeof(MachineState)));
  if (err == 0) return;
  if (created) {
    struct stat now {};
    if (lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
      unlink(path.c_str());
  }
  std::fprintf(stderr, "VPC_MACHINE: no room for %s (%zu bytes): %s\n", QuoteValue(path).c_str(),
               sizeof(MachineState), std::strerror(err));
  std::exit(2);
}

void* MapShared(const std::string& path, bool& created) {
  const int fd = OpenMachineFile(path, created);
  struct stat st {};
  if (fstat(fd, &st) != 0) FailFile(path, "inspect");
  if (const char* kind = KindOf(st.st_mode)) Refuse(path, kind);
  TakeHold(path, fd, st, created);
  if (fstat(fd, &st) != 0) FailFile(path, "inspect");  // its size now that it is ours
  if (!created) CheckContents(path, fd, st.st_size);
  Reserve(path, fd, st, created);
  void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) FailFile(path, "map");
  if (fd != g_hold_fd) close(fd);
  return p;
}

}  // namespace

uint8_t* Memory() {
  return State().mem;
}

bool AttachState(const std::string& path, bool fresh) {
  bool created = false;
  g_state = static_cast<MachineState*>(path.empty() ? MapPrivate() : MapShared(path, created));
  MachineState& m = *g_state;
  if (fresh || path.empty() || created || !m.booted) {
    std::memset(&m, 0, sizeof(MachineState));
    m.magic = kStateMagic;
    m.size = sizeof(MachineState);
    m.layout_version = kStateLayoutVersion;
    return true;
  }
  return false;
}

bool Attached() {
  return g_state != nullptr;
}

void DetachState() {
  if (!g_state) return;
  munmap(g_state, sizeof(MachineState));
  g_state = nullptr;
  // Closing our descriptor gives the lock up only when no other process
  // shares the hold (a forked child leaves its parent's hold alone).
  if (g_hold_fd >= 0) {
    close(g_hold_fd);
    g_hold_fd = -1;
    unsetenv(kHoldVariable);
  }
}

void KeepHoldAcrossExec() {
  if (g_hold_fd >= 0) fcntl(g_hold_fd, F_SETFD, 0);
}

}  // namespace machine
