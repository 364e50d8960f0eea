/* Cave run: a small side-scrolling shooter on the game layer. A tile map of a cave, 128 tiles
   long, scrolls a pixel a frame by start address and PEL panning, each of three pages drawing
   only the column of tiles coming into view (TileMap); a dozen sprites (the ship, its shots,
   spinning mines drawn as compiled sprites, explosions) are one sprite set that erases what it
   covered on each page from a save-under (SpriteSet); the frames are triple buffered and shown
   by the retrace timer (mx_present); a split screen below the cave holds the score; the keys are
   read from the key table in the key mode for games, and the colours fade in and out in the
   background. The arrow keys fly, Space fires, Escape (or Ctrl-C) ends. Pictures: make_art.py
   draws the PNGs, mximg makes the C sources beside them. */
#include <stdio.h>

#include "enemies.h"
#include "mx.h"
#include "sprites.h"
#include "tiles.h"

enum {
  TILE = 16,
  MAP_COLUMNS = 128,
  MAP_ROWS = 11,                 /* 176 lines: the view's height */
  STATUS_ROW = 176,              /* the split screen from here down */
  LINE = 320 + 2 * TILE,         /* pixels of a line of display memory: the view and two tiles */
  PAGE_ROWS = 184,               /* a page holds one map's ring: its rows and its width / 4 more */
  SCROLL_END = MAP_COLUMNS * TILE - 320,
  SHOTS = 4,
  MINES = 6,
  BLASTS = 2,
  SPRITES = 1 + SHOTS + MINES + BLASTS,
  FADE = 35,                     /* retraces */
  LIVES = 3,
};

/* Tiles of the cave: open, star, rock, mossy floor, stalactite ceiling, crystal, far pillar, brick. */
enum { OPEN, STAR, ROCK, FLOOR, CEILING, CRYSTAL, PILLAR, BRICK };
/* Frames of the sprites sheet. */
enum { SHIP, SHOT = 2, BLAST = 3 };

/* Not static: the example's test reads them to judge its frames. */
uint8_t cave_cells[MAP_ROWS][MAP_COLUMNS];
TileMap cave_maps[3];             /* one a page: each page's ring holds its own tiles */
SpriteSet cave_set;
uint16_t cave_score, cave_lives;
static GameSprite sprites[SPRITES];
static SpriteRect rects[3 * SPRITES];

/* The game's state, in map pixels. */
static int16_t view_x;
static int16_t ship_x, ship_y, ship_down;   /* ship_down: frames until the ship is back, 0 when flying */
static int16_t shield;                      /* frames left of blinking after a new ship */
static int16_t shot_x[SHOTS], shot_y[SHOTS];
static int16_t mine_x[MINES], mine_y[MINES], mine_wait[MINES];
static int16_t blast_x[BLASTS], blast_y[BLASTS], blast_time[BLASTS];
static uint16_t cooldown;
static uint32_t seed = 12345, frames;

static uint16_t random_below(uint16_t n) {
  seed = seed * 1103515245u + 12345u;
  return (uint16_t)((seed >> 16) % n);
}

static int solid(int16_t x, int16_t y) {
  if (y < 0 || y >= MAP_ROWS * TILE) return 1;
  if (x < 0) x = 0;
  {
    const uint8_t t = cave_cells[y / TILE][(x / TILE) % MAP_COLUMNS];
    return t == ROCK || t == FLOOR || t == CEILING || t == CRYSTAL || t == BRICK;
  }
}

/* The cave: a ceiling and a floor that wander, open in the first screen, stars and far pillars in
   the dark, crystals in the rock. */
