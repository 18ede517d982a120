// Code-page conversions: Czech text round trips, the ANSI code page setting, sizes and errors.
#include <win/codepage.h>
#include <win/module.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const std::wstring kCzech = L"Příliš žluťoučký kůň úpěl ďábelské ódy: ŘŠČŽÝÁÍÉŮÚĎŤŇ";

// Asks for the size first and then converts, and it checks that both passes agree.
std::string convert_out(UINT cp, const std::wstring& w) {
    int n = WideCharToMultiByte(cp, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    EXPECT_EQ(WideCharToMultiByte(cp, 0, w.c_str(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr), n);
    return s;
}

std::wstring convert_in(UINT cp, const std::string& s) {
    int n = MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    EXPECT_EQ(MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), w.data(), n), n);
    return w;
}

}  // namespace

TEST(CodePage, CzechTextRoundTripsThroughEachCodePage) {
    // The tests expect the default ANSI code page to be 1250, so the CP_ACP and CP_THREAD_ACP
    // cases go through it.
    ASSERT_EQ(GetACP(), 1250u);
    for (UINT cp : {1250u, static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP), static_cast<UINT>(CP_THREAD_ACP)})
        EXPECT_EQ(convert_in(cp, convert_out(cp, kCzech)), kCzech) << cp;
    // The bytes themselves: "ř" is F8 in 1250 and C5 99 in UTF-8.
    EXPECT_EQ(convert_out(1250, L"ř"), "\xf8");
    EXPECT_EQ(convert_out(CP_UTF8, L"ř"), "\xc5\x99");
    EXPECT_EQ(convert_in(1252, "\xe9\x80"), L"é€");
}

TEST(CodePage, CharactersTheCodePageLacksBecomeTheDefaultCharacter) {
    BOOL used = FALSE;
    char out[8] = {};
    // With no default character given, the one that cannot be converted becomes '?' and the flag
    // is set.
    int n = WideCharToMultiByte(1252, 0, L"ař", 2, out, 8, nullptr, &used);
    EXPECT_EQ(std::string(out, n), "a?");
    EXPECT_TRUE(used);
    n = WideCharToMultiByte(1252, 0, L"ř", 1, out, 8, "#", &used);
    EXPECT_EQ(std::string(out, n), "#");
    // UTF-8 takes no default character, as on Windows.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", 1, out, 8, "#", nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePage, TerminatedInputSizesAndErrors) {
    wchar_t w[8];
    EXPECT_EQ(MultiByteToWideChar(1250, 0, "\x9e\xe8", -1, w, 8), 3);  // the terminator counts
    EXPECT_EQ(std::wstring(w), L"žč");
    // "abcdef" with its terminator needs 7 units, but the buffer holds 3.
    EXPECT_EQ(MultiByteToWideChar(1250, 0, "abcdef", -1, w, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xc5", 2, w, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // Without MB_ERR_INVALID_CHARS the incomplete sequence becomes U+FFFD instead of failing.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xc5", 2, w, 8), 2);
    EXPECT_EQ(w[1], L'\uFFFD');
    // A code page that is not supported is refused as an invalid parameter.
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, w, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePage, TheAnsiCodePageIsASetting) {
    // Changes the ANSI code page for this process; the last step sets it back to 1250, which the
    // other tests expect.
    ASSERT_TRUE(vorn::win::set_ansi_code_page(1252));
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(vorn::win::to_ansi(L"é"), "\xe9");
    // A refused code page leaves the one already set.
    EXPECT_FALSE(vorn::win::set_ansi_code_page(852));
    EXPECT_EQ(GetACP(), 1252u);
    ASSERT_TRUE(vorn::win::set_ansi_code_page(1250));
    EXPECT_EQ(vorn::win::to_ansi(L"é"), "\xe9");
    EXPECT_EQ(vorn::win::from_ansi("\x8a"), L"Š");
}

TEST(CodePage, Utf16LittleEndianWithSurrogatePairs) {
    std::string bytes("a\0\x3d\xd8\x00\xde", 6);  // "a" and U+1F600
    EXPECT_EQ(vorn::win::from_utf16le(bytes), std::wstring(L"a") + wchar_t(0x1F600));
    // A high surrogate with nothing after it becomes U+FFFD.
    EXPECT_EQ(vorn::win::from_utf16le(std::string("\x3d\xd8", 2)), L"\uFFFD");
}

TEST(CodePage, DecodingIntoAStringInUseGivesOnlyTheNewText) {
    struct Case {
        UINT cp;
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {1250, "\x9e\xe8", L"žč"},
        {1252, "\xe9\x80", L"é€"},
        {1251, "\xca\xe0\xec\xe5\xed\xfc", L"Камень"},
        {CP_UTF8, "\xc5\x99", L"ř"},
        {1250, "", L""},
        {1250, std::string(300, 'a') + "\xf8", std::wstring(300, L'a') + L"ř"},
        // A code page nothing converts: ASCII stays, every other byte becomes U+FFFD.
        {65000u + 999u, "a\xf8", L"a\xfffd"},
    };
    // Held text longer and shorter than each case's, as a reader's string is from text to text.
    for (const std::wstring& held : {std::wstring(), std::wstring(L"x"), std::wstring(400, L'y')})
        for (const Case& c : cases) {
            // out starts with other text to show that the conversion replaces what is there rather
            // than appending to it.
            std::wstring out = held;
            vorn::win::from_code_page(c.cp, c.bytes, out);
            EXPECT_EQ(out, c.text) << c.cp << " after " << held.size();
            EXPECT_EQ(vorn::win::from_code_page(c.cp, c.bytes), c.text) << c.cp;
        }
    // A byte the code page leaves undefined is refused when asked to be strict, whatever came before.
    wchar_t w[8];
    EXPECT_EQ(MultiByteToWideChar(1250, MB_ERR_INVALID_CHARS, "ab\x81", 3, w, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(MultiByteToWideChar(1250, MB_ERR_INVALID_CHARS, "ab\xf8", 3, w, 8), 3);
    EXPECT_EQ(std::wstring(w, 3), L"abř");
}
