/*
 * Turns preprocessed C text and a Markdown page into lists of names, compares the two lists, and
 * generates a C source that refers to the names found. The C side is pattern matching, not a full
 * parser: the text is cut into tokens, read_declarations groups the top-level ones into
 * statements, and classify finds the names in each statement from its brackets and a list of words
 * that are no names. Bracketed groups travel as a unit, which is why both steps lean on
 * skip_group. Nothing is kept between calls, so the order of the results follows the order of the
 * input.
 */
#include "tests/docs/public_api.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace api {

namespace {

// Numbers and quoted literals are tokens too. ident() looks at the first character only, which is
// enough because the tokenizer starts a word there: `0x1F` and `"C"` are not identifiers, `_Bool`
// is.
struct Token {
  std::string text;
  std::string file;
  bool ident() const { return !text.empty() && (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'); }
};

// Words that can stand before a '(' at the top level without naming a routine.
const std::set<std::string> kNotNames = {
    "void",      "char",     "short",      "int",        "long",     "float",    "double",   "signed",
    "unsigned",  "const",    "volatile",   "static",     "inline",   "extern",   "struct",   "enum",
    "union",     "typedef",  "restrict",   "_Bool",      "register", "__inline", "__inline__",
    "__restrict", "__extension__", "__attribute__", "__asm__", "__asm", "sizeof", "_Alignas", "_Noreturn",
    "__typeof__", "typeof"};

// Tokens of the preprocessed text that come from headers other than the system's. A line marker
// is `# LINE "FILE" FLAGS`; flag 3 marks a system header.
std::vector<Token> tokens_of_own_headers(const std::string& text) {
  std::vector<Token> out;
  // The file and the system flag hold from one line marker to the next, so they live outside the
  // loop over the lines.
  std::string file;
  bool system = false;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '#') {
      size_t q1 = line.find('"');
      // A missing first quote is passed on as npos, so the one test below covers both quotes. Such
      // a line leaves the current file and flag as they were.
      size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
      if (q2 == std::string::npos) continue;  // a #pragma left by the preprocessor
      file = line.substr(q1 + 1, q2 - q1 - 1);
      if (file.rfind("./", 0) == 0) file.erase(0, 2);
      std::istringstream flags(line.substr(q2 + 1));
      // Cleared at each marker: `# 1 "/usr/include/stdint.h" 1 3 4` turns skipping on, and the
      // return marker `# 5 "mx.h" 2` has to turn it off again.
      system = false;
      for (int f; flags >> f;) system = system || f == 3;
      if (!file.empty() && file[0] == '<') system = true;  // <built-in>, <command-line>
      continue;
    }
    if (system) continue;
    size_t i = 0;
    while (i < line.size()) {
      unsigned char c = static_cast<unsigned char>(line[i]);
      if (std::isspace(c)) {
        ++i;
      } else if (std::isalnum(c) || c == '_') {
        size_t j = i;
        while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_')) ++j;
        out.push_back({line.substr(i, j - i), file});
        i = j;
      } else if (c == '"' || c == '\'') {
        size_t j = i + 1;
        while (j < line.size() && line[j] != static_cast<char>(c)) j += line[j] == '\\' ? 2 : 1;
        out.push_back({line.substr(i, j + 1 - i), file});
        i = j + 1;
      } else {
        // Punctuation is always one character per token, so `...` arrives as three. The bracket
        // tests rely on it.
        out.push_back({std::string(1, static_cast<char>(c)), file});
        ++i;
      }
    }
  }
  return out;
}

bool opens(const std::string& t) { return t == "(" || t == "[" || t == "{"; }
bool closes(const std::string& t) { return t == ")" || t == "]" || t == "}"; }

// Index just past the group that opens at tokens[i].
size_t skip_group(const std::vector<Token>& s, size_t i) {
  // One depth counts all three kinds of bracket, so they are taken to be properly nested. A group
  // that never closes yields s.size(). Callers inside a for loop set i to the result minus one,
  // because the loop's own ++i then lands just past the group.
  int depth = 0;
  for (; i < s.size(); ++i) {
    if (opens(s[i].text)) ++depth;
    if (closes(s[i].text) && --depth == 0) return i + 1;
  }
  return i;
}

// One top-level statement, classified.
void classify(const std::vector<Token>& s, std::vector<Declaration>& out) {
  if (s.empty()) return;
  // A statement belongs to the header its first token came from.
  const std::string& file = s[0].file;
  auto add = [&](Kind k, const std::string& name) {
    if (!name.empty()) out.push_back({k, name, file});
  };
  // Enumerators of any enum body in the statement.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i].text != "enum") continue;
    size_t j = i + 1;
    if (j < s.size() && s[j].ident()) {
      // In a typedef the tag is passed over here, and the typedef's own name is recorded further
      // down.
      if (s[0].text != "typedef") add(Kind::type, s[j].text);
      ++j;
    }
    if (j >= s.size() || s[j].text != "{") continue;
    size_t end = skip_group(s, j);
    bool expect_name = true;
    int depth = 0;
    // Only the first identifier after the opening brace or after a comma at depth 0 is an
    // enumerator. `{ A, B = (A + 1), C }` gives A, B and C: the A inside B's value comes while no
    // name is expected. The depth keeps commas inside a bracketed value from starting a new name.
    for (size_t k = j + 1; k + 1 < end; ++k) {
      if (opens(s[k].text)) ++depth;
      if (closes(s[k].text)) --depth;
      if (depth == 0 && s[k].text == ",") expect_name = true;
      else if (expect_name && s[k].ident()) {
        add(Kind::constant, s[k].text);
        expect_name = false;
      }
    }
  }
  if (s[0].text == "typedef") {
    // typedef void (*name)(...); or typedef ... name;
    for (size_t i = 1; i + 2 < s.size(); ++i) {
      if (s[i].text == "(" && s[i + 1].text == "*" && s[i + 2].ident()) {
        add(Kind::type, s[i + 2].text);
        return;
      }
      // Steps over a record's body, so that a member such as `void (*draw)(void)` is not taken for
      // the name of the typedef.
      if (s[i].text == "{") i = skip_group(s, i) - 1;
    }
    std::string last;
    // The last name outside any brackets wins: `typedef struct P { int x; } P_t;` sees P, skips
    // the body and ends on P_t. For `typedef unsigned char quad[4];` the keywords do not count and
    // the bound is skipped, which leaves quad.
    for (size_t i = 1; i < s.size(); ++i) {
      if (opens(s[i].text)) {
        i = skip_group(s, i) - 1;
        continue;
      }
      if (s[i].ident() && !kNotNames.count(s[i].text)) last = s[i].text;
    }
    add(Kind::type, last);
    return;
  }
  // Needs the body: a forward declaration `struct S;` has only two tokens and records nothing.
  if ((s[0].text == "struct" || s[0].text == "union") && s.size() > 2 && s[1].ident() && s[2].text == "{") {
    add(Kind::type, s[1].text);
    return;
  }
  if (s[0].text == "enum") return;  // its enumerators are in already
  // A routine: the first name at the top level that a '(' follows.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    // Stopping at the first bracket keeps parameters out of the search, and leaves `extern void
    // (*hook)(void);` to the search for globals.
    if (s[i].text == "(" || s[i].text == "[" || s[i].text == "{") break;
    if (s[i].ident() && !kNotNames.count(s[i].text) && s[i + 1].text == "(") {
      add(Kind::routine, s[i].text);
      return;
    }
  }
  // A global: extern, named inside (*...) for a pointer to a routine, else the last name
  // before an array bound, an initialiser or the end.
  if (std::find_if(s.begin(), s.end(), [](const Token& t) { return t.text == "extern"; }) == s.end()) return;
  // Keywords between the star and the name are passed over: `extern void (*const table[4])(void);`
  // gives table.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i].text == "(" && s[i + 1].text == "*") {
      for (size_t j = i + 2; j < s.size() && s[j].text != ")"; ++j) {
        if (s[j].ident() && !kNotNames.count(s[j].text)) {
          add(Kind::global, s[j].text);
          return;
        }
      }
    }
  }
  std::string last;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].text == "[" || s[i].text == "=") break;
    if (s[i].text == "(") {
      // Skips the argument of a suffix such as `__asm__("name")`; the word itself is in kNotNames,
      // so the variable before it stays the last name.
      i = skip_group(s, i) - 1;
      continue;
    }
    if (s[i].ident() && !kNotNames.count(s[i].text)) last = s[i].text;
  }
  add(Kind::global, last);
}

}  // namespace

