// The colour conversions between the stored blue-green-red integers and Qt's
// red-green-blue colours.
#include "widgets/chart_colours.h"

#include <gtest/gtest.h>

TEST(ChartColours, SwapRedBlueExchangesTheOuterBytes)
{
    EXPECT_EQ(SwapRedBlue(0x0000FFu), 0xFF0000u);
    EXPECT_EQ(SwapRedBlue(0x123456u), 0x563412u);
    // The stored beta- background 14680144 (0xE00050) is RGB(80, 0, 224).
    EXPECT_EQ(QColor(QRgb(SwapRedBlue(14680144u))), QColor(80, 0, 224));
    EXPECT_EQ(SwapRedBlueOpaque(0x123456u), 0xFF563412u);
    EXPECT_EQ(SwapRedBlueOpaque(0xAB123456u), 0xFF563412u);
}

TEST(ChartColours, ContrastColourIsWhiteOverDarkBytesAndBlackOverBright)
{
    struct Case
    {
        unsigned colour, contrast;
    };
    // Each byte at most 0x80 gives 0xFF, above it 0x00.
    const Case cases[] = {{0x000000u, 0xFFFFFFu}, {0xFFFFFFu, 0x000000u}, {0x808080u, 0xFFFFFFu},
                          {0x818181u, 0x000000u}, {0x00FF00u, 0xFF00FFu}, {0x80FF81u, 0xFF0000u},
                          {0x810000u, 0x00FFFFu}};
    for (const Case &c : cases) EXPECT_EQ(ContrastColor(c.colour), c.contrast) << std::hex << c.colour;
}

TEST(ChartColours, QColorToBgrInvertsSwapRedBlue)
{
    for (unsigned stored : {0x000000u, 0x0000FFu, 0x00FF00u, 0xFF0000u, 0x123456u, 0xE00050u, 0xFFFFFFu}) {
        const QColor colour(QRgb(SwapRedBlue(stored)));
        EXPECT_EQ(unsigned(QColorToBgr(colour)), stored) << std::hex << stored;
    }
    EXPECT_EQ(QColorToBgr(QColor(80, 0, 224)), 14680144);
}
