// DOS-style file names on the host's file system: every component of a name
// is matched case-insensitively, as DOS matches its upper-case names.
#pragma once
#include <cstdint>
#include <string>

namespace runtime {

// Resolves name (components separated by '\' or '/'; relative to the current
// directory unless it begins with a separator) to a host path. Returns 0 and
// sets host_path, or the DOS error: 2 file not found, 3 path not found, 5
// access denied (the name is a directory). Of several names that differ only
// in case, the exact spelling wins, else the first in byte order.
uint16_t ResolveDosName(const std::string& name, std::string& host_path);

}  // namespace runtime
