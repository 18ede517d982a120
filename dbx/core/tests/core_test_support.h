// What VornCore's tests share: the module loaded, a working drawing, and a wall with a plain and a
// corner column tied to it as VornUi ties them.
#pragma once

#include "dbx/core/stylemgr/vornstylemgr.h"
#include "dbx/core/vornanchor.h"
#include "dbx/core/vorncolumn.h"
#include "dbx/core/vornreactor.h"
#include "dbx/core/vornstyle.h"
#include "dbx/core/vornwall.h"

#include <arx/db.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace coretest {

bool load_core();
bool unload_core();
bool core_loaded();

// A fresh folder of its own for the files of one test.
std::string temp_dir();
std::string slurp(const std::string& path);
void spit(const std::string& path, const std::string& text);
std::wstring wide(const std::string& s);
// ezdxf's report on a file (see platform/arx/db/tests/ezdxf_check.py).
std::string ezdxf(const std::string& path);

AcDbObjectId model_space(AcDbDatabase* db);
AcDbObjectId append(AcDbDatabase* db, AcDbEntity* e);
AcDbObjectIdArray model_entities(AcDbDatabase* db);

// A wall from the points (z = 0), with the heights given, the style "Default", width 300, colour
// 5, finish 3, slab "KRYT-01" and shape "DIMU".
AcDbObjectId make_wall(AcDbDatabase* db, std::initializer_list<AcGePoint2d> points);
// A column on the wall's vertex at the distance, tied as VornUi ties it: plain or corner style.
AcDbObjectId make_column(AcDbDatabase* db, AcDbObjectId wall, int vertex, double distance, bool corner,
                         double length = 400, double width = 400);

struct Drawing {
    AcDbObjectId wall, plain, corner;
};
// The sample: a wall (0,0)-(4000,0)-(4000,3000), a plain column at 1000 on its first segment and a
// corner column at its inner vertex.
Drawing make_sample(AcDbDatabase* db);

// A database that is the working one while it lives.
class WorkingDrawing {
public:
    explicit WorkingDrawing(bool build = true);
    ~WorkingDrawing();
    AcDbDatabase* db() { return m_db.get(); }

private:
    std::unique_ptr<AcDbDatabase> m_db;
    AcDbDatabase* m_previous;
};

// The test fixture: VornCore loaded before, unloaded after.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Opens for read and closes when it goes.
template <class T>
struct Open {
    T* p = nullptr;
    Acad::ErrorStatus es;
    Open(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead) { es = acdbOpenObject(p, id, mode); }
    ~Open() {
        if (p) p->close();
    }
    T* operator->() { return p; }
    explicit operator bool() const { return p != nullptr; }
};

}  // namespace coretest
