// The stripper-foil lifetime window and its flux-distribution dialog, driven
// through their forms as the user does: opening state, edits and radio
// groups, the beam editor with its pick on the chart, the material chooser,
// the flux dialog, and .foil files opened and saved through the file dialogs.
#include "app/gui_test_support.h"
#include "dialogs/dialog_settings.h"
#include "support/ame2016_mass_fixture.h"
#include "support/box_answerer.h"

#include "core/distributions/web_addresses.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "files/foil_settings_file.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "support/url_recorder.h"
#include "tests/tools/picking_main_window.h"
#include "tools/foils_catcher_solenoids/tflux_sigma_dlg.h"
#include "tools/foils_catcher_solenoids/tfoil_lifetime_dlg.h"

#include "tools/foils_catcher_solenoids/ui_tflux_sigma_dlg.h"
#include "tools/foils_catcher_solenoids/ui_tfoil_lifetime_dlg.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <QRegularExpression>
#include <QValidator>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <memory>
#include <ostream>
#include <vector>

using namespace gui_test;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the global
// namespace with QString and not in the anonymous one below. A failed comparison then prints the
// text in quotes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// 40Ar of 10 MeV/u and 1000 pnA on 1 um of carbon, a 1 mm x 1 mm spot, the
// initial foil settings and file name; everything comes back afterwards.
class FoilWindowTest : public Ame2016MassesTest
{
public:
    // Everything a window reads when it is built is put in place here, so a test that needs
    // another beam, spot or setting changes the global first and calls Open() afterwards.
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        savedSettings = FoilSettings;
        // The settings record is shared by the whole program. Starting from a default one keeps a
        // test independent of the tests that ran before it.
        FoilSettings = FoilSettingsRecord();
        savedFile = FoilFileName;
        FoilFileName = "empty.foil";
        savedFolder = FilesFolder;
        // The file dialogs start in this folder, so files saved by the tests land in the temporary
        // directory, which QTemporaryDir removes with the fixture.
        FilesFolder = dir.path();
        savedArea = TFluxSigmaDlg::FluxArea;
        OptionsRecord = new OptionsRecordType();
        // Z, N, charge, energy, intensity and intensity unit, in this order. The opening test
        // reads the last three back as "10 MeV/u" and "1000 pnA".
        Projectile = new Cproj(18, 22, 18, 10, 1000, 1);
        TargetBlock = new BLOCK_Cible("Target", 6, nullptr);
        TargetBlock->material->SetThickness(1, 2);
        savedEmittance = BeamEmittance;
        BeamEmittance = new BEAM(1, 0, 1, 0, 0, 0);
        savedFragment = CurrentFragment;
        // Points at a member of the fixture, so a test can read what a pick on the chart left
        // there. TearDown has to put the old pointer back before the fixture goes.
        CurrentFragment = &fragment;
    }
    // The windows go first, so none of them outlives the beam, options and blocks freed below. The
    // base class comes last, mirroring SetUp.
    void TearDown() override
    {
        // The window may have deleted itself on closing. The QPointer is null then, and deleting
        // null does nothing.
        delete window;
        delete second;
        // Deletions requested with deleteLater() wait for an event loop, and none runs here, so
        // they are carried out by hand while the globals still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CurrentFragment = savedFragment;
        delete BeamEmittance;
        BeamEmittance = savedEmittance;
        while (LastBlock) delete LastBlock;
        // The target is cleared and not deleted here, because the loop above has already freed the
        // blocks of the chain.
        TargetBlock = nullptr;
        delete Projectile;
        Projectile = nullptr;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        TFluxSigmaDlg::FluxArea = savedArea;
        FilesFolder = savedFolder;
        FoilFileName = savedFile;
        FoilSettings = savedSettings;
        Ame2016MassesTest::TearDown();
    }
    // Replaces the window by a new one built from the present globals. References into the former
    // window, such as its form or its model, end with this call.
    TFoilLifeTimeDlg &Open()
    {
        delete window;
        window = new TFoilLifeTimeDlg(nullptr);
        return *window;
    }
    Ui::TFoilLifeTimeDlg &F() { return *window->Form(); }
    // The name must be that of a QLabel in the form, since the result of the search is used
    // without a check.
    QString Shown(const char *name) { return window->findChild<QLabel *>(name)->text(); }
    // Asks for isHidden() and not isVisible(): a child of a window that has not been shown is not
    // visible in either case, and most tests here leave the window unshown. isHidden() tells
    // whether the widget itself was hidden.
    bool Showing(QWidget *w) { return !w->isHidden(); }

    QTemporaryDir dir;
    // QPointers, because the windows carry WA_DeleteOnClose and can go before the test does.
    QPointer<TFoilLifeTimeDlg> window, second;
    FoilSettingsRecord savedSettings;
    QString savedFile, savedFolder;
    double savedArea = 1;
    BEAM *savedEmittance = nullptr;
    Creglage fragment{18, 22, 18};
    Creglage *savedFragment = nullptr;
};

} // namespace

TEST_F(FoilWindowTest, OpensWithTheInitialSettings)
{
    Open();
    EXPECT_EQ(window->windowTitle(), "Calculation of the lifetimes of thin stripper targets");
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(F().rB_FOIL_BEAM_CONSTANT->isChecked());
    EXPECT_TRUE(F().rB_FOIL_SHAPE_GAUSSIAN->isChecked());
    EXPECT_TRUE(F().rB_FOIL_CAPACITY_CARBON->isChecked());
    EXPECT_TRUE(F().rB_FOIL_RB_MIDDLE->isChecked());
    EXPECT_TRUE(F().cB_FOIL_K1_CHECKBOX->isChecked());
    // The pulse is written with an exponent, so its value is compared as a number and not as text.
    EXPECT_TRUE(F().edit_FOIL_PULSE->text().contains('e')) << F().edit_FOIL_PULSE->text().toStdString();
    EXPECT_DOUBLE_EQ(F().edit_FOIL_PULSE->text().toDouble(), 0.01);
    // Both edits are locked by the choices checked above: k1 is derived while its box is checked,
    // and the heat capacity is that of carbon.
    EXPECT_FALSE(F().edit_FOIL_K1->isEnabled());
    EXPECT_FALSE(F().edit_FOIL_CAPACITY_EDIT->isEnabled());
    // A constant beam hides the cells of the pulse and of the rotating target, and a Gaussian spot
    // hides the first semi-axis. The casts give the list one common pointer type.
    for (QWidget *w : {static_cast<QWidget *>(F().edit_FOIL_PULSE), static_cast<QWidget *>(F().edit_FOIL_TARGET_RADIUS),
                       static_cast<QWidget *>(F().label_FOIL_PULSE_REDUCED), static_cast<QWidget *>(F().label_FOIL_STATIC_A)})
        EXPECT_FALSE(Showing(w)) << w->objectName().toStdString();
    EXPECT_TRUE(Showing(F().pB_FOIL_REDUCED_RADIUS_BUTTON));
    EXPECT_EQ(Shown("label_FOIL_K1_MESSAGE"), "WAVO reduced value");
    // Results of the first calculation: sigma 1 mm, 40Ar's derived k1, no mark
    // on the temperature of a stationary beam, the file name.
    EXPECT_EQ(Shown("label_FOIL_STATIC_VALUE_B"), "1");
    EXPECT_EQ(F().edit_FOIL_K1->text(), "14.183"); // 50 exp(-0.07 * 18)
    EXPECT_FALSE(Shown("label_FOIL_TEMPERATURE").contains("*!*"));
    EXPECT_EQ(Shown("label_FOIL_FILENAME"), "empty.foil");
    EXPECT_EQ(Shown("label_ES_ENERGY_STATIC"), "10 MeV/u");
    EXPECT_EQ(Shown("label_ES_INTENSITY_STATIC"), "1000 pnA");
    // A window ended by its close button, " Exit" or Esc is freed.
    for (int way = 0; way < 3; ++way) {
        // Each way of closing needs a window of its own, as the one before has been freed.
        Open().show();
        if (way == 0) window->close();
        if (way == 1) F().pbOk->click();
        if (way == 2) QTest::keyClick(window, Qt::Key_Escape);
        // Closing only posts the deletion. Once it is delivered the QPointer turns null, which is
        // what the next line looks for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << way;
    }
}

