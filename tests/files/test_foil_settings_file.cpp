// The stripper-foil settings file: a saved file gives back every input, a
// missing key keeps the current value (the material takes its reader's
// defaults), values outside their range or not numbers are named and kept,
// and a failed save leaves the previous file as it was.
#include "support/file_size_limit.h"

#include "files/foil_settings_file.h"
#include "files/material_settings.h"
#include "matter/foil_lifetime.h"
#include "tests/support/text_files.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

void ExpectSameSettings(const FoilSettingsRecord &r, const FoilSettingsRecord &w)
{
    const int gotChoices[] = {r.FluxStructure, r.SpotShape, r.CapacityMode, r.SelectK1, r.PlotDimension};
    const int wantChoices[] = {w.FluxStructure, w.SpotShape, w.CapacityMode, w.SelectK1, w.PlotDimension};
    for (size_t i = 0; i < std::size(gotChoices); ++i) EXPECT_EQ(gotChoices[i], wantChoices[i]) << "choice " << i;
    const double got[] = {r.PulseDuration, r.RepetitionFrequency, r.RotationTargetRadius, r.RotationTargetFrequency,
                          r.procent, r.epsilon, r.DisplacementEnergy, r.foil_k1, r.foil_k2, r.foil_k10, r.foil_k11,
                          r.CapacityConstant, r.InitialTemperature, r.AlphaPulsed, r.AlphaStationary, r.WAVOcoef};
    const double want[] = {w.PulseDuration, w.RepetitionFrequency, w.RotationTargetRadius, w.RotationTargetFrequency,
                           w.procent, w.epsilon, w.DisplacementEnergy, w.foil_k1, w.foil_k2, w.foil_k10, w.foil_k11,
                           w.CapacityConstant, w.InitialTemperature, w.AlphaPulsed, w.AlphaStationary, w.WAVOcoef};
    for (size_t i = 0; i < std::size(got); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << "value " << i;
}

class FoilFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = FoilSettings;
        FoilSettings = FoilSettingsRecord();
    }
    void TearDown() override { FoilSettings = saved; }
    static FoilLifetimeModel Model()
    {
        const double spot[6] = {1.5, 2, 0.75, 3, 4, 0.5};
        return FoilLifetimeModel(Cproj(18, 22, 16, 12.5, 250, 1), Compound(6, 2.5, 2), spot);
    }
    // A hand-written file; with whole, the keys of text replace those of a
    // whole file written from Model() and the current settings (a file is
    // read only whole: every group its writer writes).
    QString Write(const QString &text, bool whole = true)
    {
        const QString path = dir.filePath("hand.foil");
        QFile::remove(path);
        const QString hand = dir.filePath("keys.foil");
        {
            QFile f(whole ? hand : path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toUtf8());
        }
        if (!whole) return path;
        EXPECT_TRUE(WriteFoilSettingsFile(path, Model()));
        QSettings keys(hand, QSettings::IniFormat), file(path, QSettings::IniFormat);
        for (const QString &key : keys.allKeys()) file.setValue(key, keys.value(key));
        return path;
    }
    QTemporaryDir dir;
    FoilSettingsRecord saved;
};

} // namespace

