// Between the key table's readers and the key mode for games: set while the key mode is on, so
// that a program that never enters it links none of it. Internal to keyboard/.
#pragma once

extern void (*key_table_read_hook)(void);
