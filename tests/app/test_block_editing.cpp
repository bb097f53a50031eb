// The main window's block editing: the editor of each block kind for the
// block the views chose, the target editor chosen by the reaction mechanism
// and the stripper's angle that follows the target, the Monte-Carlo dialog of
// a block, the discovery abstract, the block chooser of the distribution
// plots with its menu entries, and the gas-pressure entry that needs a
// gas-filled separator before the first Faraday cup.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/ui_mainwindow.h"
#include "core/distributions/web_addresses.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/block_dialogs.h"
#include "dialogs/blocks/lenses/lens_dialogs.h"
#include "dialogs/blocks/rf/rf_dialogs.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "dialogs/matter/matter_dialogs.h"
#include "dialogs/mechanisms/tfusion_inf_dlg.h"
#include "files/project_file.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "optics/block.h"
#include "optics/block_edit_flags.h"
#include "optics/block_factory.h"
#include "optics/chosen_block.h"
#include "plots/tdebug_plot_dlg.h"
#include "plots/tfusion_plot_dlgs.h"
#include "views/tscheme.h"
#include "views/tshowblock.h"
#include "widgets/block_plot_kind.h"

#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <vector>

namespace {

using gui_test::Answer;
using gui_test::WhenShown;

// What a dialog was when it showed, and how it was answered.
struct Opened
{
    int count = 0;
    QString cls;
    bool modal = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    QString title;
    int mode = -1; // of a material-block editor
    int role = -1; // of a material editor
};

// Records the next dialog shown and closes it with OK (accept) or Cancel.
[[nodiscard]] Answer CloseNextDialog(Opened *seen, bool accept = false)
{
    return WhenShown<QDialog>([seen, accept](QDialog *d) {
        ++seen->count;
        seen->cls = d->metaObject()->className();
        seen->modal = d->isModal();
        seen->modality = d->windowModality();
        seen->parent = d->parentWidget();
        seen->title = d->windowTitle();
        if (auto *m = qobject_cast<ThickMatBlockDlg *>(d)) seen->mode = m->Mode();
        if (auto *m = qobject_cast<ThickDlg *>(d)) seen->role = m->Role();
        if (accept)
            d->accept();
        else
            d->reject();
    });
}

// The commands that report themselves on the debug stream, in order.
QStringList *DebugLines = nullptr;
void RecordDebug(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (DebugLines && type == QtDebugMsg) *DebugLines << text;
}

class BlockEditing : public StartedWindowTest
{
protected:
    QStringList debugLines;
    QtMessageHandler savedHandler = nullptr;
    std::vector<BLOCK *> added;

    void SetUp() override
    {
        StartedWindowTest::SetUp();
        DebugLines = &debugLines;
        savedHandler = qInstallMessageHandler(RecordDebug);
        SelectedBlock = nullptr;
    }
    void TearDown() override
    {
        qInstallMessageHandler(savedHandler);
        DebugLines = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TCN_MC_Dlg *>(w) || qobject_cast<TIdealMagnetDlg *>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto it = added.rbegin(); it != added.rend(); ++it) delete *it;
        SelectedBlock = nullptr;
        BlockEditAccepted = MatterEditAccepted = TargetEdited = false;
        StartedWindowTest::TearDown();
    }
    BLOCK *Add(int kind, BLOCK *after = nullptr)
    {
        added.push_back(MakeBlock(kind, nullptr, after));
        return added.back();
    }
    QStringList Commands(const QString &name) const { return debugLines.filter(QRegExp("^" + name + "\\b")); }
    TCN_MC_Dlg *MonteCarloDialog() const { return qobject_cast<TCN_MC_Dlg *>(window->MonteCarloDialog()); }
};
// Its cases that leave the window as they found it share one.
using BlockEditingOnSharedWindow = BlockEditing;

// ---------------------------------------------------------------------------
// Block editors
// ---------------------------------------------------------------------------

