// Script runs of the fill dialog in the host: what it opens with from the remembered dialog data,
// what OK refuses and stores, the arrows' limits, the controls that shapes without shifts disable,
// and its help topic.
#include "host_runner.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Values = std::map<std::string, std::string>;

const char kSection[] = "[Software\\Vorn\\vornhost\\Dialogs\\VornMenu:DlgFillParams]";

// The user's registry hive holding the dialog's remembered values.
std::string hive(const Values& values) {
    std::string text = std::string(kSection) + "\n";
    for (const auto& [name, value] : values) text += "\"" + name + "\"=\"" + value + "\"\n";
    return text;
}

// The dialog's values in the user's hive after the run, without the host's own (its placement).
Values stored(const std::string& folder) {
    std::ifstream in(folder + "/config/vorn/user.reg");
    Values values;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') inside = line == kSection;
        std::size_t eq = line.find("\"=\"");
        if (!inside || line.size() < 2 || line[0] != '"' || eq == std::string::npos) continue;
        std::string name = line.substr(1, eq - 1);
        if (name != "Placement") values[name] = line.substr(eq + 3, line.size() - eq - 4);
    }
    return values;
}

struct DialogRun {
    vorn::test::HostRun host;
    Values stored;
};

// Opens the fill dialog on a small rectangle with the remembered values given and plays the
// dialog's lines; an OK fills the rectangle.
DialogRun run_fill_dialog(const Values& remembered, const std::string& lines) {
    std::string folder;
    DialogRun run;
    run.host = vorn::test::run_host("appload vornui.arx\nrectang\n0,0\n600,300\nvfill\n0,100\n" + lines + "quit\n", "",
                                    &folder, hive(remembered));
    run.stored = stored(folder);
    std::filesystem::remove_all(folder);
    return run;
}

using vorn::test::has;

