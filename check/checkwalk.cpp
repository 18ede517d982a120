// The check and conversion walks over the block references of a drawing.
#include "checkwalk.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/layer.h>
#include <arx/db/open.h>
#include <arx/db/text.h>

#include <mfc/text.h>

#include <algorithm>
#include <memory>

namespace {

// A tag that is null never matches; any other tag is compared with "ID" ignoring case.
bool is_id_tag(const AcDbAttribute* attribute) {
    const ACHAR* tag = attribute->tagConst();
    return tag && vorn::mfc::compare_no_case(tag, L"ID") == 0;
}

// Whether the reference lies on a locked layer: its attributes are part of the piece the user
// locked, whatever layer they lie on themselves.
bool onLockedLayer(const AcDbBlockReference* pRef) {
    AcDbLayerTableRecord* layer = nullptr;
    // A layer that cannot be opened counts as not locked. Only the reference's own layer is read
    // here.
    if (acdbOpenObject(layer, pRef->layerId(), AcDb::kForRead) != Acad::eOk || !layer) return false;
    bool locked = layer->isLocked();
    layer->close();
    return locked;
}

// Every attribute of the reference that opens for read, in order; false without an iterator.
template <class Visit>
bool forEachAttribute(AcDbBlockReference* pRef, Visit visit) {
    // The iterator is owned here and deleted on every return.
    std::unique_ptr<AcDbObjectIterator> it(pRef->attributeIterator());
    if (!it) return false;
    for (; !it->done(); it->step()) {
        AcDbAttribute* attribute = nullptr;
        // Attributes that fail to open are skipped without any report. Each attribute is closed
        // only after `visit`, so `visit` may upgrade it for write.
        if (pRef->openAttribute(attribute, it->objectId(), AcDb::kForRead) != Acad::eOk || !attribute) continue;
        visit(attribute);
        attribute->close();
    }
    return true;
}

// Reaches every block reference once: each refers to exactly one block table record.
template <class Step>
bool walkReferences(AcDbDatabase* pDb, CVornCheckResult& result, VornProgressCallback progress, void* userData,
                    Step step) {
    // The result is reset before anything else, so a failure leaves it empty and a stop leaves
    // only the counts made so far.
    result.reset();
    if (!pDb) return false;
    // The total is the database's approximate object count, while the index counts references;
    // progressPercent clamps the share that results.
    const long progressTotal = pDb->approxNumObjects();
    AcDbBlockTable* table = nullptr;
    if (pDb->getBlockTable(table, AcDb::kForRead) != Acad::eOk || !table) return false;
    AcDbBlockTableIterator* records = nullptr;
    // The iterator starts at the beginning and skips erased records, as does each step below.
    if (table->newIterator(records, true, true) != Acad::eOk || !records) {
        table->close();
        return false;
    }
    // A progress call that answers 0 stops the walk (the user asked to): false, as for a failure.
    bool stopped = false;
    for (; !stopped && !records->done(); records->step(true, true)) {
        // Called once per block table record, before its references are visited, with the number
        // of references counted so far as the index.
        if (progress && !progress(progressTotal, result.getTotal(), userData)) {
            stopped = true;
            break;
        }
        AcDbObjectId recordId;
        if (records->getRecordId(recordId) != Acad::eOk) continue;
        AcDbBlockTableRecord* record = nullptr;
        if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk || !record) continue;
        AcDbObjectIdArray references;
        // Only direct references are asked for. The record is closed before any of its references
        // is opened.
        Acad::ErrorStatus es = record->getBlockReferenceIds(references, true, false);
        record->close();
        if (es != Acad::eOk) continue;
        // The total grows by the record's whole count before its references are visited. A record
        // of 3000 references stopped at i = 1023 therefore still adds all 3000.
        result.setTotal(result.getTotal() + references.length());
        for (int i = 0; i < references.length(); ++i) {
            // The check fires at i = 1023, 2047, and so on. The index passed is the position in
            // the whole walk: the total minus this record's count plus i.
            if (progress && i % 1024 == 1023 &&
                !progress(progressTotal, result.getTotal() - references.length() + i, userData)) {
                stopped = true;
                break;
            }
            const AcDbObjectId id = references[i];
            AcDbBlockReference* reference = nullptr;
            // A reference that fails to open is skipped but stays counted in the total.
            if (acdbOpenObject(reference, id, AcDb::kForRead) != Acad::eOk || !reference) continue;
            step(reference, id);
            reference->close();
        }
    }
    // Reached both after a stop and after a full walk; the earlier returns have no iterator yet.
    delete records;
    table->close();
    return !stopped;
}

}  // namespace

