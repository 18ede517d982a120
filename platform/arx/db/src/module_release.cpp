// When a module goes, the objects of its classes become proxies (their records kept exactly as the
// module filed them), and its reactors are detached, so that nothing calls into unmapped code.
#include "carrier_filer.h"
#include "dxf_filer.h"
#include "dxf_io.h"

#include <arx/db/proxy.h>
#include <arx/rx/dynamic_linker.h>
#include <win/module.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace vorn::db {

namespace {

std::string real(const std::string& p) {
    char buf[PATH_MAX];
    return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// The shared object that holds the object's code (its virtual table).
std::string code_file(const void* polymorphic) {
    Dl_info info{};
    const void* vtable = *static_cast<void* const*>(polymorphic);
    if (!::dladdr(vtable, &info) || !info.dli_fname) return {};
    return real(info.dli_fname);
}

AcDbObject* to_proxy(AcDbObject* o, const ClassEntry& c, std::vector<Tag> graphics) {
    AcDbDatabase* db = o->database();
    // The module may have removed its classes already (at its unload message): the object's own
    // type is asked, not its class descriptor.
    bool entity = dynamic_cast<AcDbEntity*>(o) != nullptr;
    auto* rec = new KeptRecord;
    rec->dxfName = c.dxfName;
    rec->className = c.className;
    rec->appName = c.appName;
    rec->proxyFlags = c.proxyFlags;
    rec->isEntity = entity;
    rec->tags.push_back(Tag::str(100, c.className));
    rec->tags.push_back(Tag::str(1, kFilerMark));
    {
        ReadGuard g(o);
        TagFiler collect(db, &rec->tags);
        CarrierFiler carrier(db, &collect);
        o->dwgOutFields(&carrier);
    }
    AcDbObject* proxy = entity ? static_cast<AcDbObject*>(new AcDbProxyEntity) : new AcDbProxyObject;
    dynamic_cast<AcDbKeptData*>(proxy)->setKeptRecord(rec);
    if (entity) {
        RestoreGuard g(proxy);
        static_cast<AcDbEntity*>(proxy)->setPropertiesFrom(static_cast<AcDbEntity*>(o), false);
    }
    // The proxy takes the id, owner, reactors, extended data and extension dictionary.
    IdStub* stub = ObjectAccess::stub(o);
    ObjectAccess::owner(proxy) = o->ownerId();
    auto keep = ObjectAccess::flags(o) & (ObjectAccess::kErased | ObjectAccess::kFromFile | ObjectAccess::kNew);
    if (ObjectExtras* x = ObjectAccess::extrasIfAny(o)) {
        auto& px = ObjectAccess::extras(proxy);
        px.persistent = x->persistent;
        px.extDict = x->extDict;
        px.xdata = x->xdata;
        x->xdata = nullptr;
        px.reactors = x->reactors;
        for (AcDbObjectReactor* r : x->reactors) {
            auto& w = ObjectAccess::watched(r);
            for (auto& p : w)
                if (p == o) p = proxy;
        }
        x->reactors.clear();
    }
    ObjectAccess::forceClosed(o);
    ObjectAccess::setStub(o, nullptr);
    delete o;
    ObjectAccess::setStub(proxy, stub);
    stub->object = proxy;
    ObjectAccess::setStateFlags(proxy, static_cast<std::uint16_t>(keep));
    if (entity) set_kept_proxy_graphics(proxy, std::move(graphics));
    return proxy;
}

void release(HMODULE module) {
    std::string path = real(vorn::win::module_native_path(module));
    if (path.empty()) return;
    for (AcDbDatabase* db : live_databases()) {
        DatabaseImpl* impl = impl_of(db);
        // What the module's entities draw is taken while all of them can still draw (an entity
        // may draw through another object of the module, such as its style).
        std::unordered_map<const IdStub*, std::vector<Tag>> graphics;
        for (IdStub& s : impl->stubs()) {
            auto* e = dynamic_cast<AcDbEntity*>(s.object);
            if (e && !e->isErased() && !impl->departed.count(&s) && code_file(e) == path)
                graphics[&s] = proxy_graphics_of(e);
        }
        for (IdStub& s : impl->stubs()) {
            AcDbObject* o = s.object;
            if (!o) continue;
            // The module's reactors leave every object.
            if (ObjectExtras* x = ObjectAccess::extrasIfAny(o)) {
                for (auto it = x->reactors.begin(); it != x->reactors.end();) {
                    if (code_file(*it) == path) {
                        auto& w = ObjectAccess::watched(*it);
                        w.erase(std::remove(w.begin(), w.end(), o), w.end());
                        it = x->reactors.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            if (code_file(o) != path) continue;
            ClassEntry entry;
            std::vector<Tag> drawn;
            if (auto d = impl->departed.find(&s); d != impl->departed.end()) {
                entry = std::move(d->second.entry);
                drawn = std::move(d->second.graphics);
                impl->departed.erase(d);
            } else {
                if (auto c = impl->classCache.find(o->isA()); c != impl->classCache.end()) entry = c->second;
                else entry.dxfName = entry.className = L"ACDBPLACEHOLDER";
                if (auto g = graphics.find(&s); g != graphics.end()) drawn = std::move(g->second);
            }
            to_proxy(o, entry, std::move(drawn));
        }
    }
}

ClassEntry entry_of(const AcRxClass* c, bool entity) {
    ClassEntry e;
    e.className = c->name();
    for (const AcRxClass* p = c; p; p = p->myParent())
        if (p->dxfName()) {
            e.dxfName = p->dxfName();
            break;
        }
    if (e.dxfName.empty()) e.dxfName = L"ACDBPLACEHOLDER";
    e.appName = c->appName() ? c->appName() : L"";
    e.proxyFlags = c->proxyFlags();
    e.isEntity = entity;
    return e;
}

// A class about to be deleted: its objects keep what it was (also objects read from a file, which
// no cache has noted) and what they draw while the module's classes are still there (an entity may
// draw through another object of the module, such as its style, which it can no longer open as
// such once its class is gone); nothing keeps the class's address, which a later class may take.
void forget_class(const AcRxClass* c) {
    const bool builtin = is_builtin_class(c);
    for (AcDbDatabase* db : live_databases()) {
        DatabaseImpl* impl = impl_of(db);
        impl->classCache.erase(const_cast<AcRxClass*>(c));
        for (AcRxClass*& last : impl->lastClasses)
            if (last == c) last = nullptr;
        if (builtin) continue;
        for (IdStub& s : impl->stubs()) {
            AcDbObject* o = s.object;
            if (!o || o->isA() != c) continue;
            auto* e = dynamic_cast<AcDbEntity*>(o);
            DatabaseImpl::Departed& d = impl->departed[&s];
            d.entry = entry_of(c, e != nullptr);
            if (e && !e->isErased()) d.graphics = proxy_graphics_of(e);
        }
    }
}

struct Hook {
    Hook() {
        vorn::rx::on_module_release(release);
        vorn::rx::on_class_removal(forget_class);
    }
} g_hook;

}  // namespace

void note_new_class(DatabaseImpl* impl, AcRxClass* c, const AcDbObject* o) {
    impl->lastClasses[impl->nextLastClass] = c;
    impl->nextLastClass = (impl->nextLastClass + 1) % impl->lastClasses.size();
    if (!c || is_builtin_class(c) || impl->classCache.count(c)) return;
    impl->classCache[c] = entry_of(c, o->isKindOf(AcDbEntity::desc()));
}

}  // namespace vorn::db
