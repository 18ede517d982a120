// The fill dialog's template (2003) and its four layout pictures (2004-2007).
#pragma once

#include <mfc/resources.h>

#include <span>

extern const vorn::mfc::res::Dialog kDlgFillParams;
extern const std::span<const vorn::mfc::res::Bitmap> kFillBitmaps;
