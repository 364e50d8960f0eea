// Drive C: of the virtual PC: a folder of the host, and DOS paths resolved inside it and nowhere
// else. A path is DOS's: an optional "C:", then names of 1 to 8 characters with an extension of
// 1 to 3, separated by "\" or "/"; a leading separator starts at the drive's root, as does a
// relative path (the current folder is the root; the program cannot change it); "." is the
// folder itself and ".." the one above, as long as that is in the drive. Refused, so that
// nothing outside the folder is ever reached and nothing can hang: other drives, ".." at the
// root, names DOS would not take (too long, characters DOS refuses, empty), DOS's device names
// (CON, NUL, PRN, AUX, COM1-9, LPT1-9, CLOCK$, with or without an extension), symbolic links
// anywhere on the way, and anything at the end that is not a regular file (a folder, a FIFO, a
// device). Names match the host's whatever their case, as DOS's do; a new file is made with the
// name as written.
#pragma once

#include <string>

#include "platform/file_mode.h"

namespace sim {

class DosDrive {
 public:
  DosDrive() = default;
  DosDrive(const DosDrive&) = delete;
  DosDrive& operator=(const DosDrive&) = delete;
  ~DosDrive() { reset(); }

  // Drive C: becomes the host folder `folder`. False, with the reason, when it cannot be opened
  // as a folder. Until this is called, or after reset(), the drive is the host's current folder
  // at the first file call.
  bool set_root(const std::string& folder, std::string& error);
  void reset();
  const std::string& root() const { return root_path_; }

  // A file of the drive opened as `mode` says: a host file descriptor, or -1 with errno set
  // (ENOENT, EACCES, EISDIR, ELOOP, EINVAL, ...).
  int open(const char* dos_path, const FileMode& mode);
  // Deletes a regular file of the drive: 0, or -1 with errno set.
  int remove(const char* dos_path);

 private:
  int root_fd();
  // The folder the path's last name is in (a descriptor the caller closes) and that name as the
  // host has it (or as written, for a file to be made). -1 with errno set on refusal.
  int resolve(const char* dos_path, std::string& name, bool& exists);

  int root_fd_ = -1;
  std::string root_path_ = ".";
};

}  // namespace sim
