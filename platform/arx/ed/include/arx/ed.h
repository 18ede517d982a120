// The editor layer of the host SDK: commands, prompts, selection, jigs, LISP, system variables.
#pragma once

#include <arx/ed/command_stack.h>
#include <arx/ed/input.h>