TEST_F(FoilFileTest, SaveThenOpenGivesBackEveryInput)
{
    FoilLifetimeModel written = Model();
    written.Foil.SetAngle(30);
    FoilSettingsRecord &s = FoilSettings;
    s = {3, 0.02, 7, 15, 4, 2, 80, 1, 0, 0.6, 30, 40, 800, 45, -0.05, 0.6, 300, 3, 7e10, 6e10, 2.5};
    const FoilSettingsRecord chosen = s;
    const QString path = dir.filePath("round.foil");
    ASSERT_TRUE(WriteFoilSettingsFile(path, written));

    FoilSettings = FoilSettingsRecord();
    const double otherSpot[6] = {9, 9, 9, 9, 9, 9};
    FoilLifetimeModel read(Cproj(92, 146, 0, 1, 3, 2), Compound(13, 10, 2), otherSpot);
    QStringList problems;
    ReadFoilSettingsFile(path, read, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    // Every key the writer writes comes back: written again, the same text.
    ASSERT_TRUE(WriteFoilSettingsFile(dir.filePath("again.foil"), read));
    EXPECT_EQ(FirstLineDifference(ReadText(path), ReadText(dir.filePath("again.foil"))), "");
    EXPECT_EQ(read.Beam.Z, 18);
    EXPECT_EQ(read.Beam.N, 22);
    EXPECT_EQ(read.Beam.q, 16);
    EXPECT_DOUBLE_EQ(read.Beam.energy, 12.5);
    EXPECT_DOUBLE_EQ(read.Beam.intensity[1], 250);
    EXPECT_EQ(read.Beam.intensityUnit, 1);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(read.Spot[i], written.Spot[i]) << i;
    EXPECT_EQ(read.Foil.ingredients[0].Z, 6);
    EXPECT_NEAR(read.Foil.Thickness(2), written.Foil.Thickness(2), 1e-6 * written.Foil.Thickness(2));
    EXPECT_NEAR(read.Foil.angle, 30, 1e-3);
    EXPECT_EQ(read.FoilNucleus.Z, 6);
    ExpectSameSettings(FoilSettings, chosen);
}

TEST_F(FoilFileTest, MissingKeysKeepTheCurrentValues)
{
    FoilLifetimeModel m = Model();
    const QString path = Write("[MaterialProperties]\nepsilon=0.5\n");
    QSettings(path, QSettings::IniFormat).remove("MaterialProperties/foil_k2");
    FoilSettings.foil_k2 = 123;
    ASSERT_TRUE(ReadFoilSettingsFile(path, m, nullptr));
    EXPECT_EQ(FoilSettings.epsilon, 0.5);
    EXPECT_EQ(FoilSettings.foil_k2, 123);
    EXPECT_EQ(m.Beam.Z, 18);
    EXPECT_EQ(m.Beam.q, 16);
    EXPECT_DOUBLE_EQ(m.Beam.intensity[1], 250);
    EXPECT_EQ(m.Spot[0], 1.5);
    EXPECT_EQ(m.Foil.ingredients[0].Z, 6);
    EXPECT_FALSE(m.Foil.IsGas());
}

// A file holding only some groups (written by hand) sets what it holds;
// every other value, the beam and the spot stay, and the foil becomes the
// material reader's default material (the reader of an empty group).
TEST_F(FoilFileTest, GroupsTheFileLacksKeepTheirValues)
{
    FoilLifetimeModel m = Model();
    FoilSettings.foil_k2 = 123;
    ASSERT_TRUE(ReadFoilSettingsFile(Write("[MaterialProperties]\nepsilon=0.5\n", false), m, nullptr));
    EXPECT_EQ(FoilSettings.epsilon, 0.5);
    EXPECT_EQ(FoilSettings.foil_k2, 123);
    EXPECT_EQ(FoilSettings.PulseDuration, FoilSettingsRecord().PulseDuration);
    EXPECT_EQ(m.Beam.Z, 18);
    EXPECT_DOUBLE_EQ(m.Beam.energy, 12.5);
    EXPECT_EQ(m.Spot[0], 1.5);
    Compound byDefault(6, 2.5, 2);
    QSettings none(dir.filePath("none.ini"), QSettings::IniFormat);
    ReadMaterialSettings(none, "Target", byDefault);
    EXPECT_EQ(m.Foil.ingredients[0].Z, byDefault.ingredients[0].Z);
    EXPECT_EQ(m.Foil.IsGas(), byDefault.IsGas());
    EXPECT_DOUBLE_EQ(m.Foil.Thickness(2), byDefault.Thickness(2));
    EXPECT_EQ(m.FoilNucleus.Z, byDefault.ingredients[0].Z);
    EXPECT_NE(m.Foil.Thickness(2), Model().Foil.Thickness(2));
}

// An empty file, or one without its foil (the last group written: a file cut
// short loses it first), changes nothing: before, the foil became the
// material reader's default gas and the read counted as a success.
TEST_F(FoilFileTest, EmptyAndCutFilesChangeNothing)
{
    const QString path = dir.filePath("whole.foil");
    FoilLifetimeModel written = Model();
    written.Beam = Cproj(92, 146, 80, 20, 5, 1);
    ASSERT_TRUE(WriteFoilSettingsFile(path, written));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    const QByteArray cut = whole.left(whole.indexOf("[Target]"));
    for (const QByteArray &text : {QByteArray(), QByteArray("\n\n"), cut}) {
        FoilSettings = FoilSettingsRecord();
        FoilLifetimeModel m = Model();
        QStringList problems;
        EXPECT_FALSE(ReadFoilSettingsFile(Write(QString::fromLatin1(text), false), m, &problems)) << text.size();
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(text.isEmpty() || text == "\n\n" ? "empty" : "[Target]"))
            << problems[0].toStdString();
        EXPECT_EQ(m.Beam.Z, 18);
        EXPECT_EQ(m.Foil.ingredients[0].Z, 6);
        EXPECT_FALSE(m.Foil.IsGas());
        ExpectSameSettings(FoilSettings, FoilSettingsRecord());
    }
}

