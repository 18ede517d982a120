// The host's main window: the class library's main window, with the host's menu bar.
#pragma once

namespace vorn::host {

// Makes the application object's main window (acedGetAcadFrame, adsw_acadMainWnd) with the menu
// bar File ... Help; hidden, as there is no screen.
void create_main_frame();
// Destroys the main window and its menu bar (after the modules have gone).
void destroy_main_frame();

}  // namespace vorn::host
