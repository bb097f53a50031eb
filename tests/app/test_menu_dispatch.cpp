// The dispatch of the main window's menu: every entry triggered by its object
// name, and what it did recorded as the windows it opened (class, the way
// they opened, parent) and the commands it wrote to the debug stream. Modal
// windows are closed by a timer as soon as they show.
#include "gui_test_support.h"
#include "main_window_fixture.h"
#include "support/text_fit.h"

#include "app/rate_runs.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/cs_fit.h"
#include "design/tdatafitminimization_dlg.h"
#include "files/project_keys.h"
#include "files/results_report.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph2.h"
#include "plot/tmyplot.h"
#include "transmission/fragment_driver.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"
#include "views/tisotable.h"
#include "widgets/doka_iso_dlg.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"
#include "widgets/program_style.h"
#include "widgets/tmygauge.h"
#include "tests/support/screenshots.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// What a command did
// ---------------------------------------------------------------------------

QStringList *DebugLines = nullptr;
// Set by the live CommandRecorder to whatever qInstallMessageHandler returned. RecordDebug passes
// on to it what it doesn't keep, and the recorder's destructor installs it again. Like DebugLines
// it has room for one recorder, so a second may be made only after the first is gone.
QtMessageHandler PreviousHandler = nullptr;

// Installed as Qt's message handler, which has to be a plain function; that is why it reaches the
// recorder through the globals above and not through a member.
void RecordDebug(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Debug text is kept for the record and so is not printed. Warnings and worse still go to the
    // earlier handler, and so does debug text while DebugLines is null.
    if (type == QtDebugMsg && DebugLines)
        *DebugLines << text;
    else if (PreviousHandler)
        PreviousHandler(type, context, text);
}

// Builds one piece of a record from the window's class, its modality and its parent, for example
// "TMyGauge (window-modal, parent)". The expected texts in Rows are compared with it letter by
// letter, so a change of wording here changes the table as well.
QString WayOpened(const QWidget *w, const QWidget *main)
{
    QString way;
    // The modality tells how the command opened the window: QDialog::exec() makes it
    // application-modal, open() window-modal, and a plain show() leaves it non-modal unless the
    // window was set up otherwise.
    switch (w->windowModality()) {
    case Qt::ApplicationModal:
        way = "modal";
        break;
    case Qt::WindowModal:
        way = "window-modal";
        break;
    default:
        way = "non-modal";
        break;
    }
    // Only a direct child of the main window gets the mark. A window without a parent, or one
    // parented to another widget, is recorded without it.
    if (w->parentWidget() == main) way += ", parent";
    // The class name comes from the meta-object, so it is the most derived class that has the
    // Q_OBJECT macro, not the type of the pointer.
    return QString("%1 (%2)").arg(w->metaObject()->className(), way);
}

// Records, while it lives, the new top-level windows as they show (closing
// the modal ones) and the debug stream; Finish adds the windows still open
// and deletes every window the command made.
class CommandRecorder
{
public:
    // Starts recording at once, so it has to be made after the windows a test prepares and
    // directly before the command. Whatever exists by then never enters the record.
    explicit CommandRecorder(QWidget *main) : main(main)
    {
        // The list also holds hidden top-level widgets. A window that was made earlier and is
        // merely shown by the command therefore counts as old and is not recorded.
        for (QWidget *w : QApplication::topLevelWidgets()) before.insert(w);
        DebugLines = &debug;
        PreviousHandler = qInstallMessageHandler(RecordDebug);
        // A timer of 0 ms fires whenever an event loop runs idle, including the nested loop of a
        // modal dialog. This is how a dialog gets closed while trigger() is still waiting inside
        // its exec().
        QObject::connect(&timer, &QTimer::timeout, [this] { Scan(true); });
        timer.start(0);
    }
    // Finish comes first, while the handler is still in place. The earlier handler is then put
    // back before DebugLines is cleared, since the list it points to dies with this object.
    ~CommandRecorder()
    {
        Finish();
        qInstallMessageHandler(PreviousHandler);
        DebugLines = nullptr;
    }
    // Everything in the order seen: windows as "Class (way)", commands as
    // their debug line.
    QStringList Finish()
    {
        // A test may call Finish itself and the destructor calls it again. The flag makes the
        // second call return the same events without another scan or deletion.
        if (!finished) {
            finished = true;
            timer.stop();
            // Picks up what no timer tick saw: a command that only shows a non-modal window
            // returns without running an event loop, so the timer may not have fired at all. Debug
            // lines still waiting are taken too.
            Scan(false);
            // A gauge belongs to its owner (often as a member), which deletes it.
            for (const QPointer<QWidget> &w : made)
                if (!qobject_cast<TMyGauge *>(w.data())) delete w.data();
            // Windows that asked for deleteLater() would otherwise wait for the next event loop
            // and could still be about when the next recorder notes the existing windows. Debug
            // text written during these deletions is not part of the result.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return events;
    }
    // Lets a test look at the windows while they are still open, before Finish deletes them. It
    // scans without closing anything, and pointers in the list turn null once their window is
    // deleted.
    QList<QPointer<QWidget>> Windows()
    {
        Scan(false);
        return made;
    }
    // Runs in place of the closing, so it has to end the dialog itself by accept, reject or a
    // button. A window is handled in one scan only; left open, it would keep the command waiting.
    std::function<void(QWidget *)> onModal; // replaces the plain reject
    // Called before onModal or the plain reject, so a modal window is still open and complete when
    // the hook examines it. Windows first met in the last scan of Finish pass through it as well.
    std::function<void(QWidget *)> onShown; // every new window, as it shows

private:
    // The one place where events are collected: called with true by the timer, and with false by
    // Windows and Finish, where no dialog is to be closed.
    void Scan(bool closeModal)
    {
        // Debug lines gathered since the last scan go in ahead of the windows found in this one,
        // whichever came first in reality. So "CmPlotAll 2" stands before the TGraph window in its
        // record.
        for (const QString &line : debug) events << line;
        // Emptied so that the next scan does not add the same lines again.
        debug.clear();
        // Windows first seen in one scan in the order of their class names
        // (the application lists them in no fixed order).
        QWidgetList windows = QApplication::topLevelWidgets();
        // The order holds within one scan only. A record such as "TGraph|TMyGauge|ClickableLabel"
        // shows the labels were met in a later scan, because strcmp alone would put "C" before
        // "T". Windows of one class keep the order in which the application listed them.
        std::stable_sort(windows.begin(), windows.end(), [](const QWidget *a, const QWidget *b) {
            return std::strcmp(a->metaObject()->className(), b->metaObject()->className()) < 0;
        });
        for (QWidget *w : windows) {
            // The set serves both as the list of old windows and as the list of those already
            // recorded. Menus are top-level widgets too, but popping one up is not counted as
            // opening a window.
            if (before.contains(w) || qobject_cast<QMenu *>(w)) continue;
            // A window that is built but not yet shown is passed over without being marked, so a
            // later scan still records it once it becomes visible.
            if (!w->isVisible()) continue;
            // Marked before the hooks run and before any closing, so the following ticks of the
            // timer do not record the same window again.
            before.insert(w);
            // A dialog of a loop may take the address of the one before.
            QObject::connect(w, &QObject::destroyed, [this, w] { before.remove(w); });
            made << w;
            // The text is taken while the window is still up, because leaving exec() can change
            // the modality that it reports.
            events << WayOpened(w, main);
            if (onShown) onShown(w);
            // Only application-modal windows are closed here, since a command waiting in exec()
            // would not return otherwise. Window-modal and non-modal ones stay open until Finish.
            // A dialog is rejected, which is its Cancel path; a window that is no QDialog is
            // closed instead.
            if (closeModal && w->windowModality() == Qt::ApplicationModal) {
                if (onModal)
                    onModal(w);
                else if (auto *dialog = qobject_cast<QDialog *>(w))
                    dialog->reject();
                else
                    w->close();
            }
        }
    }
    // Only compared with a window's parent, to add the ", parent" mark; the recorder does not own
    // it.
    QWidget *main;
    // Windows to skip: those present at the start and those recorded since. An address leaves the
    // set when its recorded window is destroyed, so that a new window at the same address is seen
    // as new.
    QSet<QWidget *> before;
    // QPointer, because the program may delete a window before the recorder does, and deleting one
    // window may take others with it. Finish then deletes a null pointer, which does nothing.
    QList<QPointer<QWidget>> made;
    // The first list is the buffer that RecordDebug fills and Scan empties; the second is the
    // finished record in the order seen.
    QStringList debug, events;
    QTimer timer;
    bool finished = false;
};

// A started window whose file dialogs are recorded and cancelled.
class DispatchWindow : public TestWindow
{
public:
    // Each request is kept as "open" or "save", the title and the filter, joined by blanks. The
    // table test puts these in front of the recorded windows and clears the list before each entry
    // it checks.
    QStringList fileDialogs;
    // Returns an empty name at once, with no dialog shown, so nothing has to be closed by the
    // recorder and the command sees a cancelled choice.
    QString OpenFileName(const QString &title, const QString &, const QString &filter) override
    {
        fileDialogs << "open " + title + " " + filter;
        return QString();
    }
    QString saveAnswer; // empty: the save dialogs are cancelled
    QString SaveFileName(const QString &title, const QString &, const QString &filter) override
    {
        // The request is noted whatever the answer is, so a test that sets saveAnswer to a path
        // still finds the dialog in fileDialogs.
        fileDialogs << "save " + title + " " + filter;
        return saveAnswer;
    }
};

// Gives a test a started main window of its own and the means to trigger a menu entry by object
// name. The window is rebuilt for each test, whereas the globals touched here outlive it and are
// put back in TearDown.
class MenuDispatchTest : public MainWindowTest
{
protected:
    std::unique_ptr<DispatchWindow> window;
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window = std::make_unique<DispatchWindow>();
        // The window already exists when this check can fail. GoogleTest then skips the test body
        // but still runs TearDown, which uses the pointer.
        ASSERT_EQ(window->StartupFailure(), 0);
        // A fixed size set before the first show, so that layouts and the menu pictures do not
        // depend on a default size.
        window->resize(1280, 800);
        window->show();
        // The second half of the start-up, which runs on a window that is already visible. Tests
        // thus begin with a configuration loaded.
        window->PostShowStartUp();
    }
    void TearDown() override
    {
        // The result table and the two function hooks below are global, so what one test put there
        // would reach the next. Several tests replace RateRunTransmit by an empty function; the
        // real one returns here, even when a check has ended the test early.
        ClearResultTable();
        RateRunTransmit = TransmitFragment;
        SpectrometerTuning = TuneSpectrometer;
        // The flag is dropped before close(), and the window is destroyed before the base class
        // tears down its part.
        ProjectModified = false;
        window->close();
        window.reset();
        MainWindowTest::TearDown();
    }
    // Searches the whole object tree below the window and returns null when no action has that
    // object name.
    QAction *Action(const char *name) const { return window->findChild<QAction *>(name); }
    // True when the window has a slot that the form connects to the entry.
    bool HasSlot(const QString &name) const
    {
        // Follows Qt's naming for automatic connections, on_<object>_<signal>: "actionExit" gives
        // "on_actionExit_triggered()". The signature must match exactly, so a slot taking the bool
        // of triggered(bool) would not be found.
        const QByteArray signature = ("on_" + name + "_triggered()").toLatin1();
        return window->metaObject()->indexOfSlot(signature.constData()) >= 0;
    }
    // Triggers the entry and returns what it did.
    QStringList Trigger(const char *name, std::function<void(QWidget *)> onModal = nullptr,
                        std::function<void(QWidget *)> onShown = nullptr)
    {
        QAction *action = Action(name);
        // A record that matches no row of the table, so a misspelt name shows up as a failed
        // comparison and not as a crash.
        if (!action) return {"no action"};
        CommandRecorder recorder(window.get());
        // Both hooks are in place before the trigger, since a modal dialog opens and closes
        // entirely inside it. Left at nullptr, they are empty and dialogs are simply rejected.
        recorder.onModal = std::move(onModal);
        recorder.onShown = std::move(onShown);
        // Triggering a disabled action does nothing, and the mechanism or set-up may have disabled
        // the entry. Forcing it on tests the command itself; whether entries are enabled is a
        // separate matter. The entry stays enabled afterwards.
        action->setEnabled(true);
        action->trigger();
        // Finish deletes the recorded windows apart from the gauges, so a pointer kept by a hook
        // is dead once this returns. Tests copy the values they need inside the hook or use a
        // CommandRecorder directly.
        return recorder.Finish();
    }
};

