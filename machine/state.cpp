// Where the machine state lives: a private anonymous mapping, or a shared
// mapping of the file VPC_MACHINE names, so that programs run one after
// another share one machine.
#include "machine/state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
int g_lock_fd = -1;

[[noreturn]] void FailFile(const std::string& path, const char* what) {
  std::fprintf(stderr, "VPC_MACHINE: cannot %s \"%s\": %s; expected a file path\n", what,
               path.c_str(), std::strerror(errno));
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

// Opens and locks the file (released by FinishAttach, once the machine is
// set up), sizes it and maps it.
void* MapShared(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) FailFile(path, "open");
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) FailFile(path, "lock");
  struct stat st {};
  if (fstat(fd, &st) != 0) FailFile(path, "inspect");
  if (st.st_size != off_t(sizeof(MachineState)) && ftruncate(fd, sizeof(MachineState)) != 0)
    FailFile(path, "size");
  void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) FailFile(path, "map");
  g_lock_fd = fd;
  return p;
}

}  // namespace

uint8_t* Memory() {
  return State().mem;
}

bool AttachState(const std::string& path, bool fresh) {
  g_state = static_cast<MachineState*>(path.empty() ? MapPrivate() : MapShared(path));
  MachineState& m = *g_state;
  const bool valid = !fresh && m.magic == kStateMagic && m.size == sizeof(MachineState);
  if (!valid || !m.booted) {
    std::memset(&m, 0, sizeof(MachineState));
    m.magic = kStateMagic;
    m.size = sizeof(MachineState);
    return true;
  }
  return false;
}

void FinishAttach() {
  if (g_lock_fd < 0) return;
  flock(g_lock_fd, LOCK_UN);
  close(g_lock_fd);
  g_lock_fd = -1;
}

bool Attached() {
  return g_state != nullptr;
}

void DetachState() {
  if (!g_state) return;
  munmap(g_state, sizeof(MachineState));
  g_state = nullptr;
}

}  // namespace machine
