// The catalogue service as the dialogs reach it, and the height texts of their lists.
#include "catalogutil.h"

#include "service/vorndatamgr.h"

#include <arx/ge/tol.h>
#include <win/format.h>

#include <cmath>

CVornDatabase* VornCatalogue() {
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    return mgr ? mgr->getDatabase() : nullptr;
}

void ShowCatalogueVersion(CWnd* dialog, int controlId) {
    CString version;
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (mgr && mgr->getDatabaseVersion(version))
        dialog->SetDlgItemText(controlId, vorn::win::format(L"Verze databáze: %s", version.GetString()).c_str());
    else
        dialog->SetDlgItemText(controlId, L"");
}

// The catalogue stores heights in cm and the list shows mm, so the height is multiplied by ten;
// "%g" drops trailing zeros, so 6 gives "60" and 6.05 gives "60.5".
CString HeightText(double height) { return vorn::win::format(L"%g", height * 10.0).c_str(); }

// The comparison is in the catalogue's unit, with the geometry library's global point tolerance as
// the largest difference still counted as equal.
bool SameHeight(double a, double b) { return std::fabs(a - b) <= AcGeContext::gTol.equalPoint(); }
