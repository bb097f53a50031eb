// The twin-solenoid window driven through its form: the named points along
// the path and how they decode, the switches of the second and third
// solenoid and of the absorber, emptied cells, the beam editor's loop with a
// pick on the chart, the matrix viewers, its settings file (resolved
// against the files folder, rewritten by Save & Exit, untouched by Quit), the
// calculation along the path with its failure boxes, and the six-panel plot.
#include "app/gui_test_support.h"
#include "dialogs/dialog_settings.h"
#include "support/box_answerer.h"
#include "picking_main_window.h"
#include "support/ame2016_mass_fixture.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/tmatrix_single_beam_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_single_dlg.h"
#include "dialogs/matter/thick_dlg.h"
#include "files/global_state.h"
#include "files/twinsol_settings.h"
#include "optics/solenoid.h"
#include "optics/twinsol_plot_data.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tools/foils_catcher_solenoids/tsolenoid_dlg.h"
#include "tools/foils_catcher_solenoids/twinsol_dlg.h"

#include "tools/foils_catcher_solenoids/ui_twinsol_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

namespace {

using gui_test::Answer;
using gui_test::AnswerFileDialog;

class TwinsolWindowTest : public Ame2016MassesOn<>
{
protected:
    void SetUp() override
    {
        Ame2016MassesOn<>::SetUp();
        ASSERT_TRUE(dir.isValid());
        savedFolder = FilesFolder;
        savedFile = TwinsolFile;
        savedFragment = CurrentFragment;
        savedIni = IniFilePath;
        FilesFolder = dir.path() + "/";
        // The preferences that choosing a file writes at once.
        savedRoot = RootFolder;
        savedWritable = RootIniWritable;
        AllocateGlobalRecords();
        RootFolder = dir.path() + "/root/";
        RootIniWritable = false;
        IniFilePath = dir.path() + "/wavopp.ini";
        TwinsolFile = "twinsol_origin.twnsl";
        CurrentFragment = new Creglage(16, 26, 16);
    }
    void TearDown() override
    {
        delete window;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TMatrixSingleDlg *>(w) || qobject_cast<TMatrixSingleBeamDlg *>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete CurrentFragment;
        CurrentFragment = savedFragment;
        FilesFolder = savedFolder;
        TwinsolFile = savedFile;
        IniFilePath = savedIni;
        ReleaseGlobalRecords();
        RootFolder = savedRoot;
        RootIniWritable = savedWritable;
        Ame2016MassesOn<>::TearDown();
    }
    TwinsolDlg &Open()
    {
        delete window;
        window = new TwinsolDlg(nullptr);
        return *window;
    }
    Ui::TwinsolDlg &F() { return *window->Form(); }
    QString Value(int family, const char *c)
    {
        return window->findChild<QLabel *>(QString("label_TWIN_A%1_%2").arg(family).arg(c))->text();
    }
    QTemporaryDir dir;
    QString savedFolder, savedFile, savedIni, savedRoot;
    bool savedWritable = false;
    Creglage *savedFragment = nullptr;
    QPointer<TwinsolDlg> window;
};

TEST_F(TwinsolWindowTest, OpensAtTheEntranceOfTheFirstSolenoidWithoutValues)
{
    Open();
    EXPECT_EQ(window->windowTitle(), "TwinSol");
    // Quit and Save & Exit only hide the window (the menu frees it later).
    EXPECT_FALSE(window->testAttribute(Qt::WA_DeleteOnClose));
    for (QComboBox *box : {F().cmb_TWIN, F().cmb_TWIN2}) {
        EXPECT_EQ(box->count(), 8);
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(box->currentText(), "1-st solenoid: x0 ");
        EXPECT_EQ(box->itemText(7), "Distance to plot rays");
    }
    EXPECT_EQ(F().label_TWIN_ZM->text(), "0 m");
    EXPECT_EQ(F().label_TWIN_ZM2->text(), "0 m");
    for (int j = 1; j <= 3; ++j)
        for (const char *c : {"X", "T", "Y", "P", "R", "A"}) EXPECT_EQ(Value(j, c), " ");
    EXPECT_EQ(F().label_TWIN_RAY_ENERGY->text(), " ");
    EXPECT_FALSE(F().pB_TWIN_MATR_CURRENT->isEnabled());
    EXPECT_TRUE(F().pB_TWIN_CALCULATE->isEnabled());
    EXPECT_FALSE(F().pB_TWIN_PLOT->isEnabled());
    EXPECT_FALSE(F().pB_TWIN_SAVE_MULTI->isVisible());
    EXPECT_FALSE(F().pB_TWIN_SET2->isEnabled());
    EXPECT_FALSE(F().rB_TWIN_A->isEnabled());
    // The defaults: 40Ar at 10 MeV/u, the window's beam and ray.
    EXPECT_TRUE(F().label_TWIN_STAT_PROJ->text().contains("10.00 MeV/u"));
    EXPECT_EQ(F().label_TWIN_STAT_T->text(), "20");
    EXPECT_EQ(F().edit_TWIN_REDIT_Y->text(), "-5");
    // sqrt(5^2 + 5^2) = 7.07 mm; sqrt(20^2 + 25^2) = 32.02 mrad.
    EXPECT_EQ(F().label_TWIN_RSTAT_R->text(), "7.07");
    EXPECT_EQ(F().label_TWIN_RSTAT_A->text(), "32.02");
    EXPECT_EQ(F().edit_TWIN_DISTANCE_STEP->text(), "0.002");
    EXPECT_EQ(F().edit_TWIN_DISTANCE_PLOT->text(), "7.4");
    EXPECT_EQ(F().label_TWIN_LENGTH->text(), "0.594");
    EXPECT_EQ(F().label_TWIN_B1->text(), "2");
}

TEST_F(TwinsolWindowTest, TheSecondSolenoidAddsItsPointsAndParametersBeforeTheLastItem)
{
    Open();
    F().cmb_TWIN->setCurrentIndex(5);
    F().cmb_TWIN2->setCurrentIndex(7);
    ASSERT_EQ(F().label_TWIN_ZM2->text(), "7.4 m");
    EXPECT_EQ(F().cmb_TWIN_FROM->count(), 7);
    F().cB_TWIN_2ND->click();
    EXPECT_EQ(window->System().Solenoids[1].Use, 1);
    for (QComboBox *box : {F().cmb_TWIN, F().cmb_TWIN2}) {
        ASSERT_EQ(box->count(), 15);
        EXPECT_EQ(box->itemText(7), "2-nd solenoid: x0 ");
        EXPECT_EQ(box->itemText(13), "2-nd solenoid: xF ");
        EXPECT_EQ(box->itemText(14), "Distance to plot rays");
        EXPECT_EQ(box->currentIndex(), 0);
    }
    ASSERT_EQ(F().cmb_TWIN_FROM->count(), 13);
    EXPECT_EQ(F().cmb_TWIN_FROM->itemText(6), "2-nd solenoid: B_field Max");
    EXPECT_EQ(F().cmb_TWIN_FROM->itemText(10), "2-nd solenoid: 1<sup>st</sup> part");
    EXPECT_EQ(F().cmb_TWIN_FROM->itemText(11), "2-nd solenoid: 2<sup>nd</sup> part");
    EXPECT_EQ(F().cmb_TWIN_FROM->itemText(12), "Fragment energy (MeV/u)");
    EXPECT_EQ(F().label_TWIN_ZM2->text(), "0 m");
    for (QWidget *w : std::initializer_list<QWidget *>{F().pB_TWIN_SET2, F().pB_TWIN_MATRIX2, F().label_TWIN_B2,
                                                       F().label_TWIN_LEN2, F().label_TWIN_B2_S3, F().rB_TWIN_A,
                                                       F().rB_TWIN_P})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(F().label_TWIN_LENGTH->text(), "1.189");
    // The second block's entrance is the first block's exit.
    F().cmb_TWIN->setCurrentIndex(7);
    EXPECT_EQ(F().label_TWIN_ZM->text(), "0.594 m");
    F().rB_TWIN_A->click();
    EXPECT_EQ(window->System().Solenoids[1].Direction, -1);
    F().cB_TWIN_2ND->click();
    EXPECT_FALSE(F().rB_TWIN_P->isEnabled());
    EXPECT_FALSE(F().pB_TWIN_SET2->isEnabled());
    EXPECT_EQ(F().cmb_TWIN->count(), 8);
}

// The parameter list, rebuilt when a solenoid is switched, selects the item of
// the last scan (the first one before any scan), not a choice left unscanned.
TEST_F(TwinsolWindowTest, ARebuiltParameterListSelectsTheItemOfTheLastScan)
{
    Open();
    F().cmb_TWIN_FROM->setCurrentIndex(3);
    F().cB_TWIN_2ND->click();
    EXPECT_EQ(F().cmb_TWIN_FROM->currentIndex(), 0);
    F().cmb_TWIN_FROM->setCurrentIndex(8);
    F().cmb_TWIN_FUNCTION->setCurrentIndex(34);
    window->CmUtility();
    ASSERT_NE(window->LastPlot(), nullptr);
    delete window->LastPlot();
    F().cmb_TWIN_FROM->setCurrentIndex(2);
    F().cB_TWIN_DISPERSIVE->click();
    EXPECT_EQ(F().cmb_TWIN_FROM->currentIndex(), 8);
    // Switching the second solenoid off again leaves 13 items: the stored
    // item 8 stays, as it is still in the list.
    F().cB_TWIN_2ND->click();
    EXPECT_EQ(F().cmb_TWIN_FROM->count(), 13);
    EXPECT_EQ(F().cmb_TWIN_FROM->currentIndex(), 8);
    F().cB_TWIN_DISPERSIVE->click();
    // Seven items: the stored item is limited to the last one.
    EXPECT_EQ(F().cmb_TWIN_FROM->count(), 7);
    EXPECT_EQ(F().cmb_TWIN_FROM->currentIndex(), 6);
    EXPECT_EQ(F().cmb_TWIN_FUNCTION->currentIndex(), 34);
}

TEST_F(TwinsolWindowTest, TheThirdSolenoidFollowsTheFirstWhenTheSecondIsOff)
{
    Open();
    TwinSolSystem &s = window->System();
    s.Solenoids[1].FirstHalf = 1; // not in use: must not move the third block
    s.Solenoids[2].FirstHalf = 0.35;
    s.Solenoids[2].SecondHalf = 0.4;
    F().cB_TWIN_DISPERSIVE->click();
    ASSERT_EQ(F().cmb_TWIN->count(), 15);
    EXPECT_EQ(F().cmb_TWIN->itemText(10), "3-nd solenoid: xC ");
    F().cmb_TWIN->setCurrentIndex(10);
    // Start of the third block 0.5944 m plus its own first part 0.35 m.
    EXPECT_DOUBLE_EQ(window->TrackingPosition(), 0.5944 + 0.35);
    EXPECT_EQ(F().label_TWIN_ZM->text(), "0.944 m");
    F().cmb_TWIN2->setCurrentIndex(14);
    EXPECT_DOUBLE_EQ(window->UtilityPosition(), s.MaxDistance);
    EXPECT_FALSE(window->UtilityAtCoil());
    F().cmb_TWIN2->setCurrentIndex(11); // x2L of the third: at the coil
    EXPECT_TRUE(window->UtilityAtCoil());
    EXPECT_DOUBLE_EQ(window->UtilityPosition(), 0.5944 + 0.35 + 0.5944 / 2 - 0.001);
}

TEST_F(TwinsolWindowTest, TheFunctionListOfTheUtility)
{
    Open();
    QComboBox *f = F().cmb_TWIN_FUNCTION;
    ASSERT_EQ(f->count(), 36);
    EXPECT_EQ(f->itemText(0), "01. beam sigma: X");
    EXPECT_EQ(f->itemText(9), "10. beam ray: P (Y')");
    EXPECT_EQ(f->itemText(17), "18. ray trace: A (P&T)");
    EXPECT_EQ(f->itemText(18), "19. matrix: X/X");
    EXPECT_EQ(f->itemText(19), "20. matrix: X/T");
    EXPECT_EQ(f->itemText(33), "34. matrix: P/P");
    EXPECT_EQ(f->itemText(35), "36. Field: BZ");
}

TEST_F(TwinsolWindowTest, EmptiedCellsAndTheAbsorberBox)
{
    Open();
    TwinSolSystem &s = window->System();
    F().edit_TWIN_DISTANCE_STEP->clear();
    EXPECT_DOUBLE_EQ(s.Step, TwinSolMinimumStep);
    F().edit_TWIN_DISTANCE_PLOT->clear();
    EXPECT_DOUBLE_EQ(s.MaxDistance, 0);
    F().cB_TWIN_ABSORBER->click();
    F().edit_TWIN_CHARGE->setText("3");
    EXPECT_EQ(s.ZmQAfterAbsorber, 3);
    F().edit_TWIN_CHARGE->setText("ab");
    EXPECT_EQ(s.ZmQAfterAbsorber, 0);
    F().edit_TWIN_REDIT_X->setText("3");
    F().edit_TWIN_REDIT_Y->setText("4");
    EXPECT_DOUBLE_EQ((*s.Beams[1])[0], 3);
    EXPECT_EQ(F().label_TWIN_RSTAT_R->text(), "5");

    const QList<QWidget *> cells{F().pB_TWIN_ABSORBER_SETTINGS, F().edit_TWIN_ABSORBER_DISTANCE, F().edit_TWIN_CHARGE,
                                 F().label_TWIN_ABSORBER_S1,    F().label_TWIN_ABSORBER_S2,     F().label_TWIN_ABSORBER_S3};
    EXPECT_EQ(s.UseAbsorber, 1);
    for (QWidget *w : cells) EXPECT_TRUE(w->isEnabled());
    const QString material = F().label_TWINSOL_ABSORBER_STAT->text();
    EXPECT_TRUE(material.contains("Si")) << material.toStdString();
    F().cB_TWIN_ABSORBER->click();
    EXPECT_EQ(s.UseAbsorber, 0);
    for (QWidget *w : cells) EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(F().label_TWINSOL_ABSORBER_STAT->text(), " ");
    F().cB_TWIN_ABSORBER->click();
    EXPECT_EQ(F().label_TWINSOL_ABSORBER_STAT->text(), material);

    // The material chooser opens on the absorber under its title; Cancel keeps it.
    QString title;
    {
        Answer cancel = gui_test::WhenShown<ThickMatDlg>([&title](ThickMatDlg *d) {
            title = d->windowTitle();
            d->reject();
        });
        F().pB_TWIN_ABSORBER_SETTINGS->click();
    }
    EXPECT_EQ(title, "Choose material: Midplane Absorber");
    EXPECT_EQ(F().label_TWINSOL_ABSORBER_STAT->text(), material);
}

TEST_F(TwinsolWindowTest, TheBeamEditorLoopsThroughAPickOnTheChart)
{
    PickingMainWindow main(Celement(28, 30), [](QWidget *w) { return qobject_cast<TwinsolDlg *>(w) != nullptr; });
    Open();
    window->show();
    BoxAnswerer boxes;
    AnswerBeamDialogs(window, {false, true});
    F().pB_TWIN_PROJECTILE->click();
    EXPECT_EQ(main.picks, 1);
    EXPECT_FALSE(main.callerVisibleAtPick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->System().Ion->IsNuclide(58, 28));
    EXPECT_TRUE(CurrentFragment->IsNuclide(58, 28));
    EXPECT_TRUE(F().label_TWIN_STAT_PROJ->text().contains("Ni"));
    EXPECT_EQ(F().label_TWIN_STAT_X->text(), "1");
}

TEST_F(TwinsolWindowTest, MatrixViewersShowTheSystemAndTheSolenoids)
{
    Open();
    auto viewers = [] {
        QList<QDialog *> all;
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((qobject_cast<TMatrixSingleDlg *>(w) || qobject_cast<TMatrixSingleBeamDlg *>(w)) && w->isVisible())
                all << static_cast<QDialog *>(w);
        return all;
    };
    ASSERT_FALSE(window->Calculated());
    F().pB_TWIN_MATRIX->click();
    auto shown = viewers();
    ASSERT_EQ(shown.size(), 1);
    auto *global = qobject_cast<TMatrixSingleBeamDlg *>(shown[0]);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->windowTitle(), "Twinsol global matrix");
    OPTICAL_MATRIX got;
    global->Grid()->GetMatrix(&got);
    const OPTICAL_MATRIX &want = window->System().MatrixUpTo(-1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(got(i, j), want(i, j), 1e-4 + 1e-4 * std::fabs(want(i, j)));
    // A 2 T solenoid focuses: the x/x element differs from a drift's 1.
    EXPECT_GT(std::fabs(want(0, 0) - 1), 1e-3);
    // The beam vector is the half-widths (1, 20, 1, 20) carried by the
    // matrix: sqrt(sum over k of (M(1, k) b_k)^2).
    const double b[4] = {1, 20, 1, 20};
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += std::pow(want(1, k) * b[k], 2);
    EXPECT_NEAR(global->Envelope()[1], std::sqrt(sum), 1e-3);
    global->close();

    F().pB_TWIN_MATRIX1->click();
    F().cB_TWIN_2ND->click();
    F().pB_TWIN_MATRIX2->click();
    shown = viewers();
    ASSERT_EQ(shown.size(), 2);
    int withBeam = 0, single = 0;
    for (QDialog *d : shown) {
        EXPECT_EQ(d->windowTitle(), "Solenoid block matrix");
        if (qobject_cast<TMatrixSingleBeamDlg *>(d)) ++withBeam;
        if (qobject_cast<TMatrixSingleDlg *>(d)) ++single;
    }
    EXPECT_EQ(withBeam, 1);
    EXPECT_EQ(single, 1);
    // The current-position matrix needs a calculation.
    F().pB_TWIN_MATR_CURRENT->click();
    EXPECT_EQ(viewers().size(), 2);
}

TEST_F(TwinsolWindowTest, TheLastFileIsFoundInTheFilesFolderAndSaveAndExitRewritesIt)
{
    // A set-up saved under the files folder, named relative to it as the
    // preferences keep it.
    TwinSolSystem saved;
    saved.Solenoids[1].Use = 1;
    saved.Solenoids[1].Direction = -1;
    saved.MaxDistance = 3.5;
    ASSERT_TRUE(WriteTwinSolSettings(dir.path() + "/last.twnsl", saved, TwinSolPlotOptions{1, 0, 1, 0, 2}));
    TwinsolFile = "last.twnsl";
    Open();
    EXPECT_TRUE(F().cB_TWIN_2ND->isChecked());
    EXPECT_TRUE(F().rB_TWIN_A->isChecked());
    EXPECT_EQ(F().edit_TWIN_DISTANCE_PLOT->text(), "3.5");
    EXPECT_EQ(F().cmb_TWIN->count(), 15);
    EXPECT_TRUE(F().cB_TWIN_BS->isChecked());
    EXPECT_FALSE(F().cB_TWIN_TR->isChecked());
    EXPECT_EQ(F().cmb_TWIN_SELECTED_PLOT->currentIndex(), 2);
    EXPECT_EQ(F().label_TWIN_FILENAME->text(), "last");

    // Quit writes nothing and hides the window.
    window->show();
    F().edit_TWIN_DISTANCE_PLOT->setText("4");
    F().pbCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_DOUBLE_EQ(QSettings(dir.path() + "/last.twnsl", QSettings::IniFormat).value("twinsol/MaxDistance").toDouble(),
                     3.5);
    Open();
    window->show();
    F().edit_TWIN_DISTANCE_PLOT->setText("5");
    F().pB_TWIN_SAVE_EXIT->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(QSettings(dir.path() + "/last.twnsl", QSettings::IniFormat).value("twinsol/MaxDistance").toDouble(),
                     5);
}

// Z - q typed beyond what a settings file keeps (|Z - q| <= 130) is not
// taken, and Save & Exit names the cell: written, it would make the file
// refused when it is read again, and the set-up would be lost.
TEST_F(TwinsolWindowTest, AChargeChangeBeyondWhatTheFileKeepsIsNamedAndNotWritten)
{
    Open();
    TwinSolSystem &s = window->System();
    F().cB_TWIN_ABSORBER->click();
    F().edit_TWIN_CHARGE->setText("7");
    ASSERT_EQ(s.ZmQAfterAbsorber, 7);
    F().edit_TWIN_CHARGE->setText("131");
    EXPECT_EQ(s.ZmQAfterAbsorber, 7);
    F().edit_TWIN_CHARGE->setText("-500");
    EXPECT_EQ(s.ZmQAfterAbsorber, 7);
    BoxAnswers boxes;
    F().pB_TWIN_SAVE_EXIT->click();
    EXPECT_EQ(boxes.Take(), QStringList{"TwinSol|Change state after absorber (Z-Q) must be a number from -130 to 130: "
                                        "the value in force is kept."});
    const QString file = TwinSolSettingsPath(TwinsolFile);
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("absorber/ZmQ").toInt(), 7);
    TwinSolSystem read;
    TwinSolPlotOptions options;
    QString path = file;
    QStringList problems;
    EXPECT_TRUE(ReadTwinSolSettings(path, read, options, &problems));
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(read.ZmQAfterAbsorber, 7);
    // The ends themselves are taken.
    Open();
    F().edit_TWIN_CHARGE->setText("-130");
    EXPECT_EQ(window->System().ZmQAfterAbsorber, -130);
}

