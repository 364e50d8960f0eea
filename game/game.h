// The game layer: frames (the page to draw on and its age), sprite sets that restore what they
// cover on every page, compiled sprites, and tile maps scrolled by the start address. Every
// record is the caller's: the library keeps no storage of its own for them and allocates none.
#pragma once

#include <stdint.h>

#include "draw/draw.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Frames -------------------------------------------------------------------------------------
// Pages are numbered 0, 1, 2 from page_base in page order (page_base, page1_offset,
// page2_offset); without buffering there is one, page 0 at page_base. The record starts again by
// itself whenever the pages are laid out anew (a mode set, buffering set, a split screen).
typedef struct FrameState {
  uint32_t frames;        // frames presented since the pages were laid out
  uint32_t drawn[3];      // by page number: the frame that page last showed (1 = the first); 0 never
  uint16_t layout[4];     // page_base, page1_offset, page2_offset and the buffering flags they were counted for
} FrameState;
extern FrameState frame_state;

// Shows the page just drawn (hidden_page) from the next retrace on, panned so that its pixel
// (x, y) is at the screen's top-left corner (mx_page_flip: posted to the retrace timer when it is
// installed, else written at the retrace), and returns the page to draw the next frame on: the
// new hidden_page. With triple buffering and the retrace timer that page is off the screen at
// once; with double buffering it stays on screen until the flip is applied (wait for it with
// mx_wait_presented before drawing into it).
uint16_t mx_present(uint16_t x, uint16_t y);
// The page to draw on (hidden_page) and its number (0 to 2).
uint16_t mx_draw_page(void);
uint16_t mx_draw_page_number(void);
// How many frames ago the page to draw on was last drawn: 3 with triple buffering, 2 with double
// buffering, 1 with a single page once the frames run; 0 when it has not been drawn since the
// pages were laid out (draw it whole). What changed in that many frames is what to redraw.
uint16_t mx_draw_page_age(void);
// Forgets which page showed which frame: every page's age is 0 until it is drawn again. For a
// program that redraws its pages whole without a new layout (a mode set to the same mode).
void mx_frames_restart(void);
// Waits until the last present has been applied (the flip has reached the adapter). Without the
// retrace timer the flip is applied before mx_present returns.
void mx_wait_presented(void);

// --- Sprite sheets and compiled sprites ----------------------------------------------------------
// A compiled sprite: code (written by mximg --compiled) that stores the sprite's opaque pixels
// with no test, each block's runs of opaque bytes row by row as word stores (and a byte store
// for an odd one), through the platform operations. Block k holds the bitmap pixels with x mod 4
// = k, as a PlanarBitmap's block k does; `block[k]` gets the display offset of the block's first
// byte and bytes_per_line, and is null when the block has no opaque pixel. The library selects
// each block's plane, so one compiled sprite draws at any x.
typedef struct CompiledSprite {
  uint8_t width;   // columns of 4 pixels, as the bitmap it was made from
  uint8_t height;  // rows
  void (*block[4])(uint16_t offset, uint16_t bytes_per_line);
} CompiledSprite;

// Draws the compiled sprite with its pixel (0, 0) at (x, y) when all of it (4 * width by height
// pixels) lies inside the clipping rectangle as the bitmap puts read it (inclusive bounds) and
// the logical screen; draws nothing and returns 1 otherwise (use a clipped put then), 0 when drawn.
// The same pixels as mx_put_masked_bitmap of the bitmap it was compiled from: one Map Mask write
// per block, and only the opaque bytes stored.
uint16_t mx_put_compiled_sprite(int16_t x, int16_t y, uint16_t page, const CompiledSprite* sprite);

// The frames of an animation, as mximg --sheet writes them: `frames` cells of width x height
// pixels, each as `phases` planar bitmaps. With 1 phase, bitmap f is frame f (its pixel 0 at
// bitmap pixel 0). With 4, bitmap 4 f + p is frame f converted at phase p (its pixel 0 at bitmap
// pixel p), drawn at x - p for a sprite at x with x mod 4 = p: the bitmap's columns then lie on
// the screen's columns, so it is the fewest columns wide. `compiled`, when not null, holds one
// compiled sprite per frame (of the phase-0 bitmap), used for a sprite wholly inside the
// clipping rectangle and not mirrored.
typedef struct SpriteSheet {
  uint8_t frames;
  uint8_t phases;   // 1 or 4
  uint8_t width;    // cell width in pixels
  uint8_t height;   // cell height in rows
  const PlanarBitmap* const* bitmaps;       // frames * phases
  const CompiledSprite* const* compiled;    // frames, or null
} SpriteSheet;

