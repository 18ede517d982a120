// AcCmColor: an entity or layer colour (by layer, by block, a palette index or a true colour).
#pragma once

#include <arx/rx/error_status.h>

class VORN_API AcCmColor {
public:
    // One byte: an entity's colour then takes 8 bytes, not 12 (see AcDbEntity's members).
    enum ColorMethod : Adesk::UInt8 { kByLayer = 0xC0, kByBlock = 0xC1, kByColor = 0xC2, kByACI = 0xC3, kForeground = 0xC5, kNone = 0xC8 };

    AcCmColor() = default;
    static AcCmColor fromIndex(Adesk::UInt16 index) {
        AcCmColor c;
        c.setColorIndex(index);
        return c;
    }
    ColorMethod colorMethod() const { return m_method; }
    bool isByLayer() const { return m_method == kByLayer; }
    bool isByBlock() const { return m_method == kByBlock; }
    bool isByACI() const { return m_method == kByACI; }
    bool isByColor() const { return m_method == kByColor; }
    // 0 by block, 256 by layer, 1..255 the palette; a true colour answers its nearest entry 7.
    Adesk::UInt16 colorIndex() const;
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 index);
    Acad::ErrorStatus setRGB(Adesk::UInt8 r, Adesk::UInt8 g, Adesk::UInt8 b);
    Adesk::UInt8 red() const { return (m_rgb >> 16) & 0xFF; }
    Adesk::UInt8 green() const { return (m_rgb >> 8) & 0xFF; }
    Adesk::UInt8 blue() const { return m_rgb & 0xFF; }
    // The 24-bit value of the DXF group 420.
    Adesk::UInt32 rgb() const { return m_rgb; }
    bool operator==(const AcCmColor& o) const { return m_method == o.m_method && m_index == o.m_index && m_rgb == o.m_rgb; }
    bool operator!=(const AcCmColor& o) const { return !(*this == o); }

private:
    ColorMethod m_method = kByLayer;
    Adesk::UInt16 m_index = 256;
    Adesk::UInt32 m_rgb = 0;
};
