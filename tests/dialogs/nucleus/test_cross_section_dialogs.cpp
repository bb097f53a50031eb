// The user cross-section dialog and the differential cross-section file
// dialog with its plots: the file and its counters, the integral over 4 pi,
// the excitation energies, the centre-of-mass to laboratory transformation
// against the textbook Jacobian, the model rows, the two-body buttons, the
// signals to the main window and the last-Z context words.
#include "tests/app/gui_test_support.h"
#include "tests/dialogs/main_window_recorder.h"
#include "tests/support/ame2016_mass_fixture.h"
#include "tests/support/chain_fixture.h"

#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/difcs_plot_curves.h"
#include "dialogs/nucleus/t_difcs_file_dlg.h"
#include "dialogs/nucleus/tcs_dlg.h"
#include "files/global_state.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/reaction_settings.h"
#include "reactions/two_body_reaction.h"
#include "tools/kinematics/tfisdlg_plot_dlg.h"
#include "transmission/mc_two_body.h"
#include "widgets/list_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegExp>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

using gui_test::AnswerFileDialog;
using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;
using gui_test::WhenShown;

constexpr double Pi = 3.14159265358979323846;

// A missing widget is reported by name, but null is still returned. EXPECT is used because ASSERT
// returns without a value and cannot stand in a function that returns one.
template <class W> W *Child(QWidget *parent, const char *name)
{
    W *w = parent->findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}
QString Text(QWidget *parent, const char *name)
{
    auto *label = parent->findChild<QLabel *>(name);
    if (label) return label->text();
    auto *edit = parent->findChild<QLineEdit *>(name);
    return edit ? edit->text() : QString("<none>");
}
void Click(QWidget *parent, const char *name)
{
    Child<QPushButton>(parent, name)->click();
}

// Top-level windows of type W that did not exist before.
template <class W> std::vector<W *> NewWindows(const std::set<QWidget *> &before)
{
    // Hidden windows count too, as long as they are alive; only type and absence from the earlier
    // snapshot decide.
    std::vector<W *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = qobject_cast<W *>(w); x && !before.count(w)) found.push_back(x);
    return found;
}
// A snapshot of addresses to be compared later. Some of these windows may be gone by then, so the
// pointers must not be dereferenced.
std::set<QWidget *> TopLevels()
{
    const auto list = QApplication::topLevelWidgets();
    return std::set<QWidget *>(list.begin(), list.end());
}
// Closes the visible windows opened since the snapshot and leaves older ones alone.
void CloseNew(const std::set<QWidget *> &before)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!before.count(w) && w->isVisible()) w->close();
    // Closing a delete-on-close window only posts its deletion. Delivering those events here
    // removes it now, so it does not turn up in the next search for new windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The last-Z question of the cascades, answered No: it records the context
// words it saw.
int lastZCalls = 0;
// -1 means the question has not been asked, since the words themselves take 0, 1 or 2 in these
// tests.
int lastZAskSeen = -1, dialogOpenSeen = -1;
// Returning false declines the cascade and leaves both reference arguments untouched. The globals
// are copied during the call because the dialog changes them back when it closes.
bool DeclineLastZ(const Celement &, int &, int &)
{
    ++lastZCalls;
    lastZAskSeen = LastZAskMode;
    dialogOpenSeen = CrossSectionDialogOpen;
    return false;
}

// Masses of AME2016, the chain with its beryllium target, 48Ca at 140 MeV/u,
// an empty user list, a scratch folder and the declining last-Z question.
class CrossSectionDialogTest : public Ame2016MassesOn<FactoryChainTest>
{
protected:
    // The folder and the files written into it are removed with the fixture.
    QTemporaryDir dir;
    CrossSectionList *savedList = nullptr;
    LastZDialog savedLastZ = nullptr;
    int savedAsk = 1;
    void SetUp() override
    {
        Ame2016MassesOn<FactoryChainTest>::SetUp();
        ASSERT_TRUE(dir.isValid());
        Projectile = new Cproj(20, 28, 20, 140, 1, 0);
        savedList = UserCrossSections;
        // The test owns this list and deletes it in TearDown, where the former pointer is then put
        // back.
        UserCrossSections = new CrossSectionList;
        savedLastZ = InstalledLastZDialog();
        InstallLastZDialog(DeclineLastZ);
        // The counter is a file-level variable and would otherwise carry over from the test
        // before.
        lastZCalls = 0;
        savedAsk = LastZAskMode;
        // The resting value: an open dialog changes it to 2, or to 0 for the coefficients, and the
        // tests check that it comes back to 1.
        LastZAskMode = 1;
        CrossSectionDialogOpen = 0;
    }
    void TearDown() override
    {
        // The test's own list is deleted before the saved pointer returns; in the other order the
        // saved list would be destroyed.
        delete UserCrossSections;
        UserCrossSections = savedList;
        InstallLastZDialog(savedLastZ);
        LastZAskMode = savedAsk;
        Ame2016MassesOn<FactoryChainTest>::TearDown();
    }
    // Returns the full path. The file is flushed and closed when f goes out of scope, and a
    // repeated name replaces the earlier file, which the loops below use.
    QString WriteFile(const char *name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write(text.toUtf8());
        return path;
    }
    // dCS/dOmega over 0..180 degrees in steps of 1 degree.
    QString Table(const char *name, const std::function<double(double)> &f)
    {
        // The file holds degrees while f gets radians: the row for 90 is written with f(pi/2). The
        // result is one comment line and 181 points, with both ends present.
        QString text = "! generated table\n";
        for (int t = 0; t <= 180; ++t) text += QString::asprintf("%d %.10g\n", t, f(t * Pi / 180));
        return WriteFile(name, text);
    }
    static void Load(T_DifCSFileDlg &d, const QString &path)
    {
        // The answer is armed before the click, because the file dialog blocks inside it, and
        // stays in force until this function returns.
        auto answer = AnswerFileDialog(path);
        Click(&d, "pB_BLOCK_CALIBRATION_OPEN");
    }
    // A two-body reaction at energy MeV/u: (Z, N) pairs of projectile,
    // target, ejectile and residue.
    static TwoBodyReactionTable Reaction(double energy, int zp, int np, int zt, int nt, int ze, int ne, int zr,
                                         int nr)
    {
        return TwoBodyReactionTable(energy, Celement(zp, np, zp), Celement(zt, nt, zt), Celement(ze, ne, ze),
                                    Celement(zr, nr, zr));
    }
    static DiffCS Record(const QString &path)
    {
        DiffCS record;
        // Keeps the bytes alive while Load reads them through the plain pointer.
        const QByteArray p = path.toUtf8();
        EXPECT_GT(record.Load(p.constData()), 0);
        return record;
    }
};

