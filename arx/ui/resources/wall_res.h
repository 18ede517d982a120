// The templates of the wall, cover slab, plain column and corner column dialogs, and the slab
// delete button's bitmap ("DELETE").
#pragma once

#include <mfc/resources.h>

#include <span>

std::span<const vorn::mfc::res::Dialog> WallDialogs();
std::span<const vorn::mfc::res::Bitmap> WallBitmaps();
