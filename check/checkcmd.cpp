// The handlers of vcheck and vconvert and their workers.
#include "checkcmd.h"

#include "checkwalk.h"
#include "dlgcheck.h"

#include "shared/autotrans.h"
#include "shared/mkresource.h"

#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/ed/input.h>
#include <arx/ed/status_bar.h>
#include <arx/rx/print.h>

#include <win/file.h>

namespace {

const wchar_t* const kExceptionText = L"CHYBA: Při běhu příkazu došlo k výjimce.";

// Gives the status bar back on every way out of the conversion.
struct StatusBarMeter {
    // The meter runs from 0 to 100, the range that progressPercent reports in; `shown` is true
    // only when the host answers 0, so the destructor restores the status bar only for a meter it
    // actually set up.
    StatusBarMeter(const wchar_t* text) { shown = acedSetStatusBarProgressMeter(text, 0, 100) == 0; }
    ~StatusBarMeter() {
        if (shown) acedRestoreStatusBar();
    }
    bool shown = false;
};

// 0 stops the conversion when the user asks to (the host takes back what was converted).
int convertProgress(long total, long index, void*) {
    acedSetStatusBarProgressMeterPos(progressPercent(total, index));
    // A pending user break answers 0, which makes walkReferences stop and convertDrawing return
    // false.
    return acedUsrBrk() ? 0 : 1;
}

}  // namespace

bool showCheckDialog() {
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgCheck dialog(nullptr);
    dialog.DoModal();
    // The result is true whatever the user did in the dialog.
    return true;
}

bool convertDrawingIds() {
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    // Either a missing services object or no working database ends the command with a message and
    // false.
    AcDbDatabase* db = services ? services->workingDatabase() : nullptr;
    if (!db) {
        acutPrintf(L"\nNení otevřen žádný výkres.");
        return false;
    }
    CString path = VornCheckDataPath(L"update.dat");
    CVornUpdateMap map;
    if (path.IsEmpty() || !map.load(path, nullptr, nullptr)) {
        acutPrintf(L"\nPřevodní tabulku prvků %s nelze načíst: cesta je příliš dlouhá.", path.GetString());
        return false;
    }
    // This is reached only when the load returned true; a table file that does not exist then ends
    // the command with true and nothing converted.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        acutPrintf(L"\nPřevodní tabulka prvků %s nebyla nalezena, nic nebylo převedeno.", path.GetString());
        return true;
    }
    // An empty map also ends with true, and the drawing is never walked.
    if (map.size() == 0) {
        acutPrintf(L"\nPřevodní tabulka prvků %s je prázdná, nic nebylo převedeno.", path.GetString());
        return true;
    }
    CVornCheckResult result;
    {
        // The meter lives only in this block, so the status bar is given back before the report
        // below and also on the early return.
        StatusBarMeter meter(L"Probíhá aktualizace prvků");
        if (!convertDrawing(db, &map, result, convertProgress, nullptr)) {
            // The break is asked for again, so that a stop by the user prints no failure message.
            if (!acedUsrBrk()) acutPrintf(L"\nVýkres se nepodařilo projít, nic nebylo převedeno.");
            return false;
        }
        // The walk reports progress only at each block table record and at every 1024th reference,
        // so the meter is filled to 100 here by hand.
        acedSetStatusBarProgressMeterPos(100);
    }
    // Found counts references with an "ID" attribute; converted counts references with at least
    // one "ID" rewritten.
    acutPrintf(L"\nNalezeno prvků: %ld, převedeno prvků: %ld.", static_cast<long>(result.getFound()),
               static_cast<long>(result.convertedCount()));
    // The pieces that could be converted stay converted: the count above says how many.
    if (result.lockedCount() > 0)
        acutPrintf(L"\nCHYBA: Prvky v zamčené hladině nelze převést, ponechány beze změny: %ld.",
                   static_cast<long>(result.lockedCount()));
    // Locked pieces still give true: what could be converted stays converted.
    return true;
}

void checkCommand() { RunWorkerInTransaction(showCheckDialog, kExceptionText, ExceptionBoxOwner::kMainFrame); }

void convertCommand() { RunWorkerInTransaction(convertDrawingIds, kExceptionText, ExceptionBoxOwner::kMainFrame); }
