// The host's undo: each command's changes are grouped, and undoLast takes the last group back.
#pragma once

#include <arx/db/database.h>

namespace vorn::db {

// Per database. A group records the state before the first change of every object it touches.
class VORN_API UndoRecorder {
public:
    explicit UndoRecorder(AcDbDatabase* db) : m_db(db) {}
    // Starts recording a command; nested begins belong to the outer command.
    void beginCommand();
    // Ends it; a command that changed nothing leaves no group.
    void endCommand();
    // Restores the state before the last recorded command; false when there is none.
    bool undoLast();
    int groupCount() const;
    // How many commands are kept (older groups are dropped first); 0 keeps all.
    void setLimit(int groups);

private:
    AcDbDatabase* m_db;
    int m_depth = 0;
};

}  // namespace vorn::db
