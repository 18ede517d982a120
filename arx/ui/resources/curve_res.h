// The curve dialog's template (1030) and its five corner pictures (1036-1039, 1042); the kerb dialog's
// template (1065).
#pragma once

#include <mfc/resources.h>

#include <span>

extern const vorn::mfc::res::Dialog kDlgCurve;
extern const vorn::mfc::res::Dialog kDlgFolaCurve;
extern const std::span<const vorn::mfc::res::Bitmap> kCurveBitmaps;