TEST_F(BlockEditingOnSharedWindow, EachKindOpensItsEditorModallyAndClearsTheChosenBlock)
{
    OptionsRecord->Reaction = 0;
    OptionsRecord->CrossSection = 2; // EPAX: the plain target editor
    const char *editors[BLOCK::KindCount] = {
        "TTargetDlg", "TTargetDlg", "TWedgeDlg",   "ThickMatBlockDlg", "ThickMatBlockDlg", "TBrhoDlg",
        "TWienDlg",   "TDriftDlg",  "TRotateDlg",  "TShiftDlg",        "TElecDipoleDlg",   "TGNSDlg",
        "TD6Dlg",     "TKickerDlg", "TBuncherDlg", "TSolDlg",          "TDelayDlg",        "TFitDlg"};
    for (int kind = 0; kind < BLOCK::KindCount; ++kind) {
        BLOCK *block = kind == BLOCK::Target     ? TargetBlock
                       : kind == BLOCK::Stripper ? StripperBlock
                                                 : Add(kind);
        Opened seen;
        Answer closer = CloseNextDialog(&seen);
        SelectedBlock = block;
        window->BlockEditSlot();
        EXPECT_EQ(seen.count, 1) << kind;
        EXPECT_EQ(seen.cls, editors[kind]) << kind;
        EXPECT_TRUE(seen.modal) << kind;
        // Every editor is a window of its own, without parent.
        EXPECT_EQ(seen.parent, nullptr) << kind;
        // The deflector's editor keeps its form's title; the others show the
        // block's name.
        EXPECT_EQ(seen.title, kind == BLOCK::ElectrostaticDipole ? QString("Electrostatic dipole (deflector)")
                                                                 : QString::fromLocal8Bit(block->name))
            << kind;
        if (kind == BLOCK::Material || kind == BLOCK::FaradayCup) {
            EXPECT_EQ(seen.mode, kind == BLOCK::FaradayCup ? 1 : 0) << kind;
        }
        // The matter blocks open the material editor in the block's role.
        const int roles[5] = {ThickDlg::Target, ThickDlg::Stripper, -1, ThickDlg::MaterialBlock, ThickDlg::FaradayCup};
        if (kind < 5 && kind != BLOCK::Wedge) {
            EXPECT_EQ(seen.role, roles[kind]) << kind;
        }
        EXPECT_EQ(SelectedBlock, nullptr) << kind;
        EXPECT_FALSE(BlockEditAccepted || MatterEditAccepted) << kind;
    }
}

