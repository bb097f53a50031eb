// The twin-solenoid settings file: a full round trip of a changed set-up,
// the defaults a lone "twinsol" group leaves, the ion rebuilt in pps, the
// raised step, refused values, the folder names resolve against and a failed
// save that keeps the old file.
#include "files/twinsol_settings.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "optics/solenoid.h"
#include "tests/support/text_files.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>

namespace {

class TwinSolFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedFolder = FilesFolder;
        FilesFolder = dir.path() + "/";
    }
    void TearDown() override { FilesFolder = savedFolder; }
    QString Path(const char *name) const { return dir.path() + "/" + name; }
    void WriteText(const QString &path, const char *text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir dir;
    QString savedFolder;
};

TEST_F(TwinSolFileTest, EveryKeyOfAChangedSetUpReadsBack)
{
    TwinSolSystem a;
    SetTwinSolWindowBeams(a);
    a.UseAbsorber = 1;
    a.UseFringe = 0; // "EdgeCorrection" false must come back false
    a.MaxDistance = 3.25;
    a.Step = 0.004;
    for (int i = 0; i < 3; ++i) {
        o_solenoid &s = a.Solenoids[i];
        s.Use = 1;
        s.Direction = i == 1 ? -1 : 1;
        s.Mode = i == 2 ? 1 : 0;
        s.Current = 40 + i;
        s.Field = 1.5 + i;
        s.UseGas = i == 0;
        s.Bore = 0.15 + i * 0.01;
        s.CoilLength = 0.5 + i * 0.01;
        s.EffRadius = 0.2 + i * 0.01;
        s.FirstHalf = 0.3 + i * 0.01;
        s.SecondHalf = 0.31 + i * 0.01;
        s.DrawLength = 0.55;
        s.FieldConstant = 0.035;
        s.Electrode.Use = i == 1;
        s.Electrode.RadiusIn = 0.02 + i;
        s.Electrode.RadiusOut = 0.09 + i;
        s.Electrode.VoltageIn = -20000 - i;
        s.Electrode.VoltageOut = 5 + i;
        s.Electrode.Length = 0.25 + i;
        s.Electrode.Center = -0.01 * i;
        s.Update();
    }
    delete a.Ion;
    a.Ion = new Cproj(36, 50, 30, 12.5, 2e9, 2);
    (*a.Beams[0])[4] = 3;
    (*a.Beams[1])[5] = -1.5;
    a.AbsorberPosition = 0.71;
    a.ZmQAfterAbsorber = 4;
    a.Absorber = Compound(13, 2, 3);
    TwinSolPlotOptions opts{1, 0, 0, 1, 4};
    const QString path = Path("full.twnsl");
    ASSERT_TRUE(WriteTwinSolSettings(path, a, opts));

    TwinSolSystem b;
    TwinSolPlotOptions got;
    QString name = "full.twnsl";
    QStringList problems;
    ASSERT_TRUE(ReadTwinSolSettings(name, b, got, &problems));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    // Every key the writer writes comes back: written again, the same text.
    ASSERT_TRUE(WriteTwinSolSettings(Path("again.twnsl"), b, got));
    EXPECT_EQ(FirstLineDifference(ReadText(path), ReadText(Path("again.twnsl"))), "");
    EXPECT_EQ(name, path);
    EXPECT_EQ(b.UseAbsorber, 1);
    EXPECT_EQ(b.UseFringe, 0);
    EXPECT_DOUBLE_EQ(b.MaxDistance, 3.25);
    EXPECT_DOUBLE_EQ(b.Step, 0.004);
    for (int i = 0; i < 3; ++i) {
        const o_solenoid &x = a.Solenoids[i], &y = b.Solenoids[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(y.Use, 1);
        EXPECT_EQ(y.Direction, x.Direction);
        EXPECT_EQ(y.Mode, x.Mode);
        EXPECT_DOUBLE_EQ(y.Current, x.Current);
        EXPECT_DOUBLE_EQ(y.Field, x.Field);
        EXPECT_EQ(y.UseGas, x.UseGas);
        EXPECT_DOUBLE_EQ(y.Bore, x.Bore);
        EXPECT_DOUBLE_EQ(y.CoilLength, x.CoilLength);
        EXPECT_DOUBLE_EQ(y.EffRadius, x.EffRadius);
        EXPECT_DOUBLE_EQ(y.FirstHalf, x.FirstHalf);
        EXPECT_DOUBLE_EQ(y.SecondHalf, x.SecondHalf);
        EXPECT_DOUBLE_EQ(y.DrawLength, x.DrawLength);
        EXPECT_DOUBLE_EQ(y.FieldConstant, x.FieldConstant);
        EXPECT_EQ(y.Electrode.Use, x.Electrode.Use);
        EXPECT_DOUBLE_EQ(y.Electrode.RadiusIn, x.Electrode.RadiusIn);
        EXPECT_DOUBLE_EQ(y.Electrode.RadiusOut, x.Electrode.RadiusOut);
        EXPECT_DOUBLE_EQ(y.Electrode.VoltageIn, x.Electrode.VoltageIn);
        EXPECT_DOUBLE_EQ(y.Electrode.VoltageOut, x.Electrode.VoltageOut);
        EXPECT_DOUBLE_EQ(y.Electrode.Length, x.Electrode.Length);
        EXPECT_DOUBLE_EQ(y.Electrode.Center, x.Electrode.Center);
    }
    // Positions follow the blocks in use: solenoid 3 starts after 1 and 2.
    EXPECT_NEAR(b.Solenoids[2].Offset, 0.61 + 0.63, 1e-12);
    EXPECT_EQ(b.Ion->Z, 36);
    EXPECT_EQ(b.Ion->N, 50);
    EXPECT_EQ(b.Ion->q, 30);
    EXPECT_DOUBLE_EQ(b.Ion->energy, 12.5);
    EXPECT_NEAR(b.Ion->intensity[2], 2e9, 1);
    for (int k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ((*b.Beams[0])[k], (*a.Beams[0])[k]);
        EXPECT_DOUBLE_EQ((*b.Beams[1])[k], (*a.Beams[1])[k]);
    }
    EXPECT_EQ(got.TransportBeamSigma, 1);
    EXPECT_EQ(got.TransportBeamRay, 0);
    EXPECT_EQ(got.RayTrace, 0);
    EXPECT_EQ(got.ScratchFileData, 1);
    EXPECT_EQ(got.SelectedPlot, 4);
    EXPECT_DOUBLE_EQ(b.AbsorberPosition, 0.71);
    EXPECT_EQ(b.ZmQAfterAbsorber, 4);
    EXPECT_EQ(b.Absorber.ingredients[0].Z, 13);

    // Booleans are written as the settings class writes them.
    QSettings raw(path, QSettings::IniFormat);
    EXPECT_EQ(raw.value("twinsol/EdgeCorrection").toString(), "false");
    EXPECT_EQ(raw.value("solenoid_1/UseGas").toString(), "true");
}

TEST_F(TwinSolFileTest, OnlyTheTwinsolGroupLeavesTheRestAndResetsThePlotOptions)
{
    // The file holds the group "twinsol" alone: the four values change and
    // the plot options reset; the absorber, whose group is missing, stays
    // as it was (aluminium, 0.3 m, Z - q 2), as do the solenoids and rays.
    WriteText(Path("only.twnsl"), "[twinsol]\nMiddleAbsorber=true\nEdgeCorrection=false\nMaxDistance=2.5\n"
                                  "Step=0\n");
    TwinSolSystem s;
    SetTwinSolWindowBeams(s);
    s.Absorber.SetIngredientZ(0, 13, true);
    s.Absorber.SetThickness(5, 2);
    s.AbsorberPosition = 0.3;
    s.ZmQAfterAbsorber = 2;
    const double thickness = s.Absorber.Thickness(2);
    TwinSolPlotOptions opts{1, 0, 0, 1, 3};
    QString name = "only.twnsl";
    ASSERT_TRUE(ReadTwinSolSettings(name, s, opts, nullptr));
    EXPECT_EQ(s.UseAbsorber, 1);
    EXPECT_EQ(s.UseFringe, 0);
    EXPECT_DOUBLE_EQ(s.MaxDistance, 2.5);
    // A zero step is raised: the calculation's grid divides by it.
    EXPECT_DOUBLE_EQ(s.Step, TwinSolMinimumStep);
    EXPECT_EQ(opts.TransportBeamSigma, 0);
    EXPECT_EQ(opts.TransportBeamRay, 1);
    EXPECT_EQ(opts.RayTrace, 1);
    EXPECT_EQ(opts.ScratchFileData, 0);
    EXPECT_EQ(opts.SelectedPlot, 0);
    EXPECT_EQ(s.Absorber.ingredients[0].Z, 13);
    EXPECT_DOUBLE_EQ(s.Absorber.Thickness(2), thickness);
    EXPECT_DOUBLE_EQ(s.AbsorberPosition, 0.3);
    EXPECT_EQ(s.ZmQAfterAbsorber, 2);
    // Untouched: the solenoid defaults (current derived from 2 T), the rays.
    EXPECT_NEAR(s.Solenoids[0].Current, 33.843, 5e-4);
    EXPECT_DOUBLE_EQ(s.Solenoids[1].Current, 41);
    EXPECT_DOUBLE_EQ((*s.Beams[1])[3], 25);
    // No "projectile": the same ion, now counted in pps; 1 enA of charge 18
    // is 1e-9 / (18 * 1.602176634e-19) = 3.4675e8 particles per second.
    EXPECT_EQ(s.Ion->Z, 18);
    EXPECT_EQ(s.Ion->N, 22);
    EXPECT_EQ(s.Ion->q, 18);
    EXPECT_DOUBLE_EQ(s.Ion->energy, 10);
    EXPECT_EQ(s.Ion->intensityUnit, 2);
    EXPECT_NEAR(s.Ion->intensity[2], 1e-9 / (18 * 1.602176634e-19), 1e4);
}

TEST_F(TwinSolFileTest, UnusableValuesAreNamedAndTheCurrentValuesStay)
{
    WriteText(Path("bad.twnsl"), "[twinsol]\nMaxDistance=nan\nStep=-3\n[solenoid_1]\nDirect=0\nCoilLength=abc\n"
                                 "state=7\n[projectile]\nEnergy=-5\n"
                                 "[absorber]\ndetector=1,2,10,2.699,0,0\ningradient1=13,1,26.982\n");
    TwinSolSystem s;
    TwinSolPlotOptions opts;
    QStringList problems;
    QString name = "bad.twnsl";
    ASSERT_TRUE(ReadTwinSolSettings(name, s, opts, &problems));
    EXPECT_DOUBLE_EQ(s.MaxDistance, 7.4);
    EXPECT_DOUBLE_EQ(s.Step, TwinSolMinimumStep);
    EXPECT_EQ(s.Solenoids[0].Direction, 1);
    EXPECT_DOUBLE_EQ(s.Solenoids[0].CoilLength, 0.5944);
    // Another state treats the field as given, as the record does.
    EXPECT_EQ(s.Solenoids[0].Mode, 7);
    EXPECT_NEAR(s.Solenoids[0].Current, 33.843, 5e-4);
    EXPECT_DOUBLE_EQ(s.Ion->energy, 10);
    const QString all = problems.join('\n');
    for (const char *key : {"twinsol/MaxDistance", "solenoid_1/Direct", "solenoid_1/CoilLength", "projectile/Energy"})
        EXPECT_TRUE(all.contains(key)) << key << "\n" << all.toStdString();
}

TEST_F(TwinSolFileTest, NoFileOrAFolderChangesNothingAndTheNameComesBackAbsolute)
{
    TwinSolSystem s;
    s.MaxDistance = 1;
    TwinSolPlotOptions opts{1, 1, 1, 1, 2};
    QString name = "missing.twnsl";
    EXPECT_FALSE(ReadTwinSolSettings(name, s, opts, nullptr));
    EXPECT_EQ(name, Path("missing.twnsl"));
    EXPECT_TRUE(QFileInfo(name).isAbsolute());
    QString folder = dir.path();
    EXPECT_FALSE(ReadTwinSolSettings(folder, s, opts, nullptr));
    EXPECT_DOUBLE_EQ(s.MaxDistance, 1);
    EXPECT_EQ(opts.SelectedPlot, 2);

    // An empty file and one cut before its last group "twinsol" change
    // nothing and say why.
    const struct
    {
        const char *text;
        const char *why;
    } refused[] = {
        {"", "empty"},
        {"[absorber]\ndetector=1,2,10,2.699,0,0\n[solenoid_1]\nCurrent=5\n", "[twinsol]"},
        // A key given twice was read as one, the later value by accident.
        {"[absorber]\ndetector=1,2,10,2.699,0,0\n[twinsol]\nMaxDistance=3\nMaxDistance=4\n",
         "The file gives the key \"twinsol/MaxDistance\" twice: \"3\" and \"4\"."},
    };
    for (const auto &r : refused) {
        WriteText(Path("cut.twnsl"), r.text);
        QString cut = "cut.twnsl";
        QStringList problems;
        EXPECT_FALSE(ReadTwinSolSettings(cut, s, opts, &problems)) << r.text;
        ASSERT_EQ(problems.size(), 1) << r.text;
        EXPECT_TRUE(problems[0].contains(r.why)) << problems[0].toStdString();
        EXPECT_DOUBLE_EQ(s.MaxDistance, 1);
        EXPECT_EQ(opts.SelectedPlot, 2);
    }
}

TEST_F(TwinSolFileTest, AFailedSaveKeepsTheOldFile)
{
    TwinSolSystem s;
    const QString path = Path("keep.twnsl");
    WriteText(path, "[twinsol]\nMaxDistance=1\n");
    {
        FileSizeLimit small(40);
        EXPECT_FALSE(WriteTwinSolSettings(path, s, TwinSolPlotOptions()));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[twinsol]\nMaxDistance=1\n"));
}

} // namespace

namespace {
// The values the window gives the absorber's charge (its cell, within the
// file's range) and the beam's energy (the beam window: above 0, up to the
// highest energy read) come back from a save without a word.
TEST_F(TwinSolFileTest, TheWindowsValuesAtTheEndsOfTheirCellsComeBack)
{
    struct Case
    {
        int zmq;
        double energy;
    };
    const Case cases[] = {{-TwinSolSystem::MostZmQ, 1e-9}, {0, 12.5}, {TwinSolSystem::MostZmQ, 1e6}};
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zmq);
        TwinSolSystem a;
        SetTwinSolWindowBeams(a);
        a.ZmQAfterAbsorber = c.zmq;
        delete a.Ion;
        a.Ion = new Cproj(36, 50, 30, c.energy, 2e9, 2);
        TwinSolPlotOptions opts{1, 0, 0, 1, 4};
        const QString file = QString("ends%1.twnsl").arg(serial++);
        ASSERT_TRUE(WriteTwinSolSettings(Path(file.toLatin1().constData()), a, opts));
        TwinSolSystem b;
        TwinSolPlotOptions got;
        QString name = file;
        QStringList problems;
        ASSERT_TRUE(ReadTwinSolSettings(name, b, got, &problems));
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_EQ(b.ZmQAfterAbsorber, c.zmq);
        EXPECT_DOUBLE_EQ(b.Ion->energy, c.energy);
    }
}
} // namespace
