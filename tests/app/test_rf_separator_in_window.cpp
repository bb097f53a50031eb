// The RF separator on the real engine, in the started main window with its
// default set-up (48Ca at 140 MeV/u on beryllium, setting fragment 42S) and
// three blocks added: a 20 m drift, the separator (L 0.7 m, Lb 1.5 m, 20 MHz
// of its own) and a slit block, behind the stripper for the editor's table
// and at the end of the chain for the runs. The editor's table against
// times of flight, phases and kicks computed here; the optimisation run with
// the main window's area calculation: the rate never falls as the slit
// widens, and the primary beam enters every point's purity.
#include "main_window_fixture.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/rf/tkicker_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_kicker.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "widgets/list_windows.h"

#include <QApplication>
#include <QFile>
#include <QIODevice>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979324;
constexpr double LightSpeed = 299792458.0; // m/s
constexpr double AtomicMassMeV = 931.49410242;
constexpr double Drift = 20;     // m, stripper to separator
constexpr double Electrode = 0.7, After = 1.5;
constexpr double Field = 2000;   // kV/m
constexpr double Frequency = 20; // MHz

double Beta(double energyPerNucleon)
{
    const double gamma = 1 + energyPerNucleon / AtomicMassMeV;
    return std::sqrt(1 - 1 / (gamma * gamma));
}

// The position (mm) after the separator of 42S(16+) entering the
// electrodes at time T (ns) with phase shift phi0: the field F sin(wt - phi0)
// integrated in small steps over the electrodes, then the drift Lb. The ion
// mass is the AME2016 atomic mass of 42S (41.981 u) less 16 electrons.
double HandPosition(double energy, double timeNs, double phaseDeg)
{
    const double q = 16, mass = 41.98105 - 16 * 0.00054858;
    const double v = Beta(energy) * LightSpeed;
    const double a0 = Field * 1e3 * q * 1.602176634e-19 / (mass * 1.66053906660e-27);
    const double omega = 2 * Pi * Frequency * 1e6;
    const double t0 = timeNs * 1e-9, phi0 = phaseDeg * Pi / 180;
    const int steps = 20000;
    const double dt = Electrode / v / steps;
    double x = 0, u = 0;
    for (int i = 0; i < steps; ++i) {
        const double a = a0 * std::sin(omega * (t0 + (i + 0.5) * dt) - phi0);
        x += u * dt + 0.5 * a * dt * dt;
        u += a * dt;
    }
    return 1000 * (x + u * After / v);
}

class RFSeparatorInWindow : public StartedWindowTest
{
protected:
    BLOCK_Kicker *kicker = nullptr;
    BLOCK *slitBlock = nullptr;
    QString fileName;