// ---------------------------------------------------------------------------
// The file dialog
// ---------------------------------------------------------------------------

TEST_F(CrossSectionDialogTest, FileShowsCountsIntegralAndListing)
{
    // 4He scattered elastically on 12C at 1 MeV/u. Mode 0 with a record, as used below, is the
    // editing form of the dialog.
    const TwoBodyReactionTable reaction = Reaction(1, 2, 2, 6, 6, 2, 2, 6, 6);
    // Two comment lines ("!" and ";"), a blank line, comma, tab and blank
    // separators and a comment after the data of a line.
    const QString path = WriteFile("mixed.txt", "! first comment\n"
                                                "; second comment\n"
                                                "\n"
                                                "10, 1\n"
                                                "90\t1\n"
                                                "170 1 ! end of line\n");
    DiffCS record;
    T_DifCSFileDlg d(nullptr, &record, &reaction, 0);
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_NAME_S"), "--- absent ---");
    Load(d, path);
    ASSERT_TRUE(d.HasData());
    // Six lines in total: three data rows, two comments and the blank one, which only the total
    // counts. The row with a comment at its end counts as data and not as a comment.
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), "3");
    EXPECT_EQ(Text(&d, "label_INPUTRAYS_COMMENT_CELL"), "2");
    EXPECT_EQ(Text(&d, "label_INPUTRAYS_TOTAL_CELL"), "6");
    // 1 mb/sr over the sphere: 4 pi = 12.566 mb, shown with four decimals.
    EXPECT_EQ(Text(&d, "label_CSDIF_INTEGRAL"), "12.5664");
    for (const char *b : {"pB_BLOCK_CALIBRATION_VIEW", "pB_BLOCK_CALIBRATION_CLEAR", "pB_CSDIF_PLOT",
                          "pB_CSDIFF_KINEMATICS2", "pB_CSDIFF_KINEMATICS"})
        EXPECT_TRUE(Child<QPushButton>(&d, b)->isEnabled()) << b;

    // View: the first comment, the three points and those added at 0 and 180.
    const auto before = TopLevels();
    // The snapshot was taken with the dialog already open, so the listing is the only new window
    // of its type.
    Click(&d, "pB_BLOCK_CALIBRATION_VIEW");
    const auto lists = NewWindows<TListWinString>(before);
    ASSERT_EQ(lists.size(), 1u);
    const QString listing = lists[0]->Text();
    EXPECT_TRUE(listing.contains("Comment:\n first comment\n")) << listing.toStdString();
    EXPECT_FALSE(listing.contains("second comment"));
    // The file starts at 10 degrees, so the added 0 takes number 1 and moves the first real point
    // to 2. Three points plus two ends make five, and there is no sixth.
    EXPECT_TRUE(listing.contains("#01\t   0.00 \t 1\n")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("#02\t  10.00 \t 1\n"));
    EXPECT_TRUE(listing.contains("#05\t 180.00 \t 1\n"));
    EXPECT_FALSE(listing.contains("#06"));
    EXPECT_TRUE(listing.endsWith("Integrated Cross Section: 12.57 mb"));
    CloseNew(before);

    // Clear data: nothing left, the data buttons off.
    Click(&d, "pB_BLOCK_CALIBRATION_CLEAR");
    EXPECT_FALSE(d.HasData());
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_NAME_S"), "--- absent ---");
    EXPECT_EQ(Text(&d, "label_CSDIF_INTEGRAL"), " ");
    for (const char *b :
         {"pB_BLOCK_CALIBRATION_VIEW", "pB_BLOCK_CALIBRATION_CLEAR", "pB_CSDIF_PLOT", "pB_CSDIFF_KINEMATICS2"})
        EXPECT_FALSE(Child<QPushButton>(&d, b)->isEnabled()) << b;
    // This command needs only the reaction and no table, so it stays on after the data are
    // cleared.
    EXPECT_TRUE(Child<QPushButton>(&d, "pB_CSDIFF_KINEMATICS")->isEnabled());
}

TEST_F(CrossSectionDialogTest, IntegralOverTheSphere)
{
    const TwoBodyReactionTable reaction = Reaction(1, 2, 2, 6, 6, 2, 2, 6, 6);
    struct Case
    {
        const char *name;
        std::function<double(double)> f;
        // Null where only the numeric value is compared and not the exact text.
        const char *shown;
        double integral; // by hand: 2 pi int f(t) sin(t) dt
    };
    // By hand the integrals are 12.566, 4.18879 and 8.37758; the last two add up to the first, as
    // cos^2 + sin^2 = 1. The allowed error of 0.05 % is about 0.002 for the cos^2 table.
    const Case cases[] = {
        {"1 mb/sr", [](double) { return 1.0; }, "12.5664", 4 * Pi},
        {"cos^2 mb/sr", [](double t) { return std::cos(t) * std::cos(t); }, "4.189", 4 * Pi / 3},
        {"sin^2 mb/sr", [](double t) { return std::sin(t) * std::sin(t); }, nullptr, 8 * Pi / 3},
    };
    for (const Case &c : cases) {
        T_DifCSFileDlg d(nullptr, nullptr, &reaction, 1);
        Load(d, Table("table.txt", c.f));
        if (c.shown) {
            EXPECT_EQ(Text(&d, "label_CSDIF_INTEGRAL"), c.shown) << c.name;
        }
        // The 1-degree table's own discretisation: within 0.05 %.
        EXPECT_NEAR(Text(&d, "label_CSDIF_INTEGRAL").toDouble(), c.integral, 5e-4 * c.integral) << c.name;
    }
}

