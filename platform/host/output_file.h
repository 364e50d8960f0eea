// Where an output's bytes go. A regular file, or a name not taken yet, is written under a
// temporary name of its own beside it (so two runs never share one) and renamed over it when
// complete: it is never seen half written, and a symbolic link keeps pointing where it did. A
// device, a FIFO or a pipe, and a descriptor this process holds (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N), are written straight into: renaming over them would replace the node, and
// /dev/stdout redirected to a file would lose what else goes to standard output.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// What an output's path names, found before anything is written.
struct OutputTarget {
  std::string path;        // as the user gave it
  std::string final_path;  // the file it ends up as: symbolic links followed
  std::string canonical;   // final_path made absolute, its folders' links, "." and ".." resolved
  bool exists = false;
  bool is_directory = false;
  bool direct = false;       // written straight into (not a regular file nor a folder)
  int descriptor = -1;       // the descriptor of this process it names, else -1
  bool null_device = false;  // /dev/null under any name: takes everything, keeps nothing
  dev_t device = 0;          // the file's identity, when it exists
  ino_t inode = 0;

  // The same file or folder: by identity, or by name for what does not exist yet. Two names of
  // the null device are not: nothing written to it can be lost.
  bool same_file(const OutputTarget& other) const;
};

OutputTarget resolve_output(const std::string& path);

// The one output file being written, from open() to commit() or abandon(). A second Ctrl-C
// removes its temporary file; nothing else is ever removed.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { abandon(); }

  // Opens the output: its temporary file is created, or the device or descriptor opened. False
  // with "PATH: reason" when it cannot be.
  bool open(const std::string& path, std::string& error);
  bool is_open() const { return fd_ >= 0; }

  // Buffered; false once any write has failed (failure() says why).
  bool write(const void* data, size_t n);
  // Writes out what is buffered, closes, and renames the temporary file into place. False with
  // "PATH: reason"; the temporary file is removed then.
  bool commit(std::string& error);
  // Closes and removes the temporary file, if there is one.
  void abandon();
  // Writes out what is buffered now, so that it has its room on the disk; false once a write
  // has failed.
  bool write_out();
  // Writes out what is buffered, then writes n bytes at `offset` over what was written there (a
  // header whose sizes are known only at the end). False, changing nothing, for a file written
  // straight into (a pipe cannot go back) or one that has failed.
  bool patch(uint64_t offset, const void* data, size_t n);
  // Empties the file written under its temporary name, giving its room back, to be written
  // anew: what was written, and a failure, are forgotten. False for a file written straight
  // into, or one not open.
  bool restart();

  const OutputTarget& target() const { return target_; }
  // Bytes handed to write() since open() (or restart()).
  uint64_t bytes() const { return bytes_; }
  const std::string& path() const { return target_.path; }
  // A write has failed; "PATH: reason" of the first that did.
  bool failed() const { return errno_ != 0; }
  std::string failure() const;
  // The errno of the open or write that failed, 0 while none has.
  int error_number() const { return errno_; }
  // The file system a file written under its temporary name takes room on; 0 when it is written
  // straight into (a device, a pipe) or not open.
  dev_t file_system() const;

 private:
  bool flush();

  OutputTarget target_;
  std::string temp_;
  int fd_ = -1;
  int errno_ = 0;
  int slot_ = -1;
  std::vector<uint8_t> buffer_;
  uint64_t bytes_ = 0;
};

}  // namespace host