// ---------------------------------------------------------------------------
// The table: every entry of the menu bar
// ---------------------------------------------------------------------------

// Expected records; "later" marks an entry whose command comes with a later
// part of the shell (it has no slot yet), "none" an entry that never has one,
// "elsewhere" an entry tested with the block editing or by its own test.
struct Row
{
    // The object name from the form, used for the lookup and, with "on_" and "_triggered()" around
    // it, for the slot.
    const char *action;
    // Pieces joined by "|", in the order file dialogs, windows and debug lines, messages,
    // addresses. A message text ends with a "|" of its own, which is why such records close with
    // one. An empty record means the command has a slot but shows nothing.
    const char *record;
};

// The markers are compared by their text, not by address, so none of them may equal the record of
// a real command.
const char *const Later = "later";
const char *const None = "none";
// A recent-files entry never filled: the list's own slot writes its trace
// line with the entry's bare number and opens nothing.
const char *const RecentEntry = "recent entry";
// The table test still checks that the action exists and counts it as listed, but does not trigger
// it.
const char *const Elsewhere = "elsewhere";

// A separator picture: the viewer's size line, then the viewer.
const char *const SeparatorView =
    "size, hint QSize(640, 480) QSize(756, 504) QSize(1080, 630)|ImageViewer (window-modal)";