std::vector<Declaration> read_declarations(const std::string& preprocessed) {
  std::vector<Token> t = tokens_of_own_headers(preprocessed);
  std::vector<Declaration> out;
  // Collects tokens until a `;` or the end of a routine's body. Whatever is left after the last of
  // these is not classified.
  std::vector<Token> statement;
  for (size_t i = 0; i < t.size(); ++i) {
    const std::string& x = t[i].text;
    if (x == "{") {
      // extern "C" { ... }: transparent. A body after ')' is a routine's: the statement ends there.
      if (statement.size() == 2 && statement[0].text == "extern" && statement[1].text == "\"C\"") {
        statement.clear();
        continue;
      }
      // The back of the statement is `)` exactly when a parenthesised group was just copied, as in
      // `static int f(int a) { return a; }`, which has no `;` after it. The body of a record or
      // enum, or a braced initialiser, does not end the statement, because a name or the `;` is
      // still to come.
      bool body = !statement.empty() && statement.back().text == ")";
      size_t end = skip_group(t, i);
      statement.insert(statement.end(), t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(end));
      i = end - 1;
      if (body) {
        classify(statement, out);
        statement.clear();
      }
      continue;
    }
    if (x == "}" && statement.empty()) continue;  // the end of an extern "C" block
    if (x == ";") {
      classify(statement, out);
      statement.clear();
      continue;
    }
    // Copied whole, so nothing inside parentheses or an array bound is looked at as top level.
    if (opens(x)) {
      size_t end = skip_group(t, i);
      statement.insert(statement.end(), t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(end));
      i = end - 1;
      continue;
    }
    statement.push_back(t[i]);
  }
  // One entry per name: a C header may declare a record's tag and its typedef together.
  std::vector<Declaration> unique;
  // The first declaration of a name decides its kind and header; later ones are dropped, and the
  // order is kept.
  std::set<std::string> seen;
  for (const Declaration& d : out) {
    if (seen.insert(d.name).second) unique.push_back(d);
  }
  return unique;
}

