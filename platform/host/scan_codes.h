// The keys of the PC keyboard the virtual PC has: for each, its name (as --keys names it), the
// host's key (SDL's scancode, which is the USB usage and so the key's place, not its letter)
// and the set 1 make code the PC keyboard sends for it, with E0h before the extended keys.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct PcKey {
  const char* name;
  int sdl_scancode;
  uint8_t code;
  bool extended;
};

// By name, ignoring case, '_' and '-' ("PageUp", "page_up"), with a few other names ("Esc",
// "Return", "Shift", "Ctrl", "Alt"); null for none.
const PcKey* pc_key_named(const std::string& name);
// By the host's key; null for keys the PC keyboard does not have (the system and media keys).
const PcKey* pc_key_of_sdl(int sdl_scancode);
// Every name, in the table's order, separated by ", ".
std::string pc_key_names();

}  // namespace host