// Switching a block on, or giving it a new length, moves the blocks behind
// it at once, before any calculation: their points show, and give the
// utility plot, their new path lengths, not those of the old chain.
TEST_F(TwinsolWindowTest, ABlockSwitchedOnOrResizedMovesThePointsBehindItAtOnce)
{
    Open();
    TwinSolSystem &s = window->System();
    F().cB_TWIN_DISPERSIVE->click();
    F().cmb_TWIN2->setCurrentIndex(7); // x0 of the third block
    ASSERT_DOUBLE_EQ(window->UtilityPosition(), 0.5944);
    // The second block goes in between: the third starts after both.
    F().cB_TWIN_2ND->click();
    ASSERT_EQ(F().cmb_TWIN2->count(), 22);
    F().cmb_TWIN2->setCurrentIndex(14);
    EXPECT_EQ(F().cmb_TWIN2->currentText(), "3-nd solenoid: x0 ");
    EXPECT_DOUBLE_EQ(window->UtilityPosition(), 2 * 0.5944);
    EXPECT_EQ(F().label_TWIN_ZM2->text(), "1.189 m");
    EXPECT_FALSE(window->Calculated());

    // The first block made 0.1 m longer in its settings: the second and
    // third blocks start 0.1 m later.
    {
        Answer longer = gui_test::WhenShown<TSolenoidDlg>([&s](TSolenoidDlg *d) {
            d->findChild<QLineEdit *>("edit_SOL_2HALF")->setText(QString::number(s.Solenoids[0].SecondHalf + 0.1, 'g', 12));
            d->findChild<QPushButton *>("pbOk")->click();
        });
        F().pB_TWIN_SET1->click();
    }
    F().cmb_TWIN2->setCurrentIndex(14);
    EXPECT_NEAR(window->UtilityPosition(), 2 * 0.5944 + 0.1, 1e-12);
}

