#include "pc/run_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace pc {
namespace {

// The interpreter's link in the directory: its path must stay within the 79
// characters a program's path has under DOS, or the launcher cannot start it.
constexpr size_t kMaxLinkPath = 79;
constexpr char kLeaf[] = "/vpc-XXXXXX/COMMAND.COM";

// The directory to remove at exit, and the process that made it (a child
// that exits before its exec leaves it alone).
std::string g_at_exit;
pid_t g_owner = 0;

void Remove(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void RemoveAtExit() {
  if (!g_at_exit.empty() && getpid() == g_owner) Remove(g_at_exit);
}

}  // namespace

std::string RunDirectory::Base() {
  const char* tmp = std::getenv("TMPDIR");
  if (!tmp || !*tmp) return "/tmp";
  // Absolute: the programs run in the data directory.
  std::error_code ec;
  std::string base = std::filesystem::absolute(tmp, ec).string();
  if (ec || base.size() + sizeof kLeaf - 1 > kMaxLinkPath) return "/tmp";
  return base;
}

bool RunDirectory::Make() {
  std::string templ = Base() + "/vpc-XXXXXX";
  if (!mkdtemp(templ.data())) return false;
  path_ = templ;
  static bool registered = std::atexit(RemoveAtExit) == 0;
  (void)registered;
  g_at_exit = path_;
  g_owner = getpid();
  return true;
}

RunDirectory::~RunDirectory() {
  if (path_.empty()) return;
  Remove(path_);
  if (g_at_exit == path_) g_at_exit.clear();
}

}  // namespace pc
