// The public header against its reference page.
//   public-api --list MX_H.i                  every declaration, one a line: kind name header
//   public-api --check REFERENCE.md MX_H.i    fails, naming each, when a declaration has no entry
//                                             in the reference or an entry names nothing declared
//   public-api --c-references OUT.c MX_H.i    a C program that references every declaration
// MX_H.i is the C preprocessor's output of mx.h, line markers kept (cc -E).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/docs/public_api.h"

namespace {

bool read_file(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

int usage() {
  std::fputs(
      "usage: public-api --list MX_H.i | --check REFERENCE.md MX_H.i | --c-references OUT.c MX_H.i\n"
      "       | --c-references-of HEADERS OUT.c MX_H.i | --c-references-but HEADERS OUT.c MX_H.i\n"
      "HEADERS: headers by path (game/game.h) separated by commas: the declarations of those only, or of all the others\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string mode = argv[1];
  const bool part = mode == "--c-references-of" || mode == "--c-references-but";
  if ((mode == "--list" && argc != 3) || ((mode == "--check" || mode == "--c-references") && argc != 4) || (part && argc != 5))
    return usage();
  std::string preprocessed;
  const char* input = argv[argc - 1];
  if (!read_file(input, preprocessed)) {
    std::fprintf(stderr, "public-api: cannot read %s\n", input);
    return 2;
  }
  std::vector<api::Declaration> declared = api::read_declarations(preprocessed);
  if (declared.empty()) {
    std::fprintf(stderr, "public-api: no declarations in %s\n", input);
    return 1;
  }

  if (mode == "--list") {
    static const char* kinds[] = {"routine", "global", "type", "constant"};
    for (const api::Declaration& d : declared) {
      std::printf("%s %s %s\n", kinds[static_cast<int>(d.kind)], d.name.c_str(), d.file.c_str());
    }
    return 0;
  }
  if (mode == "--check") {
    std::string markdown;
    if (!read_file(argv[2], markdown)) {
      std::fprintf(stderr, "public-api: cannot read %s\n", argv[2]);
      return 2;
    }
    std::vector<std::string> faults = api::compare(declared, api::read_reference(markdown));
    for (const std::string& f : faults) std::fprintf(stderr, "%s: %s\n", argv[2], f.c_str());
    if (!faults.empty()) return 1;
    std::printf("%s: all %zu declarations of mx.h have an entry\n", argv[2], declared.size());
    return 0;
  }
  if (part) {
    // A program that links every routine of mx.h would not fit the tiny model's 64 KB: the
    // references are split between programs by header.
    const std::string list = "," + std::string(argv[2]) + ",";
    std::vector<api::Declaration> chosen;
    for (const api::Declaration& d : declared)
      if ((list.find("," + d.file + ",") != std::string::npos) == (mode == "--c-references-of")) chosen.push_back(d);
    if (chosen.empty()) {
      std::fprintf(stderr, "public-api: no declarations %s %s\n", mode == "--c-references-of" ? "in" : "outside", argv[2]);
      return 1;
    }
    declared = chosen;
    mode = "--c-references";
    argv[2] = argv[3];
  }
  if (mode == "--c-references") {
    std::ofstream out(argv[2], std::ios::binary);
    out << api::c_references(declared);
    if (!out.flush()) {
      std::fprintf(stderr, "public-api: cannot write %s\n", argv[2]);
      return 2;
    }
    return 0;
  }
  return usage();
}
