// Everything of the Windows stand-in in one include, as the system's sources expect it.
#pragma once

#include <win/types.h>
#include <win/format.h>
#include <win/module.h>
#include <win/path.h>
#include <win/text.h>
