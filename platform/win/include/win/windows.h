// Everything of the Windows stand-in in one include, as the system's sources expect it.
#pragma once

#include <win/types.h>
#include <win/clipboard.h>
#include <win/codepage.h>
#include <win/com.h>
#include <win/file.h>
#include <win/format.h>
#include <win/handle.h>
#include <win/message_queue.h>
#include <win/module.h>
#include <win/path.h>
#include <win/profile.h>
#include <win/registry.h>
#include <win/share.h>
#include <win/shell.h>
#include <win/text.h>
#include <win/thread.h>
#include <win/version.h>
