// The hyperlink and the label: targets, placement, colours, flashing, and what a click may open.
// A click never starts a program or opens a file named by a text: only http, https and mailto
// targets reach the shell, whose calls the platform records.
#include "controls_dialog.h"

#include <mfc/driver.h>
#include <win/shell.h>

#include <gtest/gtest.h>

namespace {

// Clicks through the driver's "click <id>" action; a failed action ends only this helper, not the
// calling test.
void click(CWnd& dialog, int id) {
    auto result = vorn::mfc::apply_dialog_action(dialog.m_hWnd, "click " + std::to_string(id));
    ASSERT_TRUE(result.ok) << result.message;
}

// The colour a control's reflected colour message chooses, and the brush it returns.
struct Painted {
    COLORREF text;
    HBRUSH brush;
};
// Sends the colour message to the dialog, which hands it on to the control; the control's handler
// sets the text colour on the memory DC and returns its brush, both read back here.
Painted paint(CWnd& dialog, CWnd& control) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    auto brush = reinterpret_cast<HBRUSH>(
        dialog.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(control.m_hWnd)));
    // The text colour is read after the send, so it is the one the handler chose.
    return {dc.GetTextColor(), brush};
}

// GetObjectW fills a LOGBRUSH with the brush's colour; on failure lbColor stays 0, black.
COLORREF brush_colour(HBRUSH brush) {
    LOGBRUSH lb{};
    GetObjectW(brush, sizeof(lb), &lb);
    return lb.lbColor;
}

CString text_of(CWnd& w) {
    CString t;
    w.GetWindowText(t);
    return t;
}

}  // namespace

TEST(HyperLink, TakesItsTextAsTargetOrShowsItsTargetAsText) {
    with_controls_dialog(
        [](CControlsDialog& d) {
            // A link whose template has text uses that text as its target.
            EXPECT_EQ(d.m_linkWithText.GetLinkTarget(), L"https://www.merkan.cz/vyrobky");
            // The link with empty text shows the target set in prepare, before its window existed.
            EXPECT_EQ(text_of(d.m_linkEmpty), L"mailto:info@merkan.cz");
            // The link has SS_NOTIFY although its template did not give it, so it gets mouse
            // clicks.
            EXPECT_TRUE(d.m_linkWithText.GetStyle() & SS_NOTIFY);
            EXPECT_TRUE(d.m_linkWithText.GetUnderline());
        },
        [](CControlsDialog& d) { d.m_linkEmpty.SetLinkTarget(L"mailto:info@merkan.cz"); });
}

TEST(HyperLink, FitsToItsTextKeepingItsAlignment) {
    with_controls_dialog([](CControlsDialog& d) {
        struct Case {
            CHyperLink* link;
            CRect tpl;  // the template's rectangle in dialog units
        };
        // Each rectangle is the template's x, y, x + cx and y + cy, e.g. 7, 31, 127, 39 for the
        // right-aligned link.
        const Case cases[] = {{&d.m_linkWithText, CRect(7, 7, 207, 15)}, {&d.m_linkRight, CRect(7, 31, 127, 39)},
                              {&d.m_linkCentre, CRect(7, 43, 127, 51)}};
        for (const Case& c : cases) {
            CRect tpl = c.tpl;
            // MapDialogRect turns dialog units into pixels for this dialog's font.
            d.MapDialogRect(&tpl);
            CRect now = rect_in_parent(*c.link);
            CClientDC dc(c.link);
            CFont* old = dc.SelectObject(c.link->GetFont());
            CSize extent = dc.GetTextExtent(text_of(*c.link));
            dc.SelectObject(old);
            // The link has been resized to its text's width in its own font, give or take a pixel.
            EXPECT_NEAR(now.Width(), extent.cx, 1) << text_of(*c.link).GetString();
            EXPECT_EQ(now.top, tpl.top);
            DWORD style = c.link->GetStyle();
            // A centred link keeps its centre, so left + right stays the same; a right-aligned one
            // keeps its right edge, the rest their left.
            if (style & SS_CENTER) EXPECT_NEAR(now.left + now.right, tpl.left + tpl.right, 1);
            else if (style & SS_RIGHT) EXPECT_NEAR(now.right, tpl.right, 1);
            else EXPECT_EQ(now.left, tpl.left);
        }
    });
}