    void SetUp() override
    {
        StartedWindowTest::SetUp();
        fileName = tmp.filePath("run_RFopt.fit");
        RFOptLogFileName = fileName;
    }
    // The drift, the separator and the slit block behind the given block
    // (null: at the end of the chain); no other slits cut.
    void Build(BLOCK *after)
    {
        BLOCK *d1 = MakeBlock(BLOCK::Drift, "D1", after);
        d1->SetLength(Drift, false);
        kicker = static_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, "RF", d1));
        kicker->DriftBefore = 0;
        kicker->ElectrodeLength = Electrode;
        kicker->DriftAfter = After;
        kicker->SetLength(0, false);
        kicker->SetVoltageMode(false);
        kicker->SetField(Field);
        kicker->FrequencyMode = 1;
        kicker->OwnFrequency = Frequency;
        kicker->Plane = 0;
        kicker->TuningMode = 0;
        slitBlock = MakeBlock(BLOCK::Drift, "Slits", kicker);
        slitBlock->SetLength(0, false);
        for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b))
            b->ApertureX.Slits.Use = b->ApertureY.Slits.Use = 0;
        // The slit record as the editor opens it for a scan.
        SlitInterval &s = slitBlock->ApertureX.Slits;
        s.Use = 1;
        s.SetSymmetric(false, 1);
        s.SetLowerLimit(-10000, 1);
        s.SetUpperLimit(10000, 1);
        s.SetEdges(-1, 1, 0, 1);
        window->CmRenewBlocks();
    }
    void TearDown() override
    {
        TargetWedgeSettings->SlitBlock = TargetWedgeSettings->RFBlock = nullptr;
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph *>(w) || qobject_cast<TListWinFile *>(w)) windows << w;
        for (const QPointer<QWidget> &w : windows) delete w.data();
        RFOptLogFileName.clear();
        StartedWindowTest::TearDown();
    }

    // One run of the main window's slot on the grid given; the table lines
    // (index, X, width, rate, purity) of the runs in the file so far.
    struct Line
    {
        int c;
        double x, width, rate, purity;
    };
    std::vector<Line> Run(double t0, double t1, int tn, double w0, double w1, int wn, int primaryBeam)
    {
        TargetWedgeRecord &tw = *TargetWedgeSettings;
        tw.Tmin = t0;
        tw.Tmax = t1;
        tw.T_N = tn;
        tw.Wmin = w0;
        tw.Wmax = w1;
        tw.W_N = wn;
        tw.dP = tw.dN = 1;
        tw.coef0 = tw.coef1 = 1;
        tw.coef2 = 0.1;
        tw.PrimaryBeam = primaryBeam;
        tw.SlitBlock = slitBlock;
        tw.RFBlock = kicker;
        QFile::remove(fileName);
        window->CmRFoptimizatonWork();
        tw.SlitBlock = tw.RFBlock = nullptr;
        std::vector<Line> lines;
        QFile f(fileName);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        for (const QString &l : QString::fromUtf8(f.readAll()).split('\n')) {
            const QStringList fields = l.split('\t');
            bool ok = false;
            const int c = fields.value(0).toInt(&ok);
            if (!ok || fields.size() != 9) continue;
            lines.push_back({c, fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(),
                             fields[4].toDouble()});
        }
        return lines;
    }
};

// Times of flight are L / (beta c) over the 20 m drift at the table's own
// energies (the energy loss in the target and stripper gives the energies;
// matter adds no path); phases are (2 pi f T - phi0) mod 2 pi; positions
// follow the step-by-step integration of the kick.
TEST_F(RFSeparatorInWindow, EditorTableAgainstHandValues)
{
    Build(StripperBlock);
    kicker->Phase = 30;
    TKickerDlg d(nullptr, kicker);
    const KickerColumn c[3] = {d.Column(0), d.Column(1), d.Column(2)};
    // 42S from 140 MeV/u 48Ca behind a beryllium target: a little below the
    // beam's velocity, with a spread.
    EXPECT_GT(c[1].energy, 100);
    EXPECT_LT(c[1].energy, 140);
    EXPECT_GT(c[1].energy - c[0].energy, 0.1);
    EXPECT_NEAR(c[2].energy - c[1].energy, c[1].energy - c[0].energy, 1e-9);
    // The slower edge arrives later: column 1 at <E>-dE, column 3 at <E>+dE.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const double T = Drift / (Beta(c[i].energy) * LightSpeed) * 1e9;
        if (i != 1) {
            EXPECT_NEAR(c[i].time, T, 1e-6 * T);
        }
        double phase = std::fmod(360 * Frequency * 1e6 * c[i].time * 1e-9 - 30, 360);
        if (phase < 0) phase += 360;
        EXPECT_NEAR(c[i].phase, phase, 1e-6);
        EXPECT_NEAR(c[i].position, HandPosition(c[i].energy, c[i].time, 30),
                    1e-3 * std::fabs(c[i].position) + 1e-3);
    }
    // The mean time lies between the two (second order in the spread).
    EXPECT_NEAR(c[1].time, (c[0].time + c[2].time) / 2, 1e-9);
    EXPECT_NEAR(c[1].time, Drift / (Beta(c[1].energy) * LightSpeed) * 1e9, 0.01);
    EXPECT_GT(std::fabs(c[1].position), 0.1);
    // The labels show them with two decimals.
    EXPECT_EQ(d.findChild<QLabel *>("label_ST_T_2")->text(), numberZero(c[1].time, 'f', 2));
    EXPECT_EQ(d.findChild<QLabel *>("label_ST_PM_2")->text(), numberZero(c[0].phase, 'f', 2));
    EXPECT_EQ(d.findChild<QLabel *>("label_ST_SP_2")->text(), numberZero(c[2].position, 'f', 2));
    d.CmCancel();
}