// Over a parent (the user cross-section dialog) it stays a window of its own.
TEST_F(CrossSectionDialogTest, FileDialogWithAParentIsAWindowOfItsOwn)
{
    const TwoBodyReactionTable reaction = Reaction(1, 2, 2, 6, 6, 2, 2, 6, 6);
    // Declared before the dialog so that it is destroyed after it; a parent going first would
    // delete a child on the stack.
    QWidget parent;
    DiffCS record;
    T_DifCSFileDlg d(&parent, &record, &reaction, 0);
    EXPECT_TRUE(d.isWindow());
    EXPECT_EQ(d.windowType(), Qt::Dialog);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(CrossSectionDialogTest, UnreadableAndLongFiles)
{
    const TwoBodyReactionTable reaction = Reaction(1, 2, 2, 6, 6, 2, 2, 6, 6);
    {
        T_DifCSFileDlg d(nullptr, nullptr, &reaction, 1);
        // Text without a single number.
        Load(d, WriteFile("garbage.txt", "angle, value\nnone here\n"));
        // A file without any number leaves the dialog as if nothing had been loaded: the name says
        // absent and the counters are blank, not zero.
        EXPECT_FALSE(d.HasData());
        EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_NAME_S"), "--- absent ---");
        for (const char *l : {"label_BLOCK_CALIBRATION_ROW", "label_INPUTRAYS_COMMENT_CELL",
                              "label_INPUTRAYS_TOTAL_CELL", "label_CSDIF_INTEGRAL"})
            EXPECT_EQ(Text(&d, l), " ") << l;
    }
    // 2500 points: the first 2000 are kept (and 180 degrees added).
    QString text;
    // The 2500 points run evenly from 0 to 180 degrees, so the 2000th lies at 180 * 1999 / 2499 =
    // 143.99 degrees. The end point is lost by the cut and has to be added.
    for (int i = 0; i < 2500; ++i) text += QString::asprintf("%.6f 2\n", 180.0 * i / 2499);
    T_DifCSFileDlg d(nullptr, nullptr, &reaction, 1);
    Load(d, WriteFile("long.txt", text));
    ASSERT_TRUE(d.HasData());
    // The row counter tells how many points were kept, the total how many lines the file had.
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), "2000");
    EXPECT_EQ(Text(&d, "label_INPUTRAYS_TOTAL_CELL"), "2500");
    ASSERT_NE(d.WorkingRecord().dOmega, nullptr);
    // n is the last index, so the number of points is n + 1: 2000 kept and one added.
    EXPECT_EQ(d.WorkingRecord().dOmega->n + 1, 2001);
    // A constant 2 mb/sr gives 2 * 4 pi = 25.13 mb. This holds only if the added point at 180
    // carries the value 2 as well, since it spans the 36 degrees that were cut.
    EXPECT_NEAR(d.WorkingRecord().total, 8 * Pi, 0.01);
}

