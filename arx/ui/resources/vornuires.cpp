// VornUi's resource table: dialog templates and bitmaps compiled into the module.
#include "fillparams_res.h"

#include <mfc/resources.h>

namespace {

using namespace vorn::mfc::res;

const Dialog kDialogs[] = {kDlgFillParams};

const Module kResources{kDialogs, kFillBitmaps, {}, {}};

}  // namespace

VORN_MODULE_RESOURCES(kResources);