// At a fixed phase a wider slit lets through at least what a narrower one
// did: the scan over six widths at two phases.
TEST_F(RFSeparatorInWindow, RateNeverFallsAsTheSlitWidens)
{
    Build(nullptr);
    const std::vector<Line> t = Run(0, 90, 2, 0.5, 10.5, 6, 0);
    ASSERT_EQ(t.size(), 12u);
    for (size_t i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(t[i].c);
        EXPECT_EQ(t[i].c, int(i));
        EXPECT_GT(t[i].purity, 0);
        EXPECT_LE(t[i].purity, 1);
        if (i % 6 == 0) continue;
        EXPECT_EQ(t[i].x, t[i - 1].x);
        EXPECT_GT(t[i].width, t[i - 1].width);
        EXPECT_GE(t[i].rate, t[i - 1].rate * (1 - 1e-3)); // the file's four digits
    }
    // The slit does cut: the narrowest passes clearly less than the widest.
    EXPECT_LT(t[0].rate, 0.5 * t[5].rate);
    EXPECT_LT(t[6].rate, 0.5 * t[11].rate);
}

// With the primary beam computed at every point, its rate joins the sum the
// purity divides by: the setting fragment's rates stay, every purity falls,
// and at the last point (where the run leaves the slits and the phase) the
// beam's own rate computed here closes the difference.
TEST_F(RFSeparatorInWindow, PrimaryBeamEntersThePurity)
{
    Build(nullptr);
    const std::vector<Line> without = Run(40, 40, 1, 2, 8, 2, 0);
    const std::vector<Line> with = Run(40, 40, 1, 2, 8, 2, 1);
    ASSERT_EQ(without.size(), 2u);
    ASSERT_EQ(with.size(), 2u);
    EXPECT_TRUE(CurrentFragment->IsSameNucleus(*Projectile));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(with[i].rate, without[i].rate, 1e-3 * without[i].rate) << i;
        EXPECT_LT(with[i].purity, without[i].purity) << i;
    }
    window->ClearCalculation();
    CurrentFragment->SetNucleus(*Projectile);
    TransmitFragment(window.get(), 0, false);
    const double beam = ResultRateSum;
    ASSERT_GT(beam, 0);
    const Line &a = without[1], &b = with[1];
    EXPECT_NEAR(b.rate / b.purity - a.rate / a.purity, beam, 3e-3 * b.rate / b.purity);
    window->ClearCalculation();
}

// Right behind the stripper no selecting block stands before the
// separator: its rigidity comes from the setting fragment's pass through
// target and stripper in the middle of 42S's own walk. With the slit block
// at +-20 mm the fragment keeps its row, its rate within 0.1 % of the rate
// without the separator: the kick moves a spot some hundred mm wide, 22 m
// behind the target, by a few mm.
TEST_F(RFSeparatorInWindow, BehindTheStripperTheSlitsPassWhatTheyPassWithoutTheSeparator)
{
    Build(StripperBlock);
    slitBlock->ApertureX.Slits.SetEdges(-20, 20, 0, 1);
    auto rate = [this](bool on) {
        kicker->enabled = on;
        window->CmRenewBlocks();
        window->ClearCalculation();
        TransmitFragment(window.get(), 0, false);
        const double sum = ResultRateSum;
        window->ClearCalculation();
        return sum;
    };
    const double without = rate(false), with = rate(true);
    ASSERT_GT(without, 0);
    EXPECT_NEAR(with, without, 1e-3 * without);
}

} // namespace
