// The consistency-check box of the fill sources: "Assertion failed" with the module, line and condition.
#pragma once

// Shows the box; the caller then returns its failure value.
void ShowFillAssertion(const wchar_t* module, int line, const wchar_t* condition);

#define FILL_ASSERT_RETURN(module, cond, value)                 \
    do {                                                        \
        if (!(cond)) {                                          \
            ShowFillAssertion(module, __LINE__, L## #cond);     \
            return value;                                       \
        }                                                       \
    } while (0)