TEST_F(TwinsolWindowTest, TheReaderFillsTheGivenOrANewSystemAndTheWriterNeedsOne)
{
    TwinSolSystem saved;
    saved.MaxDistance = 2.5;
    ASSERT_TRUE(WriteTwinSolSettings(dir.path() + "/other.twnsl", saved, TwinSolPlotOptions{}));
    Open();
    // No system given: a new one with the file's values, the main one untouched;
    // the name comes back resolved against the files folder.
    QString name = "other.twnsl";
    const double before = window->System().MaxDistance;
    std::unique_ptr<TwinSolSystem> made(window->ReadSettings(nullptr, name));
    ASSERT_TRUE(made);
    EXPECT_TRUE(window->LastReadOk());
    EXPECT_DOUBLE_EQ(made->MaxDistance, 2.5);
    EXPECT_DOUBLE_EQ(window->System().MaxDistance, before);
    EXPECT_EQ(name, dir.path() + "/other.twnsl");
    // A given system is filled and returned.
    TwinSolSystem given;
    QString again = "other.twnsl";
    EXPECT_EQ(window->ReadSettings(&given, again), &given);
    EXPECT_DOUBLE_EQ(given.MaxDistance, 2.5);
    // Without a system nothing is written.
    EXPECT_EQ(window->WriteSettings(nullptr, dir.path() + "/none.twnsl"), -1);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/none.twnsl"));
    EXPECT_EQ(window->WriteSettings(made.get(), dir.path() + "/made.twnsl"), 1);
}