// The rows run top to bottom on one window, so an entry can leave something for the next. The
// dE-dE2 entry only gives a message, and the plot-options dialog it asked for appears in the
// record of actionPlot_dE_X. Moving or inserting rows can therefore change the expected text of
// others.
const Row Rows[] = {
    // File
    {"actionFileOpen", "open Open WAVO++ files (*.wpp);;All files (*.*)"},
    {"actionFileAppend", "open Open WAVO++ files (*.wpp);;WAVO++ Configurations (*.wcn);All files (*.*)"},
    {"actionFileSave", "save Save As WAVO++ files (*.wpp)"},
    {"actionFileSaveAs", "save Save As WAVO++ files (*.wpp)"},
    {"actionFileView", "message No File name!: It's necessary preliminary\nto Save a file before!|"},
    {"actionFileComments", "TCommentsDlg (modal)"},
    {"actionConfigLoad",
     "open Open WAVO++ Configuration (*.wcn);;WAVO Configuration (*.wcf);;All files (*.*)"},
    {"actionConfigSave", "save Save WAVO++ Configuration (*.wcn);;All files (*.*)|TCommentsDlg (modal)"},
    {"actionConfigView", "TListWinFile (window-modal)"},
    {"actionOptionLoad", "open Open WAVO++ Option(*.wopt);;All files (*.*)"},
    {"actionOptionSave", "save Save WAVO++ Option (*.wopt);;All files (*.*)"},
    {"actionOptionView", "TListWinFile (window-modal)"},
    {"action_TRANSPORTcode", "open Open Transport Code files (*.*);;All files (*.*)"},
    {"action_WAVOtype", Elsewhere},
    {"action_COSYtype", Elsewhere},
    {"actionResultMake", Elsewhere},
    {"actionResultView", Elsewhere},
    {"actionResultPrint", Elsewhere},
    {"actionTransMake", Elsewhere},
    {"actionTransView", Elsewhere},
    {"actionTransPrint", Elsewhere},
    {"actionTOFlossMake", Elsewhere},
    {"actionTOFlossView", Elsewhere},
    {"actionTOFlossPrint", Elsewhere},
    {"actionReactMake", Elsewhere},
    {"actionReactView", Elsewhere},
    {"actionReactPrint", Elsewhere},
    {"action1", RecentEntry},
    {"action2", RecentEntry},
    {"action3", RecentEntry},
    {"action4", RecentEntry},
    {"action5", RecentEntry},
    {"action6", RecentEntry},
    {"action7", RecentEntry},
    {"action8", RecentEntry},
    {"action9", RecentEntry},
    {"action10", RecentEntry},
    {"actionExit", Elsewhere},
    // Options
    {"action_Preferences", "TOptDlg (modal)"},
    {"action_Isotopes", "TIsotopDlg (non-modal)"},
    {"action_PlotOptions", "TOplotDlg (modal)"},
    // Experimental settings and optics
    {"action_Projectile", "TBeamDlg (modal)"},
    {"action_Target", "TTargetDlg (modal)"},
    {"action_Stripper", "TTargetDlg (modal)"},
    {"action_SettingFragment", "d_CN2_Dlg (modal)"},
    {"action_SpectrometerDesign", "TSpectrometerDlg (modal)"},
    {"actionGamma_registration", "TGammaDetector (window-modal)"},
    {"action_OpticsOptimization", "TOpticsFitDlg (modal)"},
    {"actionQuad_Dipole_setting_EDIT", "SetupQuad_dlg (modal)"},
    {"action_Brho_Erho_Analyser", "TBeamAnalyzer (window-modal)"},
    {"action_Tune_spectrometer_for_the_primary_beam", Elsewhere},
    {"actionTune_spectrometer_for_the_setting_fragment_on_beam_axis", ""},
    {"actionTune_spectrometer_for_the_setting_fragment_at_middle_of_slit", "TMyGauge (window-modal, parent)"},
    {"action_ManualRecalculation", "TListWinString (window-modal)"},
    {"action_UpdateCOSYmatrices", "TListWinString (window-modal)"},
    {"actionEnvelope_plot", "d_CN2_Dlg (modal)"},
    {"action_First_order_matrix_elements_Plot", "TMatrixEnvelopeDlg (modal)"},
    {"action_FirstOrder_View", "TListWinString (window-modal)"},
    {"actionQuad_Dipole_setting_View_Print", "TListWinString (window-modal)"},
    {"action_FirstOrderDipole", "TIdealMagnetDlg (window-modal)"},
    // Physics models
    {"action_ProductionMechanism", "TMechanismDlg (modal)"},
    {"action_PrefreagmentSearch", "TApfDlg (modal)"},
    {"action_PrefragmentExcitationEnergy", "TApfExDlg (modal)"},
    {"action_FissionProperties", "TFissionPropertiesDlg (modal)"},
    {"action_FissionBarrier", "TFissionBarrierDlg (modal)"},
    {"actionSecondary_Reactions_in_target", "TSecReactDlg (modal)"},
    {"actionFragment_Production_in_Material_wedge", "TSecondaryTargetDlg (modal)"},
    {"actionUser_CrossSections", "TLastZDlg (modal)|TCSDlg (non-modal)"},
    {"actionUser_CrossSectionsFile", "TCSfileDlg (non-modal)"},
    // Calculations
    {"actionQ5800_PID_calculator_Excel_32bit", Elsewhere},
    {"actionGoodies", "TGoodiesDlg (non-modal)"},
    {"actionCalibration_by_primary_beam_charge_sates", "TCalibratDlg (modal)"},
    {"actionPhysical_Calculator", "TPhysCalculDlg (non-modal)"},
    {"actionKinematic_Calculator", "TMonitorDlg (non-modal)"},
    {"actionEvaporation_Calculator", "TEvaporationDlg (non-modal)"},
    {"actionFusion_Residue", "Fusion_Res_calculator (non-modal)"},
    {"action_IFN_analyzer", "InitFN_AF_Dlg (non-modal)"},
    {"action_Radiation_residue_Calculator", "TRadiationCalculatorDlg (non-modal)"},
    {"actionIon_Mass_Calculator", "TIonisationCalculDlg (non-modal)"},
    {"action_Matrix_Calculator", "TCalculatorMatrixDlg (non-modal)"},
    {"actionMathematical_Calculator", "MathCalc (window-modal)"},
    {"actionEstimated_error_of_mean", "TErrorMeanDlg (non-modal)"},
    {"actionUnits_converter", "Converter (non-modal)"},
    {"action_One_nucleus", "d_CN2_Dlg (modal)"},
    {"action_Area_of_nuclei", "d_CN0_Dlg (modal)"},
    {"actionAll_nuclei", "TMyGauge (window-modal, parent)"},
    {"action_Previous_calculated_area", "TMyGauge (window-modal, parent)"},
    {"action_Transmission_statistics_dialog", "TShowRateDlg (non-modal)"},
    {"actionStatics_of_Fragmentation_Production_in_Material_Wedge", None},
    {"actionClear_all_rate_calculations", Elsewhere},
    {"actionClear_rate_calculations_os_selected_nucleus", "d_CN0_Dlg (modal)"},
    {"actionClear_All_AA_FR_FF_CF_AF_and_Sec_React_calculations", Elsewhere},
    {"actionOptimum_Target", "TOptimalPlotDlg (modal)"},
    {"actionOptimum_Target_Wedge_and_Wedge_Wedge_configurations", "TCNoptimalDlg (modal)"},
    {"actionOptimum_charge_state_combination", "d_CN_chargeOptimum (modal)"},
    {"actionBrho_scanning", "TCNscanDlg (modal)"},
    {"actionMonte_Carlo_calculation_of_transmission", Elsewhere},
    // Utilities
    {"actionWAVO_for_Excel", Elsewhere},
    {"actionSpectrometric_calculator_by_Varnel", "Converter (non-modal)"},
    {"actionBI_search_of_2_dimensional_peaks", "TBiDlg (window-modal)"},
    {"actionProton_radioactivity", "TProtonRADlg (non-modal)"},
    {"actionAlpha_decay", "TAlphaDecayDlg (non-modal)"},
    {"actionCluster_radioactivvity", "TClusterRADlg (non-modal)"},
    {"actionSpontaneous_fission", "TSpontaneousDlg (non-modal)"},
    {"actionReaction_s_Characteristics", "T_Reaction_Characteristics_Dlg (non-modal)"},
    {"actionDifferentialCS", "TUtilDifCSDlg (modal)"},
    {"actionCreate_an_initial_file_for_nucleon_pick_up_beta", "TPickupDlg (modal)"},
    {"action_Radiation_length", "TRadLengthDlg (modal)"},
    {"action_Q5800printOut", "Q5800printoutDlg (non-modal)"},
    {"action_WAVOangle", "T_AOL_DLG (non-modal)"},
    {"actionCATCHER_utility_ISOL_Fusion_Residues", "TIsolCatcherDlg (non-modal)"},
    {"actionMSP_144_utility", "TMSP144Dlg (non-modal)"},
    {"actionTwinsol_solenoid_utility", "TwinsolDlg (non-modal)"},
    {"actionRange_optizier_Gas_cell_utility", "TRangeOptimDlg (non-modal)"},
    {"actionStripper_foil_lifetimes", "TFoilLifeTimeDlg (non-modal)"},
    // The outside codes are not installed in the test tree: nothing shows.
    {"actionThe_code_CHARGE", ""},
    {"actionThe_code_GLOBAL", ""},
    {"action_code_ETACHA4", ""},
    {"actionPACE4_fusion_evaporation_code", ""},
    {"action_code_GEMINI_GUI", ""},
    {"actionPACE4_GEMINI_calculations_plot", "open Open PACE4 & GEMINI cross section files (*.cs4);;All files (*.*)"},
    {"actionDecay_analysis", "TIsotopExDlg (non-modal)"},
    {"action_AAmatrix", "TDataFitDlg (modal)"},
    {"action_AAminimization", "TDataFitMinimizationDlg (non-modal)"},
    // The default beam is too fast for any Rutherford tail: the window and the warning.
    {"actionAngular_Straggling_Rutherford_scattering_probablities_in_compound",
     "TGraph (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)|"
     "ClickableLabel (non-modal)|ClickableLabel (non-modal)|message Check energy: No Rutherford scattering is\nused "
     "at these settings!\nSmall grazing angle?\nhigh energy??|"},
    {"actionElectromagnetic_excitation_plots", "TGraph (window-modal)|TMyGauge (window-modal)|ClickableLabel "
                                               "(non-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)|"
                                               "ClickableLabel (non-modal)"},
    {"actionRate_transmission_calculation_batch_mode", "TBatchFileDlg (modal, parent)"},
    {"action_Plot_of_Fragment_Range_in_material_versus_Energy", "TURangePlotDlg (modal)"},
    {"action_Plot_of_fragment_Stopping_Power_dE_dx_in_material_versus_Energy", "TURangePlotDlg (modal)"},
    {"action_Plot_of_Angular_Straggling_in_material_versus_Energy", "TAngStrPlotDlg (modal)"},
    {"action_Plot_of_Equilibrium_Thickness_versus_Energy", "TURangePlotDlg (modal)"},
    {"action_v_1_08_using_EPAX_2_15_400_kW_rate", "QMessageBox (modal, parent)"},
    {"action_v_1_08_using_EPAX_2_15_1st_year_rate", "QMessageBox (modal, parent)"},
    {"action_v_1_08_using_EPAX_2_15_2nd_year_rate", "QMessageBox (modal, parent)"},
    {"action_v_1_07_using_EPAX_3_01_400_kW_rate", "QMessageBox (modal, parent)"},
    {"action_v_1_08_using_EPAX_2_15_400_kW_beam", "QMessageBox (modal, parent)"},
    {"action_v_1_08_using_EPAX_2_15_1st_year_beam", "QMessageBox (modal, parent)"},
    {"action_v_1_08_using_EPAX_2_15_2nd_year_beam", "QMessageBox (modal, parent)"},
    {"action_v_1_07_using_EPAX_3_01_400_kW_beam", "QMessageBox (modal, parent)"},
    {"action_link_DOKA_v_1_08", "url https://rates.wavopp.example/doka_v108.html"},
    {"actionLocation_of_DOKA_isotopes", "TDOKAisoDlg (modal)"},
    {"actionPlot_BRAL_PAC35_rates", "QMessageBox (modal, parent)"},
    {"actionPlot_BRAL_PAC35_beams", "QMessageBox (modal, parent)"},
    {"actionLink_DOKA_v_1_06", "url https://rates.wavopp.example/doka_v108.html"},
    {"actionPlot_ISOL_rates", "QMessageBox (modal, parent)"},
    {"actionLink_ISOL_rates_features", "url https://wavopp.example/documents/isol_rates.pdf"},
    {"actionLink_BRAL_Primary_Beam_List", "url https://beams.wavopp.example/bral.html"},
    {"actionLink_European_Primary_Beam_List", "url https://beams.wavopp.example/europe.html"},
    {"actionLink_RIKEN_Primary_Beam_List", "url https://beams.wavopp.example/riken.html#primary"},
    {"actionGas_pressure_optimization_for_gas_filled", "TCNpresureDlg (modal)"},
    {"actionDOKA_mass_table_converter_to_WAVO_wme_file", "mass_conv_wme (non-modal)"},
    // 1D-Plot
    // Nothing calculated: the spectrum with the reference curve alone.
    {"actionGammaPlot", "TGraph (window-modal)"},
    {"actionGammaFile", "save Save Gamma results files (*.gamma);;All files"},
    {"actionQ_gg_distributions", "TPlotCS2QgDlg (modal)"},
    {"actionQ_g_distributions", "TPlotCS2QgDlg (modal)"},
    {"actionDBE_distributions", "TPlotCS2QgDlg (modal)"},
    {"actionDBEsn_distributions", "TPlotCS2QgDlg (modal)"},
    {"actiondBEsn18_distributions", "TPlotCS2QgDlg (modal)"},
    {"actionQ_gg_vs_CS", "TPlotCS_SystematicsDlg (modal)"},
    {"actionQ_g_vs_CS", "TPlotCS_SystematicsDlg (modal)"},
    {"actionDBE_vs_CS", "TPlotCS_SystematicsDlg (modal)"},
    {"actionDBEsn_vs_CS", "TPlotCS_SystematicsDlg (modal)"},
    {"actiondBEsn18_vs_CS", "TPlotCS_SystematicsDlg (modal)"},
    {"actionBlock_selection_distributions", Elsewhere},
    {"actionAngular_distributions", Elsewhere},
    {"actionHorizontal_X_space_distributions", Elsewhere},
    {"actionVertical_Y_space_distributions", Elsewhere},
    {"actionMomentum_distributions", Elsewhere},
    {"actionEnergy_distribution", Elsewhere},
    {"actionTotal_Kinetic_Energy_distributions", Elsewhere},
    {"actionElectrostatic_rigidity_distributions", Elsewhere},
    {"actionBeam_and_Setting_fragment_charge_state_distributions", Elsewhere},
    {"actionDebug_distributions", Elsewhere},
    {"actionDebug_information", "TListWinString (window-modal)"},
    {"actionBrho_selection_plot", "CmPlotAll 2|TGraph (window-modal)|TMyGauge (window-modal)"},
    // The default "Wedge-plot" names no block of the set-up; the question is answered No.
    {"actionWedge_selection_plot", ""},
    {"actionTransmission_characteristics", "TPlotCStransDlg (modal)"},
    {"actionRange_distributions", "TInputAfterMaterialDlg (modal)"},
    {"actionCharge_distributions", "TInputAfterMaterialDlg (modal)"},
    {"actionAverage_Ionic_charge_distributions", "TInputAfterMaterialDlg (modal)"},
    {"actionCross_Section_distributions", "PlotCrossSections 0|TPlotCS2Dlg (modal)"},
    {"actionVelocity_after_reaction", "PlotFragmentVelocity|TPlotCS1Dlg (modal)"},
    {"actionFission_TKE_emitted_nucleons", "PlotFissionKinematics|T_AF_PlotTKEDlg (modal)"},
    // 2D-Plot: the window with its gauge and colour-scale arrows; dE-dE2 has no
    // second dE detector in the default set-up (its plot-options request
    // comes in the next entry)
    {"actionPlot_dE_TOF",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_TKE_TOF",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_dE_TKE",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_dE_dE2", "message \"WAVO++\" -  Attention!: See \"Plot Options\" dialog\n ==> dE2-detector|"},
    {"actionPlot_dE_X", "TGraph2 (window-modal)|TMyGauge (window-modal)|TOplotDlg (modal)|ClickableLabel "
                        "(non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_dE_Y",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_TKE_X",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_TKE_Y",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_TOF_X",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_TOF_Y",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_X_Y",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_X_X2",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_Range_X",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_Z_A_Q",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_Z_vs_A_2Q",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    {"actionPlot_Z_vs_A_3Q",
     "TGraph2 (window-modal)|TMyGauge (window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)"},
    // Databases
    {"action_Stability_plot_2", "TPlotCS2DB_Dlg (modal)"},
    {"action_Stabilty_Coulomb_plot", "TPlotCS2DB_Dlg (modal)"},
    {"actionDocumentation_for_Stabilty_plot_calculations",
     "url https://wavopp.example/9_8/WAVO_stability_plot.pdf"},
    {"actionSeparation_energies_minimum_plot", "TPlotCS2DB_Dlg (modal)"},
    {"actionP_n", "TPlotCS2DB_Dlg (modal)"},
    {"actionP_p", "TPlotCS2DB_Dlg (modal)"},
    {"actionP_d", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_n", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_n_odd", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_n_even", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_n_a", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_n_b", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_p", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_p_odd", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_p_even", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_p_a", "TPlotCS2DB_Dlg (modal)"},
    {"actionD_p_b", "TPlotCS2DB_Dlg (modal)"},
    {"actionDnp_Dpb", "TPlotCS2DB_Dlg (modal)"},
    {"actionS_1n", "TPlotCS2DB_Dlg (modal)"},
    {"actionS_2n", "TPlotCS2DB_Dlg (modal)"},
    {"actionS_1p", "TPlotCS2DB_Dlg (modal)"},
    {"actionS_2p", "TPlotCS2DB_Dlg (modal)"},
    {"actionQ_alpha", "TPlotCS2DB_Dlg (modal)"},
    {"actionBeta_decay", "TPlotCS2DB_Dlg (modal)"},
    {"actionBeta_decay_2", "TPlotCS2DB_Dlg (modal)"},
    {"actionT_1_2", "TPlotCS2DB_Dlg (modal)"},
    {"actionMass_Excess", "TPlotCS2DB_Dlg (modal)"},
    {"actionBinding_Energy", "TPlotCS2DB_Dlg (modal)"},
    {"actionBinding_Energy_per_a", "TPlotCS2DB_Dlg (modal)"},
    {"actionS_d", "TPlotCS2DB_Dlg (modal)"},
    {"actionS_3He", "TPlotCS2DB_Dlg (modal)"},
    {"actionS_t", "TPlotCS2DB_Dlg (modal)"},
    {"actionAME_properties_View_Edit", "TDBDlg (non-modal)"},
    {"actionIonization_energy_database", "TIonisationCalculDlg (non-modal)"},
    // The isomer window names on the debug output every value and error
    // cell it finds.
    {"actionIsomer", "E-field good # 0|Ed-field good # 0|E-field good # 1|Ed-field good # 1|E-field good # 2|"
                     "Ed-field good # 2|E-field good # 3|Ed-field good # 3|E-field good # 4|Ed-field good # 4|"
                     "E-field good # 5|Ed-field good # 5|E-field good # 6|Ed-field good # 6|E-field good # 7|"
                     "Ed-field good # 7|E-field good # 8|Ed-field good # 8|E-field good # 9|Ed-field good # 9|"
                     "E-field good # 10|Ed-field good # 10|TDIDlg (non-modal)"},
    {"action_Decay_Branching_rate_Database", "d_IsotopBranch (non-modal)"},
    // Help
    {"actionGeneral_questions_Reaction_mechanism",
     "url mailto:contact@wavopp.example?subject=WAVO++ : General questions - Version 14.21.03"},
    {"actionoperations_at_OS_Windows",
     "url mailto:contact@wavopp.example?subject=WAVO++ : MS Windows - Version 14.21.03"},
    {"actionOperations_at_iOC",
     "url mailto:developers@wavopp.example?subject=WAVO++ : OS Mac - Version 14.21.03"},
    {"actionOperations_at_UNIX",
     "url mailto:systems@wavopp.example?subject=WAVO++ : Linux(UNIX) - Version 14.21.03"},
    {"actionOakmere_USA", "url https://wavopp.example/wavo.html"},
    {"actionNRV", "url https://partners.wavopp.example/1.html"},
    {"actionQuorin", "url https://partners.wavopp.example/2.html"},
    {"actionViewSpectrometer0", SeparatorView},
    {"actionViewSpectrometer1", SeparatorView},
    {"actionViewSpectrometer2", SeparatorView},
    {"actionViewSpectrometer3", SeparatorView},
    {"actionViewSpectrometer4", SeparatorView},
    {"actionViewSpectrometer5", SeparatorView},
    {"actionViewSpectrometer6", SeparatorView},
    {"actionViewSpectrometer7", SeparatorView},
    {"actionViewSpectrometer8", SeparatorView},
    {"actionViewSpectrometer9", SeparatorView},
    {"actionContents", "url https://wavopp.example/documentation.html"},
    {"actionLectures", "url https://wavopp.example/paper/2013_Euroschool.htm"},
    {"actionCheck_for_new_version", Elsewhere},
    {"actionMyDocumentsUpdate", "QMessageBox (modal, parent)"},
    {"actionPeriodic_Table_of_Elements",
     "size, hint QSize(640, 480) QSize(756, 504) QSize(950, 585)|ImageViewer (window-modal)"},
    {"actionAbout", "About (non-modal)"},
};

// Works through Rows in order, compares what each triggered entry did with its record, and finally
// checks the table against the form in the other direction, so that an entry added to the form
// without a row is noticed.
TEST_F(MenuDispatchTest, EveryEntryReachesItsCommand)
{
    // One calculated fragment for the plot commands (all-fragments mode).
    OptionsRecord->PlotSortSwitch = 1;
    AppendToResultTable(new Ccalc(*SettingFragment));
    // The two view entries for configuration and options are expected to open a file viewer, so
    // both files must exist. The project gets no name here, and its view entry is expected to
    // answer with "No File name!".
    for (const char *name : {"view.wcn", "view.wopt"}) {
        QFile file(tmp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text\n");
    }
    window->files.ConfigFileName = tmp.filePath("view.wcn");
    window->files.OptionFileName = tmp.filePath("view.wopt");
    // An empty function takes the place of the transmission calculation, so the entries that would
    // calculate still open their gauge but add no rows to the result table. TearDown puts the real
    // one back.
    RateRunTransmit = [](QObject *, int, bool) {};
    // The rate plots reach their command with the warning of a missing rate
    // file (the installed sets are drawn by the facility-rate tests).
    const QString installedRates = RatesFolder;
    // A folder that is never created, which makes the rate and beam plot entries answer with a
    // message box. The installed folder is put back at the end, as the variable is global.
    RatesFolder = tmp.filePath("no-rates");

    // Removes addresses noted before the loop, so that the first row is charged only with its own.
    gui.urls.clear();
    QSet<QString> listed;
    for (const Row &row : Rows) {
        SCOPED_TRACE(row.action);
        listed.insert(row.action);
        // Stops the whole test at a missing action, with the name of the row given by
        // SCOPED_TRACE.
        ASSERT_NE(Action(row.action), nullptr);
        const QString record = row.record;
        if (record == Elsewhere) continue;
        if (record == Later || record == None) {
            // Both markers are checked alike: no slot for the entry, and triggering it leaves no
            // trace. Once an entry gets its command, this check fails and the row needs a real
            // record.
            EXPECT_FALSE(HasSlot(row.action));
            EXPECT_EQ(Trigger(row.action).join("|").toStdString(), "");
            continue;
        }
        if (record == RecentEntry) {
            EXPECT_FALSE(HasSlot(row.action));
            // Cuts off the six letters of "action": "action10" gives "10", and the expected line
            // is then recent files "" "10". The quotation marks belong to the debug text.
            const QString number = QString(row.action).mid(int(strlen("action")));
            EXPECT_EQ(Trigger(row.action).join("|"), QString("recent files \"\" \"%1\"").arg(number));
            continue;
        }
        EXPECT_TRUE(HasSlot(row.action));
        window->fileDialogs.clear();
        // ResultTableLast is the index of the last row, -1 for an empty table and 0 for one
        // fragment. An earlier entry may have emptied the table, and the plot commands further
        // down need at least one fragment.
        if (ResultTableLast < 0) AppendToResultTable(new Ccalc(*SettingFragment));
        QStringList seen = Trigger(row.action);
        // File dialogs are noted by the window and not by the recorder, so their place among the
        // other events is not known; they are put first by convention. Saving the configuration
        // thus reads "save ...|TCommentsDlg (modal)".
        seen = window->fileDialogs + seen;
        // Messages and addresses are collected by the test support, not by the recorder, and
        // follow the windows in this order. Both lists are emptied here so that nothing is carried
        // over to the next row.
        for (const QString &m : gui.messages) seen << "message " + m;
        gui.messages.clear();
        for (const QString &u : gui.urls) seen << "url " + u;
        gui.urls.clear();
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(seen.join("|").toStdString(), record.toStdString());
    }
    // The table holds every entry of the form.
    for (QAction *action : window->findChildren<QAction *>())
        if (action->objectName().startsWith("action")) {
            // Only object names beginning with "action" are looked at, which leaves out actions
            // without a name of the form's kind.
            EXPECT_TRUE(listed.contains(action->objectName())) << action->objectName().toStdString();
        }
    // A set counts a name once, so a row entered twice does not raise the number. Adding or
    // removing a menu entry means changing this count together with the table.
    EXPECT_EQ(listed.size(), 258);
    RatesFolder = installedRates;
}

// The configuration's "loading" note goes from the status bar once the
// start-up has loaded it, not two seconds later or never.
TEST_F(MenuDispatchTest, StartUpLeavesNoLoadingNoteInTheStatusBar)
{
    // SetUp has just finished the start-up and no event loop is run here, so a note that a timer
    // would remove later is still there and fails the check.
    EXPECT_EQ(window->statusBar()->currentMessage(), QString());
}

// Every window a menu entry opens shows its texts whole at its opening size:
// no label, check box or radio button text wider than the widget, no group
// box title wider than its place, under the program's own style.
TEST_F(MenuDispatchTest, EveryWindowOpensWithItsTextsWhole)
{
    // Same preparation as for the table test: one fragment in all-fragments mode, no real
    // calculation and no rate files, so that the entries open the same windows.
    OptionsRecord->PlotSortSwitch = 1;
    AppendToResultTable(new Ccalc(*SettingFragment));
    RateRunTransmit = [](QObject *, int, bool) {};
    const QString installedRates = RatesFolder;
    RatesFolder = tmp.filePath("no-rates");
    // The program's look: its style for the group boxes' titles, its font
    // (Arial at the default size of 8 points, replaced where missing).
    ProgramStyle style;
    // Font and rates folder belong to the whole program and are put back after the loop. The font
    // is set before the entries are triggered, because the texts are measured in the windows as
    // they open.
    const QFont savedFont = QApplication::font();
    SubstituteMissingFonts();
    QApplication::setFont(QFont("Arial", 8));
    QStringList clipped, seen;
    for (const Row &row : Rows) {
        const QString record = row.record;
        // Marked entries are left out: they have no window to measure or need a set-up of their
        // own.
        if (record == Elsewhere || record == Later || record == None || record == RecentEntry) continue;
        if (ResultTableLast < 0) AppendToResultTable(new Ccalc(*SettingFragment));
        // The check sits in onShown, so modal dialogs are measured before they are rejected, and
        // windows opened by the same command are measured too. A finding is noted as the entry's
        // name, " > " and the clipped text.
        Trigger(row.action, nullptr, [&](QWidget *w) {
            seen << w->metaObject()->className();
            for (const QString &line : text_fit::ClippedTexts(w, &style)) clipped << QString(row.action) + " > " + line;
        });
        // The records are not compared here; the lists are emptied only so that they do not grow
        // with the rows.
        window->fileDialogs.clear();
        gui.messages.clear();
        gui.urls.clear();
    }
    RatesFolder = installedRates;
    QApplication::setFont(savedFont);
    // Without this bound the test would also pass if the entries opened nothing, since no window
    // means no clipped text.
    EXPECT_GT(seen.size(), 150); // the entries opened their windows
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();
}

// ---------------------------------------------------------------------------
// Entries that need a set-up of their own
// ---------------------------------------------------------------------------

// The report without its line of date and time.
QByteArray Undated(QByteArray text)
{
    // Splits at line ends, drops the lines containing "Date :" and joins the rest: "a\nDate :
    // x\nb" becomes "a\nb". A text without such a line comes back unchanged. Two reports written
    // at different moments can then be compared byte by byte.
    QList<QByteArray> lines = text.split('\n');
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.contains("Date :"); }),
        lines.end());
    return lines.join('\n');
}

