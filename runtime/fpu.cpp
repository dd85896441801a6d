// Floating-point start-up: coprocessor detection through the 87 variable and
// the host's floating-point state.
#include "runtime/fpu.h"

#include <cfenv>
#include <cfloat>
#include <optional>
#include <string>

#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/program.h"
#include "runtime/services.h"

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

namespace runtime {
namespace {

bool g_present = false;

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 extended format");

// The probe finds the machine's coprocessor.
constexpr bool kMachineHasCoprocessor = true;

// The x87 with a 64-bit significand and rounding to nearest. Departure: the
// invalid-operation and zero-divide exceptions stay masked on the host (a trap
// would also fire inside the host's own libraries); the programs check the
// sticky flags with CheckFloat where an arithmetic fault would have ended them.
void SetHostFloatingPoint() {
  std::fesetround(FE_TONEAREST);
#if defined(__x86_64__) || defined(__i386__)
  fpu_control_t cw;
  _FPU_GETCW(cw);
  cw = fpu_control_t((cw & ~fpu_control_t(_FPU_EXTENDED | _FPU_RC_ZERO)) | _FPU_EXTENDED |
                     _FPU_RC_NEAREST);
  _FPU_SETCW(cw);
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace

bool FpuStartup(bool required) {
  std::optional<std::string> v = FindEnv("87");
  if (v) {
    g_present = !v->empty() && (v->front() == 'Y' || v->front() == 'y');
  } else {
    g_present = kMachineHasCoprocessor;
  }
  if (required && !g_present) {
    WriteLn("Numeric co-processor required");
    Halt(255);
  }
  SetHostFloatingPoint();
  return g_present;
}

bool HasCoprocessor() {
  return g_present;
}

void CheckFloat(std::source_location where) {
  if (std::fetestexcept(FE_INVALID)) RunError(207, where);
  if (std::fetestexcept(FE_DIVBYZERO)) RunError(200, where);
}

}  // namespace runtime
