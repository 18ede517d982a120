// vcheck and vconvert: the check dialog, and the conversion of the whole drawing without it.
#pragma once

// vcheck: the check dialog inside a transaction that is always committed.
void checkCommand();
// vconvert: every piece id of the drawing converted through the id map, with a report.
void convertCommand();

bool showCheckDialog();
bool convertDrawingIds();
