// Drive C: of the virtual PC: a folder of the host, and DOS paths resolved inside it and nowhere
// else. A path is DOS's: an optional "C:", then names separated by "\" or "/", each cut as DOS
// cuts it (to 8 characters, and its extension to 3: LONGNAME1.TXTX is LONGNAME.TXT; spaces at
// the end of either dropped; "NAME." is NAME); a leading separator starts at the drive's root,
// as does a relative path (the current folder is the root; the program cannot change it); "."
// is the folder itself and ".." the one above, as long as that is in the drive. Refused, so that
// nothing outside the folder is ever reached and nothing can hang: other drives, ".." at the
// root, names DOS would not take (characters DOS refuses, a second dot, empty), DOS's device
// names (CON, NUL, PRN, AUX, COM1-9, LPT1-9, CLOCK$, with or without an extension), symbolic
// links anywhere on the way, anything at the end that is not a regular file (a folder, a FIFO,
// a device), and a file with more than one name (a hard link, which may be a file's outside the
// drive; it can still be removed, which takes only its name on the drive). Names match the
// host's whatever their case, as DOS's do; a new file is made with the name as written (cut as
// DOS cuts it).
#pragma once

#include <string>
#include <vector>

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
  // (ENOENT, EACCES, EISDIR, ELOOP, EINVAL, EMFILE when as many files are open as DOS allows, ...).
  int open(const char* dos_path, const FileMode& mode);
  // Deletes a regular file of the drive: 0, or -1 with errno set.
  int remove(const char* dos_path);

  // The files a program may have open at once, as DOS counts them: FILES= of its CONFIG.SYS
  // (kLeastFiles to kMostFiles) gives that many entries to the whole system, three of them the
  // standard devices', and a program's handle table has 20, five of them the standard handles:
  // min(FILES - 3, 15) files; and the DOS C library has FILE records for kDosLibraryFiles
  // (platform/file_mode.h). kDosBoxFiles is what DOSBox has (it lets a program open 15 files with
  // its handles, 123 once it has enlarged its handle table).
  static constexpr int kLeastFiles = 8, kMostFiles = 255, kDosBoxFiles = 127;
  void set_files(int files) { files_ = files; }
  int files() const { return files_; }
  int open_limit() const;
  // The C library's FILE for a descriptor open() gave, and its fclose: the files counted.
  void opened(const void* file) { open_files_.push_back(file); }
  bool closed(const void* file);
  int files_open() const { return static_cast<int>(open_files_.size()); }

 private:
  int root_fd();
  // The folder the path's last name is in (a descriptor the caller closes) and that name as the
  // host has it (or as written, for a file to be made). -1 with errno set on refusal.
  int resolve(const char* dos_path, std::string& name, bool& exists);

  int root_fd_ = -1;
  std::string root_path_ = ".";
  int files_ = kDosBoxFiles;
  std::vector<const void*> open_files_;
};

}  // namespace sim
