// vorn_blockgen: writes the block drawings (dwg/, dwg/patterns/, dwg/models/) and the thumbnails
// (data/thumbnails/) of the sample catalogue from its block table, through the drawing database.
//
//   vorn_blockgen TABLE MODULE_FOLDER
#include "block_table.h"
#include "thumbnail.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/circle.h>
#include <arx/db/database.h>
#include <arx/db/line.h>
#include <arx/db/polyline.h>
#include <arx/db/text.h>
#include <win/text.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace blockgen;

namespace {

// The text height of the hidden attribute definitions and attributes, in drawing units.
constexpr double kAttributeHeight = 20.0;

std::wstring wide(const std::string& text) { return vorn::win::from_utf8(text); }

// The drawing of one block: its entities in model space, nested piece blocks defined beside them.
class Drawing {
public:
    explicit Drawing(const Table& table) : m_table(table), m_db(true, true) {}

    // Adds the block's entities to model space, defining any referenced piece or sub blocks on the
    // way. Model space is closed whether or not that worked.
    bool build(const Block& block) {
        AcDbBlockTableRecord* space = nullptr;
        if (!openBlock(ACDB_MODEL_SPACE, space)) return false;
        bool ok = addEntities(space, block);
        space->close();
        return ok;
    }

    // On failure, error reads "PATH: " followed by the database's last file error.
    bool save(const fs::path& path, std::string& error) {
        Acad::ErrorStatus es = m_db.saveAs(wide(path.string()).c_str());
        if (es != Acad::eOk) error = path.string() + ": " + vorn::win::to_utf8(vorn::db::last_file_error());
        return es == Acad::eOk;
    }

private:
    // Opens the named record for write and closes the block table at once. On success the caller
    // holds record open and must close it.
    bool openBlock(const ACHAR* name, AcDbBlockTableRecord*& record) {
        AcDbBlockTable* table = nullptr;
        if (m_db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
        Acad::ErrorStatus es = table->getAt(name, record, AcDb::kForWrite);
        table->close();
        return es == Acad::eOk;
    }

    // The nested block of that name, defined on first use.
    AcDbObjectId nestedBlock(const std::string& name) {
        // A name met before returns its cached id. That includes kNull when its first definition
        // failed, so a failed block is not tried again.
        auto known = m_nested.find(name);
        if (known != m_nested.end()) return known->second;
        // at() throws std::out_of_range on an unknown name; read_table has already checked every
        // reference against nestable.
        const Block& source = *m_table.nestable.at(name);
        AcDbBlockTable* table = nullptr;
        if (m_db.getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
        // The record joins the block table before it gets its entities. The table is closed before
        // addEntities because a nested reference can call nestedBlock, which opens the table
        // again.
        auto* record = new AcDbBlockTableRecord;
        record->setName(wide(name).c_str());
        AcDbObjectId id;
        if (table->add(id, record) != Acad::eOk) {
            table->close();
            // A record the table refused is still owned here, so it is deleted.
            delete record;
            return AcDbObjectId::kNull;
        }
        table->close();
        bool ok = addEntities(record, source);
        record->close();
        m_nested[name] = ok ? id : AcDbObjectId::kNull;
        return m_nested[name];
    }

    // A piece's geometry is drawn by block, so that each reference shows its piece's colour.
    bool append(AcDbBlockTableRecord* owner, AcDbEntity* entity, bool byBlock) {
        // Database defaults come first, then colour index 0 (by block) for piece and sub geometry,
        // so the defaults do not overwrite it.
        entity->setDatabaseDefaults(&m_db);
        if (byBlock) entity->setColorIndex(0);
        // Once appended, the owner holds the entity and it is closed; a refused one is still owned
        // here and is deleted.
        if (owner->appendAcDbEntity(entity) != Acad::eOk) {
            delete entity;
            return false;
        }
        entity->close();
        return true;
    }

    bool addEntities(AcDbBlockTableRecord* owner, const Block& block) {
        // Only the geometry of piece and sub blocks is by block. Other folders keep the database
        // defaults, and attribute definitions never take by block.
        const bool byBlock = block.folder == "piece" || block.folder == "sub";
        for (const Entity& e : block.entities) {
            const auto& n = e.numbers;
            switch (e.kind) {
                case Entity::line:
                    if (!append(owner, new AcDbLine(AcGePoint3d(n[0], n[1], 0), AcGePoint3d(n[2], n[3], 0)), byBlock)) return false;
                    break;
                case Entity::line3:
                    if (!append(owner, new AcDbLine(AcGePoint3d(n[0], n[1], n[2]), AcGePoint3d(n[3], n[4], n[5])), byBlock))
                        return false;
                    break;
                case Entity::circle:
                    if (!append(owner, new AcDbCircle(AcGePoint3d(n[0], n[1], 0), AcGeVector3d::kZAxis, n[2]), byBlock)) return false;
                    break;
                case Entity::pline: {
                    // Each vertex keeps its bulge, which bends the segment from that vertex to the
                    // next, the same reading as add_segment.
                    auto* pline = new AcDbPolyline(static_cast<unsigned>(e.vertices.size()));
                    for (std::size_t i = 0; i < e.vertices.size(); ++i)
                        pline->addVertexAt(static_cast<unsigned>(i), AcGePoint2d(e.vertices[i].x, e.vertices[i].y),
                                           e.vertices[i].bulge);
                    pline->setClosed(e.closed);
                    if (!append(owner, pline, byBlock)) return false;
                    break;
                }
                case Entity::insert:
                    if (!addReference(owner, e)) return false;
                    break;
            }
        }
        for (const std::string& tag : block.attdefs) {
            // An invisible definition at the origin, with an empty default and the tag also used
            // as its prompt.
            auto* attdef = new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"", wide(tag).c_str(), wide(tag).c_str());
            attdef->setInvisible(true);
            attdef->setFieldLength(10);
            attdef->setHeight(kAttributeHeight);
            if (!append(owner, attdef, false)) return false;
        }
        return true;
    }

    bool addReference(AcDbBlockTableRecord* owner, const Entity& e) {
        // The referenced block is defined on first use. A kNull id, from an earlier failure or a
        // new one, fails this reference.
        AcDbObjectId blockId = nestedBlock(e.block);
        if (blockId.isNull()) return false;
        const auto& n = e.numbers;
        auto* reference = new AcDbBlockReference(AcGePoint3d(n[0], n[1], 0), blockId);
        reference->setDatabaseDefaults(&m_db);
        // The table gives the angle in degrees and the reference takes radians, so 90 becomes π/2.
        reference->setRotation(n[2] * M_PI / 180.0);
        // The default of 256 leaves the colour by layer; a color= field gives another index.
        reference->setColorIndex(static_cast<Adesk::UInt16>(e.color));
        if (owner->appendAcDbEntity(reference) != Acad::eOk) {
            delete reference;
            return false;
        }
        // Each attribute sits at the insertion point with the reference's rotation, hidden, in the
        // table's order.
        for (const auto& [tag, text] : e.attributes) {
            auto* attribute = new AcDbAttribute(AcGePoint3d(n[0], n[1], 0), wide(text).c_str(), wide(tag).c_str());
            attribute->setDatabaseDefaults(&m_db);
            attribute->setInvisible(true);
            attribute->setFieldLength(10);
            attribute->setHeight(kAttributeHeight);
            attribute->setRotation(n[2] * M_PI / 180.0);
            // When an attribute is refused, the reference stays appended to its owner but is
            // closed, and the whole drawing fails.
            if (reference->appendAttribute(attribute) != Acad::eOk) {
                delete attribute;
                reference->close();
                return false;
            }
            attribute->close();
        }
        reference->close();
        return true;
    }

    const Table& m_table;
    AcDbDatabase m_db;
    // Nested block ids by name, with kNull for names whose definition failed.
    std::map<std::string, AcDbObjectId> m_nested;
};

// Patterns and models get their own subfolders, while piece and ring drawings go straight into
// dwg/. Sub blocks never reach here because main skips them.
fs::path drawing_path(const fs::path& root, const Block& block) {
    if (block.folder == "pattern") return root / "dwg" / "patterns" / (block.name + ".dxf");
    if (block.folder == "model") return root / "dwg" / "models" / (block.name + ".dxf");
    return root / "dwg" / (block.name + ".dxf");
}

}  // namespace

// Exits with 2 for wrong arguments, 1 for an unreadable table or for any block or thumbnail that
// failed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorn_blockgen TABLE MODULE_FOLDER\n");
        return 2;
    }
    Table table;
    std::string error;
    if (!read_table(argv[1], table, error)) {
        std::fprintf(stderr, "vorn_blockgen: %s\n", error.c_str());
        return 1;
    }
    fs::path root = argv[2];
    std::error_code ec;
    // Errors are ignored here; a folder that could not be made shows up later as a failed save or
    // thumbnail. Making dwg/patterns and data/thumbnails/patterns also makes dwg and
    // data/thumbnails.
    for (const char* folder : {"dwg/patterns", "dwg/models", "data/thumbnails/patterns"}) fs::create_directories(root / folder, ec);

    int failures = 0;
    for (const Block& block : table.blocks) {
        if (block.folder == "sub") continue;  // defined inside the patterns that use it
        // A new Drawing, and so a new database, for each block; nested definitions are made again
        // in each drawing that uses them.
        Drawing drawing(table);
        fs::path path = drawing_path(root, block);
        if (!drawing.build(block)) {
            std::fprintf(stderr, "vorn_blockgen: %s: the block %s cannot be built\n", argv[1], block.name.c_str());
            ++failures;
            continue;
        }
        // Thumbnails are written only for a drawing that saved, so a block that fails earlier gets
        // neither.
        if (!drawing.save(path, error)) {
            std::fprintf(stderr, "vorn_blockgen: %s\n", error.c_str());
            ++failures;
            continue;
        }
        fs::path thumbs = root / "data" / "thumbnails";
        // Pattern thumbnails go to their own subfolder and all others into data/thumbnails, one
        // BMP for each thumb name.
        if (block.folder == "pattern") thumbs /= "patterns";
        for (const std::string& name : block.thumbnails)
            if (!write_thumbnail(table, block, (thumbs / (name + ".bmp")).string())) {
                std::fprintf(stderr, "vorn_blockgen: %s.bmp cannot be written\n", name.c_str());
                ++failures;
            }
    }
    return failures == 0 ? 0 : 1;
}
