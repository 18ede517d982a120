// Helpers the database tests share: a drawing with a model space to append to, and temporary files.
#pragma once

#include <arx/db.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dbtest {

// Appends the entity to model space and closes it; returns its id.
inline AcDbObjectId add(AcDbDatabase& db, AcDbEntity* e) {
    AcDbBlockTable* bt = nullptr;
    EXPECT_EQ(db.getBlockTable(bt), Acad::eOk);
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(bt->getAt(ACDB_MODEL_SPACE, ms, AcDb::kForWrite), Acad::eOk);
    bt->close();
    AcDbObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk);
    ms->close();
    e->close();
    return id;
}

// The block table record of that name; null when the table holds none.
inline AcDbObjectId blockNamed(AcDbDatabase& db, const ACHAR* name) {
    AcDbBlockTable* bt = nullptr;
    db.getBlockTable(bt);
    AcDbObjectId id;
    bt->getAt(name, id);
    bt->close();
    return id;
}

inline AcDbObjectId modelSpace(AcDbDatabase& db) { return blockNamed(db, ACDB_MODEL_SPACE); }

// The entities of model space, in the drawing's order.
inline std::vector<AcDbObjectId> modelSpaceEntities(AcDbDatabase& db) {
    std::vector<AcDbObjectId> ids;
    AcDbObjectPointer<AcDbBlockTableRecord> ms(modelSpace(db), AcDb::kForRead);
    EXPECT_EQ(ms.openStatus(), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    if (ms.openStatus() != Acad::eOk || ms->newIterator(it) != Acad::eOk) return ids;
    for (; !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        ids.push_back(id);
    }
    delete it;
    return ids;
}

// A block of that name holding the entities (closed here); its id.
AcDbObjectId make_block(AcDbDatabase& db, const ACHAR* name, const std::vector<AcDbEntity*>& ents,
                        const AcGePoint3d& origin = AcGePoint3d::kOrigin);
// Registers the application name for extended data.
void add_regapp(AcDbDatabase& db, const ACHAR* name);
// Extended data of the application "VORN" holding one number: group 1070 (a short) or 1071 (a long),
// as `code` says. The caller releases it with acutRelRb.
resbuf* vorn_xdata(int code, std::int32_t value);

std::string temp_dir();
// Runs a shell command and gives what it printed (standard error too).
std::string run(const std::string& command);
std::wstring temp_file(const char* name);
// The sample drawing ezdxf writes in that version (fixtures/corpus/make_samples.py: "R12" ...
// "R2018"), made once a test run in the temporary folder.
std::string sample_drawing(const char* version);
// The whole file, as bytes.
std::string slurp(const std::wstring& path);
// Writes the bytes as the whole file; false when it cannot be written.
bool write_bytes(const std::wstring& path, const std::string& bytes);

}  // namespace dbtest
