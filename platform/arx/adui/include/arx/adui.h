// The host's dialog classes in one include.
#pragma once

#include <arx/adui/controls.h>
#include <arx/adui/dialog.h>
#include <arx/adui/dialog_data.h>
