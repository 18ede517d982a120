// What VornCore exports to the modules that link against it (VornUi uses its classes directly).
#pragma once

#define VORNCORE_API __attribute__((visibility("default")))