// Writes the four reports straight into memory first and uses them as the measure for the files
// that the menu entries produce. The expected text thus follows the report writer, and only the
// choice of kind, the file name and the viewer are tested.
TEST_F(MenuDispatchTest, ResultsEntriesWriteAndShowTheirReportKind)
{
    // With a project name in place the report goes beside the project under the same base name:
    // run.wpp gives run.res.
    window->files.NoName = false;
    window->files.ProjectFileName = tmp.filePath("run.wpp");
    AppendToResultTable(new Ccalc(*SettingFragment));
    const QString report = tmp.filePath("run.res");
    QByteArray expected[4];
    for (int kind = 0; kind < 4; ++kind) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteResultsReport(buffer, window->files.ProjectFileName, kind);
        expected[kind] = Undated(buffer.data());
    }
    // The four kinds are told apart by their texts.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) ASSERT_NE(expected[a], expected[b]) << a << " " << b;

    // For a given kind, Make only writes the file, while View and Print write it and also open the
    // viewer.
    const struct
    {
        const char *action;
        int kind;
        bool shown;
    } cases[] = {
        {"actionResultMake", 0, false},  {"actionResultView", 0, true},  {"actionResultPrint", 0, true},
        {"actionTransMake", 1, false},   {"actionTransView", 1, true},   {"actionTransPrint", 1, true},
        {"actionTOFlossMake", 2, false}, {"actionTOFlossView", 2, true}, {"actionTOFlossPrint", 2, true},
        {"actionReactMake", 3, false},   {"actionReactView", 3, true},   {"actionReactPrint", 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        // Three entries share one kind and one file name. Without the removal, the file left by
        // Make would satisfy the check for View even if View wrote nothing.
        QFile::remove(report);
        const QStringList seen = Trigger(c.action);
        EXPECT_EQ(seen, c.shown ? QStringList{"TListWinFile (window-modal)"} : QStringList());
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file is read after Trigger has deleted the viewer, so its content is the entry's own
        // output and not what a window displays.
        EXPECT_EQ(Undated(file.readAll()), expected[c.kind]);
    }
}