TEST_F(BlockEditingOnSharedWindow, KindsBeyondTheTableAndLostBlocksOnlyClearTheChoice)
{
    BLOCK *drift = Add(BLOCK::Drift);
    Opened seen;
    Answer closer = CloseNextDialog(&seen);
    drift->kind = 18;
    SelectedBlock = drift;
    BlockEditAccepted = MatterEditAccepted = true;
    window->BlockEditSlot();
    drift->kind = BLOCK::Drift;
    EXPECT_EQ(SelectedBlock, nullptr);
    EXPECT_FALSE(BlockEditAccepted || MatterEditAccepted);

    // A block removed from the chain since it was chosen opens nothing.
    BLOCK *gone = Add(BLOCK::Wedge);
    added.pop_back();
    delete gone;
    SelectedBlock = gone;
    window->BlockEditSlot();
    EXPECT_EQ(SelectedBlock, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(seen.count, 0);
}

TEST_F(BlockEditingOnSharedWindow, AcceptedEditorsRaiseTheirFlag)
{
    struct Case
    {
        BLOCK *block;
        bool accept, blockFlag, matterFlag;
    };
    BLOCK *dipole = Add(BLOCK::Dipole);
    const Case cases[] = {{dipole, true, true, false},
                          {dipole, false, false, false},
                          {StripperBlock, true, false, true},
                          {StripperBlock, false, false, false}};
    for (const Case &c : cases) {
        Opened seen;
        Answer closer = CloseNextDialog(&seen, c.accept);
        SelectedBlock = c.block;
        window->BlockEditSlot();
        EXPECT_EQ(BlockEditAccepted, c.blockFlag) << seen.cls.toStdString() << c.accept;
        EXPECT_EQ(MatterEditAccepted, c.matterFlag) << seen.cls.toStdString() << c.accept;
    }
}

TEST_F(BlockEditingOnSharedWindow, SchemeAsksForSlitsAndGeneralSettingsKeepingTheFlag)
{
    ASSERT_NE(window->SchemeView(), nullptr);
    BLOCK *dipole = Add(BLOCK::Dipole);
    struct Case
    {
        void (TScheme::*signal)();
        const char *cls;
        bool accept;
    };
    const Case cases[] = {{&TScheme::sendBlockAcceptanceSignal, "TAccDlg", true},
                          {&TScheme::sendBlockGeneralSignal, "TBlockOptionDlg", true},
                          {&TScheme::sendBlockGeneralSignal, "TBlockOptionDlg", false}};
    for (const Case &c : cases) {
        BlockEditAccepted = false;
        Opened seen;
        Answer closer = WhenShown<QDialog>([&](QDialog *d) {
            seen.cls = d->metaObject()->className();
            seen.modal = d->isModal();
            // The slits dialog's OK writes the slits; the others accept.
            if (auto *ok = d->findChild<QPushButton *>("pbOk"); ok && c.accept)
                ok->click();
            else
                d->reject();
        });
        SelectedBlock = dipole;
        emit(window->SchemeView()->*c.signal)();
        EXPECT_EQ(seen.cls, c.cls);
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(BlockEditAccepted, c.accept) << c.cls;
        EXPECT_EQ(SelectedBlock, nullptr);
    }
    // They do not clear the flag of an earlier edit.
    BlockEditAccepted = true;
    Opened seen;
    Answer closer = CloseNextDialog(&seen);
    SelectedBlock = dipole;
    window->BlockGeneralSlot();
    EXPECT_EQ(seen.count, 1);
    EXPECT_TRUE(BlockEditAccepted);
    // Nothing chosen: nothing opens.
    window->BlockAcceptanceSlot();
    QTest::qWait(50);
    EXPECT_EQ(seen.count, 1);
}

// ---------------------------------------------------------------------------
// Target editor
// ---------------------------------------------------------------------------

TEST_F(BlockEditingOnSharedWindow, TargetEditorFollowsTheMechanism)
{
    struct Case
    {
        int mechanism, fragmentationModel;
        const char *editor;
    };
    const Case cases[] = {{0, 2, "TTargetDlg"},       {0, 0, "TTargetFusionDlg"}, {1, 2, "TTargetFusionDlg"}, {2, 2, "TTargetFusionDlg"}, {3, 2, "TTargetFusionDlg"}, {5, 2, "TTargetFusionDlg"}, {6, 2, "TTargetFusionDlg"},
                          {4, 2, "TTargetFusionDlg"}, {7, 2, "TTargetFusionDlg"}, {8, 0, "TTargetDlg"},
                          {11, 2, "TTargetDlg"}};
    for (const Case &c : cases) {
        OptionsRecord->Reaction = c.mechanism;
        OptionsRecord->CrossSection = c.fragmentationModel;
        Opened seen;
        Answer closer = CloseNextDialog(&seen);
        window->Form()->action_Target->trigger(); // the menu entry, connected by name
        EXPECT_EQ(seen.cls, c.editor) << c.mechanism << " " << c.fragmentationModel;
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.parent, nullptr); // a window of its own
        EXPECT_FALSE(MatterEditAccepted);
        EXPECT_FALSE(TargetEdited);
    }
    OptionsRecord->Reaction = 0;
    OptionsRecord->CrossSection = 2;
}

TEST_F(BlockEditing, AcceptedFusionTargetPutsTheMainIngredientFirstAndTakesTheSettingsOver)
{
    Compound *target = TargetBlock->material;
    ASSERT_NE(target, nullptr);
    const Compound saved(*target);
    const int firstZ = target->ingredients[0].Z;
    target->SetIngredientUsed(1, true, true);
    target->SetIngredientZ(1, 73, true); // tantalum beside the first element
    target->SetMainIngredient(1);
    OptionsRecord->Reaction = 1;
    window->Form()->action_PrefreagmentSearch->setText("stale"); // the new settings rename it
    Opened seen;
    Answer closer = CloseNextDialog(&seen, true);
    SelectedBlock = TargetBlock;
    window->BlockEditSlot();
    EXPECT_EQ(seen.cls, "TTargetFusionDlg");
    EXPECT_EQ(target->ingredients[0].Z, 73);
    EXPECT_EQ(target->ingredients[1].Z, firstZ);
    EXPECT_EQ(target->mainIngredient, 0);
    EXPECT_TRUE(MatterEditAccepted);
    EXPECT_TRUE(TargetEdited);
    EXPECT_FALSE(BlockEditAccepted);
    EXPECT_EQ(SelectedBlock, nullptr);
    EXPECT_EQ(window->Form()->action_PrefreagmentSearch->text(), "Evaporation options");
    *target = saved;
    OptionsRecord->Reaction = 0;
    window->CmNewSettings();
}