// Runs a table of cases, each on default settings and in a new window: act works the form, check
// reads the form, the shared settings and the window's model.
TEST_F(FoilWindowTest, EditsAndRadioGroups)
{
    struct Case
    {
        const char *what;
        // The fixture is passed in because the lambdas capture nothing. Its members are public for
        // this reason: protected ones could not be reached through a FoilWindowTest reference from
        // the test's derived class.
        std::function<void(FoilWindowTest &)> act;
        std::function<void(FoilWindowTest &)> check;
    };
    const std::vector<Case> cases = {
        {"epsilon 2 stays in the edit and computes with 1",
         [](FoilWindowTest &t) { t.F().edit_FOIL_EPSILON->setText("2"); },
         [](FoilWindowTest &t) {
             EXPECT_EQ(t.F().edit_FOIL_EPSILON->text(), "2");
             // The limit works on the setting and leaves the typed text alone, so edit and setting
             // may differ.
             EXPECT_EQ(FoilSettings.epsilon, 1);
         }},
        {"WAVO coefficient 20 computes with 10", [](FoilWindowTest &t) { t.F().edit_FOIL_WAVOCOEF->setText("20"); },
         [](FoilWindowTest &) { EXPECT_EQ(FoilSettings.WAVOcoef, 10); }},
        {"WAVO coefficient 0 computes with 0.1", [](FoilWindowTest &t) { t.F().edit_FOIL_WAVOCOEF->setText("0"); },
         [](FoilWindowTest &) { EXPECT_EQ(FoilSettings.WAVOcoef, 0.1); }},
        {"an empty edit computes with 0", [](FoilWindowTest &t) { t.F().edit_FOIL_ED->clear(); },
         [](FoilWindowTest &t) {
             EXPECT_EQ(FoilSettings.DisplacementEnergy, 0);
             EXPECT_EQ(t.Shown("label_FOIL_KD").toDouble(), 0);
             // Every struck atom displaced: the foil does not last.
             for (const char *label : {"label_FOIL_LIFETIME_SEC", "label_FOIL_LIFETIME_HOUR"}) {
                 bool number = false;
                 EXPECT_EQ(t.Shown(label).toDouble(&number), 0) << label;
                 EXPECT_TRUE(number) << t.Shown(label).toStdString();
             }
         }},
        {"pulse edits do nothing for a stationary beam",
         [](FoilWindowTest &t) {
             t.F().edit_FOIL_PULSE->setText("0.5");
             t.F().edit_FOIL_REPETITION->setText("50");
         },
         [](FoilWindowTest &) {
             // These are the default 0.01 s and 5 Hz, not the typed 0.5 and 50: the edits reach
             // the settings when the flux structure uses them.
             EXPECT_EQ(FoilSettings.PulseDuration, 0.01);
             EXPECT_EQ(FoilSettings.RepetitionFrequency, 5);
         }},
        {"unchecking k1 restores the typed k1",
         [](FoilWindowTest &t) {
             // Written straight into the settings while the edit still shows the derived 14.183,
             // so the 33 seen afterwards must come from the stored k1.
             FoilSettings.foil_k1 = 33;
             t.F().cB_FOIL_K1_CHECKBOX->click();
         },
         [](FoilWindowTest &t) {
             EXPECT_EQ(FoilSettings.SelectK1, 0);
             EXPECT_EQ(t.F().edit_FOIL_K1->text(), "33");
             EXPECT_TRUE(t.F().edit_FOIL_K1->isEnabled());
             EXPECT_FALSE(t.F().edit_FOIL_K10->isEnabled());
             EXPECT_EQ(t.Shown("label_FOIL_K1_MESSAGE"), "default 50   (Carbon)");
             // The model has to follow too, since the calculation and the plots take k1 from
             // there.
             EXPECT_EQ(t.window->Model().K1, 33);
         }},
        {"pulsed beam on a rotating target shows both groups",
         [](FoilWindowTest &t) { t.F().rB_FOIL_BEAM_PULSE_ROTATING->click(); },
         [](FoilWindowTest &t) {
             // The flux structure is stored as a number: 0 is the constant beam, 2 the rotating
             // target and 3 both pulsing and rotating.
             EXPECT_EQ(FoilSettings.FluxStructure, 3);
             EXPECT_TRUE(t.Showing(t.F().edit_FOIL_PULSE));
             EXPECT_TRUE(t.Showing(t.F().edit_FOIL_ROTATION_FREQUENCY));
             EXPECT_TRUE(t.Showing(t.F().label_FOIL_PULSE_REDUCED));
             EXPECT_TRUE(t.Shown("label_FOIL_TEMPERATURE").endsWith(" *!*"));
             // The spot's passage, 2 mm / (2 pi 5 Hz 200 mm), is shorter than the pulse.
             EXPECT_EQ(t.Shown("label_FOIL_PULSE_REDUCED"), "0.000318");
         }},
        {"the shape changes the captions",
         [](FoilWindowTest &t) { t.F().rB_FOIL_SHAPE_UELLIPSE->click(); },
         [](FoilWindowTest &t) {
             EXPECT_EQ(t.Shown("label_FOIL_STATIC_B"), "\nseminor axis \"y\" =");
             EXPECT_TRUE(t.Showing(t.F().label_FOIL_STATIC_A));
             EXPECT_FALSE(t.Showing(t.F().pB_FOIL_REDUCED_RADIUS_BUTTON));
             // Going back to the Gaussian shape shows that the captions are set on each change of
             // shape and not just on the first.
             t.F().rB_FOIL_SHAPE_GAUSSIAN->click();
             EXPECT_EQ(t.Shown("label_FOIL_STATIC_B"), "Reduced beam spot\nradius (sigma)");
             EXPECT_EQ(t.Shown("label_FOIL_STATIC_AREA"), "Area 90%");
         }},
        {"the plot dimension follows its buttons", [](FoilWindowTest &t) { t.F().rB_FOIL_RB_SLOW3->click(); },
         [](FoilWindowTest &t) {
             EXPECT_EQ(FoilSettings.PlotDimension, 4);
             // Choice 4 means ten million simulation steps.
             // PulsedPlotRunsToItsEndWhateverTheProgressDialogIsTold stores the same 4 to get a
             // run long enough to interrupt.
             EXPECT_EQ(t.window->Model().Dimension, 10000000);
         }},
        {"manual heat capacity enables its edit",
         [](FoilWindowTest &t) {
             t.F().rB_FOIL_CAPACITY_MANUALLY->click();
             t.F().edit_FOIL_CAPACITY_EDIT->setText("0.7");
         },
         [](FoilWindowTest &t) {
             EXPECT_EQ(FoilSettings.CapacityMode, 1);
             EXPECT_TRUE(t.F().edit_FOIL_CAPACITY_EDIT->isEnabled());
             EXPECT_EQ(FoilSettings.CapacityConstant, 0.7);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before Open(), which fills the form from the settings; otherwise the edits of
        // one case would show up in the next.
        FoilSettings = FoilSettingsRecord();
        Open();
        c.act(*this);
        c.check(*this);
    }
}

TEST_F(FoilWindowTest, GaussianSpotOfNoSizeStopsAfterTheSpotValues)
{
    (*BeamEmittance)[2] = 0;
    // The zero is set before the window opens, because the first calculation runs during
    // construction with the spot taken from BeamEmittance.
    Open();
    EXPECT_EQ(Shown("label_FOIL_STATIC_VALUE_B"), "0");
    // A spot with one sigma of 0 has no area to spread the beam over, so the flux is shown as 0
    // and the calculation ends there.
    EXPECT_EQ(Shown("label_FOIL_FLUX"), "0");
    // Every group stays as the form has it until a calculation completes.
    EXPECT_TRUE(Showing(F().edit_FOIL_PULSE));
    // OpensWithTheInitialSettings finds these same two widgets hidden after a full calculation.
    // Seeing them here is the sign that this one stopped early.
    EXPECT_TRUE(Showing(F().label_FOIL_STATIC_A));
}

// Follows the chooser loop of the beam editor: the pick closes the editor, the main window leaves
// the nucleus in CurrentFragment, the editor opens again on it, and OK hands it to the window's
// model.
TEST_F(FoilWindowTest, BeamEditorPicksOnTheChartAndReopensOnThePick)
{
    // The pick leaves 58Ni.
    PickingMainWindow main(Celement(28, 30), [](QWidget *w) { return qobject_cast<TFoilLifeTimeDlg *>(w) != nullptr; });
    BoxAnswerer boxes; // the beam editor's own notes on OK
    Open();
    // The window has to be on screen, or its hiding during the pick and its return afterwards
    // could not be told apart from never having been shown.
    window->show();
    // Started before the click, because click() does not return until the editor's loop is over.
    // The first editor is left through the pick and the second through OK.
    AnswerBeamDialogs(window, {false, true});
    F().pB_ES_BEAM->click();
    EXPECT_EQ(main.picks, 1) << boxes.boxes.join("; ").toStdString();
    // The flag starts as true, so false shows both that the pick ran and that the window was
    // hidden at that moment.
    EXPECT_FALSE(main.callerVisibleAtPick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Model().Beam.Z, 28);
    EXPECT_EQ(window->Model().Beam.N, 30);
    // CurrentFragment points at this member, so the nucleus of the pick is read here directly.
    EXPECT_EQ(fragment.Z, 28);
    EXPECT_EQ(Shown("label_ES_BEAM_STATIC"), QString::fromLatin1(Celement(28, 30).GetName(10)));
    // The program's beam is not touched.
    EXPECT_EQ(Projectile->Z, 18);
}

TEST_F(FoilWindowTest, CancelledSubDialogsChangeNothing)
{
    Open();
    // Labels and values are noted beforehand, so the comparison at the end covers what the three
    // dialogs could have changed.
    const QString flux = Shown("label_FOIL_FLUX"), thickness = Shown("label_ES_THICKNESS_STATIC");
    const double x = window->Model().Spot[0], procent = FoilSettings.procent;
    {
        // The answer is prepared before the click, which blocks until the dialog closes. Its own
        // block ends it before the next dialog is prepared.
        Answer a = WhenShown<TBeamDlg>([](TBeamDlg *d) { d->reject(); });
        F().pB_ES_BEAM->click();
    }
    {
        Answer a = WhenShown<ThickMatDlg>([](ThickMatDlg *d) { d->reject(); });
        F().pB_ES_THICKNESS->click();
    }
    {
        Answer a = WhenShown<TFluxSigmaDlg>([](TFluxSigmaDlg *d) {
            // Valid values are typed on purpose: with unchanged cells a dialog that wrongly handed
            // its values over on Cancel would go unnoticed.
            d->Form()->edit_FOIL_PERCENT->setText("50");
            d->Form()->edit_FOIL_AREA->setText("3");
            d->Form()->pbCancel->click();
        });
        F().pB_FOIL_REDUCED_RADIUS_BUTTON->click();
    }
    EXPECT_EQ(Shown("label_FOIL_FLUX"), flux);
    EXPECT_EQ(Shown("label_ES_THICKNESS_STATIC"), thickness);
    EXPECT_EQ(window->Model().Beam.Z, 18);
    EXPECT_EQ(window->Model().Spot[0], x);
    EXPECT_EQ(FoilSettings.procent, procent);
    // Quit keeps the typed area for the next use.
    EXPECT_EQ(TFluxSigmaDlg::FluxArea, 3);
}

// The way from the flux dialog into the window: OK returns sigma and share, the window takes sigma
// as its spot, stores the share and calculates again.
TEST_F(FoilWindowTest, FluxDialogOkSetsTheSpot)
{
    Open();
    {
        Answer a = WhenShown<TFluxSigmaDlg>([](TFluxSigmaDlg *d) {
            d->Form()->edit_FOIL_AREA->setText("1");
            d->Form()->edit_FOIL_PERCENT->setText("80");
            d->Form()->pbOk->click();
        });
        F().pB_FOIL_REDUCED_RADIUS_BUTTON->click();
    }
    EXPECT_EQ(FoilSettings.procent, 80);
    // 1 cm2 is a circle of radius sqrt(100 / pi) = 5.642 mm. For 80 % of a Gaussian inside it,
    // sigma is 5.642 / sqrt(2 ln 5) = 3.14 mm, above the bound. The 90 % in force before would
    // give about 2.64 mm and fail.
    EXPECT_GT(window->Model().Spot[0], 2.9);
    // The dialog yields one sigma for a round spot, so both directions take it and the reduced
    // sigma equals either of them.
    EXPECT_EQ(window->Model().Spot[0], window->Model().Spot[2]);
    EXPECT_DOUBLE_EQ(window->Model().SpotSigma, window->Model().Spot[0]);
    EXPECT_EQ(Shown("label_FOIL_STATIC_AREA"), "Area 80%");
}

TEST_F(FoilWindowTest, TwoWindowsShareTheSettingsNotTheBeam)
{
    Open();
    F().rB_FOIL_BEAM_PULSING->click();
    F().edit_FOIL_EPSILON->setText("0.5");
    {
        Answer a = WhenShown<ThickMatDlg>([](ThickMatDlg *d) { d->accept(); });
        F().pB_ES_TARGET->click();
    }
    // Opened after the edits in the first window. It was told nothing directly, so the pulsed beam
    // and the 0.5 can reach it only through the shared settings.
    second = new TFoilLifeTimeDlg(nullptr);
    EXPECT_TRUE(second->Form()->rB_FOIL_BEAM_PULSING->isChecked());
    EXPECT_EQ(second->Form()->edit_FOIL_EPSILON->text(), "0.5");
    window->Form()->rB_FOIL_SHAPE_URECTANGLE->click();
    EXPECT_EQ(FoilSettings.SpotShape, 2);
    // Each has its own beam.
    FoilLifetimeModel &own = const_cast<FoilLifetimeModel &>(window->Model());
    // Written straight into the first window's model, past its constant accessor and without a new
    // calculation. The second window must still hold argon.
    own.Beam = Cproj(92, 146, 92, 5, 1, 1);
    EXPECT_EQ(second->Model().Beam.Z, 18);
}

TEST_F(FoilWindowTest, SaveThenOpenThroughTheFileDialogs)
{
    Open();
    F().rB_FOIL_BEAM_ROTATING->click();
    F().edit_FOIL_T0->setText("300");
    const QString path = dir.filePath("mine.foil");
    // Filled by the answer with the folder in which the file dialog opened.
    QString startFolder;
    {
        Answer a = AnswerFileDialog(path, &startFolder);
        F().pB_FOIL_BTN_SAVE->click();
    }
    // "empty.foil" was offered in the files folder.
    EXPECT_EQ(QDir(startFolder), QDir(dir.path()));
    ASSERT_TRUE(QFile::exists(path));
    // The shared name holds the full path, while the label shows the bare file name.
    EXPECT_EQ(FoilFileName, path);
    EXPECT_EQ(Shown("label_FOIL_FILENAME"), "mine.foil");

    // Another state, then the file again.
    FoilSettings = FoilSettingsRecord();
    // Opened on default settings, so the rotating beam and the 300 K checked below can come only
    // from the file.
    Open();
    EXPECT_TRUE(F().rB_FOIL_BEAM_CONSTANT->isChecked());
    {
        Answer a = AnswerFileDialog(path);
        F().pB_FOIL_BTN_OPEN->click();
    }
    EXPECT_TRUE(F().rB_FOIL_BEAM_ROTATING->isChecked());
    EXPECT_EQ(FoilSettings.FluxStructure, 2);
    EXPECT_EQ(FoilSettings.InitialTemperature, 300);
    EXPECT_TRUE(window->IsReady());
    // The groups are shown and hidden by a calculation that completes, so this also tells that one
    // ran after the file was read.
    EXPECT_TRUE(Showing(F().edit_FOIL_ROTATION_FREQUENCY));

    // Cancelling either dialog changes nothing, not even the file name.
    FoilFileName = "empty.foil";
    for (QPushButton *button : {F().pB_FOIL_BTN_OPEN, F().pB_FOIL_BTN_SAVE}) {
        Answer a = AnswerFileDialog(QString());
        button->click();
    }
    EXPECT_EQ(FoilFileName, "empty.foil");
    EXPECT_EQ(FoilSettings.FluxStructure, 2);
}

// Reads a file changed by hand: a typed k1, a charge of 0 and a flux structure that does not
// exist, each handled in its own way.
TEST_F(FoilWindowTest, OpenedFileWithTypedK1AndABareCharge)
{
    const QString path = dir.filePath("typed.foil");
    // A whole file as the program writes it, with the keys of the case typed over.
    Open();
    // Starting from a complete file keeps other keys from being missing or wrong, so the one
    // complaint expected below is about "Select".
    ASSERT_TRUE(WriteFoilSettingsFile(path, window->Model()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    const QStringList typed = {"Z=36", "N=48", "Q=0", "SelectK1=0", "foil_k1=12", "Select=9"};
    for (const QString &line : typed) {
        const QString key = line.section('=', 0, 0);
        // The key must stand at the start of a line and be followed by "=", so "Select" does not
        // hit "SelectK1" and "Q" does not hit a longer key ending in Q. The group puts the line
        // break back: "\nZ=18" becomes "\nZ=36".
        text.replace(QRegularExpression("(^|\n)" + key + "=[^\n]*"), "\\1" + line);
    }
    // Truncated, so that nothing of the former text is left behind if the new one is shorter.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();
    {
        // Declared before the answer that fills it, so that it outlives the answer.
        BoxSeen seen;
        Answer file = AnswerFileDialog(path);
        // Both answers are prepared before the click: the message box appears while the file is
        // being read, inside the same click that opens the file dialog.
        Answer box = AnswerMessageBox(QMessageBox::Ok, &seen);
        F().pB_FOIL_BTN_OPEN->click();
        // The flux structure 9 is named and the previous one kept.
        EXPECT_TRUE(seen.text.contains("\"Select\"")) << seen.text.toStdString();
    }
    // 0 is the structure the window had before. The refused 9 does not keep the remaining keys
    // from being taken.
    EXPECT_EQ(FoilSettings.FluxStructure, 0);
    EXPECT_TRUE(F().edit_FOIL_K1->isEnabled());
    EXPECT_FALSE(F().cB_FOIL_K1_CHECKBOX->isChecked());
    EXPECT_EQ(F().edit_FOIL_K1->text(), "12");
    EXPECT_EQ(window->Model().K1, 12);
    // A charge of 0 in the file is read as a bare nucleus, so q becomes the file's Z of 36.
    EXPECT_EQ(window->Model().Beam.q, 36);
    EXPECT_EQ(window->Model().Beam.intensityUnit, 1);
}

TEST_F(FoilWindowTest, HelpButtonsOpenTheirPages)
{
    // Made before the clicks, since it puts itself in place as the GUI services and would
    // otherwise miss the addresses.
    UrlRecorder urls;
    Open();
    F().pbHelp->click();
    F().pB_FOIL_WAVODOC->click();
    F().pB_FOIL_HELP_K1->click();
    F().pB_FOIL_TABLE_CAPACITIES->click();
    // The clicks are recorded in order, so each index below belongs to one button. ASSERT stops
    // here if one is missing, before the list is indexed.
    ASSERT_EQ(urls.opened.size(), 4);
    // The ends of the first three addresses are compared, which leaves their common beginning free
    // to change.
    EXPECT_TRUE(urls.opened[0].endsWith("paper/foil/"));
    EXPECT_TRUE(urls.opened[1].endsWith("doc/foil/"));
    EXPECT_TRUE(urls.opened[2].endsWith("doc/foil/part2_foil_lifetime_v_8_3_13.pdf"));
    EXPECT_EQ(urls.opened[3], WebAddress("EncyclopaediaHeatCapacity"));
}

// ---------------------------------------------------------------------------
// The flux-distribution dialog on its own.

namespace {

// The dialog keeps its area in a static member that outlives it, so each test puts the former
// value back for the tests that follow.
class FluxDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { savedArea = TFluxSigmaDlg::FluxArea; }
    void TearDown() override { TFluxSigmaDlg::FluxArea = savedArea; }
    double savedArea = 1;
};

} // namespace

TEST_F(FluxDialogTest, SigmaFromAreaAndShare)
{
    // The dialog writes through these pointers on OK. No calculation gives a sigma of -1, so it
    // marks the value as untouched.
    double sigma = -1, percent = 90;
    TFluxSigmaDlg d(nullptr, &sigma, &percent);
    EXPECT_EQ(d.windowTitle(), "Calculation of flux distribution parameters");
    d.Form()->edit_FOIL_AREA->setText("1");
    // R / sqrt(2 ln 10) with R = sqrt(100 / pi) mm: 2.629 mm for a continuous
    // Gaussian; the table's plain running sum gives 2.64.
    EXPECT_NEAR(d.SigmaValue(), std::sqrt(100 / 3.14159265358979323846) / std::sqrt(2 * std::log(10.0)), 0.01 * 2.629);
    // The share is accepted from 5 to 99.9 with both ends included. Outside this range sigma is 0,
    // which is how the dialog reports that it has no result.
    struct Case { const char *percent; bool accepted; } cases[] = {
        {"5", true}, {"99.9", true}, {"4.99", false}, {"99.95", false}};
    for (const Case &c : cases) {
        d.Form()->edit_FOIL_PERCENT->setText(c.percent);
        EXPECT_EQ(d.SigmaValue() > 0, c.accepted) << c.percent;
    }
    d.Form()->edit_FOIL_PERCENT->setText("90");
    d.Form()->edit_FOIL_AREA->clear();
    EXPECT_EQ(d.SigmaValue(), 0);
    EXPECT_EQ(d.Form()->label_FOIL_REDUCED_RADIUS->text(), "0");
    // The cleared area is filled in again, since OK hands back whatever sigma the cells give at
    // that moment.
    d.Form()->edit_FOIL_AREA->setText("1");
    d.Form()->pbOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_NEAR(sigma, 2.64, 0.01);
    EXPECT_EQ(percent, 90);

    // The share edit takes up to 1000000: above 99.9 % the sigma is 0, and OK
    // hands back the typed share as it is.
    TFluxSigmaDlg over(nullptr, &sigma, &percent);
    const QValidator *validator = over.Form()->edit_FOIL_PERCENT->validator();
    ASSERT_NE(validator, nullptr);
    QString typed = "150";
    // validate() takes the text and the cursor position by reference, so both have to be
    // variables.
    int at = typed.size();
    EXPECT_EQ(validator->validate(typed, at), QValidator::Acceptable);
    over.Form()->edit_FOIL_PERCENT->setText(typed);
    over.Form()->pbOk->click();
    EXPECT_EQ(percent, 150);
    // The 2.64 left by the first dialog is overwritten, so OK passes on a sigma of 0 just as it
    // does a valid one.
    EXPECT_EQ(sigma, 0);
}

TEST_F(FluxDialogTest, RemembersTheAreaAsShown)
{
    TFluxSigmaDlg::FluxArea = 0.123;
    double sigma = -1, percent = 90;
    {
        TFluxSigmaDlg d(nullptr, &sigma, &percent);
        EXPECT_EQ(d.Form()->edit_FOIL_AREA->text(), "0.12");
        EXPECT_EQ(d.Form()->edit_FOIL_PERCENT->text(), "90");
        // The stored area is read back from the cell with its two decimals, so opening the dialog
        // alone turns 0.123 into 0.12.
        EXPECT_EQ(TFluxSigmaDlg::FluxArea, 0.12);
        d.Form()->edit_FOIL_AREA->setText("7");
        d.Form()->edit_FOIL_PERCENT->setText("60");
        d.Form()->pbCancel->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // The area is remembered even on Cancel, while sigma and share go to the caller on OK alone,
    // as the next two lines show.
    EXPECT_EQ(TFluxSigmaDlg::FluxArea, 7);
    EXPECT_EQ(sigma, -1);
    EXPECT_EQ(percent, 90);
}


// ---------------------------------------------------------------------------
// The three plot buttons, read through the plot windows' sub-plot records.

namespace {

// The plot window a plot button opened; the test deletes it.
TGraph &PlotOf(TFoilLifeTimeDlg &window, QPushButton *button)
{
    // The click returns once the plot is complete, so its records can be read right away.
    button->click();
    TGraph *g = window.LastPlot();
    // The ASSERT macros need a function returning void. An exception ends the test as failed
    // instead of returning a reference to nothing.
    if (!g) throw std::runtime_error("no plot window");
    return *g;
}

// Frames are given in thousandths of the plot area, so 500, 0, 1000, 1000 is its right half at
// full height.
void ExpectFrame(const TMyPlot &p, int left, int top, int right, int bottom)
{
    EXPECT_EQ(p.frameRect[0], left);
    EXPECT_EQ(p.frameRect[1], top);
    EXPECT_EQ(p.frameRect[2], right);
    EXPECT_EQ(p.frameRect[3], bottom);
}

} // namespace

// Compares the plot window with the model behind it: frames, ranges, titles, curves and markers
// are checked against the tables and curves calculated from the same model.
TEST_F(FoilWindowTest, StationarySublimationPlotWindow)
{
    Open();
    const FoilLifetimeModel &m = window->Model();
    TGraph &g = PlotOf(*window, F().pB_FOIL_PLOT_SUBLIMATION);
    EXPECT_EQ(g.caption, "Influence of sublimation (Stationary beam [2])");
    EXPECT_FALSE(g.progressActive);
    // ASSERT and not EXPECT, because the lines below index the plots.
    ASSERT_EQ(g.plots.size(), 3u);
    ExpectFrame(*g.plots[0], 0, 0, 500, 500);
    ExpectFrame(*g.plots[1], 0, 500, 500, 1000);
    ExpectFrame(*g.plots[2], 500, 0, 1000, 1000);
    const TMyPlot &height = *g.plots[0], &emissivity = *g.plots[1], &current = *g.plots[2];
    // The thickness table of the last calculation, over its own range.
    EXPECT_EQ(height.homeXMin, m.SublimationTable.first);
    EXPECT_NEAR(height.homeXMax, m.SublimationTable.last, 1e-12);
    EXPECT_NEAR(height.homeYMin, 0.9 * m.SublimationTable.MinValue(), 1e-12);
    // The y axis ends at 1.1 times the largest value with another 5 % on top, 1.155 times in all,
    // so a 1 micron maximum gives 1.155. The lower end is 0.9 times the smallest value.
    EXPECT_NEAR(height.homeYMax, 1.05 * 1.1 * m.SublimationTable.MaxValue(), 1e-9);
    EXPECT_EQ(emissivity.homeXMin, 0);
    EXPECT_EQ(emissivity.homeXMax, 1);
    // Calculated a second time from the unchanged model, so the limits agree with those the window
    // used.
    const FoilSublimationCurves c = StationarySublimationCurves(m);
    EXPECT_DOUBLE_EQ(emissivity.homeYMin, 0.9 * c.EmissivityMin);
    EXPECT_DOUBLE_EQ(emissivity.homeYMax, 1.05 * 1.1 * c.EmissivityMax);
    EXPECT_DOUBLE_EQ(current.homeXMin, 0.99 * c.CurrentXMin);
    EXPECT_DOUBLE_EQ(current.homeXMax, 1.01 * c.CurrentXMax);
    EXPECT_DOUBLE_EQ(current.homeYMin, 0.9 * c.CurrentMin);
    EXPECT_DOUBLE_EQ(current.homeYMax, 1.05 * 1.1 * c.CurrentMax);
    EXPECT_EQ(height.note, "Foil thickness");
    EXPECT_EQ(emissivity.note, "Lifetime(epsilon)");
    EXPECT_EQ(current.note, "Lifetime(j)");
    EXPECT_EQ(height.xTitle, "Log10 ( time / sec )");
    EXPECT_EQ(height.yTitle, "Thickness (micron)");
    EXPECT_EQ(emissivity.xTitle, "epsilon");
    EXPECT_EQ(current.xTitle, "Log10 ( j / [puA/cm$2$]"); // superscripts marked
    ASSERT_EQ(current.curves.size(), 1u);
    EXPECT_EQ(current.curves[0].legend, "j = beam power");
    EXPECT_EQ(current.curves[0].curve->n, 256);
    EXPECT_EQ(emissivity.curves[0].curve->n, 50);
    // Markers: the lifetime, half the thickness, the emissivity, the beam's current density.
    const double lambda = std::log10(m.SublimationLifetime);
    // The height and emissivity panels place their markers at log10 of the lifetime, which exists
    // for a positive one alone. A negative lifetime means that none was found, and the test ends
    // here.
    ASSERT_GT(m.SublimationLifetime, 0);
    EXPECT_DOUBLE_EQ(height.xMarkerCentre, lambda);
    EXPECT_DOUBLE_EQ(height.yMarkerCentre, m.Foil.Thickness(2) / 2);
    // The emissivity of the default settings, the same 0.80 that opens the third info line.
    EXPECT_DOUBLE_EQ(emissivity.xMarkerCentre, 0.8);
    EXPECT_DOUBLE_EQ(emissivity.yMarkerCentre, lambda);
    EXPECT_DOUBLE_EQ(current.xMarkerCentre, std::log10(m.FluxDensity));
    EXPECT_EQ(current.xMarkerHalfWidth, 1e-4);
    for (const TMyPlot *p : g.plots) EXPECT_TRUE(p->drawSymbols);
    EXPECT_EQ(g.infoLines[0].left(41), "Projectile Energy: 10.00 MeV/u; &nbsp; Fo");
    EXPECT_TRUE(g.infoLines[1].startsWith("Left top plot : power lost = ")) << g.infoLines[1].toStdString();
    EXPECT_TRUE(g.infoLines[2].startsWith("&nbsp; &epsilon;=0.80; ")) << g.infoLines[2].toStdString();
    // The window does not take its plot windows back, so the test has to delete each one it opens.
    delete &g;
}

TEST_F(FoilWindowTest, RadiationPlotWindow)
{
    Open();
    TGraph &g = PlotOf(*window, F().pB_FOIL_PLOT_RADIATION);
    EXPECT_EQ(g.caption, "Influence of radiation damages");
    ASSERT_EQ(g.plots.size(), 2u);
    ExpectFrame(*g.plots[0], 0, 0, 500, 1000);
    ExpectFrame(*g.plots[1], 500, 0, 1000, 1000);
    // Both panels share the x axis, log10 of the current density from 0.1 to 1000000, and the
    // marker at the beam's own density. Only their y ranges and titles differ.
    for (const TMyPlot *p : g.plots) {
        EXPECT_EQ(p->homeXMin, -1);
        EXPECT_EQ(p->homeXMax, 6);
        EXPECT_TRUE(p->logY);
        EXPECT_FALSE(p->logX);
        EXPECT_EQ(p->xTitle, "Log10 ( j / [puA/cm$2$])");
        ASSERT_EQ(p->curves.size(), 5u); // the argon beam is one of the five
        // The beam is on all the time, so the curves are drawn with weight 1. The pulsed case
        // below gets another one.
        EXPECT_EQ(p->curves[0].weight, 1);
        EXPECT_EQ(p->curves[0].curve->n, 60);
        EXPECT_DOUBLE_EQ(p->xMarkerCentre, std::log10(window->Model().FluxDensity));
        EXPECT_EQ(p->xMarkerHalfWidth, 0.001);
    }
    const FoilRadiationCurves c = RadiationDamageCurves(window->Model());
    EXPECT_DOUBLE_EQ(g.plots[0]->homeYMin, c.LifetimeMin);
    // Here the limits are the smallest value and 1.05 times the largest, without the factors 0.9
    // and 1.1 of the sublimation plot.
    EXPECT_DOUBLE_EQ(g.plots[0]->homeYMax, 1.05 * c.LifetimeMax);
    EXPECT_DOUBLE_EQ(g.plots[1]->homeYMin, c.TemperatureMin);
    EXPECT_DOUBLE_EQ(g.plots[1]->homeYMax, 1.05 * c.TemperatureMax);
    EXPECT_EQ(g.plots[0]->yTitle, "Lifetime (sec)");
    EXPECT_EQ(g.plots[1]->yTitle, "Temperature (K)");
    EXPECT_EQ(g.plots[0]->note, "Lifetime");
    EXPECT_EQ(g.plots[1]->note, "Temperature for stationary beam");
    EXPECT_EQ(g.infoLines[1], "Left plot:   Stationary beam; &nbsp;  On-off Ratio=100.00%");
    // 50 x exp(-1.26) = 14.18, which the info line writes with one decimal as 14.2.
    const double k1 = 50 * std::exp(-0.07 * 18);
    EXPECT_TRUE(g.infoLines[2].startsWith("&epsilon;=0.80;  &nbsp;    Displacement Energy=25.0;")) << g.infoLines[2].toStdString();
    EXPECT_TRUE(g.infoLines[2].contains(QString::asprintf("k<sub>1</sub><sup>reduced</sup>=%.1f;", k1)))
        << g.infoLines[2].toStdString();
    delete &g;

    // 0.01 s at 5 Hz: 5 %, the reduced pulse, and the lifetimes weighed 20;
    // a typed k1 has the plain label.
    F().rB_FOIL_BEAM_PULSING->click();
    // Unchecking the box switches from the derived k1 to the stored one, here the default 50.
    F().cB_FOIL_K1_CHECKBOX->click();
    TGraph &pulsed = PlotOf(*window, F().pB_FOIL_PLOT_RADIATION);
    EXPECT_EQ(pulsed.infoLines[1], "Left plot:   Pulsed beam; &nbsp;  On-off Ratio=5.00%; &nbsp; "
                                   "PulseLength<sub>reduced</sub>=0.01sec; &nbsp;  Rate<sub>reduced</sub>=5sec<sup>-1</sup>");
    // The beam is on for 0.01 s x 5 Hz = 0.05 of the time, so a foil lasts 1 / 0.05 = 20 times
    // longer. The tolerance allows for rounding in the division.
    EXPECT_NEAR(pulsed.plots[0]->curves[0].weight, 20, 1e-9);
    // The temperature panel is for the stationary beam, so pulsing leaves its curves unweighted.
    EXPECT_EQ(pulsed.plots[1]->curves[0].weight, 1);
    EXPECT_TRUE(pulsed.infoLines[2].contains("k<sub>1</sub>=50.0;")) << pulsed.infoLines[2].toStdString();
    EXPECT_EQ(window->Model().K1, 50);
    delete &pulsed;
}

// Surroundings at 8000 K: no point of the temperature curves lies below
// the 7000 K that bound the temperature range, so no point sets it. The
// panel still spans the curves; the untouched bounds (1e50 down to -1e50)
// would put its logarithmic axis at 1e47 to 1e50 K, far above them.
TEST_F(FoilWindowTest, RadiationPlotWithEveryTemperatureAbove7000KeepsARange)
{
    // Set before the window opens, which calculates with the temperature at once.
    FoilSettings.InitialTemperature = 8000;
    Open();
    const FoilRadiationCurves c = RadiationDamageCurves(window->Model());
    // A minimum above the maximum is how the curves tell that no point set the range. Without this
    // state the checks below would not reach the case they are for.
    ASSERT_GT(c.TemperatureMin, c.TemperatureMax); // nothing below 7000 K
    TGraph &g = PlotOf(*window, F().pB_FOIL_PLOT_RADIATION);
    const TMyPlot &right = *g.plots[1];
    EXPECT_DOUBLE_EQ(right.homeYMin, 7000);
    // 7000 K and 1.05 x 8000 = 8400 K become about 3.845 and 3.924 on the logarithmic axis, with
    // the curves' 3.903 between them.
    EXPECT_DOUBLE_EQ(right.homeYMax, 1.05 * 8000);
    // The axis (log10 of K) holds the curves' 8000 K and more.
    EXPECT_LT(right.axes.yLow, std::log10(8000.0));
    EXPECT_GT(right.axes.yHigh, std::log10(8000.0));
    // Grabbing the window paints it, so the drawing code runs with this range as well.
    EXPECT_FALSE(g.grab().isNull());
    delete &g;
}

// Two runs of the pulsed simulation: a foil that keeps its thickness and shows no lifetime, then
// one that wears through and ends the run early.
TEST_F(FoilWindowTest, PulsedPlotWindow)
{
    Open();
    // A reference, so after the edits further down it gives the newly calculated model and not a
    // copy of the old one.
    const FoilLifetimeModel &m = window->Model();
    const double rho0 = m.Foil.Thickness(7);
    TGraph &g = PlotOf(*window, F().pB_ES_PLOT);
    EXPECT_EQ(g.caption, "Influence of sublimation (Pulsed beam [1])");
    ASSERT_EQ(g.plots.size(), 2u);
    ExpectFrame(*g.plots[0], 0, 0, 500, 1000);
    ExpectFrame(*g.plots[1], 500, 0, 1000, 1000);
    const TMyPlot &left = *g.plots[0], &right = *g.plots[1];
    // The same simulation run apart from the window. It gives the same numbers for the same model,
    // which allows exact comparisons of the time ranges.
    const FoilPulsedSimulation r = PulsedSublimationSimulation(m);
    ASSERT_LT(r.Lifetime, 0); // 1 um of carbon keeps its thickness at the argon beam's 1500 K or so
    // The two panels begin at different times: the left one at minus the start time and the right
    // one at the start time itself.
    EXPECT_EQ(left.homeXMin, -r.StartTime);
    EXPECT_EQ(left.homeXMax, r.EndTime);
    EXPECT_EQ(right.homeXMin, r.StartTime);
    EXPECT_EQ(right.homeXMax, r.EndTime);
    EXPECT_EQ(left.homeYMin, 0);
    EXPECT_DOUBLE_EQ(left.homeYMax, 1.05 * 1.1 * r.TemperatureMax);
    EXPECT_DOUBLE_EQ(right.homeYMin, 0.9 * r.ThicknessMin);
    EXPECT_DOUBLE_EQ(right.homeYMax, 1.05 * 1.1 * r.ThicknessMax);
    ASSERT_EQ(left.curves.size(), 2u);
    EXPECT_EQ(left.curves[0].legend, "Temperature (K)");
    EXPECT_EQ(left.curves[1].legend, "Power Lost (% to t=0)");
    // The table has a fixed number of points, whatever number of steps the simulation takes.
    EXPECT_EQ(left.curves[0].curve->n, 10000);
    ASSERT_EQ(right.curves.size(), 1u);
    EXPECT_EQ(left.xTitle, "Time (sec)");
    EXPECT_EQ(right.yTitle, "Thickness (mg/cm$2$)");
    EXPECT_EQ(left.note, "Temperature");
    EXPECT_EQ(right.note, "Foil thickness");
    EXPECT_FALSE(left.drawSymbols);
    // No lifetime: no vertical markers and none in line 2; half the thickness marked.
    EXPECT_EQ(left.xMarkerHalfWidth, 0);
    EXPECT_EQ(right.xMarkerHalfWidth, 0);
    // rho0 is in g/cm2 and the axis in mg/cm2, so half the thickness is 1000 / 2 = 500 times rho0.
    EXPECT_DOUBLE_EQ(right.yMarkerCentre, 500 * rho0);
    EXPECT_FALSE(g.infoLines[2].contains("Lifetime")) << g.infoLines[2].toStdString();
    EXPECT_EQ(g.infoLines[1], "Left plot: Stationary beam; &nbsp;  On-off Ratio=100.00%");
    delete &g;

    // A foil hot enough to wear (a poor emitter, a large sublimation
    // constant): the lifetime is marked and written, and the early end
    // closes both x ranges.
    F().edit_FOIL_EPSILON->setText("0.05");
    F().edit_FOIL_ALPHA_VIREK->setText("1e20");
    TGraph &worn = PlotOf(*window, F().pB_ES_PLOT);
    const FoilPulsedSimulation w = PulsedSublimationSimulation(m);
    ASSERT_GT(w.Lifetime, 0);
    // The run must have ended before its last step, otherwise the end time below would be the
    // ordinary one and prove nothing.
    ASSERT_NE(w.End, FoilPulsedSimulation::AllSteps);
    for (const TMyPlot *p : worn.plots) {
        EXPECT_EQ(p->xMarkerCentre, w.Lifetime);
        EXPECT_EQ(p->xMarkerHalfWidth, 1e-6);
        EXPECT_EQ(p->homeXMax, w.EndTime);
    }
    EXPECT_TRUE(worn.infoLines[2].endsWith(QString::asprintf("; &nbsp; Lifetime = %.3g sec", w.Lifetime)))
        << worn.infoLines[2].toStdString();
    delete &worn;
}

TEST_F(FoilWindowTest, BeamOfNoCurrentPlotsWithoutMarkers)
{
    // The beam is replaced before the window opens, since the window copies it then. TearDown
    // deletes the new one.
    delete Projectile;
    Projectile = new Cproj(18, 22, 18, 10, 0, 1);
    Open();
    ASSERT_EQ(window->Model().FluxDensity, 0);
    TGraph &sublimation = PlotOf(*window, F().pB_FOIL_PLOT_SUBLIMATION);
    // The curve runs over log10 of the current density, which has no value for a beam without
    // current.
    EXPECT_TRUE(sublimation.plots[2]->curves.empty());
    // No current density, no lost power: no lifetime; the sublimation plot's
    // markers of the lifetime and of the current density stand at 0.
    ASSERT_LT(window->Model().SublimationLifetime, 0);
    // Nothing reaches the foil: neither radiation nor sublimation wears it.
    for (const char *label : {"label_FOIL_LIFETIME_SEC", "label_FOIL_LIFETIME_HOUR", "label_FOIL_SUBL_LIFETIME_SEC",
                              "label_FOIL_SUBL_LIFETIME_HOUR"})
        EXPECT_EQ(Shown(label), "INF") << label;
    // The width stays, so these markers exist with their centre at 0 in place of a logarithm that
    // cannot be taken.
    EXPECT_EQ(sublimation.plots[0]->xMarkerHalfWidth, 1e-4);
    EXPECT_EQ(sublimation.plots[0]->xMarkerCentre, 0);
    EXPECT_EQ(sublimation.plots[1]->yMarkerHalfWidth, 1e-4);
    EXPECT_EQ(sublimation.plots[1]->yMarkerCentre, 0);
    EXPECT_EQ(sublimation.plots[2]->xMarkerHalfWidth, 1e-4);
    EXPECT_EQ(sublimation.plots[2]->xMarkerCentre, 0);
    EXPECT_EQ(sublimation.plots[2]->yMarkerHalfWidth, 1e-4);
    EXPECT_EQ(sublimation.plots[2]->yMarkerCentre, 0);
    delete &sublimation;
    TGraph &radiation = PlotOf(*window, F().pB_FOIL_PLOT_RADIATION);
    // The radiation plot leaves its marker out altogether, unlike the sublimation plot above.
    for (const TMyPlot *p : radiation.plots) EXPECT_EQ(p->xMarkerHalfWidth, 0);
    delete &radiation;
}

TEST_F(FoilWindowTest, PulsedPlotRunsToItsEndWhateverTheProgressDialogIsTold)
{
    // Ten million steps; at 5 % Esc in the progress dialog, confirmed, does
    // not stop the run: the plot covers the whole simulated time, as the
    // simulation run without the window gives it.
    FoilSettings.PlotDimension = 4;
    Open();
    // Answers the question that follows Esc with Yes, so the run is really told to stop.
    BoxReplies yes(QMessageBox::Yes);
    bool pressed = false;
    QTimer watch;
    // The click on the plot button does not return before the run is over, so the key has to be
    // pressed from a timer while the run handles events.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // On the first ticks there may be no plot window or progress bar yet, so both are checked.
        TGraph *g = window->LastPlot();
        QProgressBar *bar = g ? g->gauge.findChild<QProgressBar *>() : nullptr;
        if (!pressed && bar && bar->value() >= 5) {
            // One press is enough. Later ticks find the flag set and leave the dialog alone.
            pressed = true;
            QTest::keyClick(&g->gauge, Qt::Key_Escape);
        }
    });
    watch.start(1);
    TGraph &g = PlotOf(*window, F().pB_ES_PLOT);
    // Stopped before the locals it captures by reference are used again.
    watch.stop();
    // If Esc was not pressed, the comparisons below would pass without having tested anything.
    ASSERT_TRUE(pressed);
    EXPECT_EQ(yes.boxes.size(), 1);
    const FoilPulsedSimulation r = PulsedSublimationSimulation(window->Model());
    const TMyPlot &left = *g.plots[0];
    const distribution2 &T = *left.curves[0].curve;
    ASSERT_EQ(T.n, 10000);
    EXPECT_EQ(left.homeXMax, r.EndTime);
    EXPECT_EQ(g.plots[1]->homeXMax, r.EndTime);
    // The last point of the table is compared as well, since an interrupted run could show the
    // full range with its end unfilled.
    EXPECT_EQ(T.values[T.n], r.Temperature.values[T.n]);
    // A run stopped at the key press would have ended near 5 % of the range.
    EXPECT_GT(left.homeXMax, window->Model().PlotRange / 2);
    delete &g;
}

// Every value the window lets in comes back from its file: each cell set to
// both ends of its validator, each radio button clicked, saved through the
// window's Save and read by the file's reader without a word.
TEST_F(FoilWindowTest, EveryValueTheWindowLetsInIsReadBackFromItsFile)
{
    using namespace dialog_settings;
    // Answers message boxes that a value at the edge of its range may raise, which would otherwise
    // block the test.
    BoxAnswerer boxes;
    const std::vector<Setting> settings = SettingsOf(Open());
    // Guards against an empty or short list, with which the loop below would pass without checking
    // much.
    EXPECT_GT(settings.size(), 20u);
    // Every setting starts from defaults in a new window and gets its own file, so a failure
    // points to one value. The answer lives until the click has returned.
    auto save = [&](const Setting &s, int serial) {
        FoilSettings = FoilSettingsRecord();
        Apply(Open(), s);
        const QString path = dir.filePath(QString("case%1.foil").arg(serial));
        Answer a = AnswerFileDialog(path);
        F().pB_FOIL_BTN_SAVE->click();
        return path;
    };
    ReadBackEach(settings, save, [&](const QString &path) {
        // A copy, so reading the file does not change the window's own model.
        FoilLifetimeModel read = window->Model();
        QStringList problems;
        EXPECT_TRUE(ReadFoilSettingsFile(path, read, &problems));
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    });
}

// The flux-distribution dialog of the window: each of its cells at both ends
// of its validator, given by OK to the window (the spot's sigma and the
// share of the flux), saved with the window's settings and read back by the
// file's reader without a word, the same spot and share.
TEST_F(FoilWindowTest, EveryValueTheFluxDialogLetsInIsReadBackFromTheWindowsFile)
{
    using namespace dialog_settings;
    BoxAnswerer boxes;
    std::vector<Setting> settings;
    {
        // These two must outlive the dialog, which holds pointers to them. It serves here just to
        // list the settings of its cells.
        double sigma = 0, percent = 90;
        TFluxSigmaDlg d(nullptr, &sigma, &percent);
        settings = SettingsOf(d);
    }
    // Two cells with two ends each make four.
    EXPECT_EQ(settings.size(), 4u) << "the area and the share at both ends";
    int serial = 0;
    size_t saved = 0;
    for (const Setting &s : settings) {
        SCOPED_TRACE(SetText(s).toStdString());
        FoilSettings = FoilSettingsRecord();
        Open();
        {
            Answer a = WhenShown<TFluxSigmaDlg>([&s](TFluxSigmaDlg *d) {
                Apply(*d, s);
                d->Form()->pbOk->click();
            });
            F().pB_FOIL_REDUCED_RADIUS_BUTTON->click();
        }
        // Noted before the settings are reset below, as the values to be found again in the file.
        const double spot = window->Model().Spot[0], share = FoilSettings.procent;
        const QString path = dir.filePath(QString("flux%1.foil").arg(serial++));
        {
            Answer a = AnswerFileDialog(path);
            F().pB_FOIL_BTN_SAVE->click();
        }
        if (!QFile::exists(path)) continue; // the window refused it, saying why
        ++saved;
        // The share is reset here and the spot set to -1 below, so both must come from the file to
        // match.
        FoilSettings = FoilSettingsRecord();
        FoilLifetimeModel read = window->Model();
        read.Spot[0] = -1;
        QStringList problems;
        // Collects what the reader would tell the user directly, apart from the problems it
        // returns in the list.
        MessageRecorder gui;
        EXPECT_TRUE(ReadFoilSettingsFile(path, read, &problems));
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
        // The tolerance is one millionth of the spot, but at least 1e-6, so a very small spot does
        // not ask for more digits than the file may hold.
        EXPECT_NEAR(read.Spot[0], spot, 1e-6 * std::max(1.0, spot));
        EXPECT_NEAR(FoilSettings.procent, share, 1e-6);
    }
    // No setting may drop out through the continue above: all four have to be saved and read back.
    EXPECT_EQ(saved, settings.size());
}
