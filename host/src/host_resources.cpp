// The host's own resources, found at the end of every module's resource chain: the picture of the
// pick buttons ("SELECT") that dialogs load through their bitmap buttons.
#include <mfc/resources.h>

namespace {

using namespace vorn::mfc::res;

// An arrow pointing at a dashed selection box, on the button face.
const COLORREF kColours[] = {RGB(192, 192, 192), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 128)};
const char* const kSelectRows[] = {
    "................", "..#.............", "..##............", "..#-#...........", "..#--#..........",
    "..#---#.........", "..#----#........", "..#-----#.......", "..#--#####......", "..#-#.=.=.=.=...",
    "..##..=.....=...", "..#...=.....=...", "......=.....=...", "......=.=.=.=...", "................",
    "................"};

const Bitmap kBitmaps[] = {
    {.name = L"SELECT", .bmp = {}, .pixmap = {.width = 16, .height = 16, .keys = ".#-=", .colors = kColours, .rows = kSelectRows}},
};

const Module kResources{{}, kBitmaps, {}, {}};

}  // namespace

VORN_MODULE_RESOURCES(kResources);
