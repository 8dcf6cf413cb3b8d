// The notices the panel raises in its skinned popup (ui/CError.h), apart from the popup itself
// so that pages can name a notice without the dialog's headers.
#pragma once

#include <cstdint>

// The popup shows any other kind value as background only.
enum class PopupKind : uint8_t { AlarmActive = 0, LightGuideNotInserted = 1 };
