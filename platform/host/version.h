// The project's version, as its CMakeLists.txt gives it (project(mx VERSION ...)): what every
// host program's --version prints.
#pragma once

#include <string>

namespace host {

const char* mx_version();

// "NAME (mx) VERSION\n": the line --version prints for the program `name`.
std::string version_line(const std::string& name);

}  // namespace host
