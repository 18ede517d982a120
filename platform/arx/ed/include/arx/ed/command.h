// Running a host command from a program: acedCommandS and acedCmdS.
//
// The first value names the command; the others answer its prompts in order (an empty string is
// Enter). A command still asking when the values run out is cancelled. With CMDECHO 0 its prompts
// and answers do not reach the command line.
#pragma once

#include <arx/ed/ads.h>

// Values as (type, value) pairs ended by RTNONE (or 0). RTNORM when the command ran; RTERROR for an
// unknown command, a value that cannot be given as an answer, or a failing command; RTCAN when the
// command was cancelled.
VORN_API int acedCommandS(int rtype, ...);
VORN_API int acedCmdS(const resbuf* rb);
