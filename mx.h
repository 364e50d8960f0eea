// The public header of the library for the unchained 256-colour VGA modes: every routine, type
// and global a program uses, for C and C++. The reference describes them all: docs/reference.md
// in the source tree, share/doc/mx/docs/reference.md under the prefix mx is installed to.
//
// A program is an ordinary `int main(void)` or `int main(int argc, char** argv)` built with
// mx_add_program (CMake) or pkg-config: it runs on the virtual PC through the runner on the host
// and as NAME.COM on a DOS PC, from the same source.
#pragma once

#include "platform/hw.h"            // the platform operations: ports, display memory, BIOS and DOS
#include "display/display_state.h"  // DisplayState, display_state
#include "display/mode_tables.h"    // the register tables of the fourteen modes
#include "display/display.h"        // modes, pages and flips, split screen
#include "vsync/vsync.h"            // the retrace timer and its mailbox
#include "vsync/fine_clock.h"       // microseconds since a start, from the interval timer
#include "draw/draw.h"              // the clipping rectangle, fills, copy and shift, planar bitmaps, circles, pixels, lines, linear images
#include "draw/shapes.h"            // ellipses, polygons, flood fill, mirrored bitmaps
#include "palette/palette.h"        // palette loads, reads, rotation, contrast, fades
#include "palette/background_fade.h" // fades run by the retrace timer
#include "text/text.h"              // fonts, characters, formatted text
#include "keyboard/keyboard.h"      // the BIOS's keystrokes and the table of keys held down
#include "keyboard/game_keys.h"     // the key mode for games
#include "sound/sound.h"            // the PC speaker: tones and notes in the background
#include "mouse/mouse.h"            // the mouse: position, buttons, presses and releases, a cursor
#include "joystick/joystick.h"      // joysticks on the game port: axes, buttons, calibration
#include "image/image.h"            // images from files streamed into display memory
#include "game/game.h"              // frames, sprite sets, compiled sprites
#include "game/tile_map.h"          // tile maps scrolled by the start address
