// VornUi's resource table: dialog templates, bitmaps and menus compiled into the module.
#include "bom_res.h"
#include "catalog_res.h"
#include "curve_res.h"
#include "fillparams_res.h"
#include "insert_res.h"
#include "wall_res.h"

#include <mfc/resources.h>

#include <vector>

namespace {

using namespace vorn::mfc::res;

template <class T>
std::vector<T> joined(std::initializer_list<std::span<const T>> parts) {
    std::vector<T> all;
    for (auto part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One part a line, so that each dialog's owner adds a line of its own.
const std::vector<Dialog> kDialogs = joined<Dialog>({
    std::span<const Dialog>(&kDlgFillParams, 1),
    std::span<const Dialog>(&kDlgBom, 1),
    std::span<const Dialog>(&kDlgCurve, 1),
    std::span<const Dialog>(&kDlgFolaCurve, 1),
    CatalogueDialogs(),
    InsertDialogs(),
    WallDialogs(),
});
const std::vector<Bitmap> kBitmaps = joined<Bitmap>({
    kFillBitmaps,
    kBomBitmaps,
    kCurveBitmaps,
    CatalogueBitmaps(),
    WallBitmaps(),
});
const std::vector<Menu> kMenus = joined<Menu>({CatalogueMenus()});

const Module kResources{kDialogs, kBitmaps, {}, kMenus};

}  // namespace

VORN_MODULE_RESOURCES(kResources);
