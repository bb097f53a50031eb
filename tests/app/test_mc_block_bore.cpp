// The aperture of a block as the Monte-Carlo bore, set as the user sets it
// and traced by the real engine in the started main window with its default
// set-up (48Ca at 140 MeV/u on beryllium, setting fragment 42S16+). The
// aperture of "Dipole 1" (8 m from the stripper) is set in its Block Cut &
// Acceptance dialog (the scheme's click on the block), the option "Use
// physical limits (aperture) inside blocks" in the Monte-Carlo options
// dialog, and each run is the "MC calculation to file" of the Monte-Carlo
// dialog: every event's ray at the Stripper and at Dipole 1 (X, X', Y, Y')
// written to the ray file. From the run's own rays the test finds, by its
// own interpolation, the ions that leave the aperture inside the dipole, and
// holds the block's bore losses and transmission against them.
#include "mc_dialog_fixture.h"

#include "core/distributions/random.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "files/global_state.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "montecarlo/tcn_mc_file_dlg.h"
#include "montecarlo/tmcoption_dlg.h"
#include "optics/block.h"
#include "optics/chosen_block.h"
#include "plot/show_mc_trans.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/mc_ray_file.h"
#include "transmission/mc_transmission.h"
#include "views/tscheme.h"

#include "support/graph_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using gui_test::Answer;
using gui_test::WhenShown;

