// The templates of the single-piece dialogs: the FOLA ring (1064), the spline conversion (1044) and
// the insert-piece chooser (1066).
#pragma once

#include <mfc/resources.h>

#include <span>

std::span<const vorn::mfc::res::Dialog> InsertDialogs();
