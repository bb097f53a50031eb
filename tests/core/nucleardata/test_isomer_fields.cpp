// The isomer editor's field table: where each of the eleven quantities and
// its error stand among the 21 fields of an isomer record, the texts of a
// new record, and the three cell patterns.
#include "core/nucleardata/isomer_fields.h"

#include <gtest/gtest.h>

namespace {

TEST(IsomerFieldTable, EntriesTakeTheFieldsOfTheRecordInOrder)
{
    InitIsomerFieldTable();
    // The 21-field record: 4 gamma energy, 5 its error, 6 ratio, 7 error,
    // 8 half-life, 9 error, 10 level energy, 11 error, 12 spin-parity,
    // 13 intensity, 14 error, 15 multipolarity, 16 mixing ratio, 17 error,
    // 18 conversion coefficient, 19 error, 20 source, 21 user name.
    const int fields[IsomerFieldCount][2] = {{4, 5},   {6, 7},   {8, 9},   {10, 11}, {12, 0}, {13, 14},
                                             {15, 0}, {16, 17}, {18, 19}, {20, 0},  {21, 0}};
    for (int k = 0; k < IsomerFieldCount; ++k) {
        int value = -1, error = -1;
        IsomerEntryFields(k, value, error);
        EXPECT_EQ(value, fields[k][0]) << k;
        EXPECT_EQ(error, fields[k][1]) << k;
        ASSERT_NE(IsomerFieldTable[k].pattern, nullptr);
        EXPECT_EQ(IsomerFieldTable[k].pattern->caseSensitivity(), Qt::CaseSensitive);
    }
    EXPECT_EQ(IsomerFieldTable[0].pattern->pattern(), "[0-9]. ");
    EXPECT_EQ(IsomerFieldTable[2].pattern->pattern(), "[0-9].eE+ -");
    EXPECT_EQ(IsomerFieldTable[4].pattern->pattern(), "[(-}] ");
    // The three patterns are shared.
    EXPECT_EQ(IsomerFieldTable[0].pattern, IsomerFieldTable[1].pattern);
    EXPECT_EQ(IsomerFieldTable[3].pattern, IsomerFieldTable[10].pattern);
}

TEST(IsomerFieldTable, ANewRecordOfANucleus)
{
    InitIsomerFieldTable();
    QString f[IsomerRecordFields];
    NewIsomerRecord(178, 72, f); // 178Hf
    EXPECT_EQ(f[0], "178720050");    // A x 1000000 + Z x 10000 + 50
    EXPECT_EQ(f[1], "178");
    EXPECT_EQ(f[2], "72");
    EXPECT_EQ(f[3], "50");   // gamma energy
    EXPECT_EQ(f[4], "AP");   // its error
    EXPECT_EQ(f[7], "1");    // half-life
    EXPECT_EQ(f[11], " ");   // spin and parity, no error field
    EXPECT_EQ(f[12], "100"); // intensity
    EXPECT_EQ(f[15], " ");   // mixing ratio: a blank ...
    EXPECT_EQ(f[16], " ");   // ... and a blank error
    EXPECT_EQ(f[19], "WAVO");
    EXPECT_EQ(f[20], " ");
}

} // namespace
