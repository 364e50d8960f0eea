#include "platform/host/version.h"

// MX_VERSION is defined for this file alone, from the project's version: a new version compiles
// one file again.
namespace host {

const char* mx_version() { return MX_VERSION; }

std::string version_line(const std::string& name) { return name + " (mx) " + mx_version() + "\n"; }

}  // namespace host