static void make_cave(void) {
  int16_t top = 1, bottom = 9, tx, ty;
  for (tx = 0; tx < MAP_COLUMNS; ++tx) {
    if (tx > 24 && tx % 3 == 0) {
      top = (int16_t)(top + (int16_t)random_below(3) - 1);
      bottom = (int16_t)(bottom + (int16_t)random_below(3) - 1);
      if (top < 1) top = 1;
      if (top > 3) top = 3;
      if (bottom < 7) bottom = 7;
      if (bottom > 9) bottom = 9;
    }
    if (tx >= MAP_COLUMNS - 22) top = 1, bottom = 9;  /* the end looks like the start: the loop is seamless */
    for (ty = 0; ty < MAP_ROWS; ++ty) {
      uint8_t t = OPEN;
      if (ty < top - 1 || ty > bottom) t = random_below(9) == 0 ? CRYSTAL : random_below(13) == 0 ? BRICK : ROCK;
      else if (ty == top - 1) t = CEILING;
      else if (ty == bottom) t = FLOOR;
      else if (random_below(11) == 0) t = STAR;
      else if (random_below(17) == 0) t = PILLAR;
      cave_cells[ty][tx] = t;
    }
  }
}

static void start_blast(int16_t x, int16_t y) {
  int k = blast_time[0] <= blast_time[1] ? 0 : 1;
  blast_x[k] = x;
  blast_y[k] = y;
  blast_time[k] = 16;
}

static void new_game(void) {
  int k;
  cave_score = 0;
  cave_lives = LIVES;
  ship_x = (int16_t)(view_x + 40);
  ship_y = 80;
  ship_down = 0;
  shield = 90;
  for (k = 0; k < SHOTS; ++k) shot_x[k] = -1;
  for (k = 0; k < MINES; ++k) mine_x[k] = -1, mine_wait[k] = (int16_t)(30 + 25 * k);
}

static int overlap(int16_t ax, int16_t ay, int16_t bx, int16_t by, int16_t size) {
  return ax < bx + size && bx < ax + size && ay < by + size && by < ay + size;
}

/* One frame of play: keys, the ship, its shots, the mines and the blasts move; the view scrolls a
   pixel. */