TEST_F(TwinsolWindowTest, LoadingAFileAndCancellingTheOpenDialog)
{
    TwinSolSystem other;
    other.Solenoids[2].Use = 1;
    other.UseFringe = 0;
    other.Step = 0.01;
    const QString path = dir.path() + "/other.twnsl";
    ASSERT_TRUE(WriteTwinSolSettings(path, other, TwinSolPlotOptions{0, 1, 0, 0, 5}));
    Open();
    {
        Answer cancel = AnswerFileDialog(QString());
        F().pB_TWIN_FILE_LOAD->click();
    }
    EXPECT_EQ(F().label_TWIN_FILENAME->text(), " ");
    EXPECT_EQ(TwinSolSettingsPath(TwinsolFile), dir.path() + "/twinsol_origin.twnsl");
    {
        Answer choose = AnswerFileDialog(path);
        F().pB_TWIN_FILE_LOAD->click();
    }
    EXPECT_EQ(TwinSolSettingsPath(TwinsolFile), path);
    EXPECT_EQ(F().label_TWIN_FILENAME->text(), "other");
    EXPECT_TRUE(F().cB_TWIN_DISPERSIVE->isChecked());
    EXPECT_TRUE(F().pB_TWIN_SET3->isEnabled());
    EXPECT_FALSE(F().cB_TWIN_SOFTEDGE->isChecked());
    EXPECT_FALSE(F().cB_TWIN_RAY->isChecked());
    EXPECT_EQ(F().cmb_TWIN_SELECTED_PLOT->currentIndex(), 5);
    EXPECT_EQ(F().edit_TWIN_DISTANCE_STEP->text(), "0.01");
    // The preferences were written at once, with the file relative to the files folder.
    const QString kept = QSettings(IniFilePath, QSettings::IniFormat).value("DefaultFiles/TwinsolFile").toString();
    EXPECT_EQ(kept, "other.twnsl");
    // The name as the preferences give it back opens the same set-up in a new window.
    TwinsolFile = kept;
    Open();
    EXPECT_TRUE(F().cB_TWIN_DISPERSIVE->isChecked());
    EXPECT_EQ(F().label_TWIN_FILENAME->text(), "other");
}