namespace {

// The name in the first backtick span at `text`, when it is an identifier (an optional
// argument list after it is allowed: `mx_fill_rect(x0, y0, ...)`).
std::string leading_code_name(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos || text[i] != '`') return "";
  size_t j = i + 1;
  while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
  // Rejects an empty span and one where something else follows the name: `MX_KEY_*` in backticks
  // gives nothing, and so does a phrase of several words.
  if (j == i + 1 || j >= text.size() || (text[j] != '`' && text[j] != '(')) return "";
  return text.substr(i + 1, j - i - 1);
}

}  // namespace

ReferenceEntries read_reference(const std::string& markdown) {
  ReferenceEntries r;
  std::istringstream lines(markdown);
  std::string line;
  bool fenced = false;
  while (std::getline(lines, line)) {
    // Inside a fenced block a line such as `#include "mx.h"` would otherwise pass for a heading.
    // The closing fence falls through to the tests below, which it cannot match, since it starts
    // with a backtick.
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    if (fenced) continue;
    if (!line.empty() && line[0] == '#') {
      size_t i = line.find_first_not_of('#');
      std::string name = i == std::string::npos ? "" : leading_code_name(line.substr(i));
      if (!name.empty()) {
        r.headings.push_back(name);
        r.all.push_back(name);
      }
    } else if (!line.empty() && line[0] == '|') {
      // Every name in backticks in the first cell: `MX_KEY_Q` `MX_KEY_W` ... is one row for all.
      size_t end = line.find('|', 1);
      // The cell lies between the first two bars, without them; with no second bar it is the rest
      // of the line. A header or separator row without backticks adds nothing.
      std::string cell = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
      for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
        size_t close = cell.find('`', open + 1);
        if (close == std::string::npos) break;
        // The span is passed with both its backticks, since leading_code_name requires the opening
        // one and whatever ends the name.
        std::string name = leading_code_name(cell.substr(open, close + 1 - open));
        if (!name.empty()) r.all.push_back(name);
        open = close + 1;
      }
    }
  }
  return r;
}