// The project, configuration and option files open in an editable viewer
// sized to the screen (at most 1200 x 800, 100 pixels short of the free
// area) and centred on it; a results report opens read-only.
TEST_F(MenuDispatchTest, FileViewersAreEditableScreenSizedAndCentred)
{
    // One file plays all three roles, so the three viewers must show the same text and the same
    // title, and a single set of expectations is enough.
    const QString config = tmp.filePath("seen.wcn");
    {
        // The inner block closes the file, which writes out its buffer before a viewer reads it.
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Version 14.21.03\n[general]\n");
    }
    window->files.ConfigFileName = config;
    window->files.OptionFileName = config;
    window->files.ProjectFileName = config;
    window->files.NoName = false;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Both the width and the height of the offscreen screen are under the caps.
    ASSERT_LT(screen.width() - 100, 1200);
    ASSERT_LT(screen.height() - 100, 800);
    // With 100 pixels taken off, centring leaves 50 on each side: a free area of 800 x 800 gives a
    // window of 700 x 700 at (50, 50). The two checks above make sure that the caps of 1200 and
    // 800 don't come into play, as the rectangle would differ then.
    const QRect expected(50, 50, screen.width() - 100, screen.height() - 100);
    for (const char *action : {"actionFileView", "actionConfigView", "actionOptionView"}) {
        SCOPED_TRACE(action);
        QRect geometry;
        // Starts as true, the opposite of what is expected, so the check fails if the hook never
        // met a viewer. The flag for the report further down starts as false for the same reason.
        bool readOnly = true;
        QString title, text;
        // The values are copied inside the hook, because the viewer is already deleted when
        // Trigger returns.
        const QStringList seen = Trigger(action, nullptr, [&](QWidget *w) {
            if (auto *viewer = qobject_cast<TListWinFile *>(w)) {
                geometry = viewer->geometry();
                readOnly = viewer->View()->isReadOnly();
                title = viewer->windowTitle();
                text = viewer->View()->toPlainText();
            }
        });
        EXPECT_EQ(seen, QStringList{"TListWinFile (window-modal)"});
        EXPECT_EQ(geometry, expected);
        EXPECT_FALSE(readOnly);
        EXPECT_EQ(title, config);
        EXPECT_TRUE(text.startsWith("Version 14.21.03")) << text.toStdString();
    }

    // The report is named after the project, so a fresh name keeps it apart from the file used
    // above.
    window->files.ProjectFileName = tmp.filePath("run.wpp");
    AppendToResultTable(new Ccalc(*SettingFragment));
    bool reportReadOnly = false;
    Trigger("actionResultView", nullptr, [&](QWidget *w) {
        if (auto *viewer = qobject_cast<TListWinFile *>(w)) reportReadOnly = viewer->View()->isReadOnly();
    });
    EXPECT_TRUE(reportReadOnly);
}

