/*
 * Gives the OBJECTS tests two ways to work: inside the test process on a machine set up by
 * BootMachine, or by running an executable as a child and collecting its exit code and output.
 * ScratchDir supplies the throwaway directory for such runs, filled by CopyData and Write.
 * RunOnMachine joins the two ways, since it attaches the test process to the machine its child has
 * left behind.
 */
#include "objects/testkit.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine/memory.h"
#include "machine/state.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "runtime/testing.h"

namespace objects_test {

namespace fs = std::filesystem;

std::string DataDir() {
  return PRESENT_DATA_DIR;
}

machine::Config TestConfig(uint16_t song_order, uint16_t song_row) {
  machine::Config cfg;
  cfg.clock = machine::ClockMode::kDeterministic;
  cfg.display = machine::DisplayKind::kNone;
  cfg.song_order = song_order;
  cfg.song_row = song_row;
  return cfg;
}

// The machine must exist before the program image and heap are laid out in its memory. The
// directory change affects the whole test process and is not undone here.
void BootMachine(machine::Config cfg, const std::string& dir) {
  machine::BootForTest(cfg);
  const runtime::ProgramInfo info{"OBJECTS", true, 16384, true, 200 * 1024, 0};
  runtime::SetProgramInfo(info);
  const runtime::LoadLayout l = runtime::ComputeLoadLayout(info, cfg.mem_free_bytes);
  runtime::ImageInit(l.image_org, l.stack_org - l.image_org);
  runtime::HeapInit(l.heap_org, l.heap_end);
  fs::current_path(dir.empty() ? DataDir() : dir);
}

void SetMusicBytes(uint16_t order, uint16_t row) {
  // Each position is cut to its low byte, so an order of 300 would be stored as 44.
  machine::HostPtr({machine::kBiosDataSeg, machine::kMusicOrderOfs})[0] = uint8_t(order);
  machine::HostPtr({machine::kBiosDataSeg, machine::kMusicRowOfs})[0] = uint8_t(row);
}

ScratchDir::ScratchDir() {
  char name[] = "/tmp/objects_test_XXXXXX";
  // path stays empty when the directory cannot be made.
  path = mkdtemp(name) ? name : "";
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path, ec);
}

void ScratchDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream f(path + "/" + name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Only the file's name is upper-cased, so an entry of skip in lower case matches nothing.
// copy_file throws if the target exists: call Write for a replacement afterwards, or list the name
// in skip.
void ScratchDir::CopyData(const std::vector<std::string>& skip) const {
  for (const auto& e : fs::directory_iterator(DataDir())) {
    std::string upper = e.path().filename().string();
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    bool skipped = false;
    for (const std::string& s : skip) skipped = skipped || s == upper;
    if (!skipped) fs::copy_file(e.path(), path + "/" + e.path().filename().string());
  }
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadFile(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

ProgramRun RunObjects(const std::string& dir, const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> all = {{"PATH", "/usr/bin:/bin"}, {"OBJECTS_LOG_PARTS", "1"}};
  // Entries from the caller replace the defaults of the same name.
  for (const auto& [k, v] : env) all[k] = v;
  std::vector<std::string> entries;
  for (const auto& [k, v] : all) entries.push_back(k + "=" + v);
  const runtime::ChildRun r = runtime::RunInChild([&] {
    std::vector<char*> envp;
    // envp only points into entries, which must therefore outlive the execve call.
    for (std::string& s : entries) envp.push_back(s.data());
    envp.push_back(nullptr);
    // Exit code 120 means the directory change failed and 121 that execve did, since execve
    // returns only on failure. _exit skips the exit handlers the child inherited from the test
    // process.
    if (chdir(dir.c_str()) != 0) _exit(120);
    char* argv[] = {const_cast<char*>(OBJECTS_EXE), nullptr};
    execve(OBJECTS_EXE, argv, envp.data());
    _exit(121);
  });
  return ProgramRun{r.exit_code, r.out, r.err};
}

MachineRun RunOnMachine(const std::string& exe, const std::string& dir,
                        const std::string& song_start, int factor,
                        const std::vector<std::string>& extra_env) {
  const std::string machine_file = dir + "/machine", trace_file = dir + "/trace.txt";
  std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                  "VPC_CLOCK=deterministic",
                                  "VPC_DISPLAY=none",
                                  "VPC_SONG_START=" + song_start,
                                  "VPC_SONG_FACTOR=" + std::to_string(factor),
                                  "VPC_MACHINE=" + machine_file,
                                  "VPC_TRACE=" + trace_file};
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  const runtime::ChildRun child = runtime::RunExecutable(exe, dir, env);
  MachineRun r{child.exit_code, child.out, child.err, {}};
  std::ifstream in(trace_file);
  // If the run wrote no trace file, the loop ends at once and the trace stays empty.
  for (std::string line; std::getline(in, line);) r.trace.push_back(line);
  machine::Config cfg = TestConfig();
  cfg.machine_file = machine_file;
  // Attached only after the child has ended, so the test sees its final state.
  machine::AttachForTest(cfg);
  return r;
}

}  // namespace objects_test
