// Whole files: read in one go, and written so that a crash or a full disk
// never leaves a reader with a half-written one: write a new file beside the
// old, flush it to disk, then move it over the old one in one step.
#ifndef GW_PLATFORM_FILE_REPLACE_H
#define GW_PLATFORM_FILE_REPLACE_H

#include <string>

namespace platform {

enum class ReadResult { Read, Missing, Failed };

// Reads the whole of `path` into `bytes`. Missing when there is no such
// file; Failed when it is there but could not be read (no right to, locked,
// not a file): `bytes` is then empty.
ReadResult read_whole_file(const std::string &path, std::string &bytes);

// Creates (or truncates) `path` with exactly `bytes`, readable and writable
// by the current user only where the system has such modes, and flushes it to
// disk. False when anything fails (open, any write, flush, close); a file
// left half-written is removed.
bool write_file_flushed(const std::string &path, const std::string &bytes);

// Moves `from` over `to` as one step: `to` afterwards names either its old
// content or the new one, never nothing. False when the move failed (then
// both files are as they were).
bool replace_file(const std::string &from, const std::string &to);

} // namespace platform

#endif
