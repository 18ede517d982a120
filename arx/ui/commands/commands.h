// The command group "Vornmenu_Commands": registration and the handlers.
#pragma once

void RegisterVornCommands();
void UnregisterVornCommands();

// vadmin: administrator display of the whole catalogue.
void cmdAdmin();
// vfill and vtest: the fill of a closed boundary (fillcmd).
void cmdFill();
void cmdTest();
// vtrim: pieces cut along a boundary (trimcmd).
void cmdTrim();
// vinsert: one catalogue piece or pattern dragged into place (insertcmd).
void cmdInsert();
// vring: a ready-made FOLA II ring (ringcmd).
void cmdRing();
// vsplineconvert: a spline replaced by a polyline of equal segments (splinecmd).
void cmdSplineConvert();
// vwallcreate and vwalledit: a wall drawn with the wall jig, or an existing wall's properties (wallcmd).
void cmdWallCreate();
void cmdWallEdit();
// vcolumncreate and vcolumnedit: columns put on a wall, or an existing column changed (columncmd).
void cmdColumnCreate();
void cmdColumnEdit();
// vprops: other pieces for placed pieces (propscmd).
void cmdProps();
// vbom: the bill of materials of selected pieces (bomcmd).
void cmdBom();
// vinfo, vhelp and vupdate (dlginfo, help, updatecmd).
void cmdInfo();
void cmdHelp();
void cmdUpdate();
// vwallview: the elevation of a wall (wallviewcmd).
void cmdWallView();
