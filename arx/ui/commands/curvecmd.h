// vcurve: pieces laid along a picked curve through the curve dialog and the curve placement engine.
#pragma once

// vcurve's handler: every exception of the run is swallowed, the command simply ends.
void cmdCurve();

