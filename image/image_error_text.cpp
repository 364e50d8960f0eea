// One line for each result of the image routines, for a program to print.
#include "image/image.h"

// Maps a result code of the image routines to a fixed phrase through one switch. The phrases are
// string literals, so a caller must not free or change them, and a number outside the enum still
// gets printable text, not null.
const char* mx_image_error_text(uint16_t result) {
  switch (result) {
    case MX_IMAGE_OK: return "done";
    case MX_IMAGE_CANNOT_OPEN: return "the file does not exist or cannot be read";
    case MX_IMAGE_UNKNOWN_FORMAT: return "neither a planar image file nor a 256-colour PCX";
    case MX_IMAGE_BAD_HEADER: return "its header gives sizes that cannot be";
    case MX_IMAGE_TRUNCATED: return "the file ends before its pixels or its palette do";
    case MX_IMAGE_TOO_LARGE: return "the picture is larger than the place it was to go";
    case MX_IMAGE_BAD_RUN: return "a run of its pixels goes past the end of its line";
    case MX_IMAGE_NOT_OPEN: return "no image was opened";
    default: return "not an image result";
  }
}
