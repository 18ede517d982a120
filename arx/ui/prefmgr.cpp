// The preference service's run-time class.
#include "prefmgr.h"

#include <arx/rx/dictionary.h>

ACRX_CONS_DEFINE_MEMBERS(AcVornPrefMgr, AcRxService, 1)
