#include "machine/std_fds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace machine {

bool KeepStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one just found closed. Not
    // close-on-exec: children get the same three.
    int got;
    do {
      got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return false;
    if (got != fd) {
      const bool moved = ::dup2(got, fd) == fd;
      ::close(got);
      if (!moved) return false;
    }
  }
  return true;
}

}  // namespace machine
