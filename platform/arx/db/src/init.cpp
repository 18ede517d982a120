// Registration of the database's classes when the library loads, parents first.
#include <arx/db.h>

namespace {
// A static object of this file: its constructor runs once while the library's statics are
// initialized. C++ leaves the order against other files' statics unspecified, so code those run
// should not count on these classes yet.
struct RegisterClasses {
    RegisterClasses() {
        AcDbDwgFiler::rxInit();
        AcDbDxfFiler::rxInit();
        AcDbObjectReactor::rxInit();
        AcDbIdMapping::rxInit();
        // Order matters because parents come first: a class added to this list goes below the
        // class it derives from.
        AcDbObject::rxInit();
        AcDbEntity::rxInit();
        AcDbCurve::rxInit();
        AcDbDatabase::rxInit();
        AcDbHostApplicationServices::rxInit();
        AcTransaction::rxInit();
        AcDbTransactionManager::rxInit();
        AcDbObjectIterator::rxInit();
        AcDbSymbolTable::rxInit();
        AcDbSymbolTableRecord::rxInit();
        AcDbBlockTable::rxInit();
        AcDbLayerTable::rxInit();
        AcDbTextStyleTable::rxInit();
        AcDbLinetypeTable::rxInit();
        AcDbRegAppTable::rxInit();
        AcDbViewTable::rxInit();
        AcDbUCSTable::rxInit();
        AcDbViewportTable::rxInit();
        AcDbDimStyleTable::rxInit();
        AcDbBlockTableRecord::rxInit();
        AcDbLayerTableRecord::rxInit();
        AcDbTextStyleTableRecord::rxInit();
        AcDbLinetypeTableRecord::rxInit();
        AcDbRegAppTableRecord::rxInit();
        AcDbViewTableRecord::rxInit();
        AcDbUCSTableRecord::rxInit();
        AcDbViewportTableRecord::rxInit();
        AcDbDimStyleTableRecord::rxInit();
        AcDbDictionary::rxInit();
        AcDbXrecord::rxInit();
        AcDbLayout::rxInit();
        AcDbProxyObject::rxInit();
        AcDbProxyEntity::rxInit();
        AcDbKeptObject::rxInit();
        AcDbKeptEntity::rxInit();
        AcDbLine::rxInit();
        AcDbCircle::rxInit();
        AcDbArc::rxInit();
        AcDbPoint::rxInit();
        AcDbPolyline::rxInit();
        AcDbSequenceEnd::rxInit();
        AcDbVertex::rxInit();
        AcDb2dVertex::rxInit();
        AcDb3dPolylineVertex::rxInit();
        AcDbOldPolylineBase::rxInit();
        AcDb2dPolyline::rxInit();
        AcDb3dPolyline::rxInit();
        AcDbSpline::rxInit();
        AcDbEllipse::rxInit();
        AcDbText::rxInit();
        AcDbAttributeDefinition::rxInit();
        AcDbAttribute::rxInit();
        AcDbMText::rxInit();
        AcDbHatch::rxInit();
        AcDbSolid::rxInit();
        AcDbBlockReference::rxInit();
        AcDbRegion::rxInit();
        // Runs once, after every class above has registered, so each class is linked to its parent
        // in one pass.
        acrxBuildClassHierarchy();
    }
} g_register;
}  // namespace