// Types text into an edit and finishes it with Return, as the user does.
void Type(QWidget *dialog, const char *edit, const QString &text)
{
    auto *e = dialog->findChild<QLineEdit *>(edit);
    ASSERT_NE(e, nullptr) << edit;
    e->selectAll();
    e->del();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Sets a check box or radio button by a click when it is not as wanted.
void ClickTo(QWidget *dialog, const char *button, bool checked)
{
    auto *b = dialog->findChild<QAbstractButton *>(button);
    ASSERT_NE(b, nullptr) << button;
    if (b->isChecked() != checked) b->click();
}

// One ray of the file: X, X', Y, Y' (mm, mrad) at the Stripper and at
// Dipole 1; no value at Dipole 1 when the ion did not get there.
struct Ray
{
    double in[4];
    std::optional<std::array<double, 4>> out;
};

// What the dialog sets of the aperture of Dipole 1.
struct Aperture
{
    double x = 100, y = 100; // half-widths of the limits, mm
    bool useX = true, useY = true, ellipse = true;
};

class McBlockBore : public McDialogTest
{
protected:
    BLOCK *d1 = nullptr;
    QString savedRayFile;
    static constexpr int Rays = 6000;

    McBlockBore() { watchdogMs = 120000; }

    void SetUp() override
    {
        McDialogTest::SetUp();
        savedRayFile = RayFileName;
        d1 = BLOCK::NextEnabled(StripperBlock);
        ASSERT_NE(d1, nullptr);
        ASSERT_STREQ(d1->name, "Dipole 1");
    }
    void TearDown() override
    {
        RayFileName = savedRayFile;
        McDialogTest::TearDown();
    }

    // The block's Block Cut & Acceptance dialog, as a click on the block in
    // the scheme opens it: both slit cuts off (so that only the aperture
    // acts), the aperture's limits, switches and shape as given, OK.
    void SetAperture(const Aperture &a)
    {
        bool seen = false;
        Answer answer = WhenShown<TAccDlg>([&](TAccDlg *d) {
            seen = true;
            ClickTo(d, "cB_Slits_HCalcul", false);
            ClickTo(d, "cB_Slits_VCalcul", false);
            Type(d, "edit_appLeft", QString::number(-a.x));
            Type(d, "edit_appRight", QString::number(a.x));
            Type(d, "edit_appBottom", QString::number(-a.y));
            Type(d, "edit_appTop", QString::number(a.y));
            ClickTo(d, "cB_Slits_AppertureHor_use", a.useX);
            ClickTo(d, "cB_Slits_AppertureVer_use", a.useY);
            ClickTo(d, a.ellipse ? "rB_SlitsAppertureEll" : "rB_SlitsAppertureRec", true);
            d->findChild<QPushButton *>("pbOk")->click();
        });
        SelectedBlock = d1;
        emit window->SchemeView()->sendBlockAcceptanceSignal();
        ASSERT_TRUE(seen);
        // What the dialog wrote into the block.
        const SlitInterval &x = d1->ApertureX.Slits, &y = d1->ApertureY.Slits;
        ASSERT_EQ(x.LowerLimit, -a.x);
        ASSERT_EQ(x.UpperLimit, a.x);
        ASSERT_EQ(y.LowerLimit, -a.y);
        ASSERT_EQ(y.UpperLimit, a.y);
        ASSERT_EQ(x.UseApp, a.useX);
        ASSERT_EQ(y.UseApp, a.useY);
        ASSERT_EQ(x.Use, 0);
        ASSERT_EQ(y.Use, 0);
        ASSERT_EQ(d1->ApertureShape.ApertureShape, a.ellipse ? 1 : 0);
    }

    // The menu command with Dipole 1 picked in the chooser.
    // The option "Use physical limits (aperture) inside blocks" through the
    // options dialog of the Monte-Carlo dialog.
    void SetBoreOption(bool on)
    {
        Answer answer = WhenShown<TMCoptionDlg>([on](TMCoptionDlg *d) {
            ClickTo(d, "cB_MC_OPTIONS_BOUND", on);
            d->findChild<QPushButton *>("pbOk")->click();
        });
        dialog->findChild<QPushButton *>("pB_MCT_OPTIONS")->click();
        ASSERT_EQ(OptionsRecord->Use_bore, on ? 1 : 0);
    }

    // "MC calculation to file": all rays of `Rays` events, the fields X, X',
    // Y, Y' at the Stripper and at Dipole 1, the last block; the events
    // drawn from the same seed in every run. Returns the file's text.
    QByteArray RunToFile(const QString &name)
    {
        RayFileName = tmp.filePath(name);
        Answer settings = WhenShown<TCN_MC_file_Dlg>([](TCN_MC_file_Dlg *d) {
            d->findChild<QLineEdit *>("edit_MCFILE_N")->setText("4");
            d->findChild<QLineEdit *>("edit_MCFILE_LOC")->setText("2");
            for (int i = 0; i < 4; ++i)
                d->findChild<QComboBox *>(QString("cmb_MCFILE_CB%1").arg(i + 1))->setCurrentIndex(i);
            d->findChild<QComboBox *>("cmb_MCFILE_LB1")->setCurrentIndex(0); // Stripper
            d->findChild<QComboBox *>("cmb_MCFILE_LB2")->setCurrentIndex(1); // Dipole 1
            d->findChild<QComboBox *>("cmb_CN_MC_BLOCK1")->setCurrentIndex(1);
            d->findChild<QLineEdit *>("edit_MCFILE_NRAYS")->setText(QString::number(Rays));
            ClickTo(d, "rB_MCFILE_RB_MM", true);
            ClickTo(d, "cB_RAYFILE_COLUMN_NUMBER", false);
            ClickTo(d, "rB_MCFILE_RAY_ALL", true);
            d->findChild<QPushButton *>("pbOk")->click();
        });
        RandomState = 20261216;
        RandomDrawCounter = 0;
        dialog->findChild<QPushButton *>("pB_CN_MC_FILE")->click(); // returns when the file is complete
        TGraph *graph = RunWindow();
        EXPECT_NE(graph, nullptr);
        if (graph) {
            EXPECT_EQ(graph->plots[0]->GeneratedTotal(), Rays);
            EXPECT_EQ(graph->plots[0]->mcSources[0]->lastBlock, d1);
            report = TShowMCtrans(nullptr, graph).Report();
            counters = d1->McCounters;
            Dispose(graph);
        }
        QFile file(RayFileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // The run's statistics report and the counters of Dipole 1.
    QString report;
    BlockMcCounters counters;

    static std::vector<Ray> Parse(const QByteArray &text)
    {
        std::vector<Ray> rays;
        for (const QByteArray &line : text.split('\n')) {
            if (line.isEmpty() || line.startsWith('!')) continue;
            const QList<QByteArray> v = line.split('\t');
            EXPECT_EQ(v.size(), 8) << line.toStdString();
            if (v.size() != 8) continue;
            Ray r{};
            for (int i = 0; i < 4; ++i) r.in[i] = v[i].toDouble();
            if (v[4] != "--no--") {
                std::array<double, 4> out;
                for (int i = 0; i < 4; ++i) out[i] = v[4 + i].toDouble();
                r.out = out;
            }
            rays.push_back(r);
        }
        return rays;
    }
};

// The ion's transverse position s of the way (0..1) through the block of
// length L (mm): the cubic that joins its entrance and exit positions with
// their slopes (tan of the angle), written in the Hermite basis.
double Along(double x0, double a0, double x1, double a1, double L, double s)
{
    const double m0 = std::tan(a0 / 1000) * L, m1 = std::tan(a1 / 1000) * L;
    const double s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * x0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * x1 + (s3 - s2) * m1;
}

// Whether the ray leaves the aperture at one of the eleven points 0, L/10 ..
// L along the block; `margin` (mm) widens (+) or narrows (-) the aperture,
// to find the rays too close to its edge for the file's seven digits.
bool Outside(const Ray &r, const Aperture &a, double L, double margin = 0)
{
    const std::array<double, 4> &o = *r.out;
    for (int i = 0; i <= 10; ++i) {
        const double x = Along(r.in[0], r.in[1], o[0], o[1], L, i / 10.0);
        const double y = Along(r.in[2], r.in[3], o[2], o[3], L, i / 10.0);
        const double hx = a.x + margin, hy = a.y + margin;
        if (a.ellipse && a.useX && a.useY && (x / hx) * (x / hx) + (y / hy) * (y / hy) > 1) return true;
        if (a.useX && std::fabs(x) > hx) return true;
        if (a.useY && std::fabs(y) > hy) return true;
    }
    return false;
}

struct Count
{
    int reached = 0, outside = 0, unsure = 0;
};

Count CountOutside(const std::vector<Ray> &rays, const Aperture &a, double L)
{
    Count c;
    for (const Ray &r : rays) {
        if (!r.out) continue;
        ++c.reached;
        const bool out = Outside(r, a, L);
        c.outside += out;
        if (out != Outside(r, a, L, 1e-5) || out != Outside(r, a, L, -1e-5)) ++c.unsure;
    }
    return c;
}

QString Percent(double v)
{
    return QString::asprintf(v <= 1 ? "%.4f%%" : "%.2f%%", v);
}

} // namespace

TEST_F(McBlockBore, ApertureOfTheDialogIsTheBoreOfTheMonteCarloRun)
{
    ASSERT_EQ(OptionsRecord->Use_bore, 0);
    const double L = d1->length * 1000;
    ASSERT_EQ(L, 8000);
    OpenDialogAt("Dipole 1");

    // Reference: the slit cuts off, the aperture as the set-up has it, the
    // option off.
    SetAperture(Aperture{});
    const QByteArray reference = RunToFile("reference.rays");
    const std::vector<Ray> rays = Parse(reference);
    ASSERT_EQ(rays.size(), size_t(Rays));
    const BlockMcCounters counted = counters;
    EXPECT_EQ(counted.Losses[8], 0);
    EXPECT_FALSE(report.contains("Inside of bounds"));

    // The horizontal aperture narrowed to +-5 mm, a rectangle, the vertical
    // one not in use: with the option off nothing changes, ray for ray.
    const Aperture narrow{5, 100, true, false, false};
    SetAperture(narrow);
    EXPECT_EQ(RunToFile("off.rays"), reference);
    EXPECT_EQ(counters.Losses[8], 0);
    EXPECT_EQ(counters.Stages[1], counted.Stages[1]);

    // The option on: the ions whose path leaves +-5 mm inside the dipole are
    // lost there with the reason "Inside of bounds".
    SetBoreOption(true);
    const std::vector<Ray> narrowed = Parse(RunToFile("on.rays"));
    ASSERT_EQ(narrowed.size(), size_t(Rays));
    const Count c = CountOutside(narrowed, narrow, L);
    const BlockMcCounters &k = counters;
    // The ions that reach the bore test are those with a ray at Dipole 1.
    EXPECT_EQ(k.Stages[8], c.reached);
    EXPECT_NEAR(k.Losses[8], c.outside, c.unsure);
    ASSERT_GT(c.outside, c.reached / 10);
    ASSERT_LT(c.outside, c.reached);
    const double share = double(c.outside) / c.reached;
    EXPECT_TRUE(
        report.contains("<tr><td>Inside of bounds</td><td>" + Percent(100 * (1 - share)) + "</td></tr>"))
        << report.toStdString();
    // The block's transmission falls by that share: the reference run's
    // times (1 - share), within the statistical errors of both runs.
    const double t0 = double(counted.Stages[1]) / counted.Stages[0];
    const double t1 = double(k.Stages[1]) / k.Stages[0];
    const double sigma = std::sqrt(t0 * (1 - t0) / counted.Stages[0] + t1 * (1 - t1) / k.Stages[0]);
    EXPECT_NEAR(t1, t0 * (1 - share), 4 * sigma) << t0 << " " << t1 << " " << share;
    EXPECT_TRUE(report.contains(Percent(100 * t1)));

    // The plane's "Use" off: nothing changes, ray for ray.
    Aperture unused = narrow;
    unused.useX = false;
    SetAperture(unused);
    EXPECT_EQ(RunToFile("unused.rays"), reference);
    EXPECT_EQ(counters.Losses[8], 0);

    // The elliptic shape over +-20 mm by +-15 mm cuts the corners of the
    // rectangle: it loses the ions outside the ellipse, more than the
    // rectangle of the same limits would.
    const Aperture ellipse{20, 15, true, true, true};
    SetAperture(ellipse);
    const std::vector<Ray> elliptic = Parse(RunToFile("ellipse.rays"));
    const Count e = CountOutside(elliptic, ellipse, L);
    Aperture rectangle = ellipse;
    rectangle.ellipse = false;
    const Count r = CountOutside(elliptic, rectangle, L);
    EXPECT_EQ(counters.Stages[8], e.reached);
    EXPECT_NEAR(counters.Losses[8], e.outside, e.unsure);
    EXPECT_GT(e.outside - r.outside, 5 * std::sqrt(double(e.outside - r.outside)) + e.unsure + r.unsure)
        << e.outside << " " << r.outside;
    std::printf("reference T=%.4f; +-5 mm: reached %d outside %d (unsure %d) T=%.4f; ellipse 20x15: reached %d "
                "outside %d rectangle %d\n",
                t0, c.reached, c.outside, c.unsure, t1, e.reached, e.outside, r.outside);
}
