// Standard input, output and error kept in their places: a process started
// with one of them closed would otherwise hand that descriptor to the next
// file it opens (the machine file, the trace), and text meant for the
// console would land in it.
#pragma once

namespace machine {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Called
// first thing, before any file is opened. Returns false when /dev/null
// cannot be opened (the process should not go on).
bool KeepStandardDescriptors();

}  // namespace machine