TEST_F(BlockEditingOnSharedWindow, StripperTakesTheTargetAngleAlsoAfterCancel)
{
    Compound *target = TargetBlock->material;
    Compound *stripper = StripperBlock->material;
    ASSERT_TRUE(target && stripper);
    const Compound savedTarget(*target), savedStripper(*stripper);
    OptionsRecord->Reaction = 0;
    OptionsRecord->CrossSection = 2;
    struct Case
    {
        int option;
        double targetAngle, stripperThickness; // mg/cm2
        double stripperAngle;                  // afterwards
        bool message;
    };
    // The stripper starts at 0 degrees in each case.
    const Case cases[] = {
        {1, 30, 0, 30, false}, {1, 45, 20, 45, true}, {0, 45, 20, 0, false}, {1, 0, 20, 0, false}};
    for (const Case &c : cases) {
        OptionsRecord->AngleTargetStripper = c.option;
        target->SetAngle(c.targetAngle);
        stripper->SetAngle(0);
        stripper->SetThickness(c.stripperThickness, 1);
        Opened seen;
        gui_test::BoxSeen box;
        gui_test::DialogScript<TTargetDlg> cancel({[](TTargetDlg *d) { d->reject(); }});
        Answer answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &box);
        window->EditTarget();
        EXPECT_EQ(cancel.Shown(), 1u);
        EXPECT_DOUBLE_EQ(stripper->angle, c.stripperAngle) << c.option << " " << c.targetAngle;
        EXPECT_EQ(box.shown, c.message) << c.option << " " << c.stripperThickness;
        if (c.message) {
            EXPECT_EQ(box.title, "See menu 'Options->Preferences'");
            EXPECT_EQ(box.text, "Angle of stripper has been changed!");
        }
        EXPECT_FALSE(MatterEditAccepted);
    }
    *target = savedTarget;
    *stripper = savedStripper;
    OptionsRecord->AngleTargetStripper = 0;
}

// ---------------------------------------------------------------------------
// Monte-Carlo dialog of a block
// ---------------------------------------------------------------------------

TEST_F(BlockEditingOnSharedWindow, MonteCarloDialogForTheBlockOfAWidget)
{
    // The stripper's own widget: position 1.
    TShowBlock *widget = window->Header()->stripper;
    ASSERT_NE(widget, nullptr);
    SelectedBlock = StripperBlock;
    emit widget->sendMCblock();
    QCoreApplication::processEvents(); // the request is queued
    TCN_MC_Dlg *dialog = MonteCarloDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_EQ(dialog->BlockPosition(), 1);
    EXPECT_EQ(dialog->Option(), 1);
    ASSERT_NE(dialog->Nucleus(), nullptr);
    EXPECT_TRUE(dialog->Nucleus()->IsSameNucleus(*SettingFragment));
    EXPECT_TRUE(MCDialogOpen);
    EXPECT_EQ(SelectedBlock, nullptr);

    // Closing frees it: the next request opens a new one. The default chain
    // has ten enabled blocks behind the stripper (two dipoles, a wedge and
    // seven materials); a block the walk from the stripper does not meet (the
    // target before it) gives their count plus 2.
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(MCDialogOpen);
    SelectedBlock = TargetBlock;
    window->CmMCblock();
    ASSERT_NE(MonteCarloDialog(), nullptr);
    EXPECT_EQ(MonteCarloDialog()->BlockPosition(), 10 + 2);
    MonteCarloDialog()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A disabled block is skipped by the walk: the third block behind the
    // stripper is at position 3 instead of 4.
    BLOCK *first = StripperBlock->next, *third = first->next->next;
    first->enabled = false;
    SelectedBlock = third;
    window->CmMCblock();
    first->enabled = true;
    ASSERT_NE(MonteCarloDialog(), nullptr);
    EXPECT_EQ(MonteCarloDialog()->BlockPosition(), 3);
}

