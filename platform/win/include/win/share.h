// The C runtime's sharing flags, as the host's file-opening calls take them (readDwgFile and the like).
#pragma once

#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40
