#include "platform/sim/dos_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace sim {

namespace {

// Characters DOS takes in a name besides letters and digits.
bool dos_name_char(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// A name as DOS takes it: the name before the dot cut to 8 characters and the extension after
// it to 3, as DOS cuts them ("LONGNAME1.TXTX" is LONGNAME.TXT), spaces at the end of either
// dropped (DOS pads its names with them) and "NAME." the name alone. False for one DOS refuses:
// no name before the dot, a second dot, a character DOS does not take (a space among them,
// elsewhere than at the end of a part).
bool dos_name(const std::string& written, std::string& name) {
  size_t dot = written.find('.');
  std::string base = written.substr(0, dot), ext = dot == std::string::npos ? "" : written.substr(dot + 1);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  if (base.empty()) return false;
  for (char c : base + ext)
    if (!dos_name_char(c)) return false;
  name = base.substr(0, 8) + (ext.empty() ? "" : "." + ext.substr(0, 3));
  return true;
}

// A device in every folder of DOS, whatever the extension.
bool device_name(const std::string& s) {
  std::string base = s.substr(0, s.find('.'));
  static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (const char* d : devices)
    if (same_name(base, d)) return true;
  if (base.size() == 4 && (same_name(base.substr(0, 3), "COM") || same_name(base.substr(0, 3), "LPT")) && base[3] >= '1' &&
      base[3] <= '9')
    return true;
  return false;
}

int fail(int error) {
  errno = error;
  return -1;
}

// The names of the path, checked; false (errno set) for a path DOS or the drive refuses.
bool split_path(const char* path, std::vector<std::string>& names) {
  if (path == nullptr) return fail(EFAULT), false;
  const char* p = path;
  if (p[0] != 0 && p[1] == ':') {
    if (upper(p[0]) != 'C') return fail(ENOENT), false;  // the virtual PC has one drive
    p += 2;
  }
  if (*p == '\\' || *p == '/') ++p;
  std::string name;
  for (;; ++p) {
    if (*p == '\\' || *p == '/' || *p == 0) {
      if (name == "..") {
        names.push_back(name);  // the folder above, within the drive: resolve() sees to that
      } else if (name != ".") {
        std::string taken;
        if (!dos_name(name, taken)) return fail(name.empty() ? ENOENT : EINVAL), false;
        if (device_name(taken)) return fail(EACCES), false;
        names.push_back(taken);
      }
      name.clear();
      if (*p == 0) break;
    } else {
      name += *p;
    }
  }
  if (names.empty()) return fail(ENOENT), false;
  return true;
}

// The entry of the folder `dir` that the DOS name stands for: the same name, or else the one that
// differs only in case (the first of them in byte order, should there be several). False when none.
bool find_entry(int dir, const std::string& dos_name, std::string& found) {
  struct stat st;
  if (fstatat(dir, dos_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    found = dos_name;
    return true;
  }
  int copy = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return false;
  DIR* d = fdopendir(copy);
  if (!d) {
    close(copy);
    return false;
  }
  bool any = false;
  while (dirent* e = readdir(d)) {
    if (!same_name(dos_name, e->d_name)) continue;
    if (!any || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
    any = true;
  }
  closedir(d);
  return any;
}

}  // namespace

bool DosDrive::set_root(const std::string& folder, std::string& error) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = folder + ": " + std::strerror(errno);
    return false;
  }
  if (root_fd_ >= 0) close(root_fd_);
  root_fd_ = fd;
  root_path_ = folder;
  return true;
}

void DosDrive::reset() {
  if (root_fd_ >= 0) close(root_fd_);
  root_fd_ = -1;
  root_path_ = ".";
  files_ = kDosBoxFiles;
  open_files_.clear();
}

int DosDrive::open_limit() const {
  constexpr int kHandleTable = 20, kStandardHandles = 5, kStandardDevices = 3;
  return std::min({files_ - kStandardDevices, kHandleTable - kStandardHandles, kDosLibraryFiles});
}

bool DosDrive::closed(const void* file) {
  auto it = std::find(open_files_.begin(), open_files_.end(), file);
  if (it == open_files_.end()) return false;
  open_files_.erase(it);
  return true;
}

int DosDrive::root_fd() {
  if (root_fd_ < 0) root_fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return root_fd_;
}

int DosDrive::resolve(const char* dos_path, std::string& name, bool& exists) {
  std::vector<std::string> names;
  if (!split_path(dos_path, names)) return -1;
  int root = root_fd();
  if (root < 0) return -1;
  // The folders from the root down to where the path has got to: ".." closes the last one
  // instead of asking the host for the folder above, so it can never leave the drive.
  std::vector<int> folders;
  auto give_up = [&folders](int error) {
    for (int fd : folders) close(fd);
    return fail(error);
  };
  int first = dup(root);
  if (first < 0) return -1;
  folders.push_back(first);
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    if (names[i] == "..") {
      if (folders.size() == 1) return give_up(EACCES);  // above the drive's root
      close(folders.back());
      folders.pop_back();
      continue;
    }
    std::string entry;
    if (!find_entry(folders.back(), names[i], entry)) return give_up(ENOENT);
    // O_NOFOLLOW: a symbolic link on the way is refused, wherever it points.
    int next = openat(folders.back(), entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return give_up(errno == ENOTDIR || errno == ELOOP ? ENOENT : errno);
    folders.push_back(next);
  }
  if (names.back() == "..") return give_up(folders.size() == 1 ? EACCES : EISDIR);  // a folder, not a file
  int dir = folders.back();
  folders.pop_back();
  for (int fd : folders) close(fd);
  exists = find_entry(dir, names.back(), name);
  if (!exists) name = names.back();
  return dir;
}

int DosDrive::open(const char* dos_path, const FileMode& mode) {
  if (files_open() >= open_limit()) return fail(EMFILE);
  std::string name;
  bool exists = false;
  int dir = resolve(dos_path, name, exists);
  if (dir < 0) return -1;
  if (!exists && !mode.create) {
    close(dir);
    return fail(ENOENT);
  }
  int access = mode.read && mode.write ? O_RDWR : mode.write ? O_WRONLY : O_RDONLY;
  // O_NONBLOCK: a FIFO must not hold the open up; it is refused below like any other non-file.
  int flags = access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (mode.create ? O_CREAT : 0) |
              (mode.append ? O_APPEND : 0);
  int fd = openat(dir, name.c_str(), flags, 0666);
  int saved = errno;
  close(dir);
  if (fd < 0) return fail(saved);
  struct stat st;
  int got = fstat(fd, &st);
  // A file with another name besides (a hard link) may be that of a file outside the drive:
  // DOS has no such files, and the drive opens none.
  if (got != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
    bool folder = got == 0 && S_ISDIR(st.st_mode);
    close(fd);
    return fail(folder ? EISDIR : EACCES);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Emptied only now that it is known to be a regular file.
  if (mode.truncate && ftruncate(fd, 0) != 0) {
    saved = errno;
    close(fd);
    return fail(saved);
  }
  return fd;
}

int DosDrive::remove(const char* dos_path) {
  std::string name;
  bool exists = false;
  int dir = resolve(dos_path, name, exists);
  if (dir < 0) return -1;
  struct stat st;
  int result;
  if (!exists) {
    result = fail(ENOENT);
  } else if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    result = -1;
  } else if (!S_ISREG(st.st_mode)) {
    result = fail(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
  } else {
    result = unlinkat(dir, name.c_str(), 0);
  }
  int saved = errno;
  close(dir);
  errno = saved;
  return result;
}

}  // namespace sim
