// CLispImp: VornUi's LISP functions, defined for each drawing and dispatched from the host.
#pragma once

class CLispImp {
public:
    virtual ~CLispImp() = default;

    bool defineFunctions();
    bool undefineFunctions();
    bool invokeFunction();

    struct Entry {
        const wchar_t* name;
        int (*function)();
        bool regFunc;  // also callable from other applications
    };
    static const Entry s_table[];
    static const int s_count;
};

// The body of "C:vorn_init": loads the menu "vorn.cuix" unless the group "Vorn" is loaded.
int loadMenu();

// Where the group's pull-down menu goes in the menu bar of the host's main window: the place of the
// last top-level menu with a text (the Help menu); false when there is no main window or no menu.
bool MenuInsertPosition(int& position);
