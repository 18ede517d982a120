// The editor and its reactors: modules hear when a command starts and how it ends.
#pragma once

#include <arx/rx/object.h>

#include <vector>

class VORN_API AcEditorReactor : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcEditorReactor);

    virtual void commandWillStart(const ACHAR* cmdStr) {}
    virtual void commandEnded(const ACHAR* cmdStr) {}
    // A prompt of the command was cancelled (Esc or the end of the input).
    virtual void commandCancelled(const ACHAR* cmdStr) {}
    // The command ended by an abort or an exception.
    virtual void commandFailed(const ACHAR* cmdStr) {}
};

class VORN_API AcEditor : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcEditor);

    // A reactor is kept until removed (not owned), or until the module that added it goes; adding it
    // twice keeps one entry.
    void addReactor(AcEditorReactor* reactor);
    void removeReactor(AcEditorReactor* reactor);

    // For the command invocation: each reactor in the order added (nested commands too).
    void fireCommandWillStart(const ACHAR* cmdStr);
    void fireCommandEnded(const ACHAR* cmdStr);
    void fireCommandCancelled(const ACHAR* cmdStr);
    void fireCommandFailed(const ACHAR* cmdStr);

private:
    struct Entry {
        AcEditorReactor* reactor;
        HMODULE owner;
    };
    void fire(void (AcEditorReactor::*method)(const ACHAR*), const ACHAR* cmdStr);
    std::vector<Entry> m_reactors;
    bool m_hooked = false;
};

VORN_API AcEditor* acedEditorPtr();
#define acedEditor (acedEditorPtr())
