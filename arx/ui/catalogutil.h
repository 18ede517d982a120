// Small helpers the catalogue dialogs share: the catalogue service and version line, height texts.
#pragma once

#include <mfc/mfc.h>

class AcVornDataMgr;
class CVornDatabase;

// The service and its catalogue; null when the service is missing or the catalogue failed to load.
CVornDatabase* VornCatalogue();
// "Verze databáze: %s" into the control, or an empty text when no version is known.
void ShowCatalogueVersion(CWnd* dialog, int controlId);
// The height list's text of a piece height (the catalogue's unit is cm, the list shows mm): "60",
// "60.5". Different heights give different texts.
CString HeightText(double height);
// Heights are the same when they differ by no more than the geometry library's point tolerance.
bool SameHeight(double a, double b);