// Numbers the selecting blocks with a rising count of electrons, renews the settings and checks
// that the primary-beam entry turns the setting fragment into the beam with the matching charge at
// each stage.
TEST_F(MenuDispatchTest, PrimaryBeamTuningMakesTheBeamTheSettingFragment)
{
    // With charge states: i + 1 electrons behind the i-th selecting block.
    OptionsRecord->ChargeStateMode = 1;
    int stages = 0;
    // The walk starts behind the stripper and visits enabled blocks only. The first selecting
    // block gets 1 electron, the second 2, and so on; stages ends as their number.
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b))
        if (b->IsSelecting()) b->electrons = ++stages;
    // The settings are renewed after the blocks were changed, and StageCount is then expected to
    // agree with the count made here.
    window->CmNewSettings();
    // With a single stage the loop below could not tell a charge kept per stage from one charge
    // used throughout.
    ASSERT_GT(stages, 1);
    ASSERT_EQ(OptionsRecord->StageCount, stages);

    // Reset before the command, so that true afterwards can only come from the tuning just
    // triggered. The same is done again before the second entry.
    window->tuningDone = false;
    Trigger("actionTune_spectrometer_for_the_setting_fragment_on_beam_axis");
    EXPECT_TRUE(window->tuningDone);

    SettingFragment->Set(6, 6, 6);
    window->tuningDone = false;
    Trigger("action_Tune_spectrometer_for_the_primary_beam");
    EXPECT_TRUE(SettingFragment->IsSameNucleus(*Projectile));
    EXPECT_TRUE(SettingFragment->GetBeamFlag());
    // Has to hold before the loop, which reads the stage charges up to this count.
    ASSERT_EQ(SettingFragment->stageCount, stages);
    // Electrons reduce the charge from the full Z: a beam with Z = 36 must show 35 behind the
    // first selecting block and 34 behind the second.
    for (int i = 0; i < stages; ++i)
        EXPECT_EQ(SettingFragment->stageCharges[i], Projectile->Z - (i + 1)) << i;
    EXPECT_TRUE(window->tuningDone);

    // Charge states are switched off again and the settings renewed to suit, as the options record
    // is global.
    OptionsRecord->ChargeStateMode = 0;
    window->CmNewSettings();
}

// Runs the dialog three times and follows the values it offers: those of the last accepted run,
// not those typed in before a Cancel.
TEST_F(MenuDispatchTest, FacilityIsotopesKeepTheLastAcceptedValues)
{
    // The start values, which the first step must find in the dialog.
    EXPECT_EQ(window->FacilityRunDays(), 1.0);
    EXPECT_EQ(window->FacilityMinimumEvents(), 1);
    struct Step
    {
        const char *days, *events;
        bool accept;
        double shownDays;
        int shownEvents;
        const char *record;
    };
    // Accepted, the gauge of the rows' spans shows, then the chart of the
    // reachable isotopes opens.
    const char *const Chart = "TDOKAisoDlg (modal)|TMyGauge (window-modal)|TGraph (window-modal)|TMyGauge "
                              "(window-modal)|ClickableLabel (non-modal)|ClickableLabel (non-modal)";
    // The shown values lag one accepted step behind. 2.5 and 7 are accepted over the initial 1 and
    // 1; 9 and 9 are cancelled, so the third step still finds 2.5 and 7; its own 3 and 4 remain at
    // the end. A cancelled dialog opens no chart.
    const Step steps[] = {
        {"2.5", "7", true, 1.0, 1, Chart},
        {"9", "9", false, 2.5, 7, "TDOKAisoDlg (modal)"},
        {"3", "4", true, 2.5, 7, Chart},
    };
    for (const Step &step : steps) {
        // -1 is not a value the steps expect, so a dialog without the hook's visit fails the
        // comparison.
        double shownDays = -1;
        int shownEvents = -1;
        // The offered values are read before the new ones are typed in. The click on OK or Cancel
        // ends the dialog, which the hook must do itself because it replaces the plain reject.
        const QStringList seen = Trigger("actionLocation_of_DOKA_isotopes", [&](QWidget *w) {
            auto *days = w->findChild<QLineEdit *>("edit_DDOKA_DAYS");
            auto *events = w->findChild<QLineEdit *>("edit_DDOKA_EVENTS");
            shownDays = days->text().toDouble();
            shownEvents = events->text().toInt();
            days->setText(step.days);
            events->setText(step.events);
            w->findChild<QAbstractButton *>(step.accept ? "pbOk" : "pbCancel")->click();
        });
        EXPECT_EQ(seen.join("|").toStdString(), step.record);
        EXPECT_EQ(shownDays, step.shownDays);
        EXPECT_EQ(shownEvents, step.shownEvents);
        // The parentless dialog is freed after use, not leaked.
        for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TDOKAisoDlg *>(w), nullptr);
    }
    EXPECT_EQ(window->FacilityRunDays(), 3.0);
    EXPECT_EQ(window->FacilityMinimumEvents(), 4);
}

// Covers three cases: the menu entry with no fragment gives a message and no window, a plot window
// built directly on the empty table removes itself, and with one fragment the plot is completed.
TEST_F(MenuDispatchTest, IdentificationPlotNeedsACalculatedFragment)
{
    OptionsRecord->PlotSortSwitch = 1;
    ClearResultTable();
    // The command may try to calculate the missing fragment; the empty function keeps the table
    // empty, so the message must come.
    RateRunTransmit = [](QObject *, int, bool) {}; // the setting fragment gives no row
    gui.messages.clear();
    EXPECT_EQ(Trigger("actionPlot_Z_A_Q"), QStringList());
    EXPECT_EQ(gui.messages,
              QStringList{"\"WAVO++\" -  Attention!: Number of transmitted \n\r fragments is equal to 0|"});

    // A window built on an empty result table closes itself unseen.
    QPointer<TGraph2> graph = new TGraph2(nullptr, 13, 0);
    graph->show();
    EXPECT_FALSE(graph->Build());
    // The window goes by a deferred deletion, which is carried out only when such events are sent.
    // The QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(graph.isNull());

    // With a fragment: the window titled with its pair, finished and shown.
    AppendToResultTable(new Ccalc(*SettingFragment));
    // Used directly and not through Trigger, which would delete the plot before it can be
    // examined.
    CommandRecorder recorder(window.get());
    window->CmPlot2(13);
    // The command also shows a gauge and labels, so the plot is picked out by its class.
    TGraph2 *shown = nullptr;
    for (const QPointer<QWidget> &w : recorder.Windows())
        if (auto *graph2 = qobject_cast<TGraph2 *>(w.data())) shown = graph2;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "Z-A/q");
    EXPECT_EQ(shown->PairIndex(), 13);
    EXPECT_EQ(shown->FragmentCount(), 1);
    EXPECT_FALSE(shown->building);
    EXPECT_TRUE(shown->isVisible());
}