TEST(HyperLink, AClickOpensAWebTargetAndTheLinkStaysVisited) {
    with_controls_dialog([](CControlsDialog& d) {
        // An unvisited link paints in RGB(0, 0, 238).
        EXPECT_EQ(paint(d, d.m_linkWithText).text, RGB(0, 0, 238));
        // Clearing the transcript first leaves only this click's shell calls.
        vorn::win::clear_transcript();
        click(d, kLinkWithText);
        EXPECT_EQ(shell_lines(), std::vector<std::wstring>{L"[shell] open https://www.merkan.cz/vyrobky"});
        EXPECT_TRUE(d.m_linkWithText.GetVisited());
        // Hovering shows the hover colour; leaving gives the visited colour back, for good.
        d.m_linkWithText.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
        EXPECT_EQ(paint(d, d.m_linkWithText).text, d.m_linkWithText.GetHoverColor());
        // A point far outside the link ends the hover.
        d.m_linkWithText.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5000, 5000));
        EXPECT_EQ(paint(d, d.m_linkWithText).text, RGB(85, 26, 139));
    });
}

TEST(HyperLink, ATargetThatIsNoWebAddressIsNeverRun) {
    // Program names, paths, a file URL, a command line, a web address with a space, a script
    // scheme and a network path; none may reach the shell.
    const wchar_t* const targets[] = {
        L"calc.exe", L"C:\\Program Files\\Vorn\\vornupgrade.exe", L"file:///etc/passwd", L"cmd /c del *.*",
        L"https://www.merkan.cz/a b", L"javascript:alert(1)", L"\\\\server\\share\\setup.exe",
    };
    // Each target gets its own dialog, since prepare must set it before the controls exist.
    for (const wchar_t* target : targets) {
        std::vector<vorn::mfc::MessageBoxRequest> boxes;
        with_controls_dialog(
            [&](CControlsDialog& d) {
                vorn::win::clear_transcript();
                click(d, kLinkWithText);
                // The message after << is built only when the check fails, that is when the list
                // is not empty, so front() is valid.
                EXPECT_TRUE(shell_lines().empty()) << shell_lines().front();
                EXPECT_FALSE(d.m_linkWithText.GetVisited());
            },
            [&](CControlsDialog& d) { d.m_linkWithText.SetLinkTarget(target); }, &boxes);
        // Each refused click shows exactly one message box, which the driver answers with its
        // default button.
        ASSERT_EQ(boxes.size(), 1u) << target;
        EXPECT_EQ(boxes[0].text, L"Unable to open hyperlink:\n\nThe operating system denied\naccess to the specified file.");
        // MB_ICONMASK keeps only the icon bits of the box type.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
}

TEST(HyperLink, OpenLinkHandsOnlyWebAndMailTargetsToTheShell) {
    struct Case {
        const wchar_t* target;
        bool opened;
    };
    // The scheme test ignores case; a host without a scheme, a bare file name, the empty string
    // and a text with a line break are all refused.
    const Case cases[] = {{L"http://www.merkan.cz", true},     {L"HTTPS://WWW.MERKAN.CZ/", true},
                          {L"mailto:info@merkan.cz", true},    {L"www.merkan.cz", false},
                          {L"zareva.xml", false},              {L"", false},
                          {L"https://x\n&calc.exe", false}};
    for (const Case& c : cases) {
        vorn::win::clear_transcript();
        auto code = reinterpret_cast<INT_PTR>(CHyperLink::OpenLink(c.target, SW_SHOW));
        // A return value above 32 is the shell's sign of success, and only then is exactly one
        // shell call recorded.
        EXPECT_EQ(code > 32, c.opened) << c.target;
        EXPECT_EQ(shell_lines().size(), c.opened ? 1u : 0u) << c.target;
    }
}

TEST(Label, ChainedSettersGiveTheNoteItsLook) {
    with_controls_dialog([](CControlsDialog& d) {
        // Each setter returns the label itself, so the chain ends on the same object.
        CLabel& same = d.m_labelPlain.SetBold(true).SetForeColor(RGB(200, 0, 0)).SetText(L"Pozor: jen pro pěší");
        EXPECT_EQ(&same, &d.m_labelPlain);
        EXPECT_EQ(d.m_labelPlain.GetLogFont().lfWeight, FW_BOLD);
        EXPECT_EQ(text_of(d.m_labelPlain), L"Pozor: jen pro pěší");
        EXPECT_EQ(paint(d, d.m_labelPlain).text, RGB(200, 0, 0));
        // The 40-character face name is cut to 31; a font height of 12 is stored as -12, which
        // LOGFONT reads as the character height.
        d.m_labelPlain.SetBold(false).SetFontHeight(12).SetFaceName(CString(L'x', 40));
        EXPECT_EQ(d.m_labelPlain.GetLogFont().lfWeight, FW_NORMAL);
        EXPECT_EQ(d.m_labelPlain.GetLogFont().lfHeight, -12);
        EXPECT_EQ(std::wstring(d.m_labelPlain.GetLogFont().lfFaceName), std::wstring(31, L'x'));
    });
}

TEST(Label, TextFlashingAlternatesAndRestoresTheText) {
    with_controls_dialog([](CControlsDialog& d) {
        d.m_labelPlain.SetTextFlashing(true);
        std::vector<std::wstring> seen;
        for (int i = 0; i < 3; ++i) {
            // Each 500 ms step followed by a pump delivers one timer tick, toggling the text
            // between empty and the saved text.
            vorn::mfc::advance_clock(500);
            vorn::mfc::pump_messages();
            seen.push_back(text_of(d.m_labelPlain).GetString());
        }
        EXPECT_EQ(seen, (std::vector<std::wstring>{L"", L"Poznámka", L""}));
        // Turning flashing off puts the saved text back at once, whichever phase it was in.
        d.m_labelPlain.SetTextFlashing(false);
        EXPECT_EQ(text_of(d.m_labelPlain), L"Poznámka");
        // Later time changes nothing, so the flash timer no longer alters the text.
        vorn::mfc::advance_clock(1500);
        vorn::mfc::pump_messages();
        EXPECT_EQ(text_of(d.m_labelPlain), L"Poznámka");
    });
}

TEST(Label, BackgroundFlashingSwapsTheBrushes) {
    with_controls_dialog([](CControlsDialog& d) {
        d.m_labelPlain.SetBackColor(RGB(255, 255, 0));
        EXPECT_EQ(brush_colour(paint(d, d.m_labelPlain).brush), RGB(255, 255, 0));
        // Flashing starts in the phase that shows the 3D face colour instead of the back colour.
        d.m_labelPlain.SetBackFlashing(true);
        EXPECT_EQ(brush_colour(paint(d, d.m_labelPlain).brush), GetSysColor(COLOR_3DFACE));
        // One tick later the back colour's brush is back.
        vorn::mfc::advance_clock(500);
        vorn::mfc::pump_messages();
        EXPECT_EQ(brush_colour(paint(d, d.m_labelPlain).brush), RGB(255, 255, 0));
        d.m_labelPlain.SetBackFlashing(false);
        // After flashing stops, time passing leaves the back colour in place.
        vorn::mfc::advance_clock(500);
        vorn::mfc::pump_messages();
        EXPECT_EQ(brush_colour(paint(d, d.m_labelPlain).brush), RGB(255, 255, 0));
    });
}

TEST(Label, APressOpensOnlyAnExplicitWebOrMailTarget) {
    struct Case {
        const wchar_t* text;
        const wchar_t* shell;  // the recorded call, or null
    };
    // Only a text that starts with https or mailto opens; a sentence, a program name, a path, a
    // file URL and a host without a scheme open nothing.
    const Case cases[] = {
        {L"https://www.merkan.cz/akce", L"[shell] open https://www.merkan.cz/akce"},
        {L"mailto:obchod@merkan.cz", L"[shell] open mailto:obchod@merkan.cz"},
        {L"Kámen se pokládá s krajovými kameny.", nullptr},
        {L"calc.exe", nullptr},
        {L"C:\\Windows\\system32\\cmd.exe", nullptr},
        {L"file:///etc/passwd", nullptr},
        {L"www.merkan.cz", nullptr},
    };
    with_controls_dialog([&](CControlsDialog& d) {
        for (const Case& c : cases) {
            // The label's own text is the target a press opens.
            d.m_labelNotify.SetText(c.text);
            vorn::win::clear_transcript();
            // The press is sent straight to the label window.
            d.m_labelNotify.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            std::vector<std::wstring> want;
            // An empty list is expected for the cases that must open nothing.
            if (c.shell) want.push_back(c.shell);
            EXPECT_EQ(shell_lines(), want) << c.text;
        }
    });
}

TEST(Label, WithoutTheNotifyStyleAPressOpensNothing) {
    with_controls_dialog([](CControlsDialog& d) {
        // kLabelPlain has no SS_NOTIFY in its template.
        d.m_labelPlain.SetText(L"https://www.merkan.cz");
        vorn::win::clear_transcript();
        d.m_labelPlain.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        // Nothing opens, though m_bLinkMode starts true.
        EXPECT_TRUE(shell_lines().empty());
        // After SetLinkMode(true) the same press opens the address.
        d.m_labelPlain.SetLinkMode(true);
        d.m_labelPlain.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        EXPECT_EQ(shell_lines(), std::vector<std::wstring>{L"[shell] open https://www.merkan.cz"});
        // With link mode turned off, even the label with SS_NOTIFY opens nothing.
        d.m_labelNotify.SetLinkMode(false);
        d.m_labelNotify.SetText(L"https://www.merkan.cz");
        vorn::win::clear_transcript();
        d.m_labelNotify.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        EXPECT_TRUE(shell_lines().empty());
    });
}