// A refused file (cut before its group "twinsol") is named in a message and
// becomes neither the shown nor the remembered file: the label, the last file
// and the preferences stay; a Save As that cannot write alike.
TEST_F(TwinsolWindowTest, ARefusedFileBecomesNeitherTheShownNorTheRememberedFile)
{
    TwinSolSystem saved;
    saved.MaxDistance = 3.5;
    ASSERT_TRUE(WriteTwinSolSettings(dir.path() + "/last.twnsl", saved, TwinSolPlotOptions{}));
    TwinsolFile = "last.twnsl";
    Open();
    ASSERT_EQ(F().label_TWIN_FILENAME->text(), "last");
    const QString cut = dir.path() + "/cut.twnsl";
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[absorber]\ndetector=1,2,10,2.699,0,0\n[solenoid_1]\nCurrent=5\n");
    }
    BoxAnswerer boxes;
    {
        Answer choose = AnswerFileDialog(cut);
        F().pB_TWIN_FILE_LOAD->click();
    }
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].startsWith("TwinSol|" + cut + " was not read")) << boxes.boxes[0].toStdString();
    EXPECT_TRUE(boxes.boxes[0].contains("[twinsol]"));
    EXPECT_EQ(F().label_TWIN_FILENAME->text(), "last");
    EXPECT_EQ(TwinSolSettingsPath(TwinsolFile), dir.path() + "/last.twnsl");
    EXPECT_EQ(F().edit_TWIN_DISTANCE_PLOT->text(), "3.5");
    EXPECT_FALSE(QFile::exists(IniFilePath));

    // A name under a plain file cannot be written.
    {
        Answer choose = AnswerFileDialog(dir.path() + "/last.twnsl/under.twnsl");
        F().pB_TWIN_FILE_SAVEAS->click();
    }
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(boxes.boxes[1].startsWith("TwinSol|Could not write")) << boxes.boxes[1].toStdString();
    EXPECT_EQ(F().label_TWIN_FILENAME->text(), "last");
    EXPECT_EQ(TwinSolSettingsPath(TwinsolFile), dir.path() + "/last.twnsl");
    EXPECT_FALSE(QFile::exists(IniFilePath));
}

} // namespace

