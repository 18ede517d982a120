// Product settings of VornUi: the maker's web addresses shown in dialogs and given to the upgrade.
#pragma once

inline constexpr const wchar_t* kVornWebAddress = L"https://www.merkan.cz";
inline constexpr const wchar_t* kVornProductWebAddress = L"https://www.merkan.cz/vyrobky";
