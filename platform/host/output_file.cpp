#include "platform/host/output_file.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// The file a symbolic link names, even when that file does not exist yet.
std::string follow_links(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) return path;
    target[n] = 0;
    if (target[0] == '/') {
      path = target;
    } else {
      std::string::size_type slash = path.rfind('/');
      path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
  }
  return path;  // a loop of links: the open will say so
}

}  // namespace

OutputFile output_file(const std::string& path) {
  OutputFile f;
  f.final_path = follow_links(path);
  struct stat st;
  bool exists = stat(f.final_path.c_str(), &st) == 0;
  f.is_directory = exists && S_ISDIR(st.st_mode);
  f.write_path = (exists && !S_ISREG(st.st_mode) && !f.is_directory) ? f.final_path : f.final_path + ".part";
  return f;
}

}  // namespace host