// Both windows must exist side by side. The commands only show them, so no event loop is needed
// and Windows() finds the two at once.
TEST_F(MenuDispatchTest, RepeatedNonModalCommandOpensAnotherWindow)
{
    CommandRecorder recorder(window.get());
    Action("actionAME_properties_View_Edit")->trigger();
    Action("actionAME_properties_View_Edit")->trigger();
    const QList<QPointer<QWidget>> windows = recorder.Windows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_NE(windows[0], windows[1]);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(recorder.Finish(), (QStringList{"TDBDlg (non-modal)", "TDBDlg (non-modal)"}));
}

// The isotopes, branching and decay-analysis windows are hidden by Cancel
// (Quit), not freed.
TEST_F(MenuDispatchTest, DataBaseWindowsStayAliveWhenClosed)
{
    for (const char *action : {"action_Isotopes", "action_Decay_Branching_rate_Database", "actionDecay_analysis"}) {
        SCOPED_TRACE(action);
        CommandRecorder recorder(window.get());
        Action(action)->trigger();
        const QList<QPointer<QWidget>> windows = recorder.Windows();
        ASSERT_EQ(windows.size(), 1);
        windows[0]->findChild<QPushButton *>("pbCancel")->click();
        // If Cancel had asked for deletion, it would happen here and the QPointer would be null.
        // Only after this does the next check prove that the window lives on hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(windows[0]);
        EXPECT_FALSE(windows[0]->isVisible());
    }
}

// Each use opens another evaporation calculator or twin-solenoid utility;
// Quit only hides one, and the next use frees the hidden ones (no window
// piles up with what it holds).
TEST_F(MenuDispatchTest, WindowsHiddenByQuitAreFreedAtTheNextUse)
{
    for (const char *action : {"actionEvaporation_Calculator", "actionTwinsol_solenoid_utility"}) {
        SCOPED_TRACE(action);
        CommandRecorder recorder(window.get());
        Action(action)->trigger();
        Action(action)->trigger();
        // The two windows of one class, held by QPointer so that the test can tell a hidden window
        // from a freed one.
        const QList<QPointer<QWidget>> first = recorder.Windows();
        ASSERT_EQ(first.size(), 2);
        ASSERT_NE(first[0], first[1]);
        first[0]->findChild<QPushButton *>("pbCancel")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(first[0]); // hidden, not freed
        EXPECT_FALSE(first[0]->isVisible());

        Action(action)->trigger();
        // Checked straight after the third use, with no deferred events sent: the hidden window is
        // freed during the command itself. The other one, still visible, must be left alone.
        EXPECT_FALSE(first[0]);
        ASSERT_TRUE(first[1]);
        EXPECT_TRUE(first[1]->isVisible());
    }
}

// The cross-section fit keeps one window: a second command raises it (a
// fit started there never uses another window's state); closing deletes it.
// The log is named after the project.
TEST_F(MenuDispatchTest, CrossSectionFitKeepsOneWindow)
{
    // Both paths are global and are put back at the end of the test.
    const QString savedProject = CurrentProjectPath, savedLog = MinimizationLogFileName;
    CurrentProjectPath = WorkDir + "files/s42_run.wpp";
    CommandRecorder recorder(window.get());
    Action("action_AAminimization")->trigger();
    QPointer<TDataFitMinimizationDlg> first = FitDialog;
    ASSERT_TRUE(first);
    // Only the base name of the project is taken over: files/s42_run.wpp gives s42_run.mfit
    // directly in the work folder, not in its files subfolder.
    EXPECT_EQ(MinimizationLogFileName, WorkDir + "s42_run.mfit");
    Action("action_AAminimization")->trigger();
    // The same address and a window count of one together show that the second command neither
    // replaced the window nor added another.
    EXPECT_EQ(FitDialog, first.data());
    EXPECT_EQ(recorder.Windows().size(), 1);
    first->close();
    // Closing deletes the window by a deferred event. Once that has run, FitDialog must be null
    // too, so that the next command makes a new window and doesn't use the old address.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(FitDialog, nullptr);
    // The record holds texts, not windows, so it is still complete after the window is gone.
    EXPECT_EQ(recorder.Finish(), QStringList{"TDataFitMinimizationDlg (non-modal)"});
    CurrentProjectPath = savedProject;
    MinimizationLogFileName = savedLog;
}

// Takes the record of the menu entry as the measure and then sends the request from a plot window;
// both ways must lead to the same window.
TEST_F(MenuDispatchTest, PlotWindowsAskForTheGammaSpectrumThroughTheMenuCommand)
{
    // One isomer line with an energy, so that the spectrum is drawn.
    auto *isomer = new Cisomer(Celement(50, 82), 0, 1, 0);
    isomer->lines[0]->energy = 4041;
    AppendToIsomerList(isomer);
    const QStringList menu = Trigger("actionGammaPlot");
    EXPECT_EQ(menu, QStringList{"TGraph (window-modal)"});
    // Made before the recorder, so it counts as an old window: it is neither recorded nor deleted
    // by Finish, and the test deletes it itself.
    auto *graph = new TGraph(nullptr, 1, 1);
    CommandRecorder recorder(window.get());
    emit graph->sendPlotGamma();
    // Without a turn of the event loop the queued request would still be waiting when the recorder
    // finishes, and the record would be empty.
    QCoreApplication::processEvents(); // the request is queued
    EXPECT_EQ(recorder.Finish(), menu);
    delete graph;
    // The isomer list is global and not among the things TearDown resets.
    EmptyIsomerList();
}

TEST_F(MenuDispatchTest, OneCommandBehindTwoEntries)
{
    const std::pair<const char *, const char *> pairs[] = {
        {"actionEnvelope_plot", "action_One_nucleus"},
        {"actionUnits_converter", "actionSpectrometric_calculator_by_Varnel"},
        {"actionIon_Mass_Calculator", "actionIonization_energy_database"},
    };
    // The records of both entries must be equal. The check for an empty first one keeps two
    // entries that do nothing from passing as a pair.
    for (const auto &[first, second] : pairs) {
        const QStringList one = Trigger(first);
        EXPECT_FALSE(one.isEmpty()) << first;
        EXPECT_EQ(Trigger(second), one) << second;
    }
}