TEST_F(BlockEditingOnSharedWindow, SecondMonteCarloRequestRaisesTheFirstWithASelfClosingMessage)
{
    window->OpenMonteCarloDialog(4);
    QPointer<TCN_MC_Dlg> first = MonteCarloDialog();
    ASSERT_FALSE(first.isNull());
    first->hide(); // behind other windows, or hidden
    QString text, informative;
    bool firstShownMeanwhile = false;
    Answer look = WhenShown<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        informative = box->informativeText();
        firstShownMeanwhile = first && first->isVisible();
    });
    QElapsedTimer clock;
    clock.start();
    SelectedBlock = StripperBlock;
    window->CmMCblock(); // returns when the message closed itself
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_EQ(text, "MC dialog info");
    EXPECT_EQ(informative, "The Monte Carlo transmission\ndialog was already open");
    EXPECT_TRUE(firstShownMeanwhile);
    EXPECT_EQ(MonteCarloDialog(), first.data());
    EXPECT_EQ(first->BlockPosition(), 4);
    EXPECT_EQ(SelectedBlock, nullptr);
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TCN_MC_Dlg *>(w)) ++open;
    EXPECT_EQ(open, 1);

    // Reading a project replaces the chain the dialog holds blocks of: the
    // reader closes it.
    ProjectWindow().CloseMonteCarloDialog();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(MCDialogOpen);
}

// ---------------------------------------------------------------------------
// Discovery abstract and compound nucleus
// ---------------------------------------------------------------------------

TEST_F(BlockEditingOnSharedWindow, DiscoveryAbstractOfTheCurrentFragment)
{
    const Creglage saved(*CurrentFragment);
    const QString base = WebAddress("DiscoveryAbstractBase");
    *CurrentFragment = Creglage(26, 30); // 56Fe
    window->CmDiscovery();
    *CurrentFragment = Creglage(6, 6); // 12C: a one-letter symbol, no padding
    window->CmDiscovery();
    // Beyond the table of element names: nothing is read past its end and
    // no address is opened.
    CurrentFragment->Z = 201;
    window->CmDiscovery();
    *CurrentFragment = saved;
    ASSERT_EQ(gui.urls.size(), 2);
    EXPECT_EQ(gui.urls[0], base + "26-iron/26-Fe-56.pdf");
    EXPECT_EQ(gui.urls[1], base + "06-carbon/6-C-12.pdf");
}

TEST_F(BlockEditing, CompoundInformationPlotAndBlockMenuPlot)
{
    // The fusion information window's plot button asks the main window for
    // its plot and leaves the window open; for fusion residues the plot's
    // dialog opens with the excitation function preselected (here cancelled).
    OptionsRecord->Reaction = 1;
    bool stillOpen = false, energyDependence = false;
    gui_test::DialogScript<TFusionPlotDlg> plotDialog({[&](TFusionPlotDlg *d) {
        energyDependence = d->findChild<QRadioButton *>("rB_CS2_RBENERGY_YES")->isChecked();
        d->reject();
    }});
    gui_test::DialogScript<TFusionInfDlg> script({[&](TFusionInfDlg *d) {
        d->findChild<QPushButton *>("pB_INFORM_EXCITATION_PLOT")->click();
        stillOpen = d->isVisible();
        d->reject();
    }});
    window->CmCompoundInform();
    EXPECT_EQ(script.Shown(), 1u);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Commands("PlotCrossSections"), QStringList({"PlotCrossSections 1"}));
    EXPECT_EQ(plotDialog.Shown(), 1u);
    EXPECT_TRUE(energyDependence);
    window->CmPlotAllBlock();
    EXPECT_EQ(Commands("CmPlotAll"), QStringList({"CmPlotAll -777"}));
}

// ---------------------------------------------------------------------------
// Block chooser
// ---------------------------------------------------------------------------

