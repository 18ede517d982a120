// The C library's setlocale as the system calls it, with the Windows locale names it uses.
//
// ".ACP" (the system's ANSI code page) selects the C library's UTF-8 character handling, since wide
// text here is Unicode and narrow text on disk is converted explicitly; "ENU" (US English) and any
// other Windows name for LC_NUMERIC select "C", so that numbers are always read and printed with '.'.
// Every other request goes to the C library unchanged. Including this header makes setlocale mean
// this function in the including file. The narrow text of the Windows functions is in the ANSI code
// page (<win/codepage.h>) whatever the C library's multibyte handling is.
#pragma once

#include <win/types.h>

#include <clocale>

extern "C" VORN_API char* vorn_setlocale(int category, const char* locale);

#define setlocale vorn_setlocale
