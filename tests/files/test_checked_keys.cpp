// The checked key reader the utilities' settings files share: what it takes,
// what it refuses and with what, and the projectile and beam groups built on
// it (a round trip, missing keys, a charge above Z, refusals in the group).
#include "files/beam_settings.h"
#include "files/checked_keys.h"

#include "core/nuclei/element.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

class CheckedKeysTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString path;
    std::vector<KeyRefusal> refused;

    void SetUp() override { path = tmp.filePath("k.ini"); }
    void WriteText(const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    CheckedKeyReader::Wording Record()
    {
        return [this](const KeyRefusal &r) { refused.push_back(r); };
    }
};

TEST_F(CheckedKeysTest, EachValueIsTakenOrRefusedWithWhatItsMessageNeeds)
{
    const NumberRange tenth{0, 10};
    enum Kind { Real, Whole, Cut };
    struct Case
    {
        const char *stored; // null: no key
        Kind kind;
        NumberRange range;
        KeyRead result;
        double value;                // after the read; the current value is 4
        KeyRefusal::Reason reason;   // when refused
        double read;                 // when refused
    } cases[] = {
        {nullptr, Real, tenth, KeyRead::Missing, 4, {}, 0},
        {" 2.5 ", Real, tenth, KeyRead::Taken, 2.5, {}, 0},
        {"10", Real, tenth, KeyRead::Taken, 10, {}, 0}, // both ends belong to a closed range
        {"0", Real, tenth, KeyRead::Taken, 0, {}, 0},
        {"0", Real, Ranges::Energy, KeyRead::Refused, 4, KeyRefusal::OutOfRange, 0}, // an open low end
        // An open high end (a suppression threshold below 1; a shell
        // strength below 0): the end is refused, the nearest number taken.
        {"1", Real, Ranges::OpenFraction, KeyRead::Refused, 4, KeyRefusal::OutOfRange, 1},
        {"0.9999", Real, Ranges::OpenFraction, KeyRead::Taken, 0.9999, {}, 0},
        {"0", Whole, NumberRange{-50, 0, false, true}, KeyRead::Refused, 4, KeyRefusal::OutOfRange, 0},
        {"-1", Whole, NumberRange{-50, 0, false, true}, KeyRead::Taken, -1, {}, 0},
        {"10.5", Real, tenth, KeyRead::Refused, 4, KeyRefusal::OutOfRange, 10.5},
        {"nan", Real, Ranges::Finite, KeyRead::Refused, 4, KeyRefusal::OutOfRange, NAN},
        {"inf", Real, Ranges::Finite, KeyRead::Refused, 4, KeyRefusal::OutOfRange, INFINITY},
        {"abc", Real, tenth, KeyRead::Refused, 4, KeyRefusal::NotNumber, 0},
        // A subnormal number is no value in any range (it showed as 0).
        {"4.9e-324", Real, Ranges::Finite, KeyRead::Refused, 4, KeyRefusal::OutOfRange, 4.9e-324},
        {"-1e-320", Real, Ranges::Finite, KeyRead::Refused, 4, KeyRefusal::OutOfRange, -1e-320},
        {"2.2250738585072014e-308", Real, tenth, KeyRead::Taken, 2.2250738585072014e-308, {}, 0}, // the least
                                                                                                  // normal
        {"-0", Real, tenth, KeyRead::Taken, 0, {}, 0}, // read as +0 (checked below)
        {"-0", Real, Ranges::Energy, KeyRead::Refused, 4, KeyRefusal::OutOfRange, 0},
        {"", Real, tenth, KeyRead::Refused, 4, KeyRefusal::NotNumber, 0},
        {"7", Whole, tenth, KeyRead::Taken, 7, {}, 0},
        {"1e1", Whole, tenth, KeyRead::Taken, 10, {}, 0},
        {"2.5", Whole, tenth, KeyRead::Refused, 4, KeyRefusal::NotWhole, 2.5},
        {"12.5", Whole, tenth, KeyRead::Refused, 4, KeyRefusal::OutOfRange, 12.5}, // the range comes first
        {"2.5", Cut, tenth, KeyRead::Taken, 2, {}, 0},
        {"-2.5", Cut, NumberRange{-10, 10}, KeyRead::Taken, -2, {}, 0}, // toward zero
        {"x", Cut, tenth, KeyRead::Refused, 4, KeyRefusal::NotNumber, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A file of its own for each case: the ini reader keeps the files it
        // read, and a rewrite of the same size within a second looks unchanged.
        path = tmp.filePath(QString("case%1.ini").arg(n++));
        const std::string label = std::string(c.stored ? c.stored : "(none)") + " kind " + std::to_string(c.kind);
        WriteText(c.stored ? QByteArray("[g]\nk=") + c.stored + "\n" : QByteArray("[g]\nother=1\n"));
        QSettings s(path, QSettings::IniFormat);
        refused.clear();
        const CheckedKeyReader keys(s, Record());
        s.beginGroup("g");
        double got = 4;
        if (c.kind == Real) {
            EXPECT_EQ(keys.Number("k", got, c.range), c.result) << label;
        } else {
            int whole = 4;
            EXPECT_EQ(keys.Whole("k", whole, c.range, c.kind == Cut ? Fraction::Truncated : Fraction::Refused),
                      c.result)
                << label;
            got = whole;
        }
        EXPECT_EQ(got, c.value) << label;
        if (got == 0) EXPECT_FALSE(std::signbit(got)) << label;
        if (c.result != KeyRead::Refused) {
            EXPECT_TRUE(refused.empty()) << label;
            continue;
        }
        ASSERT_EQ(refused.size(), 1u) << label;
        const KeyRefusal &r = refused[0];
        EXPECT_EQ(r.reason, c.reason) << label;
        EXPECT_EQ(r.group, "g") << label;
        EXPECT_EQ(r.key, "k") << label;
        EXPECT_EQ(r.stored, QString(c.stored)) << label;
        EXPECT_EQ(r.text, QString(c.stored).trimmed()) << label;
        if (std::isnan(c.read))
            EXPECT_TRUE(std::isnan(r.read)) << label;
        else
            EXPECT_EQ(r.read, c.read) << label;
        EXPECT_EQ(r.kept, 4) << label;
        EXPECT_EQ(r.whole, c.kind != Real) << label;
        EXPECT_EQ(r.range.low, c.range.low) << label;
        EXPECT_EQ(r.range.high, c.range.high) << label;
        EXPECT_EQ(r.range.highOpen, c.range.highOpen) << label;
    }
    // What a refusal says is expected names an open end as such.
    EXPECT_EQ(Ranges::OpenFraction.Text(), "a finite number above 0 and below 1");
    EXPECT_EQ(tenth.Text(), "a finite number of at least 0 and at most 10");
}

TEST_F(CheckedKeysTest, UnusableValueNamesTheGroupOnlyBelowTheTop)
{
    EXPECT_EQ(UnusableValueText("solenoid_1", "Direct", "0", "1"),
              "solenoid_1/Direct: \"0\" is not a usable value; it stays 1.");
    EXPECT_EQ(UnusableValueText("", "Global/LastZ", "300", "17"),
              "Global/LastZ: \"300\" is not a usable value; it stays 17.");
}

const ProjectileFormat Format{"projectile", 2, {1, 130}, {0, 300}, {0, 130}, Ranges::Energy, Ranges::Intensity};

// The ion read: Z, N, q, energy and the intensity in the format's unit (pps).
void ExpectIon(const Cproj &read, int Z, int N, int q, double energy, double pps)
{
    EXPECT_EQ(read.Z, Z);
    EXPECT_EQ(read.N, N);
    EXPECT_EQ(read.q, q);
    EXPECT_EQ(read.energy, energy);
    EXPECT_EQ(read.intensityUnit, 2);
    EXPECT_EQ(read.intensity[2], pps);
}

TEST_F(CheckedKeysTest, AProjectileAndABeamComeBackAndMissingKeysKeepTheCurrentOnes)
{
    const Cproj written(36, 50, 30, 12.5, 2e9, 2);
    const double beam[6] = {1, 20, 1.5, 25, 0, -0.5};
    {
        QSettings s(path, QSettings::IniFormat);
        WriteProjectileSettings(s, Format, written);
        WriteBeamVector(s, "beam", beam);
    }
    {
        QSettings s(path, QSettings::IniFormat);
        EXPECT_EQ(s.allKeys(), QStringList({"beam/D", "beam/L", "beam/P", "beam/T", "beam/X", "beam/Y", "projectile/Energy",
                                            "projectile/Intensity", "projectile/N", "projectile/Q", "projectile/Z"}));
        EXPECT_EQ(s.value("projectile/Intensity").toDouble(), 2e9); // in the format's unit (pps)
        const CheckedKeyReader keys(s, Record());
        ExpectIon(ReadProjectileSettings(keys, Format, Cproj(92, 146, 80, 1, 5, 1)), 36, 50, 30, 12.5, 2e9);
        double got[6] = {9, 9, 9, 9, 9, 9};
        ReadBeamVector(keys, "beam", got, Ranges::Finite);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], beam[k]) << k;
    }
    EXPECT_TRUE(refused.empty());

    path = tmp.filePath("z.ini");
    WriteText("[projectile]\nZ=20\n");
    QSettings s(path, QSettings::IniFormat);
    const CheckedKeyReader keys(s, Record());
    // The current charge 21 is above the new Z.
    ExpectIon(ReadProjectileSettings(keys, Format, Cproj(22, 26, 21, 7.5, 3e8, 2)), 20, 26, 20, 7.5, 3e8);
}

TEST_F(CheckedKeysTest, RefusedProjectileValuesAreReportedInTheirGroupAndKeepTheCurrentOnes)
{
    WriteText("[projectile]\nZ=2.5\nN=-1\nQ=50\nEnergy=0\nIntensity=abc\n");
    QSettings s(path, QSettings::IniFormat);
    const CheckedKeyReader keys(s, Record());
    // Q = 50 is within its range but above Z.
    ExpectIon(ReadProjectileSettings(keys, Format, Cproj(8, 8, 8, 20, 1e6, 2)), 8, 8, 8, 20, 1e6);
    const char *const keysRefused[] = {"Z", "N", "Energy", "Intensity"};
    ASSERT_EQ(refused.size(), std::size(keysRefused));
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(refused[i].group, "projectile");
        EXPECT_EQ(refused[i].key, keysRefused[i]);
    }
    EXPECT_EQ(refused[0].reason, KeyRefusal::NotWhole);
    EXPECT_EQ(refused[3].reason, KeyRefusal::NotNumber);
}

} // namespace
