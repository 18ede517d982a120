// The run-time layer of the host SDK: classes, dictionaries, services, modules, the command line.
#pragma once

#include <arx/rx/abort.h>
#include <arx/rx/app_msg.h>
#include <arx/rx/dictionary.h>
#include <arx/rx/dynamic_linker.h>
#include <arx/rx/error_status.h>
#include <arx/rx/object.h>
#include <arx/rx/print.h>
#include <arx/rx/service.h>
#include <arx/rx/types.h>
