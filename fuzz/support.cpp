/*
 * Turns the end of a program into a C++ exception, so that one process can run loader code over
 * many inputs. Setup comes first, since it fills g_layout and g_dir, which the other functions
 * read. For each input, ResetHeap rebuilds the heap from g_layout, and RunUntilEnd catches what
 * EndToCaller throws and gives its code back.
 */
#include "fuzz/support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/files.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "runtime/testing.h"

namespace fuzz {
namespace {

struct ProgramEnded {
  int code;
};

// The last exit hook: the end of the program becomes an exception back to
// RunUntilEnd. It puts itself back for the next input first.
void EndToCaller() {
  runtime::AddExitHook(EndToCaller);
  throw ProgramEnded{runtime::ExitCode()};
}

const runtime::ProgramInfo kInfo{"OBJECTS", true, 16384, true, 200 * 1024, 0};
runtime::LoadLayout g_layout;
std::string g_dir;

void RemoveScratch() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

void Setup() {
  runtime::BootTestMachine();
  runtime::SetProgramInfo(kInfo);
  g_layout = runtime::ComputeLoadLayout(kInfo, 552 * 1024);
  runtime::ImageInit(g_layout.image_org, g_layout.stack_org - g_layout.image_org);
  ResetHeap();
  runtime::AddExitHook(EndToCaller);
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vpc-fuzz-XXXXXX";
  // mkdtemp replaces the X's inside templ itself, so g_dir can take the real name only afterwards.
  if (!mkdtemp(templ.data())) {
    std::perror("fuzz: cannot make a scratch directory");
    std::abort();
  }
  g_dir = templ;
  std::atexit(RemoveScratch);
}

std::string ScratchPath(const char* name) {
  return g_dir + "/" + name;
}

void ResetHeap() {
  runtime::HeapInit(g_layout.heap_org, g_layout.heap_end);
}

void WriteFile(const char* name, const uint8_t* data, size_t size) {
  const int fd = open(ScratchPath(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  // write may take fewer bytes than asked, so the loop resumes at done; with size 0 it is skipped
  // and the file stays empty.
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += size_t(n);
  }
  close(fd);
}

int RunUntilEnd(const std::function<void()>& body) {
  const int fuzzer_dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fuzzer_dir < 0 || chdir(g_dir.c_str()) != 0) std::abort();
  int code = -1;
  try {
    body();
  } catch (const ProgramEnded& e) {
    code = e.code;
  }
  // Reached on both outcomes, because an exception leaves body before it can close its own files.
  runtime::CloseAllFiles();
  if (fchdir(fuzzer_dir) != 0) std::abort();
  close(fuzzer_dir);
  return code;
}

}  // namespace fuzz
