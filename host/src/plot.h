// Plotting model space to SVG or PNG as a CAD host shows it: everything drawn (block references and
// dimensions through their blocks) in each entity's colour (by layer, by block, true colour) and
// lineweight, solids and solid hatches filled, text laid out and aligned, on white, fitted to the
// drawing's extents.
#pragma once

#include <arx/db/database.h>

#include <string>

namespace vorn::host {

// The format follows the file's extension (.png or .svg); false with the reason when nothing can be
// drawn or the file cannot be written.
bool plot_model_space(AcDbDatabase* db, const std::string& path, std::wstring& error);
// Gives back the fonts the plots laid text out with, before the process ends.
void release_plot_fonts();

}  // namespace vorn::host