namespace {
const char* kind_name(Kind k) {
  switch (k) {
    case Kind::routine: return "routine";
    case Kind::global: return "global";
    case Kind::type: return "type";
    case Kind::constant: return "constant";
  }
  return "";
}
}  // namespace

std::vector<std::string> compare(const std::vector<Declaration>& declared, const ReferenceEntries& reference) {
  std::vector<std::string> faults;
  // The two directions use different lists. A declaration may be documented by a heading or a
  // table row, but only headings must name something declared, so a table may hold other names in
  // backticks without causing a fault.
  std::set<std::string> documented(reference.all.begin(), reference.all.end());
  std::set<std::string> names;
  for (const Declaration& d : declared) {
    names.insert(d.name);
    if (!documented.count(d.name)) {
      faults.push_back(std::string(kind_name(d.kind)) + " " + d.name + " (" + d.file + ") has no entry in the reference");
    }
  }
  for (const std::string& h : reference.headings) {
    if (!names.count(h)) faults.push_back("the reference has an entry for " + h + ", which no public header declares");
  }
  return faults;
}

std::string c_references(const std::vector<Declaration>& declared) {
  // Types are left out, as they have neither an address nor a value. The cast gives routines of
  // different signatures one element type, and a constant must be a C constant expression to
  // initialise its static table.
  std::string routines, globals, constants;
  for (const Declaration& d : declared) {
    if (d.kind == Kind::routine) routines += "    (any_routine)" + d.name + ",\n";
    if (d.kind == Kind::global) globals += "    &" + d.name + ",\n";
    if (d.kind == Kind::constant) constants += "    " + d.name + ",\n";
  }
  // The index in the generated main is taken modulo the table's length, the closing 0 included:
  // with argc 1 k is 2, and a table holding nothing but the 0 is read at 2 % 1 = 0.
  return "/* Every routine, global and constant of mx.h, referenced from C (generated from the headers). */\n"
         "#include \"mx.h\"\n\n"
         "typedef void (*any_routine)(void);\n"
         "const any_routine mx_routines[] = {\n" + routines + "    0,\n};\n"
         "const volatile void* const mx_globals[] = {\n" + globals + "    0,\n};\n"
         "const long mx_constants[] = {\n" + constants + "    0,\n};\n\n"
         "/* An index the compiler cannot know keeps the tables, and so every routine, in the link. Each\n"
         "   table ends in a 0, so that none is empty; no entry is main or argv, so the result is 0. */\n"
         "int main(int argc, char** argv) {\n"
         "  unsigned k = (unsigned)argc + (argv[0] != 0);\n"
         "  return mx_routines[k % (sizeof mx_routines / sizeof mx_routines[0])] == (any_routine)main ||\n"
         "         mx_globals[k % (sizeof mx_globals / sizeof mx_globals[0])] == (const volatile void*)argv;\n"
         "}\n";
}

}  // namespace api
