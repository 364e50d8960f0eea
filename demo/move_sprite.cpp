#include "demo/sprite.h"

// The position is never clamped: the move that crosses an edge keeps the position beyond it,
// the sprite is drawn there once, and the next move brings it back.
void move_sprite(Sprite* s) {
  s->x = s->x + s->dx;
  if (s->x < 0.0f) {
    s->dx = -s->dx;
  } else if (s->x + static_cast<float>(s->width) > 319.0f) {
    s->dx = -s->dx;
  }
  s->y = s->y + s->dy;
  if (s->y < 0.0f) {
    s->dy = -s->dy;
  } else if (s->y + static_cast<float>(s->height) > 199.0f) {
    s->dy = -s->dy;
  }
}
