// The bill-of-materials dialog's template (1026) and the pictures of its buttons ("SAVE", "COPY").
#pragma once

#include <mfc/resources.h>

#include <span>

extern const vorn::mfc::res::Dialog kDlgBom;
extern const std::span<const vorn::mfc::res::Bitmap> kBomBitmaps;