static void play(void) {
  int k, j;
  view_x = (int16_t)(view_x + 1);
  if (view_x > SCROLL_END) {  /* the cave loops: the view and everything in it jump back */
    view_x = (int16_t)(view_x - SCROLL_END);
    ship_x = (int16_t)(ship_x - SCROLL_END);
    for (k = 0; k < SHOTS; ++k) if (shot_x[k] >= 0) shot_x[k] = (int16_t)(shot_x[k] - SCROLL_END);
    for (k = 0; k < MINES; ++k) if (mine_x[k] >= 0) mine_x[k] = (int16_t)(mine_x[k] - SCROLL_END);
    for (k = 0; k < BLASTS; ++k) blast_x[k] = (int16_t)(blast_x[k] - SCROLL_END);
  }
  if (cave_lives == 0) {
    if (mx_key_pressed(MX_KEY_SPACE)) new_game();
  } else if (ship_down > 0) {
    ship_x = (int16_t)(ship_x + 1);
    if (--ship_down == 0) {
      ship_x = (int16_t)(view_x + 40);
      ship_y = 80;
      shield = 90;
    }
  } else {
    ship_x = (int16_t)(ship_x + 1 + 2 * (mx_key_down(MX_KEY_RIGHT) - mx_key_down(MX_KEY_LEFT)));
    ship_y = (int16_t)(ship_y + 2 * (mx_key_down(MX_KEY_DOWN) - mx_key_down(MX_KEY_UP)));
    if (ship_x < view_x) ship_x = view_x;
    if (ship_x > view_x + 320 - 16) ship_x = (int16_t)(view_x + 320 - 16);
    if (ship_y < 0) ship_y = 0;
    if (ship_y > STATUS_ROW - 16) ship_y = STATUS_ROW - 16;
    if (cooldown > 0) --cooldown;
    if ((mx_key_pressed(MX_KEY_SPACE) || mx_key_down(MX_KEY_SPACE)) && cooldown == 0)
      for (k = 0; k < SHOTS; ++k)
        if (shot_x[k] < 0) {
          shot_x[k] = (int16_t)(ship_x + 10);
          shot_y[k] = ship_y;
          cooldown = 8;
          break;
        }
    if (shield > 0) --shield;
    if (shield == 0 && (solid((int16_t)(ship_x + 3), (int16_t)(ship_y + 4)) || solid((int16_t)(ship_x + 14), (int16_t)(ship_y + 8)) ||
                        solid((int16_t)(ship_x + 3), (int16_t)(ship_y + 11)))) {
      start_blast(ship_x, ship_y);
      ship_down = 60;
      --cave_lives;
    }
  }
  for (k = 0; k < SHOTS; ++k) {
    if (shot_x[k] < 0) continue;
    shot_x[k] = (int16_t)(shot_x[k] + 5);
    if (shot_x[k] > view_x + 320 || solid((int16_t)(shot_x[k] + 14), (int16_t)(shot_y[k] + 8))) shot_x[k] = -1;
  }
  for (k = 0; k < MINES; ++k) {
    if (mine_x[k] < 0) {
      if (mine_wait[k] > 0 && --mine_wait[k] == 0) {
        mine_x[k] = (int16_t)(view_x + 320);
        mine_y[k] = (int16_t)(48 + random_below(80));
      }
      continue;
    }
    mine_x[k] = (int16_t)(mine_x[k] - 1);
    mine_y[k] = (int16_t)(mine_y[k] + ((frames / 16 + k) % 4 < 2 ? 1 : -1) * (k & 1));
    if (mine_x[k] < view_x - 16) {
      mine_x[k] = -1;
      mine_wait[k] = (int16_t)(20 + random_below(60));
      continue;
    }
    for (j = 0; j < SHOTS; ++j)
      if (shot_x[j] >= 0 && overlap(shot_x[j], shot_y[j], mine_x[k], mine_y[k], 12)) {
        start_blast(mine_x[k], mine_y[k]);
        shot_x[j] = -1;
        mine_x[k] = -1;
        mine_wait[k] = (int16_t)(40 + random_below(60));
        cave_score = (uint16_t)(cave_score + 10);
        break;
      }
    if (mine_x[k] >= 0 && cave_lives > 0 && ship_down == 0 && shield == 0 && overlap(ship_x, ship_y, mine_x[k], mine_y[k], 12)) {
      start_blast(ship_x, ship_y);
      mine_x[k] = -1;
      mine_wait[k] = 60;
      ship_down = 60;
      --cave_lives;
    }
  }
  for (k = 0; k < BLASTS; ++k)
    if (blast_time[k] > 0) --blast_time[k];
}

/* The sprites where the state says, at pixels of the view's first column's page (view_x mod 4 on). */
static void place_sprites(void) {
  const int16_t left = (int16_t)(view_x & ~3);
  int k;
  GameSprite* s = sprites;
  s->x = (int16_t)(ship_x - left);
  s->y = ship_y;
  s->frame = (uint8_t)(SHIP + (frames / 4) % 2);
  s->flags = (uint8_t)(cave_lives > 0 && ship_down == 0 && (shield / 4) % 2 == 0 ? MX_SPRITE_VISIBLE : 0);
  for (k = 0; k < SHOTS; ++k) {
    s = &sprites[1 + k];
    s->x = (int16_t)(shot_x[k] - left);
    s->y = shot_y[k];
    s->flags = shot_x[k] >= 0 ? MX_SPRITE_VISIBLE : 0;
  }
  for (k = 0; k < MINES; ++k) {
    s = &sprites[1 + SHOTS + k];
    s->x = (int16_t)(mine_x[k] - left);
    s->y = mine_y[k];
    s->frame = (uint8_t)((frames / 4 + k) % 4);
    s->flags = mine_x[k] >= 0 ? MX_SPRITE_VISIBLE : 0;
  }
  for (k = 0; k < BLASTS; ++k) {
    s = &sprites[1 + SHOTS + MINES + k];
    s->x = (int16_t)(blast_x[k] - left);
    s->y = blast_y[k];
    s->frame = (uint8_t)(BLAST + (16 - blast_time[k]) / 4);
    s->flags = blast_time[k] > 0 ? MX_SPRITE_VISIBLE : 0;
  }
}

