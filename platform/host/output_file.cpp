#include "platform/host/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/signals.h"

namespace host {

namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr char kTempUnique[] = ".XXXXXX";  // mkostemps fills in the X's
constexpr char kTempEnd[] = ".part";

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The descriptor of this process a path names through /dev or /proc, else -1.
int own_descriptor(const std::string& p) {
  if (p == "/dev/stdin") return 0;
  if (p == "/dev/stdout") return 1;
  if (p == "/dev/stderr") return 2;
  const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                  "/proc/" + std::to_string(getpid()) + "/fd/"};
  for (const std::string& prefix : prefixes) {
    if (p.compare(0, prefix.size(), prefix) != 0) continue;
    std::string n = p.substr(prefix.size());
    if (all_digits(n) && n.size() < 9) return std::atoi(n.c_str());
  }
  return -1;
}

std::string folder_of(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name with its folders' links, "." and ".." resolved; for a name that does not exist yet,
// that of its nearest existing folder with the rest as written.
std::string canonical_name(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty() || p[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return p;
    p = std::string(cwd) + "/" + p;
  }
  char resolved[PATH_MAX];
  if (realpath(p.c_str(), resolved)) return resolved;
  std::string::size_type slash = p.rfind('/');
  if (slash == 0) return p;
  std::string folder = canonical_name(p.substr(0, slash));
  return (folder == "/" ? "" : folder) + p.substr(slash);
}

mode_t process_umask() {
  static const mode_t mask = [] {
    mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return mask;
}

// A temporary name beside `final_path` that still fits a folder entry when the final name
// takes all of one; cut at a character, not inside one.
std::string temp_template(const std::string& final_path) {
  std::string folder = folder_of(final_path), base = final_path.substr(folder.size());
  const size_t room = NAME_MAX - (sizeof kTempUnique - 1) - (sizeof kTempEnd - 1);
  if (base.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return folder + base + kTempUnique + kTempEnd;
}

// The last part of the name fits an entry of the folder it goes into (its file system's
// NAME_MAX, which may be less than the system's).
bool name_fits(const std::string& path) {
  std::string folder = folder_of(path);
  size_t length = path.size() - folder.size();
  long most = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return length <= static_cast<size_t>(most > 0 ? most : NAME_MAX);
}

}  // namespace

bool OutputTarget::same_file(const OutputTarget& o) const {
  if (null_device && o.null_device) return false;
  if (exists && o.exists) return device == o.device && inode == o.inode;
  return canonical == o.canonical;
}

OutputTarget resolve_output(const std::string& path) {
  OutputTarget t;
  t.path = path;
  // Link by link, so that a link to /dev/stdout is seen to be one before /proc turns it into
  // the name of whatever standard output is.
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    t.descriptor = own_descriptor(p);
    struct stat st;
    if (t.descriptor >= 0 || lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char target[PATH_MAX];
    ssize_t n = readlink(p.c_str(), target, sizeof target - 1);
    if (n < 0) break;
    target[n] = 0;
    p = target[0] == '/' ? std::string(target) : folder_of(p) + target;
  }
  t.final_path = p;
  struct stat st;
  if (t.descriptor >= 0 ? fstat(t.descriptor, &st) == 0 : stat(p.c_str(), &st) == 0) {
    t.exists = true;
    t.is_directory = S_ISDIR(st.st_mode);
    t.device = st.st_dev;
    t.inode = st.st_ino;
    struct stat null_st;
    t.null_device =
        S_ISCHR(st.st_mode) && stat("/dev/null", &null_st) == 0 && S_ISCHR(null_st.st_mode) && st.st_rdev == null_st.st_rdev;
  }
  t.direct = t.descriptor >= 0 || (t.exists && !t.is_directory && !S_ISREG(st.st_mode));
  t.canonical = canonical_name(t.descriptor >= 0 ? path : p);
  return t;
}

bool OutputFile::open(const std::string& path, std::string& error) {
  abandon();
  errno_ = 0;
  bytes_ = 0;
  target_ = resolve_output(path);
  if (target_.is_directory) {
    error = path + ": is a folder";
    return false;
  }
  int e = 0;
  if (target_.descriptor >= 0) {
    // The descriptor itself, shared with whoever else writes to it (the shell's ">>" keeps
    // appending), never reopened from the start.
    int flags = fcntl(target_.descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
      e = EBADF;
    } else {
      fd_ = fcntl(target_.descriptor, F_DUPFD_CLOEXEC, 3);
      if (fd_ < 0) e = errno;
    }
  } else if (target_.direct) {
    // Not blocking in open: a FIFO nobody reads would hang the run before it starts.
    fd_ = ::open(target_.final_path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      e = errno;
    } else {
      fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
  } else if (!name_fits(target_.final_path)) {
    // The temporary name is cut to fit a folder entry, the final one cannot be: refused now
    // rather than when the run is over.
    e = ENAMETOOLONG;
  } else {
    std::string name = temp_template(target_.final_path);
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    fd_ = mkostemps(buf.data(), static_cast<int>(sizeof kTempEnd - 1), O_CLOEXEC);
    if (fd_ < 0) {
      e = errno;
    } else {
      temp_ = buf.data();
      slot_ = hold_temp_file(temp_.c_str());
      fchmod(fd_, 0666 & ~process_umask());  // as a plain open would have made it
    }
  }
  if (fd_ < 0) {
    errno_ = e;
    error = path + ": " + std::strerror(e);
    if (e == ENXIO && target_.direct) error += " (nothing reads from it)";
    return false;
  }
  buffer_.reserve(kBufferSize);
  return true;
}

bool OutputFile::flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t w = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (w < 0 && errno == EINTR) continue;  // a signal asking the run to end, not a failure
    if (w <= 0) {
      errno_ = w < 0 ? errno : EIO;
      buffer_.clear();
      return false;
    }
    done += static_cast<size_t>(w);
  }
  buffer_.clear();
  return true;
}

bool OutputFile::write(const void* data, size_t n) {
  if (fd_ < 0) {
    if (!errno_) errno_ = EBADF;
    return false;
  }
  if (errno_) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  bytes_ += n;
  while (n > 0) {
    size_t take = n < kBufferSize - buffer_.size() ? n : kBufferSize - buffer_.size();
    buffer_.insert(buffer_.end(), bytes, bytes + take);
    bytes += take;
    n -= take;
    if (buffer_.size() == kBufferSize && !flush()) return false;
  }
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (fd_ < 0) {
    error = path() + ": not open";
    abandon();
    return false;
  }
  bool ok = errno_ == 0 && flush();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR && ok) {  // a full disk can show only here
    errno_ = errno;
    ok = false;
  }
  if (ok && !temp_.empty() && std::rename(temp_.c_str(), target_.final_path.c_str()) != 0) {
    errno_ = errno;
    ok = false;
  }
  if (ok) {
    temp_.clear();
    release_temp_file(slot_);
    slot_ = -1;
  } else {
    error = failure();
    abandon();
  }
  return ok;
}

void OutputFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  release_temp_file(slot_);
  slot_ = -1;
  buffer_.clear();
}

bool OutputFile::write_out() { return fd_ >= 0 && errno_ == 0 && flush(); }

bool OutputFile::patch(uint64_t offset, const void* data, size_t n) {
  if (fd_ < 0 || temp_.empty() || errno_ != 0 || !flush()) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (n > 0) {
    ssize_t w = ::pwrite(fd_, bytes, n, static_cast<off_t>(offset));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      errno_ = w < 0 ? errno : EIO;
      return false;
    }
    bytes += w;
    offset += static_cast<uint64_t>(w);
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool OutputFile::restart() {
  if (fd_ < 0 || temp_.empty()) return false;
  buffer_.clear();
  errno_ = 0;
  bytes_ = 0;
  if (::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0) return true;
  errno_ = errno;
  return false;
}

dev_t OutputFile::file_system() const {
  struct stat st;
  if (fd_ < 0 || temp_.empty() || fstat(fd_, &st) != 0) return 0;
  return st.st_dev;
}

std::string OutputFile::failure() const { return path() + ": " + std::strerror(errno_ ? errno_ : EIO); }

}  // namespace host