namespace {

TEST_F(TwinsolWindowTest, SaveAsWritesTheSetUpUnderTheChosenName)
{
    Open();
    F().edit_TWIN_DISTANCE_PLOT->setText("6.5");
    const QString path = dir.path() + "/saved.twnsl";
    {
        Answer cancel = AnswerFileDialog(QString());
        F().pB_TWIN_FILE_SAVEAS->click();
    }
    EXPECT_EQ(F().label_TWIN_FILENAME->text(), " ");
    EXPECT_FALSE(QFile::exists(path));
    {
        Answer choose = AnswerFileDialog(path);
        F().pB_TWIN_FILE_SAVEAS->click();
    }
    EXPECT_EQ(F().label_TWIN_FILENAME->text(), "saved");
    EXPECT_EQ(TwinSolSettingsPath(TwinsolFile), path);
    EXPECT_DOUBLE_EQ(QSettings(path, QSettings::IniFormat).value("twinsol/MaxDistance").toDouble(), 6.5);
}

} // namespace

namespace {

TEST_F(TwinsolWindowTest, CalculateFillsTheTrackingValuesOnceUntilAnEdit)
{
    Open();
    F().cmb_TWIN->setCurrentIndex(7); // the end of the ray tracing
    EXPECT_EQ(Value(3, "X"), " ");
    window->CmCalculate();
    ASSERT_TRUE(window->Calculated());
    EXPECT_FALSE(F().pB_TWIN_CALCULATE->isEnabled());
    EXPECT_TRUE(F().pB_TWIN_PLOT->isEnabled());
    EXPECT_TRUE(F().pB_TWIN_MATR_CURRENT->isEnabled());
    const TwinSolPlotData &data = window->MainPlotData();
    EXPECT_EQ(data.Curves[0]->n, 186);
    const double z = window->TrackingPosition();
    EXPECT_LE(z, window->System().MaxDistance);
    for (int j = 1; j <= 3; ++j) EXPECT_NE(Value(j, "X"), " ") << j;
    EXPECT_NEAR(Value(2, "X").toDouble(), data.Curves[TwinSolPlotData::Family(1)]->ValueAt(z, 1, false), 0.005);
    EXPECT_NEAR(Value(3, "T").toDouble(), data.Curves[TwinSolPlotData::Family(2) + 1]->ValueAt(z, 1, false),
                0.005);
    const double beta = data.Curves[TwinSolPlotData::Beta]->ValueAt(z, 1, false);
    EXPECT_NEAR(F().label_TWIN_RAY_ENERGY->text().toDouble(), EnergyFromBeta(beta), 0.005);
    EXPECT_NEAR(F().label_TWIN_RAY_ENERGY->text().toDouble(), 10, 0.01);

    // A second run while calculated does nothing; an edit clears the flag.
    window->CmCalculate();
    F().edit_TWIN_DISTANCE_STEP->setText("0.001");
    EXPECT_FALSE(window->Calculated());
    EXPECT_EQ(Value(1, "X"), " ");
}

TEST_F(TwinsolWindowTest, StopsOfTheRayAreReportedAndStillCalculate)
{
    Open();
    TwinSolSystem &s = window->System();
    s.Solenoids[1].Use = 1;
    s.Solenoids[1].Electrode.Use = 1;
    (*s.Beams[1])[0] = (*s.Beams[1])[2] = 0;
    {
        BoxAnswerer answerer;
        window->CmCalculate();
        EXPECT_EQ(answerer.boxes, QStringList{"Solenoid ~ 2|the ray is out of the electrode"});
    }
    EXPECT_TRUE(window->Calculated());
    window->System().Solenoids[1].Electrode.Use = 0;
    s.UseAbsorber = 1;
    s.Absorber.SetThickness(1e5, 3);
    window->CalculateSystem(2); // silent
    EXPECT_TRUE(window->Calculated());
    {
        BoxAnswerer answerer;
        window->CalculateSystem(0);
        EXPECT_EQ(answerer.boxes,
                  QStringList{"Too thick midplane absorber!\nCheck thickness|Projectile stopped in the Absorber!"});
    }
}

TEST_F(TwinsolWindowTest, TheScratchCopyIsCalculatedOnASlightlyLongerGrid)
{
    Open();
    window->CmMulti();
    const TwinSolPlotData &data = window->ScratchPlotData();
    EXPECT_EQ(data.Curves[0]->n, 186);
    EXPECT_DOUBLE_EQ(data.Curves[0]->last, 7.401);
    EXPECT_NEAR(data.Curves[TwinSolPlotData::Beta]->values[186], BetaFromEnergy(10), 1e-6);
    EXPECT_FALSE(window->Calculated());
    EXPECT_TRUE(F().cB_TWIN_SCRATCH->isEnabled());
}

} // namespace

