// The context-help topics of VornUi's dialogs and the command vhelp.
#pragma once

#include <win/types.h>

enum VornHelpTopic : DWORD {
    kHelpMain = 1000,           // vhelp and the about box
    kHelpBom = 1001,            // bill of materials
    kHelpSplineConvert = 1003,  // spline conversion
    kHelpWallProps = 1004,
    kHelpSlab = 1005,
    kHelpColumn = 1006,         // corner and plain columns
    kHelpPieceProps = 1007,
    kHelpPatternEdit = 1008,
    kHelpCatalog = 1009,
    kHelpFillParams = 1010,
    kHelpCurve = 1011,
    kHelpPropertiesMulti = 1012,
};

// Opens the help file at the topic through the application object.
void ShowVornHelp(DWORD topic);

// vhelp: the help's first page.
void cmdHelp();
