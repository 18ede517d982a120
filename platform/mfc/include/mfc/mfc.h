// Everything of the GUI class-library stand-in in one include.
#pragma once

#include <win/windows.h>

#include <mfc/app.h>
#include <mfc/collections.h>
#include <mfc/commctrl.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/driver.h>
#include <mfc/file.h>
#include <mfc/frame.h>
#include <mfc/gdi.h>
#include <mfc/gdiobj.h>
#include <mfc/geometry.h>
#include <mfc/menu.h>
#include <mfc/msgmap.h>
#include <mfc/object.h>
#include <mfc/resources.h>
#include <mfc/text.h>
#include <mfc/winuser.h>
#include <mfc/wnd.h>
