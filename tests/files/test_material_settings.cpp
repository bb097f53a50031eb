// Materials kept as groups of settings files: ingredient numbering, counts,
// the defaults of a group without keys, a hand-written material line and
// ingredient masses outside the atomic masses.
#include "files/material_settings.h"

#include "core/nuclei/material.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
class MaterialSettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString path;

    void SetUp() override { path = tmp.filePath("m.ini"); }
    void WriteText(const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(MaterialSettingsTest, IngredientsAreNumberedWithoutGapsAndComeBackInOrder)
{
    Compound written(13, 50, 0); // aluminium, 50 um
    written.SetIngredientUsed(2, true, true);
    written.SetIngredientZ(2, 8, true);
    written.SetIngredientAtoms(2, 3, true);
    written.SetAngle(12.5);
    {
        QSettings s(path, QSettings::IniFormat);
        WriteMaterialSettings(s, "absorber", written);
    }
    {
        QSettings s(path, QSettings::IniFormat);
        EXPECT_TRUE(s.contains("absorber/ingradient1"));
        EXPECT_TRUE(s.contains("absorber/ingradient2"));
        EXPECT_FALSE(s.contains("absorber/ingradient3"));
        EXPECT_EQ(s.value("absorber/ingradient2").toString(), "8,3,15.999   ; Z,Atoms,Mass");
        EXPECT_TRUE(s.value("absorber/detector").toString().startsWith("2,0,50,"));
    }
    Compound read(14, 1, 1);
    for (int i = 1; i < Compound::SlotCount; ++i) read.SetIngredientUsed(i, true, true);
    QSettings s(path, QSettings::IniFormat);
    ReadMaterialSettings(s, "absorber", read);
    EXPECT_EQ(read.IngredientCount(), 2);
    EXPECT_EQ(read.ingredients[0].Z, 13);
    EXPECT_EQ(read.ingredients[1].Z, 8);
    EXPECT_EQ(read.ingredients[1].atoms, 3);
    EXPECT_FALSE(read.IsIngredientUsed(2));
    EXPECT_EQ(read.Unit(), 0);
    EXPECT_DOUBLE_EQ(read.Thickness(0), 50);
    EXPECT_DOUBLE_EQ(read.density, std::stod(QString::asprintf("%.7g", written.density).toStdString()));
    EXPECT_DOUBLE_EQ(read.angle, 12.5);
    EXPECT_FALSE(read.IsGas());
}

TEST_F(MaterialSettingsTest, CountAboveFiveReadsFiveAndZeroReadsNone)
{
    struct Case
    {
        const char *number;
        int ingredients;
    };
    for (const Case &c : {Case{"7", 5}, Case{"0", 1}, Case{"3", 3}}) {
        SCOPED_TRACE(c.number);
        // A file per case: Qt may take a same-sized file rewritten within the
        // same millisecond from its cache.
        path = tmp.filePath(QString("m%1.ini").arg(c.number));
        WriteText(QByteArray("[g]\ndetector=\"") + c.number + ",0,10,2,0,0\"\n");
        Compound m(14, 1, 0);
        m.SetIngredientUsed(3, true, true);
        QSettings s(path, QSettings::IniFormat);
        ReadMaterialSettings(s, "g", m);
        EXPECT_EQ(m.IngredientCount(), c.ingredients);
        if (c.ingredients > 1) {
            EXPECT_EQ(m.ingredients[0].Z, 6); // the default ingredient lines: C4 H10
            EXPECT_EQ(m.ingredients[1].Z, 1);
            EXPECT_EQ(m.ingredients[1].atoms, 10);
        } else {
            EXPECT_EQ(m.ingredients[0].Z, 14);
        }
        EXPECT_DOUBLE_EQ(m.density, 2);
    }
}

TEST_F(MaterialSettingsTest, GroupWithoutKeysGivesIsobutaneGas)
{
    WriteText("[other]\nx=1\n");
    Compound m(79, 10, 0);
    QSettings s(path, QSettings::IniFormat);
    ReadMaterialSettings(s, "MSP144", m);
    EXPECT_TRUE(m.IsGas());
    EXPECT_EQ(m.Unit(), 4);
    EXPECT_DOUBLE_EQ(m.Thickness(4), 500);
    EXPECT_DOUBLE_EQ(m.density, 0.000415736);
    EXPECT_EQ(m.IngredientCount(), 2);
    EXPECT_EQ(m.ingredients[0].Z, 6);
    EXPECT_EQ(m.ingredients[0].atoms, 4);
    EXPECT_EQ(m.ingredients[1].Z, 1);
    EXPECT_EQ(m.ingredients[1].atoms, 10);
    EXPECT_DOUBLE_EQ(m.angle, 0);
}

TEST_F(MaterialSettingsTest, HandWrittenLinesWithAndWithoutQuotes)
{
    // Unquoted commas make Qt read a list, which is joined again.
    WriteText("[Target]\ndetector=1,0,100,2.7,30,0\ningradient1=13,1,26.982\n");
    Compound m(6, 1, 1);
    m.SetGas(true);
    QSettings s(path, QSettings::IniFormat);
    ReadMaterialSettings(s, "Target", m);
    EXPECT_EQ(m.IngredientCount(), 1);
    EXPECT_EQ(m.ingredients[0].Z, 13);
    EXPECT_EQ(m.Unit(), 0);
    EXPECT_DOUBLE_EQ(m.Thickness(0), 100);
    EXPECT_DOUBLE_EQ(m.density, 2.7);
    EXPECT_DOUBLE_EQ(m.angle, 30);
    EXPECT_FALSE(m.IsGas());
}

TEST_F(MaterialSettingsTest, LineCutAfterTheStateTakesTheCommentsCommas)
{
    // "1,1  ; Number,State,..." : the thickness field is " Number" (0), and
    // so on; the density of 0 becomes 1.
    WriteText("[g]\ndetector=\"1,1  ; Number,State,Thickness,density,angle\"\n");
    Compound m(14, 100, 0);
    m.SetAngle(20);
    QSettings s(path, QSettings::IniFormat);
    ReadMaterialSettings(s, "g", m);
    EXPECT_EQ(m.Unit(), 1);
    EXPECT_DOUBLE_EQ(m.Thickness(1), 0);
    EXPECT_DOUBLE_EQ(m.density, 1);
    EXPECT_DOUBLE_EQ(m.angle, 0);
}
} // namespace