TEST_F(CrossSectionDialogTest, ModesAndExcitationEnergies)
{
    // 12C(d,p)13C: Q = 13.1357 - 7.2890 - 3.1250 = 2.7217 MeV from the AME2016
    // mass excesses of d, p and 13C.
    const TwoBodyReactionTable reaction = Reaction(10, 1, 1, 6, 6, 1, 0, 6, 7);
    EXPECT_NEAR(reaction.qValue, 2.7217, 0.002);
    {
        // Mode 1 has no caller's record to write to, so OK is hidden and Cancel reads Quit.
        T_DifCSFileDlg d(nullptr, nullptr, &reaction, 1);
        EXPECT_TRUE(Child<QPushButton>(&d, "pbOk")->isHidden());
        EXPECT_EQ(Child<QPushButton>(&d, "pbCancel")->text(), "Quit");
    }
    DiffCS record;
    T_DifCSFileDlg d(nullptr, &record, &reaction, 0);
    EXPECT_FALSE(Child<QPushButton>(&d, "pbOk")->isHidden());
    EXPECT_EQ(Text(&d, "edit_CSDIF_EX_EDIT1").toDouble(), 0.0);
    // The first excited state of 13C at 3.089 MeV: Q = 2.7217 - 3.089.
    Child<QLineEdit>(&d, "edit_CSDIF_EX_EDIT2")->setText("3.089");
    // setText does not emit editingFinished, so the energies are applied by a direct call.
    d.ApplyExcitationEnergies();
    EXPECT_NEAR(d.Reaction().qValue, 2.7217 - 3.089, 0.002);
    // The second field belongs to the residue and is kept in extra[1]; the first one goes to
    // extra[0]. The new Q value is 2.7217 - 3.089 = -0.3673 MeV.
    EXPECT_NEAR(double(d.Reaction().residue.excitation), 3.089, 1e-9);
    EXPECT_EQ(d.WorkingRecord().extra[1], 3.089);
    // Cancel puts the energies of the dialog's reaction back; the caller's
    // record stays as it was.
    Click(&d, "pbCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(double(d.Reaction().residue.excitation), 0.0);
    EXPECT_NEAR(d.Reaction().qValue, 2.7217, 0.002);
    // The edits went into the dialog's working record, so the caller's record is untouched until
    // OK.
    EXPECT_EQ(record.extra[1], 0.0);

    // OK writes the energies into the caller's record.
    T_DifCSFileDlg ok(nullptr, &record, &reaction, 0);
    Child<QLineEdit>(&ok, "edit_CSDIF_EX_EDIT1")->setText("1.5");
    // OK takes over the typed energy by itself; no separate call to apply it is needed here.
    Click(&ok, "pbOk");
    EXPECT_EQ(ok.result(), QDialog::Accepted);
    EXPECT_EQ(record.extra[0], 1.5);
}

// ---------------------------------------------------------------------------
// The plots
// ---------------------------------------------------------------------------

// The non-relativistic laboratory cross section of an isotropic dCS/dOmega
// for elastic scattering with g = m_projectile / m_target < 1: theta_cm =
// theta_lab + asin(g sin theta_lab), dOmega_cm/dOmega_lab =
// (1 + g^2 + 2 g cos theta_cm)^(3/2) / |1 + g cos theta_cm|.
double TextbookLab(double sigmaOver4Pi, double g, double labDeg)
{
    // The angle comes in degrees and the first argument is the centre-of-mass value in mb/sr. The
    // condition g < 1 keeps the argument of asin in range and leaves one centre-of-mass angle for
    // each laboratory angle.
    const double lab = labDeg * Pi / 180;
    const double cm = lab + std::asin(g * std::sin(lab));
    // For g = 1/3 at 90 degrees: cm = 109.47 degrees with cosine -1/3, so the factor is (8/9)^1.5
    // / (8/9) = 0.943. At 0 degrees it becomes (1 + g)^2 = 1.778.
    return sigmaOver4Pi * std::pow(1 + g * g + 2 * g * std::cos(cm), 1.5) / std::fabs(1 + g * std::cos(cm));
}

TEST_F(CrossSectionDialogTest, IsotropicTableInTheLaboratory)
{
    struct Case
    {
        const char *name;
        int zp, np, zt, nt;
    };
    // In all three the projectile is lighter than the target, so g stays below 1 (about 0.33, 0.06
    // and 0.08). The scattered particle then reaches every laboratory angle, and there is one
    // branch.
    const Case cases[] = {{"4He on 12C", 2, 2, 6, 6}, {"12C on 197Au", 6, 6, 79, 118}, {"p on 12C", 1, 0, 6, 6}};
    for (const Case &c : cases) {
        const TwoBodyReactionTable reaction = Reaction(1, c.zp, c.np, c.zt, c.nt, c.zp, c.np, c.zt, c.nt);
        // A flat table of 1 mb/sr makes the user curve physically the same as the built-in
        // isotropic one, so any difference comes from reading, interpolating or transforming the
        // table.
        DiffCS record = Record(Table("iso.txt", [](double) { return 1.0; }));
        DifCSPlotCurves curves;
        ASSERT_TRUE(ComputeDifCSPlotCurves(reaction, record, curves)) << c.name;
        // For elastic scattering the mass ratio equals the speed of the centre of mass over that
        // of the ejectile in it.
        const double g = Celement(c.zp, c.np).AtomicMass() / Celement(c.zt, c.nt).AtomicMass();
        EXPECT_GE(curves.labMax, 179.8) << c.name;
        // Two laboratory curves, the user's and the isotropic one, for the single branch.
        EXPECT_EQ(curves.labCount, 2) << c.name;
        // The user and isotropic curves coincide, in the CM and the laboratory.
        for (int i = 0; i <= curves.isoOmega.n; ++i)
            ASSERT_NEAR(curves.userOmega->ValueAt(curves.isoOmega.x[i], 3, false, true), curves.isoOmega.values[i],
                        0.005 * curves.isoOmega.values[i])
                << c.name << " at " << curves.isoOmega.x[i];
        // The two ends are left out: dCS/dTheta goes to zero there with sin(theta), and a relative
        // tolerance would shrink to nothing.
        for (int i = 1; i < curves.isoTheta.n; ++i) {
            // This curve has evenly spaced points, so the angle is rebuilt from the first one and
            // the step, unlike the other curves, which store their x values.
            const double t = curves.isoTheta.first + i * curves.isoTheta.step;
            ASSERT_NEAR(curves.userTheta->Interpolate(t, 3, false), curves.isoTheta.values[i],
                        0.005 * curves.isoTheta.values[i] + 1e-9)
                << c.name << " at " << t;
        }
        for (int k : {0, 2}) // user against isotropic on both branches
            for (int i = 0; i <= curves.labOmega[k].n; ++i) {
                // An even index k is the user's curve and k + 1 its isotropic partner. The small
                // absolute term lets points pass where both are zero.
                ASSERT_NEAR(curves.labOmega[k].values[i], curves.labOmega[k + 1].values[i],
                            0.005 * curves.labOmega[k + 1].values[i] + 1e-12)
                    << c.name;
                ASSERT_NEAR(curves.labTheta[k].values[i], curves.labTheta[k + 1].values[i],
                            0.005 * curves.labTheta[k + 1].values[i] + 1e-12)
                    << c.name;
            }
        // The textbook transformation within 1 % between 5 and 175 degrees.
        int compared = 0;
        for (int i = 0; i <= curves.labOmega[0].n; ++i) {
            const double lab = curves.labOmega[0].x[i];
            // The regions near 0 and 180 degrees are not compared with the textbook formula.
            if (lab < 5 || lab > 175) continue;
            const double expected = TextbookLab(1.0, g, lab);
            ASSERT_NEAR(curves.labOmega[0].values[i], expected, 0.01 * expected) << c.name << " at " << lab;
            ++compared;
        }
        // Makes sure the loop did not pass merely because its angle cut left few points to
        // compare.
        EXPECT_GT(compared, 800) << c.name;
        // dCS/dTheta in the laboratory integrates (over radians) to the total.
        double integral = 0;
        const distribution2 &t = curves.labTheta[0];
        // Trapezoids over degrees, turned into radians by Pi / 180. The curve is per unit of angle
        // and already includes the 2 pi sin(theta) ring, so the sum is the full 4 pi = 12.566 mb,
        // as in the centre of mass.
        for (int i = 1; i <= t.n; ++i) integral += 0.5 * (t.values[i] + t.values[i - 1]) * (t.x[i] - t.x[i - 1]) * Pi / 180;
        EXPECT_NEAR(integral, 4 * Pi, 0.01 * 4 * Pi) << c.name;
    }
}

TEST_F(CrossSectionDialogTest, InverseKinematicsHasTwoBranches)
{
    // 12C on 4He, the carbon seen: its largest laboratory angle is
    // asin(m(4He) / m(12C)) = asin(4.0026 / 12) = 19.48 degrees.
    const TwoBodyReactionTable reaction = Reaction(1, 6, 6, 2, 2, 6, 6, 2, 2);
    DiffCS record = Record(Table("iso.txt", [](double) { return 1.0; }));
    DifCSPlotCurves curves;
    ASSERT_TRUE(ComputeDifCSPlotCurves(reaction, record, curves));
    EXPECT_NEAR(curves.labMax, std::asin(4.0026 / 12) * 180 / Pi, 0.05);
    // Two branches, each with a user and an isotropic curve, make four.
    EXPECT_EQ(curves.labCount, 4);
    // Both branches carry cross section, each with the textbook Jacobian
    // |(1 + g^2 + 2 g cos)^(3/2) / (1 + g cos)|, g = 12 / 4.0026, at the CM
    // angles of that laboratory angle: sin(cm - lab) = g sin(lab).
    const double g = 12 / 4.0026;
    // A point in the middle of the table, away from the largest angle. There 1 + g cos(cm) goes to
    // zero, the two branches meet and the Jacobian diverges.
    const int i = curves.labOmega[0].n / 2;
    const double lab = curves.labOmega[0].x[i] * Pi / 180;
    const double a = std::asin(g * std::sin(lab));
    // The equation has two solutions, a and pi - a. At a laboratory angle of 10 degrees g sin(lab)
    // = 0.521 and a = 31.4, so the centre-of-mass angles are 41.4 and 158.6 degrees.
    const double cmForward = lab + a, cmBackward = lab + Pi - a;
    // Index 0 is the user's curve on the forward branch and index 2 the one on the backward
    // branch.
    for (int k : {0, 2}) {
        const double cm = k == 0 ? cmForward : cmBackward;
        const double expected = std::pow(1 + g * g + 2 * g * std::cos(cm), 1.5) / std::fabs(1 + g * std::cos(cm));
        EXPECT_NEAR(curves.labOmega[k].values[i], expected, 0.01 * expected) << k;
    }
}

TEST_F(CrossSectionDialogTest, PlotWindowCurvesAndGrazingMarkers)
{
    struct Case
    {
        const char *name;
        int zp, np, zt, nt;
        int labCurves;
        bool grazing;
    };
    // A light projectile on a heavy target has one branch, the reversed pair has two, so the
    // laboratory plots hold 2 or 4 curves. The neutron has no charge and so no Coulomb deflection,
    // hence no grazing angle.
    const Case cases[] = {{"12C on 197Au", 6, 6, 79, 118, 2, true},
                          {"197Au on 12C", 79, 118, 6, 6, 4, true},
                          {"neutron on 12C", 0, 1, 6, 6, 2, false}};
    for (const Case &c : cases) {
        const TwoBodyReactionTable reaction = Reaction(5, c.zp, c.np, c.zt, c.nt, c.zp, c.np, c.zt, c.nt);
        T_DifCSFileDlg d(nullptr, nullptr, &reaction, 1);
        Load(d, Table("iso.txt", [](double) { return 1.0; }));
        const auto before = TopLevels();
        Click(&d, "pB_CSDIF_PLOT");
        const auto graphs = NewWindows<TGraph>(before);
        ASSERT_EQ(graphs.size(), 1u) << c.name;
        TGraph *g = graphs[0];
        // Fatal on purpose, as the lines below index the plots. The first two are the
        // centre-of-mass ones with two curves each, the last two those of the laboratory.
        ASSERT_EQ(g->plots.size(), 4u);
        EXPECT_EQ(g->plots[0]->curves.size(), 2u) << c.name;
        EXPECT_EQ(g->plots[1]->curves.size(), 2u) << c.name;
        EXPECT_EQ(int(g->plots[2]->curves.size()), c.labCurves) << c.name;
        EXPECT_EQ(int(g->plots[3]->curves.size()), c.labCurves) << c.name;
        EXPECT_EQ(g->infoLines[1].contains("Grazing angle in CMS"), c.grazing) << c.name;
        EXPECT_TRUE(g->infoLines[1].startsWith("User file: \"iso.txt\";")) << g->infoLines[1].toStdString();
        // The marker on every plot must agree with the text line: a half-width above zero exactly
        // when a grazing angle is given.
        for (TMyPlot *p : g->plots) EXPECT_EQ(p->xMarkerHalfWidth > 0, c.grazing) << c.name;
        // The reaction is elastic, so its Q value must print as zero.
        EXPECT_TRUE(g->infoLines[2].contains("Q reaction : 0.00 MeV")) << g->infoLines[2].toStdString();
        CloseNew(before);
    }
}

TEST_F(CrossSectionDialogTest, KinematicsCommands)
{
    // 12C(d,p)13C at 10 MeV/u with the residue at 3.089 MeV.
    const TwoBodyReactionTable reaction = Reaction(10, 1, 1, 6, 6, 1, 0, 6, 7);
    T_DifCSFileDlg d(nullptr, nullptr, &reaction, 1);
    // Only the text is set; the button's command must take the energy over itself, which the Q
    // value below proves.
    Child<QLineEdit>(&d, "edit_CSDIF_EX_EDIT2")->setText("3.089");
    auto before = TopLevels();
    Click(&d, "pB_CSDIFF_KINEMATICS");
    auto graphs = NewWindows<TGraph>(before);
    ASSERT_EQ(graphs.size(), 1u);
    EXPECT_EQ(graphs[0]->windowTitle(), "Reaction's Kinematics");
    // The dialog's own reaction, at the entrance, energies after the reaction.
    EXPECT_TRUE(graphs[0]->infoLines[0].contains("<sup>12 </sup>C(<sup> 2 </sup>H,<sup> 1 </sup>H)<sup>13 </sup>C"))
        << graphs[0]->infoLines[0].toStdString();
    EXPECT_TRUE(graphs[0]->infoLines[0].endsWith("Reaction at the \"entrance\" of the target"));
    EXPECT_TRUE(graphs[0]->infoLines[1].startsWith("Projectile Energy at the reaction place:  10.00 MeV/u;"))
        << graphs[0]->infoLines[1].toStdString();
    // Q is 2.7217 - 3.089 = -0.3673, printed as -0.37, and the residue's 3.089 MeV is rounded to
    // 3.1.
    EXPECT_TRUE(graphs[0]->infoLines[2].startsWith(
        "Q<sub> reaction</sub> : -0.37 MeV  (Excitations 0.0+0.0 &rarr; 0.0+3.1)"))
        << graphs[0]->infoLines[2].toStdString();
    EXPECT_TRUE(graphs[0]->infoLines[2].endsWith("Plotted Energy option is \"after reaction\""));
    CloseNew(before);

    // The Monte-Carlo map: refused settings open no window; accepted ones a
    // map of kind 26 fed by the two-body generator with the user's angles.
    Load(d, Table("iso.txt", [](double) { return 1.0; }));
    // A fresh snapshot, since the kinematics window of the first part has been closed.
    before = TopLevels();
    {
        // The settings dialog is modal and would block the click, so the answer that rejects it is
        // armed first.
        auto answer = WhenShown<TFisDlgPlotDlg>([](TFisDlgPlotDlg *s) { s->reject(); });
        Click(&d, "pB_CSDIFF_KINEMATICS2");
    }
    EXPECT_TRUE(NewWindows<TGraph>(before).empty());
    const double brho = TwoBodyMCSettings.ENERGY_SET;
    EXPECT_GT(brho, 0);
    // The simulation may keep running while the click is still being handled, so a timer looks
    // every 50 ms for new graphs in state 0 and stops them. Without it the test could wait for a
    // long run.
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        for (TGraph *g : NewWindows<TGraph>(before))
            if (g->mcState == 0) g->CmButtonMonteCarloStop();
    });
    stop.start(50);
    {
        auto answer = WhenShown<TFisDlgPlotDlg>([](TFisDlgPlotDlg *s) { Click(s, "pbOk"); });
        Click(&d, "pB_CSDIFF_KINEMATICS2");
    }
    graphs = NewWindows<TGraph>(before);
    ASSERT_EQ(graphs.size(), 1u);
    EXPECT_EQ(graphs[0]->kind, 26);
    ASSERT_EQ(graphs[0]->plots.size(), 1u);
    ASSERT_NE(graphs[0]->plots[0]->twoBody, nullptr);
    // The sampler must be there because a table was loaded; it carries the user's angular
    // distribution into the generator.
    EXPECT_NE(graphs[0]->plots[0]->twoBody->angleSampler, nullptr);
    EXPECT_TRUE(graphs[0]->infoLines[0].contains("<sup>12 </sup>C => <sup> 1 </sup>H + <sup>13 </sup>C*"))
        << graphs[0]->infoLines[0].toStdString();
    // The first 31 characters reach just past the file name, so the rest of the line is left open.
    EXPECT_EQ(graphs[0]->infoLines[2].left(31), "User Ang.Distrib.(CM): \"iso.txt");
    // Stopped before the windows are closed, because its slot goes through every graph opened
    // since the snapshot.
    stop.stop();
    CloseNew(before);
}

