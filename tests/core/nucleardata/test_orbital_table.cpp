// Shell-model orbital table: filling order, names and the place of a nucleon.
#include "core/nucleardata/orbital_table.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

TEST(OrbitalTable, StructureCoversEveryOscillatorSubLevelOnce)
{
    OrbitalTable table;
    ASSERT_EQ(table.orbitals.size(), 30u);
    EXPECT_EQ(table.lastOrderIndex, 54);
    ASSERT_EQ(table.order.size(), 55u);
    // Construction order (0,0), (1,1), (2,0), (2,2), (3,1), (3,3), (4,0) ...
    const int expectedNl[][2] = {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {3, 3}, {4, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(table.orbitals[i]->oscillatorNumber, expectedNl[i][0]);
        EXPECT_EQ(table.orbitals[i]->l, expectedNl[i][1]);
    }
    EXPECT_EQ(table.orbitals.back()->oscillatorNumber, 9);
    EXPECT_EQ(table.orbitals.back()->l, 9);
    EXPECT_STREQ(table.orbitals[0]->name, "1 s");
    EXPECT_STREQ(table.orbitals[2]->name, "2 s");
    EXPECT_STREQ(table.orbitals.back()->name, "1 m"); // l = 9 is the tenth letter of "spdfghijlmn"
    EXPECT_EQ(table.orbitals[0]->lowerJ, nullptr);    // no j = l - 1/2 for an s orbital
    EXPECT_STREQ(table.orbitals[0]->upperJ->name, "1 s 1/2");
    EXPECT_STREQ(table.orbitals[1]->lowerJ->name, "1 p 1/2");
    EXPECT_STREQ(table.orbitals[1]->upperJ->name, "1 p 3/2");

    // Every sub-level of every orbital occurs exactly once in the order, and the
    // oscillator shells N = 0..9 hold (N+1)(N+2) nucleons each: 440 in all.
    std::set<const ShellSubLevel *> seen(table.order.begin(), table.order.end());
    EXPECT_EQ(seen.size(), 55u);
    EXPECT_EQ(table.order.back()->cumulativeOccupation, 440);
    for (size_t i = 0; i < table.order.size(); ++i) {
        const ShellSubLevel *level = table.order[i];
        EXPECT_EQ(level->capacity, static_cast<int>(2 * level->j + 1));
        const int previous = i == 0 ? 0 : table.order[i - 1]->cumulativeOccupation;
        EXPECT_EQ(level->cumulativeOccupation, previous + level->capacity);
    }
}

TEST(OrbitalTable, MagicNumbersCloseTheShells)
{
    // The spherical magic numbers (Mayer, Jensen 1949; 184 the next predicted
    // closure): each is the cumulative occupation at the end of a major shell.
    OrbitalTable table;
    const struct
    {
        int magic;
        const char *closingLevel;
    } cases[] = {{2, "1 s 1/2"},  {8, "1 p 1/2"},   {20, "1 d 3/2"},   {28, "1 f 7/2"},
                 {50, "1 g 9/2"}, {82, "1 h 11/2"}, {126, "1 i 13/2"}, {184, "1 j 15/2"}};
    for (const auto &c : cases) {
        ShellSubLevel *level = table.LevelOfNucleon(c.magic);
        ASSERT_NE(level, nullptr) << c.magic;
        EXPECT_EQ(level->cumulativeOccupation, c.magic);
        EXPECT_EQ(std::string(level->name).substr(0, std::strlen(c.closingLevel)), c.closingLevel);
        // The next nucleon opens a new sub-level at place 1.
        ShellSubLevel *next = table.LevelOfNucleon(c.magic + 1);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, level);
        EXPECT_NE(std::strstr(next->name, "[1/"), nullptr) << next->name;
    }
}

TEST(OrbitalTable, LevelOfNucleonNamesThePlace)
{
    OrbitalTable table;
    const struct
    {
        int k;
        const char *name;
        int l;
    } cases[] = {{1, "1 s 1/2     [1/2]", 0},  {2, "1 s 1/2     [2/2]", 0},     {3, "1 p 3/2     [1/4]", 1},
                 {11, "1 d 5/2     [3/6]", 2}, {82, "1 h 11/2     [12/12]", 5}, {83, "1 h 9/2     [1/10]", 5},
                 {51, "1 g 7/2     [1/8]", 4}, {200, "2 h 11/2     [2/12]", 5}};
    for (const auto &c : cases) {
        ShellSubLevel *level = table.LevelOfNucleon(c.k);
        ASSERT_NE(level, nullptr) << c.k;
        EXPECT_STREQ(level->name, c.name) << c.k;
        EXPECT_EQ(level->orbital->l, c.l) << c.k;
    }
    for (int k : {0, -5, 201, 440}) EXPECT_EQ(table.LevelOfNucleon(k), nullptr) << k;
}