static void draw_status(void) {
  if (cave_lives == 0)
    mx_bg_printf(8, 8, 0, 6, 9, "SCORE %05u   GAME OVER: SPACE PLAYS AGAIN", cave_score);
  else
    mx_bg_printf(8, 8, 0, 1, 9, "SCORE %05u   SHIPS %u                     ", cave_score, cave_lives);
}

int main(void) {
  const DisplayState* d = &display_state;
  uint16_t page, store, save, k, shown_score = 0xFFFF, shown_lives = 0xFFFF;
  static const uint8_t black[3 * 32];
  mx_set_mode(0, LINE);
  mx_put_palette_raw(black, 32, 0);  /* black until the fade */
  mx_set_split_screen(STATUS_ROW);
  mx_set_triple_buffer(PAGE_ROWS);
  mx_set_clip_rect(0, 0, 80, STATUS_ROW - 1);  /* the view at pixels (view_x mod 4 ..) of its first column */
  mx_text_init();
  make_cave();

  /* Display memory: the status area, three pages (a ring each), the tiles, the save-under areas. */
  store = d->free_offset;
  mx_tile_store(store, TILE, 0, tiles_bitmaps, tiles_sheet.frames);
  for (k = 0; k < 3; ++k) {
    page = k == 0 ? d->page_base : k == 1 ? d->page1_offset : d->page2_offset;
    mx_tile_map_init(&cave_maps[k], &cave_cells[0][0], MAP_COLUMNS, MAP_ROWS, TILE, store, page);
  }
  for (k = 0; k < SPRITES; ++k) {
    sprites[k].sheet = k >= 1 + SHOTS && k < 1 + SHOTS + MINES ? &enemies_sheet : &sprites_sheet;
    sprites[k].frame = k >= 1 && k < 1 + SHOTS ? SHOT : 0;
    sprites[k].flags = MX_SPRITE_VISIBLE;
    sprites[k].depth = (int8_t)(k == 0 ? 2 : k < 1 + SHOTS ? 1 : k < 1 + SHOTS + MINES ? 0 : 3);
  }
  mx_sprite_set_init(&cave_set, sprites, SPRITES, rects, MX_RESTORE_SAVE_UNDER, 0);
  save = (uint16_t)(store + tiles_sheet.frames * TILE * TILE / 4);
  cave_set.save_bytes = mx_sprite_save_bytes(&cave_set);
  for (k = 0; k < 3; ++k) cave_set.save_area[k] = (uint16_t)(save + k * cave_set.save_bytes);
  mx_fill_rect(0, 0, 320, 200 - STATUS_ROW, 0, 9);

  new_game();
  mx_vsync_install(1);
  mx_key_game_mode(1);
  mx_fade_start(0, sprites_palette, sprites_colours, sprites_first, FADE);  /* while the game runs */
  while (!mx_key_pressed(MX_KEY_ESCAPE) && !mx_key_break()) {
    const uint16_t n = mx_draw_page_number();
    play();
    place_sprites();
    mx_erase_sprites(&cave_set);                     /* before the new tiles: they may lie under old sprites */
    mx_tile_map_view(&cave_maps[n], view_x, 0);
    mx_draw_sprites(&cave_set, mx_tile_map_start(&cave_maps[n]));
    mx_present((uint16_t)view_x, 0);            /* waits only while the flip before is pending */
    if (cave_score != shown_score || cave_lives != shown_lives) {
      draw_status();
      shown_score = cave_score;
      shown_lives = cave_lives;
    }
    ++frames;
  }

  {
    mx_wait_presented(); /* the last frame's flip: the count is of frames shown */
    const uint32_t retraces = retrace_count;
    mx_fade_start(0, 0, sprites_colours, sprites_first, FADE / 2);
    mx_fade_wait();
    mx_key_game_mode(0);
    mx_key_remove();
    mx_vsync_remove();
    mx_set_text_mode();
    printf("%lu frames in %lu retraces, %d retraces a second\n", (unsigned long)frames, (unsigned long)retraces,
           retraces_per_second);
  }
  return 0;
}
