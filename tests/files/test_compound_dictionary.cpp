// The compound dictionary: the reader's group and line rules on hand-written
// files, the pick of an entry into a material, and the shipped file. The
// gas densities of the shipped file are checked against the ideal-gas law
// with the IUPAC standard atomic weights typed here.
#include "files/compound_dictionary.h"

#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "support/water_pick.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace cd = compound_dictionary;

namespace {
struct CompoundDictionaryTest : ::testing::Test
{
    void SetUp() override { ResetElementTablesToCompiled(); }
};

// The formula of a material as the dictionary writes it: a count after
// every symbol.
QString CountedFormula(const Compound &m)
{
    QString text;
    for (const CIngradient &ing : m.ingredients) {
        if (!ing.used) continue;
        text += QString::fromLatin1(const_cast<CIngradient &>(ing).GetName(7, false, -1));
        text += QString::number(ing.atoms);
    }
    return text;
}
} // namespace

TEST_F(CompoundDictionaryTest, GroupsAndLineRules)
{
    const struct
    {
        const char *what;
        QByteArray file;
        QList<int> counts; // entries of the four groups
    } cases[] = {
        {"notes before the first star are no entries",
         "Note,with,commas\n* solids\nGraphite,C1,1.7\n* plastics\n* liquids\nWater,H2O1,1.0\n* "
         "gases\nHelium,He1,1.66e-4\n",
         {1, 0, 1, 1}},
        {"a line without a second comma is skipped", "*\nGraphite,C1\nCsI,Cs1I1,4.51\n", {1, 0, 0, 0}},
        {"a line without any comma is skipped", "*\nGraphite\n", {0, 0, 0, 0}},
        {"a last line without a line end is skipped", "*\nGraphite,C1,1.7\nCsI,Cs1I1,4.51", {1, 0, 0, 0}},
        {"a file without a star fills nothing", "Graphite,C1,1.7\nWater,H2O1,1.0\n", {0, 0, 0, 0}},
        {"lines after a fifth star are ignored", "*\n*\n*\n*\nHe,He1,1e-4\n*\nAr,Ar1,1e-3\n", {0, 0, 0, 1}},
        {"an empty file", "", {0, 0, 0, 0}},
        {"a star at the very end", "*\nA,C1,1\n*", {1, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        const cd::Dictionary d = cd::Parse(c.file);
        for (int g = 0; g < cd::GroupCount; ++g)
            EXPECT_EQ(d.groups[g].size(), c.counts[g]) << c.what << " group " << g;
    }
}

TEST_F(CompoundDictionaryTest, EntryColumnsAndLongLines)
{
    const cd::Dictionary d = cd::Parse("*\nWater,H2O,1.0\r\n" + QByteArray(40, 'N') + ",H2O,1.0\n" + "Long," +
                                       QByteArray(300, 'C') + ",1\n");
    ASSERT_EQ(d.groups[0].size(), 2);
    // Name at 0, formula at 32, density at 54, one blank after it; the
    // carriage return of a Windows line end is no part of the density.
    EXPECT_EQ(d.groups[0][0], "Water" + QString(27, ' ') + "H2O" + QString(19, ' ') + "1.0 ");
    EXPECT_EQ(cd::EntryFormula(d.groups[0][0]), "H2O");
    EXPECT_DOUBLE_EQ(cd::EntryDensity(d.groups[0][0]), 1.0);
    // A 40-character name is cut at its 32 columns: nothing of it stays
    // behind the formula.
    EXPECT_EQ(d.groups[0][1].left(32), QString(32, 'N'));
    EXPECT_EQ(d.groups[0][1].mid(32, 8), "H2O     ");
    // The 300-character line is read 199 characters at a time: none of its
    // pieces holds two commas and a line end, and nothing runs past 199.
    for (const QString &entry : d.groups[0]) EXPECT_LE(entry.size(), cd::LineLimit);
}

TEST_F(CompoundDictionaryTest, PickRebuildsTheMaterial)
{
    const cd::Dictionary d = cd::Parse("*\n*\n*\nWater,H2O,1.0\n*\nMethane,C1H4,6.67e-4\n");
    ASSERT_EQ(d.groups[2].size(), 1);
    ASSERT_EQ(d.groups[3].size(), 1);

    // A gas of three elements, 250 mg/cm2 along a path tilted by 30 degrees.
    Compound m(18, 250, 3);
    m.SetGas(true);
    m.SetAngle(30);
    m.SetIngredientUsed(1, true, false);
    m.SetIngredientUsed(2, true, true);
    ASSERT_TRUE(cd::ApplyEntry(m, d.groups[2][0], 2));
    ExpectWaterKeepingTheLayer(m, 3, 250, 30);

    ASSERT_TRUE(cd::ApplyEntry(m, d.groups[3][0], 3));
    EXPECT_TRUE(m.IsGas());
    EXPECT_EQ(CountedFormula(m), "C1H4");
    EXPECT_DOUBLE_EQ(m.density, 6.67e-4);
}

TEST_F(CompoundDictionaryTest, FormulaEdgeCases)
{
    Compound m(14, 10, 0);
    const struct
    {
        const char *formula;
        const char *density;
        QString counted;
        double rho;
    } cases[] = {
        {"He", "0", "He1", 1.0},                   // no count is 1; density 0 becomes 1
        {"C 2 H 6", "0.5", "C2H6", 0.5},           // blanks between symbol and count
        {"CH4", "1", "C1H4", 1.0},                 // a capital starts the next symbol
        {"Pb0", "11.35", "Pb1", 11.35},            // a count of 0 is 1
    };
    for (const auto &c : cases) {
        const QByteArray line = QByteArray("*\nX,") + c.formula + "," + c.density + "\n";
        const cd::Dictionary d = cd::Parse(line);
        ASSERT_EQ(d.groups[0].size(), 1) << c.formula;
        ASSERT_TRUE(cd::ApplyEntry(m, d.groups[0][0], 0)) << c.formula;
        EXPECT_EQ(CountedFormula(m), c.counted) << c.formula;
        EXPECT_DOUBLE_EQ(m.density, c.rho) << c.formula;
    }
    // A density that is no finite number, negative (before, -5 became 1) or
    // beyond any material, changes nothing.
    const double before = m.density;
    const QString formulaBefore = CountedFormula(m);
    for (const char *bad : {"nan", "inf", "1e300", "45", "-5"}) {
        const cd::Dictionary d = cd::Parse(QByteArray("*\nX,Fe1,") + bad + "\n");
        QString problem;
        EXPECT_FALSE(cd::ApplyEntry(m, d.groups[0][0], 0, &problem)) << bad;
        EXPECT_TRUE(problem.contains("density")) << problem.toStdString();
        EXPECT_EQ(m.density, before) << bad;
    }
    // Formulas with a symbol that is no element (before, "Xx9" became
    // hydrogen x 9), with a character where a symbol belongs, with no element
    // or with a sixth element change nothing and say why.
    const struct
    {
        const char *formula;
        const char *why;
    } refused[] = {
        {"Xx9", "\"Xx\", which is no element"}, {"C2Q4", "\"Q\", which is no element"},
        {"h2o", "has \"h\" where"},           {"C2-H4", "has \"-\" where"},
        {"   ", "empty"},                      {"H1C1N1O1F1Na1", "more than 5 elements"},
        {"Ca(OH)2", "has \"(\" where"},
    };
    for (const auto &r : refused) {
        const cd::Dictionary d = cd::Parse(QByteArray("*\nX,") + r.formula + ",1\n");
        ASSERT_EQ(d.groups[0].size(), 1) << r.formula;
        QString problem;
        EXPECT_FALSE(cd::ApplyEntry(m, d.groups[0][0], 0, &problem)) << r.formula;
        EXPECT_TRUE(problem.contains(r.why)) << problem.toStdString();
        EXPECT_EQ(CountedFormula(m), formulaBefore) << r.formula;
        EXPECT_EQ(m.density, before) << r.formula;
    }
    // A name longer than its 32 columns is cut: its tail is never read as
    // part of the formula (before, it garbled a short formula).
    const cd::Dictionary d = cd::Parse("*\nA very long material name that runs far past its columns,H2O,1\n");
    ASSERT_EQ(d.groups[0].size(), 1);
    EXPECT_EQ(cd::EntryFormula(d.groups[0][0]), "H2O");
    ASSERT_TRUE(cd::ApplyEntry(m, d.groups[0][0], 0));
    EXPECT_EQ(CountedFormula(m), "H2O1");
}

// The fields never run into each other: a name of exactly 32 characters
// stays whole, and a formula of 26 characters, whose last digit would stand
// right behind the density text "1.5" and turn it into 1.57, is cut at its
// 22 columns.
TEST_F(CompoundDictionaryTest, LongFieldsNeitherGarbleTheFormulaNorTheDensity)
{
    const QByteArray name32(32, 'M');
    const cd::Dictionary d = cd::Parse("*\n" + name32 + ",H2O,1\nLong,C1H1O1N1S1P1F1Cl1Br1I1Kr17,1.5\n");
    ASSERT_EQ(d.groups[0].size(), 2);
    EXPECT_EQ(d.groups[0][0].left(35), QString(name32) + "H2O");
    Compound m(14, 10, 0);
    ASSERT_TRUE(cd::ApplyEntry(m, d.groups[0][0], 0));
    EXPECT_EQ(CountedFormula(m), "H2O1");

    EXPECT_EQ(d.groups[0][1].mid(32, 22), "C1H1O1N1S1P1F1Cl1Br1I1");
    EXPECT_EQ(d.groups[0][1].mid(54), "1.5 ");
    EXPECT_DOUBLE_EQ(cd::EntryDensity(d.groups[0][1]), 1.5);
    // The pick reads the formula's first 21 characters: "P" is the sixth
    // element and refuses it.
    QString problem;
    EXPECT_FALSE(cd::ApplyEntry(m, d.groups[0][1], 0, &problem));
    EXPECT_TRUE(problem.contains("more than 5 elements")) << problem.toStdString();
}

TEST_F(CompoundDictionaryTest, ShippedFileGivesBackWhatItNames)
{
    QFile source(QString(WAVO_SOURCE_DIR) + "/data/wavocfg/compound.dat");
    QFile installed(QString(WAVO_CFG_DIR) + "/compound.dat");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    const QByteArray text = source.readAll();
    EXPECT_EQ(installed.readAll(), text);

    // The entry lines as written, group by group.
    QList<QList<QByteArray>> lines;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith('*'))
            lines.append(QList<QByteArray>());
        else if (!lines.isEmpty() && !line.isEmpty())
            lines.last().append(line);
    }
    ASSERT_EQ(lines.size(), 4);
    const cd::Dictionary d = cd::Parse(text);
    for (int g = 0; g < 4; ++g) {
        EXPECT_GE(d.groups[g].size(), 5) << g;
        ASSERT_EQ(d.groups[g].size(), lines[g].size()) << g;
        for (int i = 0; i < lines[g].size(); ++i) {
            const QList<QByteArray> fields = lines[g][i].split(',');
            ASSERT_EQ(fields.size(), 3) << lines[g][i].constData();
            EXPECT_LE(fields[0].size(), 32) << fields[0].constData();
            EXPECT_LE(fields[1].size(), 21) << fields[1].constData();
            Compound m(14, 100, 1);
            ASSERT_TRUE(cd::ApplyEntry(m, d.groups[g][i], g));
            EXPECT_EQ(CountedFormula(m), QString(fields[1])) << fields[0].constData();
            EXPECT_DOUBLE_EQ(m.density, fields[2].toDouble()) << fields[0].constData();
            EXPECT_EQ(m.IsGas(), g == 3);
        }
    }

    // Gases: ideal gas at 293.15 K and 760 Torr, M from the IUPAC standard
    // atomic weights (H 1.008, C 12.011, N 14.007, O 15.999, F 18.998,
    // He 4.0026, Ar 39.948).
    const struct
    {
        const char *formula;
        double molarMass;
    } gases[] = {{"He1", 4.0026},   {"Ar1", 39.948}, {"C1H4", 16.043}, {"C1F4", 88.004},
                 {"C4H10", 58.124}, {"N2", 28.014},  {"C1O2", 44.009}};
    for (const auto &gas : gases) {
        bool found = false;
        for (const QString &entry : d.groups[3])
            if (cd::EntryFormula(entry) == gas.formula) {
                found = true;
                const double expected = gas.molarMass * 760 / (62.36 * 293.15) / 1000;
                EXPECT_NEAR(cd::EntryDensity(entry), expected, 5e-4 * expected) << gas.formula;
            }
        EXPECT_TRUE(found) << gas.formula;
    }
}