// Picks entry k (-1: Esc) of the block chooser and records its entries.
[[nodiscard]] Answer PickFromChooser(int k, QStringList *entries, QStringList *names = nullptr,
                                     QString *title = nullptr)
{
    return WhenShown<QMenu>([=](QMenu *menu) {
        const QList<QAction *> actions = menu->actions();
        for (QAction *a : actions) {
            *entries << a->text();
            if (names) *names << a->objectName();
        }
        if (title) *title = menu->title();
        if (k < 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        menu->setActiveAction(actions.value(k));
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

class BlockChooser : public BlockEditing
{
protected:
    std::vector<BLOCK *> disabled;
    // Only target and stripper left enabled.
    void DisableBlocksBehindTheStripper()
    {
        for (BLOCK *b = StripperBlock->next; b; b = b->next)
            if (b->enabled) {
                b->enabled = false;
                disabled.push_back(b);
            }
    }
    void TearDown() override
    {
        for (BLOCK *b : disabled) b->enabled = true;
        DistributionPlotKind = 0;
        BlockEditing::TearDown();
    }
};
// Its cases that leave the window as they found it share one.
using BlockChooserOnSharedWindow = BlockChooser;

TEST_F(BlockChooser, TargetFirstThenEnabledBlocksThatAreNotFittingConstraints)
{
    DisableBlocksBehindTheStripper();
    QStringList entries, names;
    QString title;
    {
        Answer pick = PickFromChooser(0, &entries, &names, &title);
        window->ChooseBlockAndPlot(4);
    }
    EXPECT_EQ(title, "Select block to plot");
    EXPECT_EQ(entries, QStringList({TargetBlock->name, StripperBlock->name}));
    EXPECT_EQ(names, QStringList({"action0", "action1"}));
    EXPECT_EQ(Commands("CmPlotAll"), QStringList({"CmPlotAll 0"}));
    EXPECT_EQ(DistributionPlotKind, 4);

    // A disabled drift and an active fitting block are not offered; the
    // positions count the offered entries only.
    BLOCK *dipole = Add(BLOCK::Dipole);
    BLOCK *hidden = Add(BLOCK::Drift);
    hidden->enabled = false;
    Add(BLOCK::Fit);
    BLOCK *drift = Add(BLOCK::Drift);
    entries.clear();
    {
        Answer pick = PickFromChooser(3, &entries);
        window->ChooseBlockAndPlot(2);
    }
    EXPECT_EQ(entries, QStringList({TargetBlock->name, StripperBlock->name, dipole->name, drift->name}));
    EXPECT_EQ(Commands("CmPlotAll"), QStringList({"CmPlotAll 0", "CmPlotAll 3"}));
    EXPECT_EQ(DistributionPlotKind, 2);
    // The target is offered even when disabled.
    TargetBlock->enabled = false;
    entries.clear();
    {
        Answer pick = PickFromChooser(-1, &entries);
        window->ChooseBlockAndPlot(2);
    }
    TargetBlock->enabled = true;
    EXPECT_EQ(entries.value(0), TargetBlock->name);
    // The entries went with the menu.
    EXPECT_EQ(window->findChild<QAction *>("action0"), nullptr);
}

TEST_F(BlockChooserOnSharedWindow, EscapeDrawsNothingAndKeepsThePlotKind)
{
    DistributionPlotKind = 3;
    QStringList entries;
    {
        Answer pick = PickFromChooser(-1, &entries);
        window->ChooseBlockAndPlot(7);
    }
    EXPECT_FALSE(entries.isEmpty());
    EXPECT_TRUE(Commands("CmPlotAll").isEmpty());
    EXPECT_EQ(DistributionPlotKind, 3);
    EXPECT_EQ(MonteCarloDialog(), nullptr);
}

TEST_F(BlockChooser, MenuEntriesAskForTheirPlotKind)
{
    Ui::MainWindow *ui = window->Form();
    struct Case
    {
        QAction *action;
        int kind;
    };
    const Case cases[] = {{ui->actionBlock_selection_distributions, 0},
                          {ui->actionAngular_distributions, 1},
                          {ui->actionHorizontal_X_space_distributions, 2},
                          {ui->actionVertical_Y_space_distributions, 3},
                          {ui->actionMomentum_distributions, 4},
                          {ui->actionEnergy_distribution, 5},
                          {ui->actionTotal_Kinetic_Energy_distributions, 6},
                          {ui->actionElectrostatic_rigidity_distributions, 7},
                          {ui->actionBeam_and_Setting_fragment_charge_state_distributions, 8},
                          {ui->actionDebug_distributions, 9},
                          {ui->actionMonte_Carlo_calculation_of_transmission, 19}};
    for (const Case &c : cases) {
        DistributionPlotKind = -1;
        debugLines.clear();
        QStringList entries;
        {
            Answer pick = PickFromChooser(1, &entries); // the stripper
            // The debug plot asks for its abscissa first: cancelled here.
            Answer debug = WhenShown<TDebugPlotDlg>([](TDebugPlotDlg *d) { d->CmCancel(); });
            c.action->trigger();
        }
        EXPECT_EQ(DistributionPlotKind, c.kind) << c.action->objectName().toStdString();
        if (c.kind == 19) {
            EXPECT_TRUE(Commands("CmPlotAll").isEmpty());
            ASSERT_NE(MonteCarloDialog(), nullptr);
            EXPECT_EQ(MonteCarloDialog()->BlockPosition(), 1);
        } else {
            EXPECT_EQ(Commands("CmPlotAll"), QStringList({"CmPlotAll 1"})) << c.kind;
        }
    }
}

TEST_F(BlockChooserOnSharedWindow, PicturesOfTheChooserAndOfAnEditorFromTheSetUpColumn)
{
    QString menuPicture;
    QStringList entries;
    {
        Answer pick = WhenShown<QMenu>([&](QMenu *menu) {
            for (QAction *a : menu->actions()) entries << a->text();
            menu->setActiveAction(menu->actions().value(2));
            QTest::qWait(20);
            menuPicture = gui_test::SaveGrab(menu, "block_chooser");
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        window->ChooseBlockAndPlot(1);
    }
    EXPECT_TRUE(QImage(menuPicture).width() > 50);

    ASSERT_GT(window->BlockList()->Count(), 0);
    TShowBlock *item = window->BlockList()->Item(0);
    QString cls, editorPicture;
    Answer grab = WhenShown<QDialog>([&](QDialog *d) {
        cls = d->metaObject()->className();
        editorPicture = gui_test::SaveGrab(d, "block_editor_from_setup_column");
        d->reject();
    });
    item->Button()->click();
    QCoreApplication::processEvents(); // the widget's request is queued
    QTest::qWait(50);
    EXPECT_EQ(cls, "TBrhoDlg"); // the first dipole
    EXPECT_TRUE(QImage(editorPicture).width() > 50);
}

// ---------------------------------------------------------------------------
// Mechanism-dependent entries and the remaining menu rows
// ---------------------------------------------------------------------------

TEST_F(BlockEditingOnSharedWindow, GasPressureEntryNeedsAGasFilledSeparatorBeforeTheFirstFaradayCup)
{
    QAction *gas = window->Form()->actionGas_pressure_optimization_for_gas_filled;
    Add(BLOCK::FaradayCup);
    BLOCK *behindCup = Add(BLOCK::GasFilledSeparator);
    window->CmNewSettings();
    EXPECT_FALSE(gas->isEnabled());
    BLOCK *beforeCup = Add(BLOCK::GasFilledSeparator, StripperBlock);
    window->CmNewSettings();
    EXPECT_TRUE(gas->isEnabled());
    beforeCup->enabled = false;
    window->CmNewSettings();
    EXPECT_FALSE(gas->isEnabled());
    (void)behindCup;
}

TEST_F(BlockEditingOnSharedWindow, StripperAndIdealMagnetEntries)
{
    Opened seen;
    {
        gui_test::DialogScript<TTargetDlg> look({[&](TTargetDlg *d) {
            seen.cls = d->metaObject()->className();
            seen.modal = d->isModal();
            seen.parent = d->parentWidget();
            seen.mode = d->Mode();
            EXPECT_EQ(d->Block(), StripperBlock);
            d->accept();
        }});
        window->Form()->action_Stripper->trigger();
        EXPECT_EQ(look.Shown(), 1u);
    }
    EXPECT_EQ(seen.cls, "TTargetDlg");
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_EQ(seen.mode, 0);
    EXPECT_FALSE(MatterEditAccepted); // nothing follows the stripper entry

    // Window-modal: the entry returns with the dialog open.
    window->Form()->action_FirstOrderDipole->trigger();
    QPointer<TIdealMagnetDlg> magnet;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TIdealMagnetDlg *>(w); d && d->isVisible()) magnet = d;
    ASSERT_FALSE(magnet.isNull());
    EXPECT_EQ(magnet->parentWidget(), nullptr);
    EXPECT_EQ(magnet->windowModality(), Qt::WindowModal);
    magnet->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(magnet.isNull());
}

} // namespace