// ---------------------------------------------------------------------------
// The user cross-section dialog
// ---------------------------------------------------------------------------

QString Row(TCSDlg &d, int i)
{
    return Text(&d, QString("label_CN_CS_FIT%1").arg(i).toLatin1().constData());
}
bool RowShown(TCSDlg &d, int i)
{
    // isHidden tells whether the label itself was hidden. isVisible would be false for every row
    // here, since the dialog is not shown.
    return !d.findChild<QLabel *>(QString("label_CN_CS_FIT%1").arg(i))->isHidden();
}
void Choose(TCSDlg &d, int code)
{
    // The position in the combo box serves as the reaction code. Choosing the index already set
    // emits no change signal, so nothing is redone then.
    Child<QComboBox>(&d, "cmb_CS_REACTION_COMBO")->setCurrentIndex(code);
}

TEST_F(CrossSectionDialogTest, ModelRows)
{
    {
        // The same nucleus as the Projectile of the fixture, so each row says "beam" and no
        // cascade has to be asked for.
        Celement beam(20, 28); // 48Ca, the beam
        TCSDlg d(nullptr, &beam);
        EXPECT_EQ(d.windowTitle(), "Cross sections: Projectile Fragmentation");
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(RowShown(d, i));
            EXPECT_EQ(Row(d, i), "beam") << i;
            EXPECT_EQ(Text(&d, QString("label_CN_CS_static%1").arg(i).toLatin1().constData()),
                      FragmentationModelNames[i]);
        }
        EXPECT_EQ(lastZCalls, 0);
    }
    {
        Celement fragment(18, 26); // 44Ar
        TCSDlg d(nullptr, &fragment);
        // The abrasion-ablation row asked for the cascade (declined: "---")
        // while the dialog held the context words.
        EXPECT_EQ(lastZCalls, 1);
        EXPECT_EQ(lastZAskSeen, 2);
        EXPECT_EQ(dialogOpenSeen, 1);
        EXPECT_EQ(Row(d, 0), "---");
        for (int i = 1; i < 6; ++i) {
            // Two decimals and a two-digit exponent, such as 1.23e-04; a row that says "---" would
            // fail here.
            EXPECT_TRUE(QRegExp("\\d\\.\\d\\de[+-]\\d\\d").exactMatch(Row(d, i))) << i << Row(d, i).toStdString();
            EXPECT_GT(Row(d, i).toDouble(), 0) << i;
        }
        Choose(d, 2); // Fusion -> Fission: no rows
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(RowShown(d, i)) << i;
        Choose(d, 7); // the two-body reaction: no rows either
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(RowShown(d, i)) << i;
        // Going back to a reaction with a model must bring a row back: only the first one, under
        // its own name.
        Choose(d, 3);
        EXPECT_TRUE(RowShown(d, 0));
        EXPECT_FALSE(RowShown(d, 1));
        EXPECT_EQ(Text(&d, "label_CN_CS_static0"), "Coulomb fission");
    }
    // 56Fe from 48Ca: six protons above the beam, beyond the parametrisations' pick-up.
    Celement far(26, 30);
    TCSDlg d(nullptr, &far);
    // Starts at 1 because row 0 depends on the cascade question and not on the parametrisations.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(Row(d, i), "---") << i;
}

