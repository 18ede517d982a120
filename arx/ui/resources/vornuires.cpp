// VornUi's resource table: dialog templates, bitmaps and menus compiled into the module.
#include "catalog_res.h"
#include "curve_res.h"
#include "fillparams_res.h"
#include "insert_res.h"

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

const std::vector<Dialog> kDialogs = joined<Dialog>(
    {std::span<const Dialog>(&kDlgFillParams, 1), std::span<const Dialog>(&kDlgCurve, 1), std::span<const Dialog>(&kDlgFolaCurve, 1), CatalogueDialogs(), InsertDialogs()});
const std::vector<Bitmap> kBitmaps = joined<Bitmap>({kFillBitmaps, kCurveBitmaps, CatalogueBitmaps()});
const std::vector<Menu> kMenus = joined<Menu>({CatalogueMenus()});

const Module kResources{kDialogs, kBitmaps, {}, kMenus};

}  // namespace

VORN_MODULE_RESOURCES(kResources);