// Compares the dialog's titles for mechanisms 0 to 7 with that of mechanism 0, then accepts the
// dialog once to see the results cleared.
TEST_F(MenuDispatchTest, PrefragmentSearchModeFollowsTheMechanism)
{
    // Flag 0 (fragmentation-like mechanisms 0, 4, 5, 6) and 1 title the
    // dialog differently; accepting clears the results.
    QString titles[8];
    for (int m = 0; m < 8; ++m) {
        OptionsRecord->Reaction = m;
        // The title is read while the dialog is open. As this hook replaces the plain reject, it
        // has to end the dialog itself.
        Trigger("action_PrefreagmentSearch", [&](QWidget *w) {
            titles[m] = w->windowTitle();
            static_cast<QDialog *>(w)->reject();
        });
    }
    OptionsRecord->Reaction = 0;
    // Mechanisms 4, 5 and 6 share the title of 0; 1, 2, 3 and 7 must differ from it, and 1 and 7
    // have the same one.
    for (int m : {4, 5, 6}) EXPECT_EQ(titles[m], titles[0]) << m;
    for (int m : {1, 2, 3, 7}) EXPECT_NE(titles[m], titles[0]) << m;
    EXPECT_EQ(titles[1], titles[7]);

    AppendToResultTable(new Ccalc(6, 6));
    Trigger("action_PrefreagmentSearch", [](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
    EXPECT_EQ(ResultTableLast, -1);
}

TEST_F(MenuDispatchTest, ChartPickReopensTheExcitationAndBarrierDialogs)
{
    // The hook answers for the isotope chart, so no chart has to be operated: it sets the current
    // fragment to Z = 50, N = 82 and reports a pick. It is static and is taken out again at the
    // end of the test.
    TIsoTable::PickHook = [](TIsoTable &) {
        CurrentFragment->Set(50, 82, 50); // the click on 132Sn
        return true;
    };
    // Makes an onModal hook for a dialog that opens twice: the first time it presses the button
    // leading to the chart, from then on it accepts or rejects as asked.
    auto pickThen = [](bool accept) {
        // The count is shared because std::function copies the lambda; with a count held by value,
        // copies would each start again at 0.
        auto shown = std::make_shared<int>(0);
        return [shown, accept](QWidget *w) {
            if ((*shown)++ == 0) {
                // The nucleus base's button, or a least window's.
                auto *nuclides = w->findChild<QAbstractButton *>("pushButton_Nuclides");
                // The button has one of two object names depending on the dialog, so the second is
                // tried when the first is not found.
                if (!nuclides) nuclides = w->findChild<QAbstractButton *>("pbNuclides");
                ASSERT_NE(nuclides, nullptr);
                nuclides->click();
            } else if (accept) {
                static_cast<QDialog *>(w)->accept();
            } else {
                static_cast<QDialog *>(w)->reject();
            }
        };
    };
    // Excitation energy: from the setting fragment; the pick reopens the
    // dialog on the picked nucleus; accepting clears the results.
    AppendToResultTable(new Ccalc(6, 6));
    // The two fragments get different Z, 16 and 28. Finding 16 in the first dialog proves that the
    // command starts from the setting fragment and not from the current one.
    SettingFragment->Set(16, 26, 16);
    CurrentFragment->Set(28, 30, 28);
    int zAtFirst = 0;
    auto first = pickThen(true);
    EXPECT_EQ(Trigger("action_PrefragmentExcitationEnergy",
                      [&](QWidget *w) {
                          // Stored on the first call only, while it is still 0; by the second
                          // dialog the pick has already changed the current fragment to Z = 50.
                          if (zAtFirst == 0) zAtFirst = CurrentFragment->Z;
                          first(w);
                      })
                  .join("|")
                  .toStdString(),
              "TApfExDlg (modal)|TApfExDlg (modal)");
    EXPECT_EQ(zAtFirst, 16);
    EXPECT_EQ(CurrentFragment->Z, 50);
    EXPECT_EQ(ResultTableLast, -1);
    // Cancelled without the pick: one dialog, nothing cleared.
    AppendToResultTable(new Ccalc(6, 6));
    EXPECT_EQ(Trigger("action_PrefragmentExcitationEnergy").join("|").toStdString(), "TApfExDlg (modal)");
    // 0 is the index of the single row just added, so the cancelled dialog has left the results
    // alone.
    EXPECT_EQ(ResultTableLast, 0);

    // Fission barrier: the same loop; cancelling the second dialog leaves
    // the results.
    CurrentFragment->Set(28, 30, 28);
    EXPECT_EQ(Trigger("action_FissionBarrier", pickThen(false)).join("|").toStdString(),
              "TFissionBarrierDlg (modal)|TFissionBarrierDlg (modal)");
    // The picked nucleus stays current even though the second dialog was cancelled; Cancel only
    // keeps the results from being cleared.
    EXPECT_EQ(CurrentFragment->Z, 50);
    EXPECT_EQ(ResultTableLast, 0);
    TIsoTable::PickHook = nullptr;
}

// Cancel ends the command with the first dialog alone; OK leads on to the file dialog, which is
// non-modal and is deleted by the recorder.
TEST_F(MenuDispatchTest, DifferentialCrossSectionsOpenTheFileDialogOnlyAfterOk)
{
    // The table is released on both outcomes (the sanitizer build checks).
    EXPECT_EQ(Trigger("actionDifferentialCS").join("|").toStdString(), "TUtilDifCSDlg (modal)");
    EXPECT_EQ(Trigger("actionDifferentialCS", [](QWidget *w) { static_cast<QDialog *>(w)->accept(); })
                  .join("|")
                  .toStdString(),
              "TUtilDifCSDlg (modal)|T_DifCSFileDlg (non-modal)");
}

TEST_F(MenuDispatchTest, OpeningAProjectClosesThePhysicalCalculatorOpenedLast)
{
    window->files.NoName = false;
    window->files.ProjectFileName = tmp.filePath("calc.wpp");
    // The project is written first so that OpenProjectFile further down has a real file to read.
    // The check after it makes sure the test goes on with an unmodified project.
    window->files.SaveProjectFile();
    ASSERT_FALSE(ProjectModified);

    CommandRecorder recorder(window.get());
    Action("actionPhysical_Calculator")->trigger();
    // PhysicalCalculator gives the window opened last, so it is read after each trigger to get
    // hold of both.
    const QPointer<QWidget> first = window->PhysicalCalculator();
    Action("actionPhysical_Calculator")->trigger();
    const QPointer<QWidget> second = window->PhysicalCalculator();
    EXPECT_EQ(recorder.Windows().size(), 2);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    // Closed by hand it is only hidden: the pointer stays.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(second.isNull());
    // Shown again, so that finding it hidden after the project is opened must be the doing of the
    // opening.
    second->show();

    // Only the calculator opened last is closed, and closing hides it without deletion. The first
    // one is no longer known to the main window and stays visible.
    window->files.OpenProjectFile();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(second.isNull());
    // (The project's chain is rebuilt behind a gauge.)
    EXPECT_EQ(recorder.Finish().mid(0, 2),
              (QStringList{"TPhysCalculDlg (non-modal)", "TPhysCalculDlg (non-modal)"}));
}

// Starts with two rows, Z = 6 and Z = 8. Clearing the chosen nucleus removes the first and moves
// the other to index 0; Cancel changes nothing; the entry for clearing everything leaves -1.
TEST_F(MenuDispatchTest, ClearingEntries)
{
    AppendToResultTable(new Ccalc(6, 6));
    AppendToResultTable(new Ccalc(8, 8));
    // The chosen nucleus only (the chooser starts on the current fragment).
    CurrentFragment->Set(6, 6, 6);
    // Accepts the chooser as it stands, so the nucleus erased is the current fragment set just
    // above.
    Trigger("actionClear_rate_calculations_os_selected_nucleus",
            [](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
    ASSERT_EQ(ResultTableLast, 0);
    EXPECT_EQ(ResultTable[0]->Z, 8);
    // Cancelled: nothing erased.
    Trigger("actionClear_rate_calculations_os_selected_nucleus");
    EXPECT_EQ(ResultTableLast, 0);
    Trigger("actionClear_all_rate_calculations");
    EXPECT_EQ(ResultTableLast, -1);
}

// Both reversing entries turn the chain and rebuild it, then offer the
// derived name in Save As; cancelled or not, the rebuild has happened.
TEST_F(MenuDispatchTest, ReversingEntriesRebuildTheChain)
{
    // Takes the saved projects and removes them with itself when the test ends.
    QTemporaryDir dir;
    for (const char *action : {"action_WAVOtype", "action_COSYtype"}) {
        // The count is taken anew before each trigger, so that the cancelled and the saved run
        // must each bring a rebuild of their own.
        int before = window->BlockRenewalCount();
        Trigger(action);
        EXPECT_GT(window->BlockRenewalCount(), before) << action;
        before = window->BlockRenewalCount();
        // From here the save dialog answers with a path. The answer is cleared after the trigger,
        // so that the next entry again begins with a cancelled dialog.
        window->saveAnswer = dir.filePath(QString(action) + ".wpp");
        Trigger(action);
        window->saveAnswer.clear();
        EXPECT_GT(window->BlockRenewalCount(), before) << action;
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString(action) + ".wpp"))) << action;
    }
}

} // namespace

namespace {

// The window with one menu of its menu bar open, drawn where it pops up.
QString SaveOpenMenu(QMainWindow *window, const char *menuName, const QString &picture)
{
    auto *menu = window->findChild<QMenu *>(menuName);
    if (!menu) return QString();
    // The place of the menu's title in the menu bar. Its lower left corner, converted to window
    // coordinates, is where the menu opens, and the same point serves below for drawing it.
    const QRect entry = window->menuBar()->actionGeometry(menu->menuAction());
    const QPoint at = window->menuBar()->mapTo(window, entry.bottomLeft());
    // popup() returns at once, unlike exec(), so the function can go on to take the picture. It
    // needs screen coordinates, hence the further conversion.
    menu->popup(window->mapToGlobal(at));
    QCoreApplication::processEvents();
    // An open menu is a window of its own and is missing from the main window's picture, so it is
    // grabbed separately and painted over it at the same point.
    QPixmap pixmap = window->grab();
    {
        // The block ends the painter before the pixmap is written; a pixmap should not be used
        // elsewhere while it is being painted on.
        QPainter painter(&pixmap);
        painter.drawPixmap(at, menu->grab());
    }
    menu->close();
    const QString path = ScreenshotFile(picture);
    // An empty result tells the caller that either the menu was not found or the picture could not
    // be written.
    return WritePng(pixmap, path) ? path : QString();
}

TEST_F(MenuDispatchTest, PicturesOfTheOpenModelsAndCalculationsMenus)
{
    // Brings visibility, texts and enabling of the entries in line with the mechanism before the
    // menus are drawn.
    window->UpdateMechanismActions();
    for (const auto &[menu, picture] : {std::pair{"menuPhysics_Model", "menu_physics_models"},
                                        std::pair{"menuCalculations", "menu_calculations"}}) {
        const QString path = SaveOpenMenu(window.get(), menu, picture);
        ASSERT_FALSE(path.isEmpty()) << menu;
        // Reads the file back, so that a picture which was written but cannot be decoded is
        // noticed as well.
        EXPECT_FALSE(QImage(path).isNull());
    }
}

} // namespace
