// The declarations a program sees through mx.h, read from the preprocessor's output of it (as C),
// and what the reference page documents of them.
#pragma once

#include <string>
#include <vector>

namespace api {

enum class Kind { routine, global, type, constant };

struct Declaration {
  Kind kind;
  std::string name;
  std::string file;  // the header it comes from, as the preprocessor names it
};

// The top-level declarations of `preprocessed` (the output of `cc -E`, with its line markers)
// that come from headers other than the system's: routines (declared or defined inline),
// extern globals, typedef'd types and tagged records, and enumerators.
std::vector<Declaration> read_declarations(const std::string& preprocessed);

// The names the reference page documents: a heading whose text starts with a name in
// backticks (### `mx_fill_rect`), or the names in backticks in a table row's first cell
// (| `display_state` |, | `MX_KEY_Q` `MX_KEY_W` |).
struct ReferenceEntries {
  std::vector<std::string> headings;  // from headings only: each must be a declaration
  std::vector<std::string> all;       // from headings and table rows
};
ReferenceEntries read_reference(const std::string& markdown);

// Lines that say what is wrong, one per fault: a declaration with no entry, a heading that names
// nothing declared. Empty when the two agree.
std::vector<std::string> compare(const std::vector<Declaration>& declared, const ReferenceEntries& reference);

// A C source that includes mx.h and takes the address of every routine and global and the
// value of every constant, so that a C program that links it shows they all link from C.
std::string c_references(const std::vector<Declaration>& declared);

}  // namespace api
