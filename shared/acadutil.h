// Picking an entity of a required class, sending a command text to the host, and testing that a file
// can be read.
#pragma once

#include <arx/db/types.h>

#include <win/types.h>

class AcDbEntity;
class AcRxClass;

// Asks for an entity until one of the class (or a class derived from it) is picked, then gives it
// open in the mode; the caller closes it. False on cancel, an empty pick or a host error.
bool SelectEntityOfClass(const ACHAR* prompt, AcRxClass* requiredClass, AcDb::OpenMode mode, AcDbEntity*& entity);

// Hands the text to the host's main window as WM_COPYDATA (tag 1, wide text with its terminator).
LRESULT SendCommandToHost(const ACHAR* command);

// True when the path names an existing file that can be opened for reading.
bool fileExists(const ACHAR* path);
