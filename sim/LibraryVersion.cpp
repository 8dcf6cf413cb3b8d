// The library's file version, which the panel checks before binding (at least 1.2.2).
#include "device/VersionNoteEmbed.h"

NB800_EMBED_VERSION_NOTE(1, 4, 2, 0);
