// Case-insensitive resolution of DOS names by scanning each directory.
#include "runtime/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

namespace runtime {
namespace {

// Folds ASCII letters only, whatever the locale; other bytes have to match exactly.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// stat follows symbolic links, so a link to a directory counts as one; a failed stat counts as no
// directory.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty dir stands for the current directory and adds no prefix; the root already ends in a
// slash and gets no second one.
std::string Join(const std::string& dir, const std::string& entry) {
  if (dir.empty()) return entry;
  if (dir.back() == '/') return dir + entry;
  return dir + "/" + entry;
}

// The entry of dir matching want; want_dir: only directories count. Empty
// when none.
std::string FindEntry(const std::string& dir, const std::string& want, bool want_dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string best;
  bool best_exact = false;
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (!SameIgnoringCase(n, want)) continue;
    if (want_dir && !IsDirectory(Join(dir, std::string(n)))) continue;
    bool exact = n == want;
    // readdir gives no fixed order, so ties go to the smallest name in byte order: for readme.txt,
    // README.TXT beats Readme.txt.
    if (best.empty() || (exact && !best_exact) || (exact == best_exact && n < best)) {
      best = std::string(n);
      best_exact = exact;
    }
  }
  ::closedir(d);
  return best;
}

std::vector<std::string> SplitComponents(const std::string& name) {
  // Starting with one empty part means the result is never empty: "\A\B" gives "", "A", "B", and
  // "A\" gives "A", "".
  std::vector<std::string> parts(1);
  for (char c : name) {
    if (c == '\\' || c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

uint16_t ResolveDosName(const std::string& name, std::string& host_path) {
  if (name.empty()) return 2;
  std::vector<std::string> parts = SplitComponents(name);
  // A name that begins with a separator starts at the root.
  const bool from_root = parts[0].empty();
  std::string dir(from_root ? 1 : 0, '/');
  size_t first = from_root ? 1 : 0;
  for (size_t i = first; i + 1 < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p.empty()) return 3;  // two separators in a row
    // Passed on unresolved, for the host to interpret.
    if (p == "." || p == "..") {
      dir = Join(dir, p);
      continue;
    }
    std::string found = FindEntry(dir, p, true);
    if (found.empty()) return 3;
    dir = Join(dir, found);
  }
  const std::string& last = parts.back();
  if (last.empty()) return 3;  // ends with a separator: names a directory only
  if (last == "." || last == "..") return 5;
  // Directories may match here, so that one is reported as 5 rather than as not found.
  std::string found = FindEntry(dir, last, false);
  if (found.empty()) return 2;
  // Set before the directory check, so host_path also changes when that check returns 5.
  host_path = Join(dir, found);
  if (IsDirectory(host_path)) return 5;
  return 0;
}

}  // namespace runtime