TEST_F(CrossSectionDialogTest, IsolShowsCoefficientsWithoutUnits)
{
    // Set before the dialog is built, as the title and the units follow the reaction found at
    // construction.
    OptionsRecord->Reaction = 8;
    Celement fragment(18, 26);
    TCSDlg d(nullptr, &fragment);
    EXPECT_TRUE(d.windowTitle().startsWith("Coefficients: ")) << d.windowTitle().toStdString();
    // With coefficients the word is 0 and not the 2 of the other reactions; Quit must still bring
    // back the 1 from before.
    EXPECT_EQ(LastZAskMode, 0);
    EXPECT_EQ(Text(&d, "label_CN_CS_static0"), "Coefficient");
    // The first pass keeps the reaction already chosen, the others switch it. The units must stay
    // hidden whatever is selected afterwards.
    for (int code : {8, 0, 1, 3}) {
        Choose(d, code);
        EXPECT_TRUE(Child<QLabel>(&d, "label_CN_CS_STATIC_SHOW_MB")->isHidden()) << code;
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(d.findChild<QLabel *>(QString("label_CN_CS_MB%1").arg(i))->isHidden()) << code << i;
    }
    Click(&d, "pbCancel");
    EXPECT_EQ(LastZAskMode, 1);
}

TEST_F(CrossSectionDialogTest, InputDeleteAndSignals)
{
    MainWindowRecorder main;
    Celement fragment(18, 26);
    TCSDlg d(nullptr, &fragment);
    QStringList order;
    QObject::connect(&d, &TCSDlg::sendClearCalc, [&] { order << "clear"; });
    QObject::connect(&d, &TCSDlg::sendLocateAff, [&] { order << "locate"; });
    EXPECT_EQ(Text(&d, "edit_CN_CS_READ"), "absent");
    EXPECT_EQ(Text(&d, "label_CN_CS_NUMBER"), "0");
    EXPECT_FALSE(Child<QPushButton>(&d, "pB_CS_DELETE")->isEnabled());

    // Text that is no number is stored as zero, just like a typed 0. Zero is a real entry and not
    // a deletion, and the second pass replaces the first, so the count stays at 1.
    for (const char *typed : {"0", "not a number"}) {
        Child<QLineEdit>(&d, "edit_CN_CS_READ")->setText(typed);
        Click(&d, "pB_CN_CS_INPUT");
        EXPECT_EQ(Text(&d, "edit_CN_CS_READ"), "0.00e+00") << typed;
        EXPECT_EQ(UserCrossSections->CrossSection(fragment, 0), 0.0) << typed;
        EXPECT_EQ(Text(&d, "label_CN_CS_NUMBER"), "1") << typed;
        EXPECT_EQ(Text(&d, "label_CN_CS_NUMBER_THIS_INT"), "1") << typed;
    }
    // Each input must clear the old results before the fragment is located again, so the pair
    // comes twice in this order.
    EXPECT_EQ(order, QStringList({"clear", "locate", "clear", "locate"}));
    // Queued: the results are cleared after the slot has returned.
    EXPECT_TRUE(main.calls.isEmpty());
    // Delivers the queued calls; one for each of the two inputs.
    QCoreApplication::processEvents();
    EXPECT_EQ(main.calls.count("ClearCalculation"), 2);

    Child<QLineEdit>(&d, "edit_CN_CS_READ")->setText("-3");
    Click(&d, "pB_CN_CS_INPUT"); // refused by the validator's sign or ignored
    // Whether the sign is refused while typing or the value on input, the stored zero must
    // survive.
    EXPECT_EQ(UserCrossSections->CrossSection(fragment, 0), 0.0);

    Click(&d, "pB_CS_DELETE");
    EXPECT_EQ(Text(&d, "edit_CN_CS_READ"), "absent");
    EXPECT_EQ(UserCrossSections->count, 0);

    // Delete All asks; only Yes deletes.
    UserCrossSections->Set(fragment, 4, 0, 0);
    // A second nucleus, so that Delete All has to go beyond the fragment the dialog was opened
    // for.
    UserCrossSections->Set(Celement(18, 24), 5, 0, 1);
    BoxSeen seen;
    {
        auto answer = AnswerMessageBox(QMessageBox::No, &seen);
        Click(&d, "pB_CS_DELETE_ALL");
    }
    EXPECT_EQ(seen.title, "WAVO++ attention");
    EXPECT_EQ(seen.text, "Do you want really to delete\nall cross sections?");
    // After No both entries are still there; only the Yes below empties the list and sets the
    // shown number to 0.
    EXPECT_EQ(UserCrossSections->count, 2);
    {
        auto answer = AnswerMessageBox(QMessageBox::Yes);
        Click(&d, "pB_CS_DELETE_ALL");
    }
    EXPECT_EQ(UserCrossSections->count, 0);
    EXPECT_EQ(Text(&d, "label_CN_CS_NUMBER"), "0");
}

