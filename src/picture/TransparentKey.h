// The transparent colour an image takes automatically: its bottom-left pixel.
#pragma once

#include "Pictora.h"

#include <cstdint>
#include <optional>

// The raw value of the picture's bottom-left pixel as getpixel gives it (for 32-bit pictures
// the colour without the alpha byte); none when the record holds no picture the renderer draws.
// The editor stores it as the object's key colour when the picture or its "automatic" setting
// changes; the renderer keys with it whatever the object stores.
std::optional<int32_t> AutoTransparentKey(const DibRecord &picture);
