// Temporary folders of a test, made where the environment keeps them: TMPDIR, else /tmp.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

namespace mxtest {

inline std::string temp_base() {
  const char* base = getenv("TMPDIR");
  return base != nullptr && *base != 0 ? base : "/tmp";
}

// A new, empty folder named `prefix` and six random characters; empty when it cannot be made.
inline std::string make_temp_folder(const std::string& prefix) {
  std::string name = temp_base() + "/" + prefix + "XXXXXX";
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  return mkdtemp(buf.data()) != nullptr ? std::string(buf.data()) : std::string();
}

}  // namespace mxtest