TEST_F(CrossSectionDialogTest, TwoBodyButtonsAndDifferentialInput)
{
    Celement fragment(18, 26); // 44Ar from 48Ca + 9Be: residue 13C
    TCSDlg d(nullptr, &fragment);
    Choose(d, 7);
    // The three helpers read the widgets anew at each call, because every command below changes
    // them.
    auto diffShown = [&] { return !Child<QPushButton>(&d, "pB_CN_CS_INPUT_DIFF")->isHidden(); };
    auto inputOn = [&] { return Child<QPushButton>(&d, "pB_CN_CS_INPUT")->isEnabled(); };
    auto cellOn = [&] { return Child<QLineEdit>(&d, "edit_CN_CS_READ")->isEnabled(); };
    EXPECT_TRUE(diffShown());
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(Child<QLabel>(&d, "label_CN_CS_READ_DIFF")->isHidden());
    // A plain value hides the differential input until it is deleted.
    Child<QLineEdit>(&d, "edit_CN_CS_READ")->setText("5");
    Click(&d, "pB_CN_CS_INPUT");
    EXPECT_FALSE(diffShown());
    EXPECT_TRUE(inputOn());
    Click(&d, "pB_CS_DELETE");
    EXPECT_TRUE(diffShown());

    // A differential input read from a file stores its integral.
    const QString path = Table("two_body.txt", [](double t) { return std::cos(t) * std::cos(t); });
    {
        auto file = AnswerFileDialog(path);
        // Two modal windows are nested here: the file chooser opens from inside the differential
        // dialog. Both answers must be in place before the outer click.
        auto answer = WhenShown<T_DifCSFileDlg>([](T_DifCSFileDlg *f) {
            // What is left of 48Ca + 9Be without 44Ar: Z = 20 + 4 - 18 = 6 and N = 28 + 5 - 26 =
            // 7, that is 13C.
            EXPECT_EQ(f->Reaction().residue.Z, 6);
            EXPECT_EQ(f->Reaction().residue.N, 7);
            Click(f, "pB_BLOCK_CALIBRATION_OPEN");
            Click(f, "pbOk");
        });
        Click(&d, "pB_CN_CS_INPUT_DIFF");
    }
    const int index = UserCrossSections->Find(fragment, 7);
    ASSERT_GE(index, 0);
    ASSERT_NE(UserCrossSections->DiffCSAt(index), nullptr);
    // The cos^2 table integrates to 4 pi / 3 = 4.18879 mb, and the cell shows it as 4.19e+00.
    EXPECT_NEAR(UserCrossSections->CrossSectionAt(index), 4 * Pi / 3, 0.005);
    EXPECT_EQ(Text(&d, "edit_CN_CS_READ"), "4.19e+00");
    // The value now belongs to the file, so it cannot be typed over; only the differential button
    // stays in reach.
    EXPECT_FALSE(cellOn());
    EXPECT_FALSE(inputOn());
    EXPECT_TRUE(diffShown());
    EXPECT_EQ(Text(&d, "label_CN_CS_READ_DIFF"), "two_body.txt");
    EXPECT_EQ(Text(&d, "label_CN_CS_NUMBER_DIFF"), "1");

    // Rejected: nothing changes; accepted after "Clear data": the entry goes.
    {
        auto answer = WhenShown<T_DifCSFileDlg>([](T_DifCSFileDlg *f) { Click(f, "pbCancel"); });
        Click(&d, "pB_CN_CS_INPUT_DIFF");
    }
    EXPECT_EQ(UserCrossSections->count, 1);
    {
        auto answer = WhenShown<T_DifCSFileDlg>([](T_DifCSFileDlg *f) {
            // The dialog opens with the stored table, so there is something to clear.
            EXPECT_TRUE(f->HasData());
            Click(f, "pB_BLOCK_CALIBRATION_CLEAR");
            Click(f, "pbOk");
        });
        Click(&d, "pB_CN_CS_INPUT_DIFF");
    }
    // Find returns -777 when there is no entry, so accepting an empty table has removed it and not
    // stored a zero.
    EXPECT_EQ(UserCrossSections->Find(fragment, 7), -777);
    EXPECT_EQ(Text(&d, "edit_CN_CS_READ"), "absent");
}

