// Where an output's bytes go while it is written. A file is written under a temporary name
// beside the file it becomes and renamed over it when complete, so it is never seen half
// written; a symbolic link keeps pointing where it did. A device or a FIFO (/dev/null, a pipe)
// is written straight into: renaming over it would replace the node itself.
#pragma once

#include <string>

namespace host {

struct OutputFile {
  std::string final_path;  // what the output ends up as
  std::string write_path;  // where it is written meanwhile
  bool direct() const { return write_path == final_path; }
  bool is_directory = false;
};

OutputFile output_file(const std::string& path);

}  // namespace host