namespace {

class TwinsolPlotTest : public TwinsolWindowTest
{
protected:
    void TearDown() override
    {
        if (window && window->LastPlot()) delete window->LastPlot();
        TwinsolWindowTest::TearDown();
    }
    // Calculates the window's system and plots it with the kinds on.
    TGraph &Plot(bool sigma, bool ray, bool trace)
    {
        if (!window->Calculated()) window->CmCalculate();
        F().cB_TWIN_BS->setChecked(sigma);
        F().cB_TWIN_TR->setChecked(ray);
        F().cB_TWIN_RAY->setChecked(trace);
        window->CmCheckCB();
        if (window->LastPlot()) delete window->LastPlot();
        window->CmPlot();
        EXPECT_NE(window->LastPlot(), nullptr);
        return *window->LastPlot();
    }
    static QStringList Legends(const TMyPlot &p)
    {
        QStringList names;
        for (const PlotCurve &c : p.curves) names << c.legend;
        return names;
    }
};

TEST_F(TwinsolPlotTest, PlotWaitsForACalculationAndPanelsFollowTheChosenKinds)
{
    Open();
    window->CmPlot();
    EXPECT_EQ(window->LastPlot(), nullptr);

    // Per-kind panels hold one group per kind: 1, 4, 3, 3, 1, 2 curves each.
    const bool kinds[3][3] = {{false, false, true}, {true, false, true}, {true, true, true}};
    for (const auto &k : kinds) {
        TGraph &g = Plot(k[0], k[1], k[2]);
        const int K = k[0] + k[1] + k[2];
        ASSERT_EQ(g.plots.size(), 6u);
        const size_t counts[6] = {size_t(K), 4, size_t(3 * K), size_t(3 * K), size_t(K), 2};
        for (int j = 0; j < 6; ++j) EXPECT_EQ(g.plots[j]->curves.size(), counts[j]) << K << " panel " << j;
    }
    TGraph &g = *window->LastPlot();
    EXPECT_EQ(g.windowTitle(), "Twin Sol");
    EXPECT_EQ(Legends(*g.plots[0]), (QStringList{"X  MatrSigma", "X  MatrRay", "X  RayTrace"}));
    EXPECT_EQ(Legends(*g.plots[3]).mid(0, 3), (QStringList{"T  MatrSigma", "P  MatrSigma", "a  MatrSigma"}));
    EXPECT_EQ(Legends(*g.plots[5]), (QStringList{" BR ", " BZ "}));
    EXPECT_EQ(g.plots[4]->xTitle, "X (mm)");
    EXPECT_EQ(g.plots[0]->yTitle, "X,Y,R (mm)");

    // The trajectory panel plots Y against X of the traced ray.
    const distribution2 &xy = *g.plots[4]->curves[2].curve;
    const TwinSolPlotData &data = window->MainPlotData();
    const int T = TwinSolPlotData::Family(2);
    EXPECT_DOUBLE_EQ(xy.x[100], data.Curves[T]->values[100]);
    EXPECT_DOUBLE_EQ(xy.values[100], data.Curves[T + 2]->values[100]);
    // betaZ^2 (1 + tan^2 t + tan^2 p) = beta^2 at every point.
    const TMyPlot &v = *g.plots[1];
    for (int i : {0, 50, 186}) {
        const double t = std::tan(data.Curves[T + 1]->values[i] / 1000), p = std::tan(data.Curves[T + 3]->values[i] / 1000);
        EXPECT_NEAR(v.curves[2].curve->values[i] * std::sqrt(1 + t * t + p * p), v.curves[3].curve->values[i], 1e-12);
        EXPECT_NEAR(v.curves[0].curve->values[i], t * v.curves[2].curve->values[i], 1e-12);
    }

    // With every kind off the traced ray is chosen and its box checked.
    TGraph &alone = Plot(false, false, false);
    EXPECT_TRUE(F().cB_TWIN_RAY->isChecked());
    EXPECT_EQ(window->PlotOptions().RayTrace, 1);
    EXPECT_EQ(Legends(*alone.plots[0]), QStringList{"X  RayTrace"});
}

TEST_F(TwinsolPlotTest, BandsAndInformationLines)
{
    Open();
    TwinSolSystem &s = window->System();
    TGraph &g = Plot(false, true, true);
    // One solenoid: its coil from 0.2972 - 0.5944/2 + 0.001 to 0.2972 + 0.5944/2 - 0.001 m, bore 0.2 m.
    ASSERT_EQ(g.plots[2]->bands.size(), 1u);
    const PlotBand &b = g.plots[2]->bands[0];
    EXPECT_EQ(b.label, "SOL1");
    EXPECT_EQ(b.colourIndex, 12);
    EXPECT_NEAR(b.x1, 0.001, 1e-12);
    EXPECT_NEAR(b.x2, 0.5934, 1e-12);
    EXPECT_DOUBLE_EQ(b.y2, 200);
    EXPECT_DOUBLE_EQ(b.y1, -200);
    EXPECT_EQ(g.plots[3]->bands[0].y1, -777);
    EXPECT_TRUE(g.plots[4]->bands.empty());
    EXPECT_TRUE(g.infoLines[2].isEmpty());
    EXPECT_TRUE(g.infoLines[1].contains("B0=2.000T"));

    // The second and third solenoids follow one another; the absorber sits
    // at its distance with 0.2 * Bore of the first solenoid.
    F().cB_TWIN_2ND->click();
    F().cB_TWIN_DISPERSIVE->click();
    s.UseAbsorber = 1;
    s.AbsorberPosition = 0.7;
    window->CalculateSystem(2);
    F().cmb_TWIN_SELECTED_PLOT->setCurrentIndex(3);
    window->CalculateSystem(0);
    TGraph &all = Plot(false, true, true);
    const auto &bands = all.plots[2]->bands;
    ASSERT_EQ(bands.size(), 4u);
    const double L = 0.5944;
    const struct { const char *label; int colour; double x1, x2, y; } expected[4] = {
        {"SOL1", 12, 0.001, L - 0.001, 200},
        {"SOL2", 12, L + 0.001, 2 * L - 0.001, 200},
        {"Defs", 5, 2 * L + 0.001, 3 * L - 0.001, 200},
        {"Degr", 3, 0.7, 0.75, 40}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(bands[k].label, expected[k].label);
        EXPECT_EQ(bands[k].colourIndex, expected[k].colour);
        EXPECT_NEAR(bands[k].x1, expected[k].x1, 1e-9) << k;
        EXPECT_NEAR(bands[k].x2, expected[k].x2, 1e-9) << k;
        EXPECT_NEAR(bands[k].y2, expected[k].y, 1e-9) << k;
    }
    // P chosen: full-height bands on panel 0 and an angle title.
    EXPECT_EQ(all.plots[0]->yTitle, "angle (mrad)");
    for (const PlotBand &band : all.plots[0]->bands) EXPECT_EQ(band.y1, -777);
    EXPECT_EQ(all.plots[0]->curves.size(), 2u);
    EXPECT_TRUE(all.plots[0]->curves[0].legend.startsWith("P  "));
    EXPECT_TRUE(all.infoLines[2].startsWith("Defoc.Solenoid:"));
    EXPECT_TRUE(all.infoLines[2].contains(";  &nbsp;  Absorber:"));
    EXPECT_TRUE(all.infoLines[1].contains("2<sup>nd</sup>"));

    // Only the absorber: line 2 is its text alone.
    F().cB_TWIN_DISPERSIVE->click();
    window->CmCalculate();
    TGraph &absorber = Plot(false, true, true);
    EXPECT_TRUE(absorber.infoLines[2].startsWith("Absorber:")) << absorber.infoLines[2].toStdString();
}

TEST_F(TwinsolPlotTest, ScratchOverlayAppendsItsCurvesAndWidensThePanels)
{
    Open();
    TwinSolSystem &s = window->System();
    s.MaxDistance = 9;
    window->CmMulti();
    s.MaxDistance = 7.4;
    window->CmCalculate();
    F().cB_TWIN_SCRATCH->setChecked(true);
    TGraph &g = Plot(false, true, true);
    EXPECT_EQ(Legends(*g.plots[0]), (QStringList{"X  MatrRay", "X  RayTrace", "scratch X  MatrRay", "scratch X  RayTrace"}));
    EXPECT_EQ(Legends(*g.plots[5]), (QStringList{" BR ", " BZ ", "scratch  BR ", "scratch  BZ "}));
    EXPECT_EQ(g.plots[4]->curves.size(), 4u);
    // The panel reaches the scratch grid's end, 9.001 m, plus 1 m.
    EXPECT_NEAR(g.plots[0]->homeXMax, 10.001, 1e-9);
    EXPECT_NEAR(g.plots[0]->homeXMin, -0.1, 1e-9);
}

} // namespace