// A file cut inside "alpha=8.12e10" (its last group lost) was taken with an
// alpha of 8; one that gives its projectile twice was read as one; an energy
// of 4.9e-324 MeV/u showed as 0 MeV/u. Each is refused and named, and the
// window's set-up stays.
TEST_F(FoilFileTest, CutRepeatedAndUnusableEntriesAreRefused)
{
    FoilSettingsRecord &s = FoilSettings;
    s.AlphaPulsed = 8.12e10;
    s.AlphaStationary = 6e10;
    const QString path = dir.filePath("whole.foil");
    ASSERT_TRUE(WriteFoilSettingsFile(path, Model()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    const int alpha = whole.indexOf("alpha=8.12e+10");
    ASSERT_GE(alpha, 0) << whole.constData();
    const int projectile = whole.indexOf("[Projectile]"), after = whole.indexOf("\n[", projectile + 1) + 1;
    ASSERT_GT(after, projectile);
    struct Case
    {
        QByteArray text;
        const char *named;
        bool wholeFileRefused;
    };
    const Case cases[] = {
        {whole.left(alpha + int(std::strlen("alpha=8."))), "it lacks the group", true},
        {whole + "\n" + whole.mid(projectile, after - projectile), "The file gives the group [Projectile] twice.",
         true},
        {QByteArray(whole).replace("Energy=12.5", "Energy=12.5\nEnergy=4.9e-324"),
         "The file gives the key \"Projectile/Energy\" twice: \"12.5\" and \"4.9e-324\".", true},
        {QByteArray(whole).replace("Energy=12.5", "Energy=4.9e-324"),
         "\"Energy\" of the group \"Projectile\" (4.9e-324) is not a usable number", false},
        {QByteArray(whole).replace("Energy=12.5", "Energy=0"),
         "\"Energy\" of the group \"Projectile\" (0) is not a finite number above 0 and at most 1000000", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        FoilSettings = FoilSettingsRecord();
        FoilLifetimeModel m = Model();
        m.Beam.energy = 30;
        QStringList problems;
        ReadFoilSettingsFile(Write(QString::fromLatin1(c.text), false), m, &problems);
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(c.named)) << problems[0].toStdString();
        EXPECT_EQ(m.Beam.energy, 30);
        if (c.wholeFileRefused) ExpectSameSettings(FoilSettings, FoilSettingsRecord());
        else EXPECT_EQ(FoilSettings.AlphaPulsed, 8.12e10);
    }
}

TEST_F(FoilFileTest, ChargeOfZeroOrLessIsAFullyStrippedBeam)
{
    for (int q : {0, -3}) {
        FoilLifetimeModel m = Model();
        ReadFoilSettingsFile(Write(QString("[Projectile]\nZ=36\nN=48\nQ=%1\n").arg(q)), m, nullptr);
        EXPECT_EQ(m.Beam.Z, 36) << q;
        EXPECT_EQ(m.Beam.q, 36) << q;
    }
}

TEST_F(FoilFileTest, ValuesOutOfRangeOrNotNumbersAreNamedAndKept)
{
    struct Case { const char *text; const char *key; } cases[] = {
        {"[BeamOptions]\nSelect=4\n", "Select"},          {"[BeamShapes]\nSelect=-1\n", "Select"},
        {"[MaterialProperties]\nSelect=2\n", "Select"},   {"[Sublimation1]\nSelect=5\n", "Select"},
        {"[MaterialProperties]\nepsilon=2\n", "epsilon"}, {"[Sublimation2]\nWAVOcoef=abc\n", "WAVOcoef"},
        {"[BeamVector]\nX=nan\n", "X"},                   {"[BeamOptions]\nPulseDuration=-1\n", "PulseDuration"},
        {"[Projectile]\nEnergy=inf\n", "Energy"},
    };
    for (const Case &c : cases) {
        FoilSettings = FoilSettingsRecord();
        FoilLifetimeModel m = Model();
        QStringList problems;
        ReadFoilSettingsFile(Write(c.text), m, &problems);
        ASSERT_EQ(problems.size(), 1) << c.text;
        EXPECT_TRUE(problems[0].contains(QString("\"%1\"").arg(c.key))) << problems[0].toStdString();
        ExpectSameSettings(FoilSettings, FoilSettingsRecord());
        EXPECT_EQ(m.Spot[0], 1.5);
        EXPECT_EQ(m.Beam.energy, 12.5);
    }
}

// A value of megabytes (a damaged file) froze the program: a 10 MB
// "Intensity" took 192 s and 620 MB, then a box held the whole value. The
// refusal quotes its first 40 characters, as every message quoting a value
// does, and a text longer than any number is refused without being parsed.
TEST_F(FoilFileTest, AHugeValueIsRefusedWithACutQuote)
{
    const QString huge(10 * 1024 * 1024, '7');
    FoilLifetimeModel m = Model();
    const double intensity = m.Beam.intensity[1];
    QStringList problems;
    EXPECT_TRUE(ReadFoilSettingsFile(Write("[Projectile]\nIntensity=" + huge + "\n"), m, &problems));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_LT(problems[0].size(), 200) << problems[0].left(200).toStdString();
    EXPECT_TRUE(problems[0].startsWith("\"Intensity\" of the group \"Projectile\" (" + QString(40, '7') +
                                       "...) is not"))
        << problems[0].left(200).toStdString();
    EXPECT_EQ(m.Beam.intensity[1], intensity);
}

TEST_F(FoilFileTest, FailedSaveLeavesThePreviousFile)
{
    const QString path = dir.filePath("kept.foil");
    FoilLifetimeModel m = Model();
    ASSERT_TRUE(WriteFoilSettingsFile(path, m));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    m.Beam = Cproj(92, 146, 92, 1, 1, 1);
    for (long long limit : EarlyAndLateFailures(before.size())) {
        {
            FileSizeLimit l(limit);
            EXPECT_FALSE(WriteFoilSettingsFile(path, m)) << limit;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << limit;
        f.close();
    }
}

// The values the windows give at the ends of their cells come back from a
// save without a word: the k11 coefficient (-100 to 1e6), the flux share of
// the spot (0 to 1e6 per cent) and the beam's energy (the beam window: up to
// the highest energy read).
TEST_F(FoilFileTest, TheWindowsValuesAtTheEndsOfTheirCellsComeBack)
{
    struct Case
    {
        double k11, percent, energy;
    };
    const Case cases[] = {{-100, 0, 1e-9}, {0, 63.2, 12.5}, {100, 100, 1e6}, {1e6, 1e6, 1e6}};
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.k11);
        const double spot[6] = {1.5, 2, 0.75, 3, 4, 0.5};
        FoilLifetimeModel written(Cproj(18, 22, 16, c.energy, 250, 1), Compound(6, 2.5, 2), spot);
        FoilSettings = FoilSettingsRecord();
        FoilSettings.foil_k11 = c.k11;
        FoilSettings.procent = c.percent;
        const QString path = dir.filePath(QString("ends%1.foil").arg(serial++));
        ASSERT_TRUE(WriteFoilSettingsFile(path, written));
        FoilSettings = FoilSettingsRecord();
        FoilLifetimeModel read = Model();
        QStringList problems;
        ReadFoilSettingsFile(path, read, &problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
        EXPECT_DOUBLE_EQ(FoilSettings.foil_k11, c.k11);
        EXPECT_DOUBLE_EQ(FoilSettings.procent, c.percent);
        EXPECT_DOUBLE_EQ(read.Beam.energy, c.energy);
    }
}
