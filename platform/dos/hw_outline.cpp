// The inline platform operations of hw_inline.h once more as ordinary functions, for C programs:
// hw_inline.h is C++ and reaches only C++ files, so a C file's call of hw_out8 or
// hw_video_write8 links to the copies this file makes the compiler emit by taking their
// addresses. C++ callers still get the inline forms; the link drops the copies nobody calls.
#include "platform/hw.h"

__attribute__((used)) static const hw_isr kOutOfLine[] = {
    reinterpret_cast<hw_isr>(&hw_out8),
    reinterpret_cast<hw_isr>(&hw_out16),
    reinterpret_cast<hw_isr>(&hw_in8),
    reinterpret_cast<hw_isr>(&hw_out8_block),
    reinterpret_cast<hw_isr>(&hw_in8_block),
    reinterpret_cast<hw_isr>(&hw_video_read8),
    reinterpret_cast<hw_isr>(&hw_video_write8),
    reinterpret_cast<hw_isr>(&hw_video_read16),
    reinterpret_cast<hw_isr>(&hw_video_write16),
    reinterpret_cast<hw_isr>(&hw_video_fill8),
    reinterpret_cast<hw_isr>(&hw_video_fill16),
    reinterpret_cast<hw_isr>(&hw_video_move8),
    reinterpret_cast<hw_isr>(&hw_video_write_block8),
    reinterpret_cast<hw_isr>(&hw_video_write_block16),
    reinterpret_cast<hw_isr>(&hw_video_write_masked8),
    reinterpret_cast<hw_isr>(&hw_video_read_block8),
    reinterpret_cast<hw_isr>(&hw_video_read_block16),
    reinterpret_cast<hw_isr>(&hw_video_fill_rows8),
    reinterpret_cast<hw_isr>(&hw_video_write_glyph_rows),
    reinterpret_cast<hw_isr>(&hw_disable_interrupts),
    reinterpret_cast<hw_isr>(&hw_enable_interrupts),
};
