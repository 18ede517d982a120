// Product settings of VornDiag: the support address and the rights line of its about box.
#pragma once

inline constexpr const wchar_t* kVornDiagSupportAddress = L"podpora@merkan.cz";
inline constexpr const wchar_t* kVornDiagRightsLine = L"© 2026 Merkan s.r.o.";