// Atom counts up to the largest integer (found by fuzzing an option file: the
// Z-weighted sum overflowed): each of two equal counts is half the atoms.
TEST_F(MaterialSettingsTest, LargestAtomCountsKeepTheirFractions)
{
    WriteText("[g]\ndetector=\"2,0,10,2,0,0\"\ningradient1=\"6,2147483647,12\"\n"
              "ingradient2=\"1,2147483647,1\"\n");
    Compound m(14, 1, 0);
    QSettings s(path, QSettings::IniFormat);
    ReadMaterialSettings(s, "g", m);
    ASSERT_EQ(m.IngredientCount(), 2);
    EXPECT_EQ(m.ingredients[0].atoms, 2147483647);
    EXPECT_DOUBLE_EQ(m.ingredients[0].atomicFraction, 0.5);
    EXPECT_DOUBLE_EQ(m.ingredients[1].atomicFraction, 0.5);
    EXPECT_DOUBLE_EQ(m.meanZ, 3.5); // (6 + 1) / 2
}

// An ingredient mass outside the atomic masses (found by fuzzing a catcher
// file: 9e12 u overflowed the neutron number) is refused, naming the key and
// the text, and the element's natural mass stays (beryllium 9.0122 u, the
// standard atomic weight); masses in range are taken.
TEST_F(MaterialSettingsTest, IngredientMassOutsideTheAtomicMassesIsRefused)
{
    const struct
    {
        const char *mass;
        double expected;
        bool refused;
    } cases[] = {{"9.e12", 9.0122, true}, {"1e999", 9.0122, true}, {"1000.5", 9.0122, true},
                 {"0", 9.0122, true},     {"10.5", 10.5, false},   {"999", 999, false}};
    for (const auto &c : cases) {
        // A file of its own for each case: QSettings keeps what it read of a path.
        path = tmp.filePath(QString("m_%1.ini").arg(&c - cases));
        WriteText(QByteArray("[g]\ndetector=\"1,4,2,1.848,0,0\"\ningradient1=\"4,1,") + c.mass +
                  "   ; Z,Atoms,Mass\"\n");
        Compound m(6, 1, 1);
        MessageRecorder recorder;
        QSettings s(path, QSettings::IniFormat);
        ReadMaterialSettings(s, "g", m);
        ASSERT_EQ(m.IngredientCount(), 1) << c.mass;
        EXPECT_EQ(m.ingredients[0].Z, 4) << c.mass;
        EXPECT_NEAR(m.ingredients[0].mass, c.expected, 1e-3) << c.mass;
        if (c.refused) {
            ASSERT_EQ(recorder.messages.size(), 1) << c.mass;
            EXPECT_TRUE(recorder.messages[0].contains("g/ingradient1 (mass)")) << recorder.messages[0].toStdString();
            EXPECT_TRUE(recorder.messages[0].contains(QString("\"%1\"").arg(c.mass)))
                << recorder.messages[0].toStdString();
        } else {
            EXPECT_TRUE(recorder.messages.isEmpty()) << c.mass;
        }
    }
}