// Two dialogs share the global context words. They must hold as long as one dialog is open and
// return to their resting values only with the last, whether it ends by Quit or by the title bar.
TEST_F(CrossSectionDialogTest, ContextWordsFollowTheLastWindow)
{
    Celement fragment(18, 26);
    EXPECT_EQ(LastZAskMode, 1);
    // Made on the heap because closing deletes it; an object on the stack would be destroyed
    // twice.
    auto *first = new TCSDlg(nullptr, &fragment);
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->show();
    auto *second = new TCSDlg(nullptr, &fragment);
    second->setAttribute(Qt::WA_DeleteOnClose);
    second->show();
    EXPECT_EQ(LastZAskMode, 2);
    EXPECT_EQ(CrossSectionDialogOpen, 1);
    // These pointers turn null when their dialog is deleted, so the release can be checked without
    // touching freed memory.
    QPointer<TCSDlg> one(first), two(second);
    // Esc and keypad Enter do nothing.
    QTest::keyClick(first, Qt::Key_Escape);
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(first->isVisible());
    Click(first, "pbCancel"); // Quit
    // The deletion is only posted by closing, so it has to be delivered before the pointer is
    // looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(one.isNull()); // released when it ends
    // The first dialog is gone, but the second still needs the words, so they must not have been
    // put back yet.
    EXPECT_EQ(LastZAskMode, 2);
    EXPECT_EQ(CrossSectionDialogOpen, 1);
    second->close(); // the title bar's close button
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(two.isNull());
    EXPECT_EQ(LastZAskMode, 1);
    EXPECT_EQ(CrossSectionDialogOpen, 0);
}

} // namespace
