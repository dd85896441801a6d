/*
 * Checks coprocessor detection, the rounding mode and the floating-point fault checks by running
 * each case in a child process. The environment, the rounding mode and the sticky exception flags
 * belong to the process, and a failed start-up or check ends it, so the parent judges only the
 * child's output and exit code.
 */
#include "runtime/fpu.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>

#include "machine/config.h"
#include "machine/state.h"
#include "runtime/error.h"
#include "runtime/program.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

// Runs the start-up in a child with the variable 87 set to value (unset when
// null); the child prints whether it found a coprocessor.
ChildRun StartWith87(const char* value, bool required) {
  return RunInChild([=] {
    if (value) {
      setenv("87", value, 1);
    } else {
      unsetenv("87");
    }
    // When a coprocessor is required and absent this call halts, so neither word below is printed.
    bool present = FpuStartup(required);
    std::printf("%s", present ? "present" : "none");
  });
}

TEST(FpuStartup, VariableDecidesOrTheProbeFindsOne) {
  struct Case {
    const char* value;
    bool present;
  };
  // An empty value counts as declared and means none, unlike an unset variable, which leads to the
  // probe. Only the first character is compared, so "yes" passes and " Y" does not.
  const Case cases[] = {{"Y", true}, {"y", true},  {"yes", true}, {"N", false},
                        {"", false}, {"1", false}, {" Y", false}, {nullptr, true}};
  for (const Case& c : cases) {
    ChildRun r = StartWith87(c.value, false);
    EXPECT_EQ(r.out, c.present ? "present" : "none") << (c.value ? c.value : "(unset)");
    EXPECT_EQ(r.exit_code, 0);
  }
}

TEST(FpuStartup, RequiredAndAbsentStopsWith255) {
  ChildRun r = StartWith87("N", true);
  EXPECT_EQ(r.out, "Numeric co-processor required\r\n");
  EXPECT_EQ(r.exit_code, 255);
}

TEST(FpuStartup, RequiredAndDeclaredPresentGoesOn) {
  ChildRun r = StartWith87("y", true);
  EXPECT_EQ(r.out, "present");
  EXPECT_EQ(r.exit_code, 0);
}

TEST(FpuStartup, ProgramWithoutCoprocessorStopsBeforeMain) {
  ChildRun r = RunInChild([] {
    setenv("87", "N", 1);
    setenv("VPC_DISPLAY", "none", 1);
    setenv("VPC_CLOCK", "deterministic", 1);
    RunProgram({"OPENING", true, 16384, true, 0, 0}, [] { std::printf("main ran"); });
  });
  // The exact comparison also shows that the body passed to RunProgram never ran, since its text
  // would follow the message.
  EXPECT_EQ(r.out, "Numeric co-processor required\r\n");
  EXPECT_EQ(r.exit_code, 255);
}

TEST(FpuStartup, SetsRoundToNearest) {
  ChildRun r = RunInChild([] {
    // Starts from another mode so that the change is visible: rounding upward, 2.5 would give 3
    // instead of 2.
    std::fesetround(FE_UPWARD);
    unsetenv("87");
    FpuStartup(false);
    volatile long double half = 2.5L;
    std::printf("%d %ld", std::fegetround() == FE_TONEAREST, std::lrint(half));
  });
  EXPECT_EQ(r.out, "1 2");  // ties to even
}

TEST(CheckFloat, DivisionByZeroAndInvalidOperationAreRunErrors) {
  auto loc = std::source_location::current();
  ChildRun div = RunInChild([&] {
    BootTestMachine();
    FpuStartup(false);
    volatile double zero = 0.0;
    // The volatile operands make the division happen at run time, where it sets the sticky flag.
    // It must follow FpuStartup, which clears all the flags.
    volatile double q = 1.0 / zero;
    (void)q;
    CheckFloat(loc);
  });
  EXPECT_EQ(div.exit_code, 200);
  EXPECT_EQ(div.out, RunErrorMessage(200, 0, CallSiteOffset(loc)) + "\r\n");
  ChildRun inv = RunInChild([&] {
    BootTestMachine();
    FpuStartup(false);
    volatile long double neg = -1.0L;
    volatile long double s = std::sqrt(neg);
    (void)s;
    CheckFloat(loc);
  });
  EXPECT_EQ(inv.exit_code, 207);
  ChildRun fine = RunInChild([&] {
    FpuStartup(false);
    // 3.0 / 2.0 is exactly 1.5 and sets neither flag, so CheckFloat returns and the child ends
    // normally.
    volatile double a = 3.0;
    volatile double b = a / 2.0;
    (void)b;
    CheckFloat(loc);
  });
  EXPECT_EQ(fine.exit_code, 0);
}

}  // namespace
}  // namespace runtime
