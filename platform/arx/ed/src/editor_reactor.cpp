// The editor object and its reactor list.
#include <arx/ed/editor_reactor.h>

#include <arx/rx/dynamic_linker.h>

#include <algorithm>

ACRX_NO_CONS_DEFINE_MEMBERS(AcEditorReactor, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEditor, AcRxObject)

void AcEditor::addReactor(AcEditorReactor* reactor) {
    if (!m_hooked) {
        m_hooked = true;
        // A module's reactor must not be called once its code is gone.
        vorn::rx::on_module_release([this](HMODULE module) {
            m_reactors.erase(std::remove_if(m_reactors.begin(), m_reactors.end(),
                                            [&](const Entry& e) { return module && e.owner == module; }),
                             m_reactors.end());
        });
    }
    if (!reactor) return;
    for (auto& e : m_reactors)
        if (e.reactor == reactor) return;
    m_reactors.push_back({reactor, vorn::rx::current_module()});
}

void AcEditor::removeReactor(AcEditorReactor* reactor) {
    m_reactors.erase(std::remove_if(m_reactors.begin(), m_reactors.end(), [&](const Entry& e) { return e.reactor == reactor; }),
                     m_reactors.end());
}

// A reactor may remove itself (or another) while it is told: the calls go over a copy of the list,
// skipping entries removed meanwhile.
void AcEditor::fire(void (AcEditorReactor::*method)(const ACHAR*), const ACHAR* c) {
    auto copy = m_reactors;
    for (auto& e : copy) {
        bool still = std::any_of(m_reactors.begin(), m_reactors.end(), [&](const Entry& x) { return x.reactor == e.reactor; });
        if (!still) continue;
        vorn::rx::ModuleScope scope(e.owner);
        (e.reactor->*method)(c);
    }
}

void AcEditor::fireCommandWillStart(const ACHAR* c) { fire(&AcEditorReactor::commandWillStart, c); }
void AcEditor::fireCommandEnded(const ACHAR* c) { fire(&AcEditorReactor::commandEnded, c); }
void AcEditor::fireCommandCancelled(const ACHAR* c) { fire(&AcEditorReactor::commandCancelled, c); }
void AcEditor::fireCommandFailed(const ACHAR* c) { fire(&AcEditorReactor::commandFailed, c); }

AcEditor* acedEditorPtr() {
    static AcEditor editor;
    return &editor;
}
