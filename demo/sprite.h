// The bouncing ball: a bitmap moving by its velocity, turned back at the edges of 320 x 200.
#pragma once

#include <stdint.h>

#include "draw/draw.h"

struct Sprite {
  float x;   // left edge in pixels
  float y;   // top edge
  float dx;  // added to x on every move
  float dy;
  int16_t width;
  int16_t height;
  const PlanarBitmap* bitmap;
};

void move_sprite(Sprite* sprite);