namespace {

TEST_F(TwinsolPlotTest, ScanPlotsTheChosenFamilyAndLeavesTheCalculatedSetUp)
{
    Open();
    window->CmCalculate();
    F().cmb_TWIN->setCurrentIndex(7);
    const QString before[3] = {Value(1, "X"), Value(2, "T"), Value(3, "Y")};
    ASSERT_NE(before[2], " ");
    F().cmb_TWIN2->setCurrentIndex(3); // xC of the first solenoid
    struct Case { int parameter, function; bool warning; int panels; };
    // Coil length moves the coil points: warned; the field and the energy do not.
    const Case cases[] = {{2, 13, true, 3}, {0, 20, false, 4}, {6, 34, false, 1}};
    for (const Case &c : cases) {
        F().cmb_TWIN_FROM->setCurrentIndex(c.parameter);
        F().cmb_TWIN_FUNCTION->setCurrentIndex(c.function);
        if (window->LastPlot()) delete window->LastPlot();
        window->CmUtility();
        ASSERT_NE(window->LastPlot(), nullptr);
        TGraph &g = *window->LastPlot();
        EXPECT_EQ(g.windowTitle(), "TwinSol Utility");
        ASSERT_EQ(static_cast<int>(g.plots.size()), c.panels) << c.parameter;
        EXPECT_EQ(g.infoLines[2].startsWith("Attention!!!"), c.warning) << c.parameter;
        EXPECT_EQ(g.plots[0]->xTitle, F().cmb_TWIN_FROM->itemText(c.parameter));
        EXPECT_EQ(g.plots[0]->curves[0].curve->n, 128);
        // The tracking values are those of the set-up, not of the last scan point.
        EXPECT_TRUE(window->Calculated());
        EXPECT_EQ(Value(1, "X"), before[0]);
        EXPECT_EQ(Value(2, "T"), before[1]);
        EXPECT_EQ(Value(3, "Y"), before[2]);
    }
    TGraph &g = *window->LastPlot();
    EXPECT_TRUE(g.infoLines[0].startsWith("Magentic fileds"));
    EXPECT_TRUE(g.infoLines[1].contains("Z = 0.297 m"));
    // Energy from 0.2 * 10 to 4 * 10 MeV/u.
    EXPECT_DOUBLE_EQ(g.plots[0]->curves[0].curve->MinX(), 2);
    EXPECT_DOUBLE_EQ(g.plots[0]->curves[0].curve->MaxX(), 40);
}

} // namespace

namespace {

// Every value the window lets in comes back from its file: each cell set to
// both ends of its validator, each combo choice and radio button, saved
// through Save As and read by the file's reader without a word.
TEST_F(TwinsolWindowTest, EveryValueTheWindowLetsInIsReadBackFromItsFile)
{
    using namespace dialog_settings;
    BoxAnswerer boxes;
    const std::vector<Setting> settings = SettingsOf(Open());
    EXPECT_GT(settings.size(), 20u);
    auto save = [&](const Setting &s, int serial) {
        TwinsolFile = "twinsol_origin.twnsl";
        Apply(Open(), s);
        const QString path = dir.filePath(QString("case%1.twnsl").arg(serial));
        Answer choose = AnswerFileDialog(path);
        F().pB_TWIN_FILE_SAVEAS->click();
        return path;
    };
    ReadBackEach(settings, save, [](QString path) {
        TwinSolSystem read;
        TwinSolPlotOptions options;
        QStringList problems;
        EXPECT_TRUE(ReadTwinSolSettings(path, read, options, &problems));
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    });
}

} // namespace
