// The run's own directory: the command interpreter's short link and, unless
// --machine names a file, the machine file.
#pragma once
#include <string>

namespace pc {

// Made under $TMPDIR (else /tmp) and removed with what is in it when the run
// ends, however it ends: by the destructor, and from exit() too (a machine
// file that cannot be opened ends the process inside the machine layer).
class RunDirectory {
 public:
  RunDirectory() = default;
  ~RunDirectory();
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;

  // False, with errno set, when it cannot be made.
  bool Make();
  const std::string& path() const { return path_; }
  // Where it is made.
  static std::string Base();

 private:
  std::string path_;
};

}  // namespace pc