void CVornCheckResult::reset() {
    m_invalid.removeAll();
    m_converted.removeAll();
    m_nTotal = 0;
    m_nFound = 0;
    m_nLocked = 0;
}

bool checkReference(const CVornIdMap& ids, AcDbBlockReference* pRef, bool& hasId, bool& valid) {
    // Both outputs are cleared first, so a null reference gives false with both outputs false.
    hasId = false;
    valid = false;
    if (!pRef) return false;
    return forEachAttribute(pRef, [&](AcDbAttribute* attribute) {
        if (!is_id_tag(attribute)) return;
        hasId = true;
        // With several "ID" attributes, one id found in the list is enough to make the reference
        // valid.
        if (ids.contains(attribute->textStringConst())) valid = true;
    });
}

bool convertReference(const CVornUpdateMap& map, AcDbBlockReference* pRef, bool& hasId, bool& converted,
                      bool& locked) {
    hasId = false;
    converted = false;
    locked = false;
    if (!pRef) return false;
    // Read once per reference; a locked layer makes every matching "ID" count as locked without
    // any attempt to open it for write.
    const bool refLocked = onLockedLayer(pRef);
    return forEachAttribute(pRef, [&](AcDbAttribute* attribute) {
        if (!is_id_tag(attribute)) return;
        hasId = true;
        std::wstring newId;
        const ACHAR* text = attribute->textStringConst();
        // A null text is looked up as an empty string. An id without a mapping leaves the
        // attribute unchanged and the reference not converted.
        if (!map.lookup(text ? text : L"", newId)) return;
        // A reference counts as converted when any of its ids was rewritten: the count must match
        // what changed in the drawing.
        Acad::ErrorStatus es = refLocked ? Acad::eOnLockedLayer : attribute->upgradeOpen();
        // Besides the reference's layer, eOnLockedLayer from upgradeOpen stands for the
        // attribute's own layer.
        if (es == Acad::eOnLockedLayer) locked = true;
        // Only when both the upgrade and the new text succeed does the reference count as
        // converted.
        if (es == Acad::eOk && attribute->setTextString(newId.c_str()) == Acad::eOk) converted = true;
    });
}

bool checkDrawing(AcDbDatabase* pDb, const CVornIdMap* pIds, CVornCheckResult& result, VornProgressCallback progress,
                  void* userData) {
    // Without an id list the drawing is not walked.
    if (!pIds) {
        result.reset();
        return false;
    }
    return walkReferences(pDb, result, progress, userData, [&](AcDbBlockReference* reference, AcDbObjectId id) {
        bool hasId = false, valid = false;
        checkReference(*pIds, reference, hasId, valid);
        // References without an "ID" attribute are counted only in the total.
        if (!hasId) return;
        result.setFound(result.getFound() + 1);
        // A reference is added as invalid once, when it has an "ID" attribute but none of its
        // values is in the list.
        if (!valid) result.addInvalid(id);
    });
}

bool convertDrawing(AcDbDatabase* pDb, const CVornUpdateMap* pMap, CVornCheckResult& result,
                    VornProgressCallback progress, void* userData) {
    if (!pMap) {
        result.reset();
        return false;
    }
    return walkReferences(pDb, result, progress, userData, [&](AcDbBlockReference* reference, AcDbObjectId id) {
        bool hasId = false, converted = false, locked = false;
        convertReference(*pMap, reference, hasId, converted, locked);
        if (!hasId) return;
        result.setFound(result.getFound() + 1);
        if (converted) result.addConverted(id);
        // With several "ID" attributes, one reference can count as both converted and locked.
        if (locked) result.addLocked();
    });
}

int progressPercent(long total, long index) {
    if (total <= 0) return 0;
    double percent = static_cast<double>(index) / static_cast<double>(total) * 100.0;
    // Total 60000 with index 15000 gives 25. An index above the total is clamped to 100, and a
    // negative index to 0.
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}
