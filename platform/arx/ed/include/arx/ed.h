// The editor layer of the host SDK: commands, prompts, selection, jigs, LISP, system variables.
#pragma once

#include <arx/ed/ads.h>
#include <arx/ed/color.h>
#include <arx/ed/command.h>
#include <arx/ed/command_stack.h>
#include <arx/ed/document.h>
#include <arx/ed/editor_reactor.h>
#include <arx/ed/frame.h>
#include <arx/ed/grdraw.h>
#include <arx/ed/input.h>
#include <arx/ed/jig.h>
#include <arx/ed/lisp.h>
#include <arx/ed/menu.h>
#include <arx/ed/prompt.h>
#include <arx/ed/selection.h>
#include <arx/ed/status_bar.h>
#include <arx/ed/sysvar.h>
#include <arx/ed/trans.h>