// --- Sprite sets ---------------------------------------------------------------------------------
enum {
  MX_SPRITE_VISIBLE = 1,  // drawn
  MX_SPRITE_FLIP_X = 2,   // mirrored left to right within its cell
  MX_SPRITE_FLIP_Y = 4,   // mirrored top to bottom
};
typedef struct GameSprite {
  int16_t x, y;                 // page pixel of the cell's top-left corner; anywhere, clipped
  const SpriteSheet* sheet;
  uint8_t frame;                // frame of the sheet, taken modulo its frames
  uint8_t flags;                // MX_SPRITE_VISIBLE, MX_SPRITE_FLIP_X, MX_SPRITE_FLIP_Y
  int8_t depth;                 // lower depths first (behind); equal depths in set order
} GameSprite;

// What a set's sprites covered on one page: whole columns c0 .. c1 of rows y0 .. y1 - 1.
typedef struct SpriteRect {
  int16_t c0, c1, y0, y1;
} SpriteRect;

enum {
  // Erased by a latch copy from a background in display memory with the pages' layout (kept
  // beyond the pages, or as a page of its own): the page is taken to be that background and the
  // sprites. Needs no room but the background.
  MX_RESTORE_BACKGROUND = 0,
  // Before the sprites are drawn, what they will cover is copied through the latches into an
  // off-screen area of display memory, one area per page; erasing copies it back. Works over any
  // picture, a scrolled tile map included, as long as the program draws that picture first.
  MX_RESTORE_SAVE_UNDER = 1,
  MX_SPRITES_NO_ROOM = 2,  // mx_draw_sprites: the rectangles did not fit the set's room
};

typedef struct SpriteSet {
  GameSprite* sprites;
  uint16_t count;
  uint16_t restore;          // MX_RESTORE_BACKGROUND or MX_RESTORE_SAVE_UNDER
  uint16_t background;       // MX_RESTORE_BACKGROUND: offset of the background
  uint16_t save_area[3];     // MX_RESTORE_SAVE_UNDER: offset of each page's area, by page number
  uint16_t save_bytes;       // MX_RESTORE_SAVE_UNDER: bytes of each plane in each area
  SpriteRect* rects;         // 3 * rect_room rectangles, the caller's
  uint16_t rect_room;        // per page: count is always enough
  uint16_t rect_count[3];    // by page number: rectangles covered when that page was last drawn
  uint16_t rect_page[3];     // by page number: the page offset they were drawn at
} SpriteSet;

// Sets up `set` over the caller's sprites and rectangles (3 * count of them), erasing by
// `restore`; nothing is recorded yet, so the first draw on each page erases nothing. For
// MX_RESTORE_SAVE_UNDER set save_area and save_bytes after it (mx_sprite_save_bytes tells how
// many bytes of each plane a page's area needs at most).
void mx_sprite_set_init(SpriteSet* set, GameSprite* sprites, uint16_t count, SpriteRect* rects, uint16_t restore,
                        uint16_t background);
// The most bytes of each plane that one page's save-under area takes: every visible sprite's
// cell, a column wider for an x that does not start a column.
uint16_t mx_sprite_save_bytes(const SpriteSet* set);
// Erases what the set drew when it last drew on the page to draw on (hidden_page), and forgets
// it: for a program that must draw on that page between the erase and the sprites (a tile map's
// new tiles where a sprite was). mx_draw_sprites erases nothing more then.
void mx_erase_sprites(SpriteSet* set);
// Draws the set's sprites for one frame on `page`: the page to draw on (mx_draw_page), or an
// offset inside it (a scrolled tile map's mx_tile_map_start); the set keeps its records by the
// number of the page to draw on. First erases what the set drew when it last drew on that page (copying back through the
// latches: the background's columns, or the saved ones), then takes the cells of the visible
// sprites, cut to the clipping rectangle as the bitmap puts read it (inclusive) and widened to
// whole columns, merges each two that overlap into one when their union is no larger than the
// two (so that overlapping sprites cost one erase), saves them under MX_RESTORE_SAVE_UNDER, and
// draws the sprites with colour 0 transparent, clipped at pixel precision, from the lowest depth
// up. Returns 0, or MX_SPRITES_NO_ROOM when the rectangles outgrew the save area (the sprites
// whose cells did not fit are not drawn that frame).
uint16_t mx_draw_sprites(SpriteSet* set, uint16_t page);
// Forgets what the set drew on every page (after the program redrew the pages whole).
void mx_sprite_set_forget(SpriteSet* set);

#ifdef __cplusplus
}
#endif