// A thickness unit outside the eight units, a thickness, density or tilt angle beyond what a material can have is
// refused as the project files refuse it: one message naming the key and
// the text, and the material goes on as without that field (a tilt of 90
// degrees would make the path through the layer endless). Values in range
// are taken, a density of 0 standing for none (1 g/cm3).
TEST_F(MaterialSettingsTest, ThicknessDensityAndAngleBeyondTheirRangesAreRefused)
{
    const struct
    {
        const char *line, *key, *text;
        double thickness, density, angle;
    } cases[] = {
        {"1,0,-5,2.7,30,0", "g/detector (thickness)", "-5", 10, 2.7, 30},
        {"1,9,100,2.7,30,0", "g/detector (thickness unit)", "9", 10, 2.7, 30},
        {"1,-1,100,2.7,30,0", "g/detector (thickness unit)", "-1", 10, 2.7, 30},
        {"1,0,100,-2,30,0", "g/detector (density)", "-2", 100, -1, 30},
        {"1,0,100,150,30,0", "g/detector (density)", "150", 100, -1, 30},
        {"1,0,100,2.7,90,0", "g/detector (angle)", "90", 100, 2.7, 5},
        {"1,0,100,2.7,-95.5,0", "g/detector (angle)", "-95.5", 100, 2.7, 5},
        {"1,0,100,2.7,30,0", nullptr, nullptr, 100, 2.7, 30},
        {"1,0,100,0,-30,0", nullptr, nullptr, 100, 1, -30},
    };
    // Without a density field the ingredients' change gives the density
    // (-1 below stands for it).
    const auto fresh = [] {
        Compound m(26, 10, 0); // iron, 10 um
        m.SetDensity(8);
        m.SetAngle(5);
        return m;
    };
    double withoutDensity = 0;
    {
        path = tmp.filePath("none.ini");
        WriteText("[g]\ndetector=\"1,0,100\"\ningradient1=\"26,1,55.845\"\n");
        Compound m = fresh();
        QSettings s(path, QSettings::IniFormat);
        ReadMaterialSettings(s, "g", m);
        withoutDensity = m.density;
    }
    for (const auto &c : cases) {
        path = tmp.filePath(QString("t_%1.ini").arg(&c - cases));
        WriteText(QByteArray("[g]\ndetector=\"") + c.line + "  ; Number,State,Thickness,density,angle,SolidGas\"\n" +
                  "ingradient1=\"26,1,55.845   ; Z,Atoms,Mass\"\n");
        Compound m = fresh();
        MessageRecorder recorder;
        QSettings s(path, QSettings::IniFormat);
        ReadMaterialSettings(s, "g", m);
        EXPECT_DOUBLE_EQ(m.Thickness(0), c.thickness) << c.line;
        EXPECT_DOUBLE_EQ(m.density, c.density < 0 ? withoutDensity : c.density) << c.line;
        EXPECT_DOUBLE_EQ(m.angle, c.angle) << c.line;
        if (c.key) {
            ASSERT_EQ(recorder.messages.size(), 1) << c.line;
            EXPECT_TRUE(recorder.messages[0].contains(c.key)) << recorder.messages[0].toStdString();
            EXPECT_TRUE(recorder.messages[0].contains(QString("\"%1\"").arg(c.text)))
                << recorder.messages[0].toStdString();
        } else {
            EXPECT_TRUE(recorder.messages.isEmpty()) << c.line;
        }
    }
}
