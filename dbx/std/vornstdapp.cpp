// The one application object of VornStd.
#include "vornstdapp.h"

CVornStdDbxApp theApp;
