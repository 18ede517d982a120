// vupdate: the installed version handed to the upgrade library VornUpgrade.
#pragma once

struct VornUpgradeVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
};

// The "Version" value of HKEY_LOCAL_MACHINE "Software\Merkan\Vornmenu" as four numbers.
bool ReadInstalledVersion(VornUpgradeVersion& version);
// Loads "vornupgrade.dll" beside the module and calls its "upgradeVorn"; false (and the user told
// why) when the version, the library or its export is missing.
bool RunUpgrade();
void cmdUpdate();
