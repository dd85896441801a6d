#include "pc/front_window.h"

#include <cstdio>

namespace pc {

bool OpenFrontWindow() {
  std::fprintf(stderr, "pc: this build has no window yet; running headless\n");
  return false;
}
bool ServiceFrontWindow() { return true; }
void CloseFrontWindow() {}

}  // namespace pc
