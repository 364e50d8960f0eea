#include "draw/draw.h"

// Map Mask values for the edge columns of a rectangle: the first column keeps planes x0 mod 4
// and up, the last column planes 0 up to (x1 - 1) mod 4 (x1 exclusive, so index 0 is a whole
// column).
const uint8_t left_edge_mask[4] = {0x0F, 0x0E, 0x0C, 0x08};
const uint8_t right_edge_mask[4] = {0x0F, 0x01, 0x03, 0x07};
