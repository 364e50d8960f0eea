/*
 * Ties together the three identities of a PC key: its name, SDL's scancode and the set 1 make code
 * with its E0h flag. One constant table holds them all, and both lookups walk it from the top and
 * return a pointer to the entry itself, which stays valid for the whole run and is not the
 * caller's to free. Names are compared in a folded form on both sides, after a short list of
 * aliases has been applied; scancodes are compared as they are. A make code alone does not
 * identify a key: 1Ch is both Enter and PadEnter, and only the extended flag tells them apart.
 */
#include "platform/host/scan_codes.h"

#include <SDL_scancode.h>

namespace host {

namespace {

// In the order of the make codes.
constexpr PcKey kKeys[] = {
    {"Escape", SDL_SCANCODE_ESCAPE, 0x01, false},
    {"1", SDL_SCANCODE_1, 0x02, false},
    {"2", SDL_SCANCODE_2, 0x03, false},
    {"3", SDL_SCANCODE_3, 0x04, false},
    {"4", SDL_SCANCODE_4, 0x05, false},
    {"5", SDL_SCANCODE_5, 0x06, false},
    {"6", SDL_SCANCODE_6, 0x07, false},
    {"7", SDL_SCANCODE_7, 0x08, false},
    {"8", SDL_SCANCODE_8, 0x09, false},
    {"9", SDL_SCANCODE_9, 0x0A, false},
    {"0", SDL_SCANCODE_0, 0x0B, false},
    {"Minus", SDL_SCANCODE_MINUS, 0x0C, false},
    {"Equals", SDL_SCANCODE_EQUALS, 0x0D, false},
    {"Backspace", SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {"Tab", SDL_SCANCODE_TAB, 0x0F, false},
    {"Q", SDL_SCANCODE_Q, 0x10, false},
    {"W", SDL_SCANCODE_W, 0x11, false},
    {"E", SDL_SCANCODE_E, 0x12, false},
    {"R", SDL_SCANCODE_R, 0x13, false},
    {"T", SDL_SCANCODE_T, 0x14, false},
    {"Y", SDL_SCANCODE_Y, 0x15, false},
    {"U", SDL_SCANCODE_U, 0x16, false},
    {"I", SDL_SCANCODE_I, 0x17, false},
    {"O", SDL_SCANCODE_O, 0x18, false},
    {"P", SDL_SCANCODE_P, 0x19, false},
    {"LeftBracket", SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {"RightBracket", SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    {"Enter", SDL_SCANCODE_RETURN, 0x1C, false},
    {"LeftCtrl", SDL_SCANCODE_LCTRL, 0x1D, false},
    {"A", SDL_SCANCODE_A, 0x1E, false},
    {"S", SDL_SCANCODE_S, 0x1F, false},
    {"D", SDL_SCANCODE_D, 0x20, false},
    {"F", SDL_SCANCODE_F, 0x21, false},
    {"G", SDL_SCANCODE_G, 0x22, false},
    {"H", SDL_SCANCODE_H, 0x23, false},
    {"J", SDL_SCANCODE_J, 0x24, false},
    {"K", SDL_SCANCODE_K, 0x25, false},
    {"L", SDL_SCANCODE_L, 0x26, false},
    {"Semicolon", SDL_SCANCODE_SEMICOLON, 0x27, false},
    {"Apostrophe", SDL_SCANCODE_APOSTROPHE, 0x28, false},
    {"Grave", SDL_SCANCODE_GRAVE, 0x29, false},
    {"LeftShift", SDL_SCANCODE_LSHIFT, 0x2A, false},
    {"Backslash", SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {"Z", SDL_SCANCODE_Z, 0x2C, false},
    {"X", SDL_SCANCODE_X, 0x2D, false},
    {"C", SDL_SCANCODE_C, 0x2E, false},
    {"V", SDL_SCANCODE_V, 0x2F, false},
    {"B", SDL_SCANCODE_B, 0x30, false},
    {"N", SDL_SCANCODE_N, 0x31, false},
    {"M", SDL_SCANCODE_M, 0x32, false},
    {"Comma", SDL_SCANCODE_COMMA, 0x33, false},
    {"Period", SDL_SCANCODE_PERIOD, 0x34, false},
    {"Slash", SDL_SCANCODE_SLASH, 0x35, false},
    {"RightShift", SDL_SCANCODE_RSHIFT, 0x36, false},
    {"PadStar", SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {"LeftAlt", SDL_SCANCODE_LALT, 0x38, false},
    {"Space", SDL_SCANCODE_SPACE, 0x39, false},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {"F1", SDL_SCANCODE_F1, 0x3B, false},
    {"F2", SDL_SCANCODE_F2, 0x3C, false},
    {"F3", SDL_SCANCODE_F3, 0x3D, false},
    {"F4", SDL_SCANCODE_F4, 0x3E, false},
    {"F5", SDL_SCANCODE_F5, 0x3F, false},
    {"F6", SDL_SCANCODE_F6, 0x40, false},
    {"F7", SDL_SCANCODE_F7, 0x41, false},
    {"F8", SDL_SCANCODE_F8, 0x42, false},
    {"F9", SDL_SCANCODE_F9, 0x43, false},
    {"F10", SDL_SCANCODE_F10, 0x44, false},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {"Pad7", SDL_SCANCODE_KP_7, 0x47, false},
    {"Pad8", SDL_SCANCODE_KP_8, 0x48, false},
    {"Pad9", SDL_SCANCODE_KP_9, 0x49, false},
    {"PadMinus", SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {"Pad4", SDL_SCANCODE_KP_4, 0x4B, false},
    {"Pad5", SDL_SCANCODE_KP_5, 0x4C, false},
    {"Pad6", SDL_SCANCODE_KP_6, 0x4D, false},
    {"PadPlus", SDL_SCANCODE_KP_PLUS, 0x4E, false},
    {"Pad1", SDL_SCANCODE_KP_1, 0x4F, false},
    {"Pad2", SDL_SCANCODE_KP_2, 0x50, false},
    {"Pad3", SDL_SCANCODE_KP_3, 0x51, false},
    {"Pad0", SDL_SCANCODE_KP_0, 0x52, false},
    {"PadPeriod", SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {"F11", SDL_SCANCODE_F11, 0x57, false},
    {"F12", SDL_SCANCODE_F12, 0x58, false},
    {"PadEnter", SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {"RightCtrl", SDL_SCANCODE_RCTRL, 0x1D, true},
    {"PadSlash", SDL_SCANCODE_KP_DIVIDE, 0x35, true},
    {"RightAlt", SDL_SCANCODE_RALT, 0x38, true},
    {"Home", SDL_SCANCODE_HOME, 0x47, true},
    {"Up", SDL_SCANCODE_UP, 0x48, true},
    {"PageUp", SDL_SCANCODE_PAGEUP, 0x49, true},
    {"Left", SDL_SCANCODE_LEFT, 0x4B, true},
    {"Right", SDL_SCANCODE_RIGHT, 0x4D, true},
    {"End", SDL_SCANCODE_END, 0x4F, true},
    {"Down", SDL_SCANCODE_DOWN, 0x50, true},
    {"PageDown", SDL_SCANCODE_PAGEDOWN, 0x51, true},
    {"Insert", SDL_SCANCODE_INSERT, 0x52, true},
    {"Delete", SDL_SCANCODE_DELETE, 0x53, true},
};

// A second name for a key of the table. It leads to the key's name there, not to its codes, so the
// codes stay in one place.
struct Alias {
  const char* name;
  // Must match a name in kKeys once folded, or the alias finds no key.
  const char* key;
};
// A modifier named without a side means the left one; the right ones need their full names.
constexpr Alias kAliases[] = {{"Esc", "Escape"}, {"Return", "Enter"}, {"Shift", "LeftShift"}, {"Ctrl", "LeftCtrl"},
                              {"Alt", "LeftAlt"}};

// The form in which names are compared: "Page_Up", "page-up" and "PAGEUP" all become "pageup".
std::string folded(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '_' || c == '-') continue;
    // Plain arithmetic on A to Z, so the host's locale has no say; other bytes, digits included,
    // pass unchanged.
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

const PcKey* pc_key_named(const std::string& name) {
  std::string want = folded(name);
  // "-" and "_" fold to nothing and so name no key: the minus key is "Minus".
  if (want.empty()) return nullptr;
  // Aliases go first, turning "ESC" into "escape" for the search below. No alias leads to another,
  // so their order does not matter.
  for (const Alias& a : kAliases)
    if (folded(a.name) == want) want = folded(a.key);
  // "page_up" stops at PageUp, code 49h and extended; "pad9" stops at Pad9, the same code without
  // the flag.
  for (const PcKey& k : kKeys)
    if (folded(k.name) == want) return &k;
  return nullptr;
}

const PcKey* pc_key_of_sdl(int sdl_scancode) {
  // No scancode is in the table twice, so the first match is the only one. Window::poll drops a
  // key that gets null here.
  for (const PcKey& k : kKeys)
    if (k.sdl_scancode == sdl_scancode) return &k;
  return nullptr;
}

// Built anew at each call from kKeys alone: the aliases are accepted by pc_key_named but not
// listed.
std::string pc_key_names() {
  std::string s;
  // The string is empty only before the first name, so the separator goes between names and never
  // at either end.
  for (const PcKey& k : kKeys) s += std::string(s.empty() ? "" : ", ") + k.name;
  return s;
}

}  // namespace host