// The line of the control in the last text form the run printed ("show").
std::string control_line(const std::string& out, int id) {
    std::size_t form = out.rfind("[dialog 2003 ");
    if (form == std::string::npos) return {};
    std::string head = "\n  " + std::to_string(id) + " ";
    std::size_t at = out.find(head, form);
    if (at == std::string::npos) return {};
    return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

const char kRedBoskani[] = "BO01-00401-04";  // "VORN - BOSKANI I" 200 x 100, joint 2

// The remembered method decides the layout and the direction; only a direction shows the
// remembered offsets; OK stores layout (1 alternate, 2 stepped) plus direction (4 rows, 8 columns).
struct MethodCase {
    const char* method;  // remembered, nullptr for none
    const char* actions;
    const char* shown;  // expect lines
    Values after;       // stored on OK
};

const MethodCase kMethods[] = {
    {"6", "", "expect 2017 0\nexpect 2018 1\nexpect 2019 1\nexpect 2020 0\nexpect 2021 50\nexpect 1000 20\n",
     {{"Method", "6"}, {"OffsetX", "50"}, {"OffsetY", "20"}}},
    {"2", "", "expect 2017 0\nexpect 2018 1\nexpect 2019 0\nexpect 2020 0\nexpect 2021 0\nexpect 1000 0\n",
     {{"Method", "10"}, {"OffsetX", "0"}, {"OffsetY", "0"}}},
    {"1", "", "expect 2017 1\nexpect 2018 0\nexpect 2019 0\nexpect 2020 0\nexpect 2021 0\nexpect 1000 0\n",
     {{"Method", "9"}, {"OffsetX", "0"}}},
    {"9", "", "expect 2017 1\nexpect 2018 0\nexpect 2019 0\nexpect 2020 1\nexpect 2021 50\nexpect 1000 20\n",
     {{"Method", "9"}, {"OffsetX", "50"}}},
    {nullptr, "", "expect 2017 1\nexpect 2019 1\nexpect 2021 50\nexpect 1000 20\n", {{"Method", "5"}}},
    {"2", "check 2019 1\nset 2021 -30\n", "expect 2018 1\n", {{"Method", "6"}, {"OffsetX", "-30"}}},
    {"6", "check 2017 1\ncheck 2020 1\n", "expect 2021 50\n", {{"Method", "9"}}},
};

TEST(FillDialogScript, TheRememberedMethodSetsLayoutDirectionAndOffsets) {
    for (const auto& c : kMethods) {
        SCOPED_TRACE(std::string("method ") + (c.method ? c.method : "none") + " " + c.actions);
        Values remembered = {{"Piece", kRedBoskani}, {"OffsetX", "50"}, {"OffsetY", "20"}};
        if (c.method) remembered["Method"] = c.method;
        auto run = run_fill_dialog(remembered, std::string(c.shown) + c.actions + "ok\n");
        ASSERT_EQ(run.host.status, 0) << run.host.out << run.host.err;
        for (const auto& [name, value] : c.after) EXPECT_EQ(run.stored[name], value) << name;
        EXPECT_EQ(run.stored["Piece"], kRedBoskani);
        EXPECT_EQ(run.stored["Pattern"], "");
        EXPECT_EQ(run.stored["Spacing"], "2");
        EXPECT_EQ(run.stored["Rotation"], "0");
    }
}

// What the dialog opens with: the remembered piece or pattern and the joint of its product (the
// remembered joint is not used), the remembered rotation.
struct OpenCase {
    Values remembered;
    const char* current;  // 2027
    const char* joint;    // 2023
};

const OpenCase kOpenings[] = {
    {{{"Piece", kRedBoskani}, {"Spacing", "5"}, {"Rotation", "45"}},
     "VORN - BOSKANI I 200x100, červená, standard, výška 40 mm",
     "2"},
    {{{"Piece", "JO00-00101-06"}}, "VORN - JOVKA 225x112.5, přírodní, standard, výška 60 mm", "0"},
    {{{"Piece", "KO00-00101-06"}, {"Spacing", "0"}}, "VORN - KOSTKA 100x100, přírodní, standard, výška 60 mm", "3"},
    {{{"Piece", ""}, {"Pattern", "JO-01 ŘÁDKOVÁ VAZBA"}}, "JO-01 ŘÁDKOVÁ VAZBA", "0"},
    {{{"Piece", kRedBoskani}, {"Pattern", "JO-01 ŘÁDKOVÁ VAZBA"}},
     "VORN - BOSKANI I 200x100, červená, standard, výška 40 mm",
     "2"},
    {{{"Piece", "XX00-00000-00"}, {"Pattern", "NIC"}}, "", "3"},
};

TEST(FillDialogScript, OpensWithTheRememberedElementAndItsProductsJoint) {
    for (const auto& c : kOpenings) {
        SCOPED_TRACE(c.current);
        std::string rotation = c.remembered.count("Rotation") ? c.remembered.at("Rotation") : "0";
        auto run = run_fill_dialog(c.remembered, std::string("expect 2027 ") + c.current + "\nexpect 2023 " + c.joint +
                                                     "\nexpect 2024 " + rotation + "\ncancel\n");
        EXPECT_EQ(run.host.status, 0) << run.host.out << run.host.err;
        // Cancel stores nothing.
        EXPECT_EQ(run.stored, c.remembered);
    }
}

// OK checks in this order; the first that fails says so in a box, focuses its field and keeps the
// dialog open.
struct CheckCase {
    const char* name;
    bool piece;  // the red piece is remembered
    const char* actions;
    const char* message;
    int focus;
};

const char kNoShape[] = "Musíte vybrat tvar pro vyplnění !";
const char kOffsetX[] = "Horizontální odsazení nesmí být větší než šířka prvku !";
const char kOffsetY[] = "Vertikální odsazení nesmí být větší než výška prvku !";
const char kRotation[] = "Neplatná velikost netočení (platná je hodnota v rozsahu 0-360) !";
const char kJoint[] = "Neplatná velikost spáry (platná je hodnota v rozsahu 0-5) !";

const CheckCase kChecks[] = {
    {"nothing chosen", false, "", kNoShape, 2027},
    {"no such pattern", false, "set 2027 kruh 9 m\n", kNoShape, 2027},
    {"a piece's text replaced by a name that is no pattern", true, "set 2027 boskani\n", kNoShape, 2027},
    {"offset X beyond the width", true, "set 2021 200.5\n", kOffsetX, 2021},
    {"offset X below minus the width", true, "set 2021 -200.5\n", kOffsetX, 2021},
    {"offset X that is no number", true, "set 2021 nan\n", kOffsetX, 2021},
    {"offset Y beyond the height", true, "set 1000 100.5\n", kOffsetY, 1000},
    {"offset Y that is no number", true, "set 1000 -nan\n", kOffsetY, 1000},
    {"rotation below 0", true, "set 2024 -1\n", kRotation, 2024},
    {"rotation beyond 360", true, "set 2024 360.01\n", kRotation, 2024},
    {"joint beyond 5", true, "set 2023 5.01\n", kJoint, 2023},
    {"joint below 0", true, "set 2023 -0.5\n", kJoint, 2023},
    {"offsets before rotation and joint", true, "set 1000 300\nset 2024 -1\nset 2023 9\n", kOffsetY, 1000},
    {"rotation before joint", true, "set 2024 400\nset 2023 9\n", kRotation, 2024},
};

TEST(FillDialogScript, RememberedValuesOutOfRangeGiveWayToTheDefaults) {
    // A damaged store: OK takes the dialog as it opens, instead of refusing it at every OK.
    auto run = run_fill_dialog({{"Piece", kRedBoskani}, {"Rotation", "inf"}, {"OffsetX", "nan"}, {"OffsetY", "1e300"},
                                {"Method", "6"}},
                               "expect 2024 0\nexpect 2021 0\nexpect 1000 0\nok\n");
    EXPECT_EQ(run.host.status, 0) << run.host.out << run.host.err;
    EXPECT_FALSE(has(run.host.out, kRotation)) << run.host.out;
    EXPECT_EQ(run.stored["Rotation"], "0");
    EXPECT_EQ(run.stored["OffsetX"], "0");
    EXPECT_EQ(run.stored["OffsetY"], "0");
}

TEST(FillDialogScript, OkRefusesWhatItChecksInOrderAndKeepsTheDialogOpen) {
    for (const auto& c : kChecks) {
        SCOPED_TRACE(c.name);
        Values remembered;
        if (c.piece) remembered["Piece"] = kRedBoskani;
        auto run = run_fill_dialog(remembered, std::string(c.actions) + "ok\nanswer ok\nshow\ncancel\n");
        EXPECT_EQ(run.host.status, 0) << run.host.out << run.host.err;
        const std::string& out = run.host.out;
        std::string box = std::string("[message box \"Chyba\" information ok] ") + c.message;
        EXPECT_TRUE(has(out, box)) << out;
        EXPECT_EQ(out.find("[message box"), out.rfind("[message box")) << "one box only\n" << out;
        std::string line = control_line(out, c.focus);
        EXPECT_TRUE(has(line, "[focus]")) << line << "\n" << out;
        EXPECT_EQ(run.stored, remembered);
    }
}

// The limits themselves pass.
struct LimitCase {
    const char* actions;
    Values after;
};

const LimitCase kLimits[] = {
    {"set 2021 -200\nset 1000 100\nset 2024 360\nset 2023 5\n",
     {{"OffsetX", "-200"}, {"OffsetY", "100"}, {"Rotation", "360"}, {"Spacing", "5"}}},
    {"set 2021 200\nset 1000 -100\nset 2024 0\nset 2023 0\n",
     {{"OffsetX", "200"}, {"OffsetY", "-100"}, {"Rotation", "0"}, {"Spacing", "0"}}},
};

TEST(FillDialogScript, OkTakesTheLimitsOfOffsetsRotationAndJoint) {
    for (const auto& c : kLimits) {
        SCOPED_TRACE(c.actions);
        auto run = run_fill_dialog({{"Piece", kRedBoskani}, {"Method", "6"}}, std::string(c.actions) + "ok\n");
        ASSERT_EQ(run.host.status, 0) << run.host.out << run.host.err;
        EXPECT_FALSE(has(run.host.out, "[message box")) << run.host.out;
        for (const auto& [name, value] : c.after) EXPECT_EQ(run.stored[name], value) << name;
    }
}

// The arrows run from minus to plus the piece's size for the offsets, 0 to 5 for the joint (the
// range OK accepts, so the down arrow lowers the piece's joint 2) and 0 to 360 for the rotation.
TEST(FillDialogScript, TheArrowsStopAtTheLimits) {
    auto run = run_fill_dialog({{"Piece", kRedBoskani}, {"Method", "6"}},
                               "expect 2023 2\nclick 1006 down\nexpect 2023 1\nclick 1006 down\nclick 1006 down\n"
                               "expect 2023 0\nset 2023 4\nclick 1006 up\nclick 1006 up\nexpect 2023 5\n"
                               "set 2021 199\nclick 1003 up\nclick 1003 up\nexpect 2021 200\n"
                               "set 2021 -199\nclick 1003 down\nclick 1003 down\nexpect 2021 -200\n"
                               "set 1000 99\nclick 1005 up\nclick 1005 up\nexpect 1000 100\n"
                               "set 1000 -99\nclick 1005 down\nclick 1005 down\nexpect 1000 -100\n"
                               "set 2024 359\nclick 1004 up\nclick 1004 up\nexpect 2024 360\n"
                               "set 2024 1\nclick 1004 down\nclick 1004 down\nexpect 2024 0\ncancel\n");
    EXPECT_EQ(run.host.status, 0) << run.host.out << run.host.err;
}

// Shapes laid without shifts, and patterns, disable the layout, direction, offsets and joint; the
// rotation stays.
struct ShiftCase {
    const char* name;
    Values remembered;
    const char* actions;  // before "show"
    bool shifts;
};

const ShiftCase kShifts[] = {
    {"VORN - CEVO", {{"Piece", "CE00-00101-06"}}, "", false},
    {"VORN - CEVO ROVNÁ", {{"Piece", "CR00-00101-06"}}, "", false},
    {"VORN - KAMVEL", {{"Piece", "KA00-00101-06"}}, "", false},
    {"VORN - PIRMUTA PLNÁ", {{"Piece", "PI01-00101-08"}}, "", false},
    {"VORN - PIRMUTA ZATRAVŇOVACÍ", {{"Piece", "PI02-00101-08"}}, "", false},
    {"VORN - REMIK", {{"Piece", "RE00-00101-06"}}, "", false},
    {"a remembered pattern", {{"Pattern", "BO-01 ŘÁDKOVÁ VAZBA"}}, "", false},
    {"a pattern typed in", {{"Piece", kRedBoskani}}, "set 2027 bo-01 řádková vazba\nset 2024 -1\nok\nanswer ok\n", false},
    {"VORN - BOSKANI I", {{"Piece", kRedBoskani}}, "", true},
    {"VORN - JOVKA", {{"Piece", "JO00-00101-06"}}, "", true},
};

TEST(FillDialogScript, ShapesWithoutShiftsDisableTheShiftControls) {
    const int shiftControls[] = {2017, 2018, 2019, 2020, 2021, 1003, 1000, 1005, 2023, 1006};
    const int otherControls[] = {2027, 1014, 2024, 1004, 1, 2};
    for (const auto& c : kShifts) {
        SCOPED_TRACE(c.name);
        auto run = run_fill_dialog(c.remembered, std::string(c.actions) + "show\nset 2024 45\nexpect 2024 45\ncancel\n");
        EXPECT_EQ(run.host.status, 0) << run.host.out << run.host.err;
        for (int id : shiftControls) {
            std::string line = control_line(run.host.out, id);
            ASSERT_FALSE(line.empty()) << id << "\n" << run.host.out;
            EXPECT_EQ(has(line, "[disabled]"), !c.shifts) << line;
        }
        for (int id : otherControls) EXPECT_FALSE(has(control_line(run.host.out, id), "[disabled]")) << id;
    }
}

// A pattern typed into the current-element field is looked up in capitals; its offsets and its
// product's joint replace what the fields held.
struct TypedCase {
    const char* typed;
    const char* pattern;
    const char* joint;
};

const TypedCase kTyped[] = {
    {"bo-01 řádková vazba", "BO-01 ŘÁDKOVÁ VAZBA", "2"}, {"15-02 křížová vazba", "15-02 KŘÍŽOVÁ VAZBA", "2"},
    {"jo-01 řádková vazba", "JO-01 ŘÁDKOVÁ VAZBA", "0"}, {"41-03 řady", "41-03 ŘADY", "0"},
    {"rybina", "RYBINA", "3"},
};

TEST(FillDialogScript, ATypedPatternIsFoundInCapitalsAndGetsItsProductsJoint) {
    for (const auto& c : kTyped) {
        SCOPED_TRACE(c.typed);
        // A failing rotation keeps the dialog open to show what OK made of the pattern.
        auto run = run_fill_dialog({{"Piece", kRedBoskani}, {"Method", "6"}, {"OffsetX", "50"}},
                                   std::string("set 2027 ") + c.typed + "\nset 2023 4\nset 2024 -1\nok\nanswer ok\n" +
                                       "expect 2023 " + c.joint + "\nexpect 2021 0\nexpect 1000 0\n"
                                       "set 2024 0\nok\n");
        ASSERT_EQ(run.host.status, 0) << run.host.out << run.host.err;
        EXPECT_TRUE(has(run.host.out, kRotation)) << run.host.out;
        EXPECT_EQ(run.stored["Piece"], "");
        EXPECT_EQ(run.stored["Pattern"], c.pattern);
        EXPECT_EQ(run.stored["OffsetX"], "0");
        EXPECT_EQ(run.stored["Spacing"], c.joint);
    }
}

// F1 opens the help file beside the module at the fill dialog's topic, wherever the focus is.
TEST(FillDialogScript, HelpOpensTheFillTopic) {
    auto run = run_fill_dialog({{"Piece", kRedBoskani}}, "help\nset 2021 10\nhelp\ncancel\n");
    EXPECT_EQ(run.host.status, 0) << run.host.out << run.host.err;
    // Each request is one call of the help viewer.
    std::vector<std::string> calls;
    std::istringstream lines(run.host.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[help] ", 0) == 0) calls.push_back(line);
    ASSERT_EQ(calls.size(), 2u) << run.host.out;
    for (const auto& call : calls) EXPECT_TRUE(has(call, "\\vorn.chm topic 1010")) << call;
}

}  // namespace
