// The initial-fissile-nuclei analyser and its list dialog, offscreen: the two
// Designer forms against their tables, the state machine of the two steps,
// OK, Cancel and the sub-dialogs, the files, the ZN list and the batch run,
// and the fissile-nuclei chart. The cascade and the fission answer are
// stand-ins (only the bookkeeping is tested here); boxes and sub-dialogs are
// answered by a timer.
#include "dialogs/fission/initfn_af_dlg.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "dialogs/fission/fission_dialogs.h"
#include "dialogs/fission/tifnlist_dlg.h"
#include "files/option_file.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/reaction_settings.h"
#include "tests/dialogs/nucleus/chart_main_window.h"
#include "tests/support/fission_fixture.h"
#include "tests/support/ifn_stand_in_model.h"
#include "tests/support/text_files.h"


#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace {

// Finds a control by its object name. EXPECT is used because ASSERT cannot stand in a function
// that returns a value: a missing name is reported and null is returned. Callers use the result at
// once, so the name must exist in the form.
template <class T> T *Child(QWidget *w, const char *name)
{
    T *child = w->findChild<T *>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Answers every modal window that opens while it lives: a message box is
// recorded as "title|text" and closed; a dialog with a button box gets the
// button chosen (Cancel unless told otherwise); any other dialog is rejected.
class Answerer : public QObject
{
public:
    // Both lists keep the order in which the windows were met, so tests compare them whole,
    // including an empty list for "nothing was said".
    QStringList boxes;
    QStringList dialogs;
    // Read at each poll, so a test may change it between two clicks: the excitation test first
    // cancels its sub-dialogs and then answers the next one with OK.
    QDialogButtonBox::StandardButton dialogButton = QDialogButtonBox::Cancel;
    Answerer()
    {
        // A click that opens a modal window does not return until that window closes, so the test
        // cannot answer it itself. The window's own event loop still serves timers, and this one
        // fires there every 5 ms.
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
        timer.start();
    }

private:
    // Answers one window per tick. If closing it uncovers or opens another, the next tick takes
    // that one. With no modal window up, the tick does nothing.
    void Poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) return;
        // The message box must be tested before the general dialog, because QMessageBox is itself
        // a QDialog and would otherwise be recorded by its object name and lose its title and
        // text.
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            boxes << box->windowTitle() + "|" + box->text();
            // Closes the box with the result Ok whichever buttons it has, so a question asked
            // through a box is answered as if OK had been pressed.
            box->done(QMessageBox::Ok);
            return;
        }
        auto *dialog = qobject_cast<QDialog *>(w);
        if (!dialog) return;
        dialogs << dialog->objectName();
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        auto *ok = dialog->findChild<QPushButton *>("pbOk"); // a settings window's own OK
        // Three ways out. A button box that has the wanted button gets the click; without a button
        // box the window's own pbOk is clicked, but only when OK is wanted; everything else is
        // rejected. Thus Cancel on a window that has just pbOk ends in reject.
        if (buttons && buttons->button(dialogButton))
            buttons->button(dialogButton)->click();
        else if (!buttons && ok && dialogButton == QDialogButtonBox::Ok)
            ok->click();
        else
            dialog->reject();
    }
    QTimer timer;
};

// Gauges of the engine in the order they are made: gauge k cancels once it
// was set to cancelAt[k] (none when k is beyond the list).
class ScriptedGui : public GuiServices
{
public:
    // Indexed by the order of creation. {1} cancels gauge 0 when its value reaches 1; {-1, 1} lets
    // gauge 0 run and cancels gauge 1 at value 1. A negative entry means no cancel.
    std::vector<int> cancelAt;
    std::vector<QString> titles;
    // Number of gauges made so far, and so the index of the next one. It runs on through the whole
    // test, so a block that sets cancelAt must first put it back to 0.
    int made = 0;
    struct Gauge : ProgressGauge
    {
        ScriptedGui *owner;
        int at;
        bool cancelled = false;
        Gauge(ScriptedGui *o, int a) : owner(o), at(a) {}
        // Titles are gathered in the order in which gauges are started, which lets the batch test
        // check that its own gauge comes first.
        void Start(const QString &t, const QString &, int, int, int, int) override { owner->titles.push_back(t); }
        // The cancel is latched: once the value has reached the limit, later and smaller values do
        // not take it back. The test at >= 0 keeps the -1 of an unscripted gauge from cancelling
        // at every value.
        void SetValue(int v) override { cancelled = cancelled || (at >= 0 && v >= at); }
        bool Cancelled() const override { return cancelled; }
        void Stop() override {}
        bool CheckCancel() override
        {
            // The global flag is written both ways, so asking a gauge that was not cancelled also
            // clears a stop left by another gauge.
            StopFlag = cancelled ? 1 : 0;
            return cancelled;
        }
    };
    ProgressGauge *NewProgressGauge() override
    {
        const int k = made++;
        // The caller gets a raw pointer and this class keeps none. The gauge points back to its
        // maker to record titles, so the ScriptedGui must outlive it.
        return new Gauge(this, k < int(cancelAt.size()) ? cancelAt[k] : -1);
    }
    void ShowMessage(MessageKind, const QString &, const QString &) override {}
};

// One fissile nucleus as the cascade would leave it: cs is its fission cross section in mb, E and
// w become the mean and the width of its excitation energy. The fixture copies these fields into
// real cascade nodes.
struct StandInNode
{
    int Z, N;
    double cs, E, w;
};

// Cascade nodes of the stand-in step I (the beam 238U: Zstop 69, Nstop 117).
std::vector<StandInNode> Nodes = {
    {90, 140, 10, 40, 6},  // used
    {91, 141, 5, 35, 6},   // used
    {88, 136, 1e-3, 30, 5}, // used above a threshold of 1e-4 only
    {80, 110, 3, 30, 5},   // N below Nstop: fissile, not used
};

// Runs the analyser on a known reaction with the cascade and the fission model replaced, its files
// in a temporary folder and its global switches at fixed values. SetUp saves the globals it
// changes and TearDown puts them back, since the dialog writes straight into them and later tests
// would see what it left.
class AnalyserTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        // Chosen ahead of the base class's SetUp, which follows at once. Element 4 is the
        // beryllium that the tests expect in the reaction line and in the generated file name.
        targetZ = 4;
        FissionBeamTest::SetUp();
        savedFolder = CrossSectionsFolder;
        // The generated result name is placed in this folder, so pointing it at the temporary
        // directory keeps the test's files out of the user's data.
        CrossSectionsFolder = dir.path();
        // TearDown restores these by index, so both places must list the switches in the same
        // order. The on/off switches are kept as 0 and 1 in the same int vector.
        savedSwitches = {IFNPointsMode, IFNStatisticsMode, IFNDetailedOutput, IFNWriteLog, IFNPlotEachRun,
                         IFNCoulombChannel};
        savedList = ZNListFileName;
        // One point per nucleus (0) and median statistics (2): together they give the ending
        // "_p1m" of the generated result name.
        IFNPointsMode = 0;
        IFNStatisticsMode = 2;
        IFNDetailedOutput = false;
        IFNWriteLog = true;
        IFNPlotEachRun = true;
        IFNCoulombChannel = true;
        ZNListFileName.clear();
        // The lambda captures nothing and reads the table at namespace level. AddNucleus makes the
        // node, and the lines after it fill the node that Tail then points to, so they must follow
        // their own AddNucleus call.
        IFNCascadeStandIn = [](EvaporationCascade &c) {
            c.Mode = 2;
            for (const StandInNode &n : Nodes) {
                c.AddNucleus(n.Z, n.N, 0, 0, 0, 0);
                c.Tail->OutgoingCS[ChannelFission] = n.cs;
                c.Tail->MeanExcit = n.E;
                c.Tail->SigmaExcit = n.w;
            }
        };
        // The model is a member of the fixture and is installed by address, so TearDown must take
        // it out again before the fixture is destroyed.
        InstallIFNEntryModel(&model);
        InstallGuiServices(&gui);
        // The current fragment and the fragment handed to the analyser start as the same nucleus,
        // 132Sn. They are separate objects: the excitation button changes the first one alone.
        CurrentFragment = new Creglage(50, 82);
        fragment = Celement(50, 82);
    }
    void TearDown() override
    {
        // The charts are gathered before the first is deleted. Should deleting one take another
        // with it, its QPointer turns null, and deleting null does nothing.
        std::vector<QPointer<TGraph>> graphs;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w)) graphs.emplace_back(g);
        for (auto &g : graphs) delete g.data();
        delete CurrentFragment;
        CurrentFragment = nullptr;
        InstallIFNEntryModel(nullptr);
        IFNCascadeStandIn = nullptr;
        IFNPointsMode = savedSwitches[0];
        IFNStatisticsMode = savedSwitches[1];
        IFNDetailedOutput = savedSwitches[2];
        IFNWriteLog = savedSwitches[3];
        IFNPlotEachRun = savedSwitches[4];
        IFNCoulombChannel = savedSwitches[5];
        ZNListFileName = savedList;
        CrossSectionsFolder = savedFolder;
        FissionBeamTest::TearDown();
    }
    // An analyser as the menu opens it (it frees itself when closed).
    InitFN_AF_Dlg *Open()
    {
        // The dialog gets the address of the fixture's fragment and has no parent. It deletes
        // itself on closing, so the fixture follows it through a QPointer and not through the raw
        // pointer it returns.
        auto *d = new InitFN_AF_Dlg(nullptr, &fragment);
        d->SetLogPath(dir.filePath("IFN.log"));
        opened.push_back(d);
        return d;
    }
    // GoogleTest destroys the fixture after TearDown, so a dialog still open at the end goes here,
    // before the members it refers to. Those that closed and freed themselves have become null
    // pointers, on which delete has no effect.
    ~AnalyserTest() override
    {
        for (auto &d : opened) delete d.data();
    }
    // Counts charts over the whole application, not those of one dialog, so a test takes the count
    // before and after and compares the difference.
    static int TopLevelGraphs()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) n += qobject_cast<TGraph *>(w) != nullptr;
        return n;
    }

    QTemporaryDir dir;
    QString savedFolder, savedList;
    std::vector<int> savedSwitches;
    StandInModel model;
    ScriptedGui gui;
    Celement fragment;
    std::vector<QPointer<InitFN_AF_Dlg>> opened;
};

// ---- forms ----

struct FormRow
{
    // One expected control. A null group skips the check of its place and a null text skips the
    // check of its caption.
    const char *name, *cls, *group, *text;
};

// Checks class, enclosing group box and caption of each row. A control that is missing ends the
// check at that row, because ASSERT leaves this function; the calling test then goes on with its
// next line.
void CheckFormRows(QWidget *dialog, const std::vector<FormRow> &rows)
{
    for (const FormRow &r : rows) {
        SCOPED_TRACE(r.name);
        QWidget *w = dialog->findChild<QWidget *>(r.name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), r.cls);
        if (r.group) {
            QWidget *p = w->parentWidget();
            while (p && !qobject_cast<QGroupBox *>(p) && p != dialog) p = p->parentWidget();
            // The climb stops at the nearest group box or at the dialog itself. A row that names
            // the dialog as its group, such as cbDefault, therefore says that the control lies in
            // no group box at all.
            EXPECT_EQ(p ? p->objectName() : QString(), QString(r.group));
        }
        if (!r.text) continue;
        // The four classes exclude one another, so at most one of the casts below succeeds. A
        // control of another class would compare as an empty text.
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w)) text = l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w)) text = b->text();
        if (auto *e = qobject_cast<QLineEdit *>(w)) text = e->text();
        if (auto *g = qobject_cast<QGroupBox *>(w)) text = g->title();
        EXPECT_EQ(text, QString(r.text));
    }
}

// Lists the names of the next count controls that the Tab key can reach, beginning with first.
// Qt's focus chain is a ring that also holds labels and group boxes, so those without a focus
// policy are passed over and the length has to be given by the caller.
QStringList TabChain(QWidget *first, int count)
{
    QStringList chain;
    QWidget *w = first;
    for (int i = 0; i < count && w; ++i, w = w->nextInFocusChain()) {
        while (w && w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        if (w) chain << w->objectName();
    }
    return chain;
}

// The form is built on a bare dialog with no analyser behind it, so the texts compared are the
// designer's sample values. "87Kr" on the fragment button, for instance, gives way to "132Sn" when
// the analyser opens.
TEST(AnalyserForms, InitialFissileNucleiFormAsDesigned)
{
    QDialog dialog;
    BuildInitialFissileNucleiForm(&dialog);
    EXPECT_EQ(dialog.objectName(), "InitFN_AF_Dlg");
    EXPECT_EQ(dialog.windowTitle(), "Abrasion-Fission: Initial fission nuclei");
    EXPECT_EQ(dialog.size(), QSize(816, 662));
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize()); // resizable
    // Short names for the object names of the group boxes, used in the third column of the rows
    // below to tell which box holds the control.
    const char *A = "groupBox", *B = "gB", *Cg = "groupBox_2", *D = "groupBox_3", *E = "gB_AFIFN_CS_Threshold",
               *F = "groupBox_4", *G = "groupBox_5", *R1 = "gBox_IFN_1", *R2 = "gB_IFN_2";
    CheckFormRows(
        &dialog,
        {
            {"label_AA_Reaction", "QLabel", A, "Reaction"},
            {"label", "QLabel", A, "Choose Final fission fragment "},
            {"pB_AFIFN_FF", "QPushButton", A, "87Kr"},
            {"pB_AA_Calculate_All", "QPushButton", A, "Calculate\n   ALL\n   I && II"},
            {"pB_AA_Calculate", "QPushButton", A, "Calculate - I :  \nFission channels\n after Abrasion* + CF"},
            {"pB_AA_Calculate_2", "QPushButton", A,
             "     Calculate - II :  \nFission of nuclei gated\non Final Fragment **"},
            {"label_2", "QLabel", A, "* -   takes ~ a minute;    **  ~  10 minutes - a hour"},
            {"pB_MECH_FISSION_Properties", "QPushButton", A, " Fission properties"},
            {"pB_Mechanism_Prefragment", "QPushButton", A, " Evaporation settings"},
            {"pB_Mechanism_EXenergy", "QPushButton", A, " Prefragment excit.energy"},
            {"gB", "QGroupBox", A, "Batch file mode"},
            {"cB_IFIN_BATCH", "QCheckBox", B, "Show 2D: Fissile Nuclei CS for each run"},
            {"pB_IFN_BATCH_FILE", "QPushButton", B, " no file"},
            {"pB_IFN_BATCH_RUN", "QPushButton", B, " Run the batch file! Takes time.."},
            {"cbDefault", "QCheckBox", "InitFN_AF_Dlg", " Make default"},
            {"pbOk", "QPushButton", "InitFN_AF_Dlg", " OK"},
            {"pbCancel", "QPushButton", "InitFN_AF_Dlg", " Cancel"},
            {"pbHelp", "QPushButton", "InitFN_AF_Dlg", " Help"},
            {"groupBox_2", "QGroupBox", nullptr, "Results - IIa: Initial Fissile Nuclei "},
            {"label_3", "QLabel", Cg, "Gated on the Final Fission Fragment"},
            {"pB_INITFFF_PLOT_CS", "QPushButton", Cg, "2D: Fissile Nuclei CS"},
            {"label_4", "QLabel", Cg, "E*, MeV"},
            {"label_PFIFN_EX", "QLabel", Cg, "102.0"},
            {"label_5", "QLabel", Cg, "Z"},
            {"label_PFIFN_Z", "QLabel", Cg, "80"},
            {"label_6", "QLabel", Cg, "N"},
            {"label_PFIFN_N", "QLabel", Cg, "130"},
            {"groupBox_3", "QGroupBox", nullptr, "Settings - I    (Select region)"},
            {"label_7", "QLabel", D, "coef for Z<sub>b</sub> ="},
            {"edit_AF_ZB_COEF", "QLineEdit", D, "0.75"},
            {"label_9", "QLabel", D, "0.1 < coef <= 1;  recommendation: 0.75"},
            {"label_AF_ZMIN", "QLabel", D, "Zstop= 90"},
            {"label_8", "QLabel", D, "coef for N<sub>b</sub> ="},
            {"edit_AF_NB_COEF", "QLineEdit", D, "0.75"},
            {"label_10", "QLabel", D, "0.1 < coef <= 1;  recommendation: 0.80"},
            {"label_AF_NMIN", "QLabel", D, "Nstop = 120"},
            {"cB_IFN_COULOMB", "QCheckBox", D, "Include Coulomb fission channel"},
            {"label_11", "QLabel", D,
             "determine low Z (element number) where<BR>Abrasion-Ablation stops.   Z<sub>stop</sub> = coef "
             "<sub>*</sub> Z<sub>beam</sub>"},
            {"gB_AFIFN_CS_Threshold", "QGroupBox", nullptr, "Settings - II"},
            {"label_12", "QLabel", E, "Cross-section minimum threshold of to use a nucleus in calculations (mb)"},
            {"edit_AFIFN_CS_THRESHOLD", "QLineEdit", E, "1e-5"},
            {"gBox_IFN_1", "QGroupBox", E, "Number of points from excitation energy "},
            {"label_13", "QLabel", R1, "distribution to use in calculations"},
            {"rB_AFIFN_1", "QRadioButton", R1, "1 : only mean value <E>"},
            {"rB_AFIFN_3", "QRadioButton", R1, "3 :  E-v, <E>, E+v (v=FWHM/2)"},
            {"gB_IFN_2", "QGroupBox", E, "Statistical values to show in the result frames"},
            {"rB_IFN_RB_A", "QRadioButton", R2, "Mean value and Standard Deviations"},
            {"rB_IFN_RB_P", "QRadioButton", R2, "More Probable value and its variances"},
            {"rB_IFN_RB_M", "QRadioButton", R2, "Median value and its variances (default)"},
            {"cB_AFIFN_FILE", "QCheckBox", E, "Detailed ouput"},
            {"label_AFIFN_FILE_Name", "QLabel", E, "--"},
            {"pB_AFIFN_FILE_Browse", "QPushButton", E, "  Browse"},
            {"pB_AFIFN_FILE_Show", "QPushButton", E, " Show"},
            {"cB_AFIFN_FILE_CBLOG", "QCheckBox", E, "General log file"},
            {"label_AFIFN_FILE_NameLog", "QLabel", E, "--"},
            {"pB_AFIFN_File_BrowseLog", "QPushButton", E, "  Browse"},
            {"pB_AFIFN_File_ShowLog", "QPushButton", E, " Show"},
            {"groupBox_4", "QGroupBox", nullptr, "Results - I    (Fissile channels after abrasion)"},
            {"label_14", "QLabel", F, "Total fission cross section in the region (mb)"},
            {"label_AFIFN_Total_CS", "QLabel", F, "1600"},
            {"pB_INITFFF_PLOT_AF_CS", "QPushButton", F, "   Fission Channels\n   cross sections"},
            {"label_15", "QLabel", F, "Number of fissile nuclei is the region ( I )"},
            {"label_AFIFN_Number_Total", "QLabel", F, "800"},
            {"label_16", "QLabel", F, "Number of fissile nuclei used\nto gate on the final  fragment ( II )"},
            {"label_AFIFN_Number_Used", "QLabel", F, "400"},
            {"groupBox_5", "QGroupBox", nullptr, "Results - IIb:  Final Fission Fragment"},
            {"label_17", "QLabel", G, "Final fragment\n cross section"},
            {"label_AFIFN_CS", "QLabel", G, "1e-2"},
            {"label_20", "QLabel", G, "mb"},
            {"label_IFN_STATISTIC_MESS", "QLabel", G, "mdn (-vrns; +vrns), where\n\"mdn\" : median; \"vrnc\":variance"},
            {"label_18", "QLabel", G, "Initial fiss.fragment \nexcitation energy"},
            {"label_AFIFN_EX", "QLabel", G, "102.0"},
            {"label_22", "QLabel", G, "MeV"},
            {"pB_INITFFF_PLOT_EX", "QPushButton", G, " 1D: Excitation Energy"},
            {"label_19", "QLabel", G, "Velocity in CMS"},
            {"label_AFIFN_V", "QLabel", G, "1.43"},
            {"label_23", "QLabel", G, "cm/ns"},
            {"pB_INITFFF_PLOT_V", "QPushButton", G, "  1D: Velocity in CMS"},
            {"label_21", "QLabel", G, "Number of nucleons \nemitted to reach FFF"},
            {"label_AFIFN_DN", "QLabel", G, "8"},
            {"pB_INITFFF_PLOT_DA", "QPushButton", G, "             dA, dN, dZ"},
        });
    // Unchecked as built, every control enabled.
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>()) {
        // The analyser sets the checks and the enabled state when it opens, so the bare form must
        // leave all buttons unchecked and usable.
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_EQ(Child<QCheckBox>(&dialog, "cB_AFIFN_FILE")->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Child<QCheckBox>(&dialog, "cB_AFIFN_FILE_CBLOG")->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(Child<QPushButton>(&dialog, "pB_AFIFN_FF")->font().bold());
    EXPECT_TRUE(Child<QPushButton>(&dialog, "pB_AFIFN_FF")->styleSheet().contains("background-color: rgb(237, 255, 254);"));
    EXPECT_EQ(Child<QLabel>(&dialog, "label_2")->font().pointSize(), 7);
    EXPECT_EQ(Child<QLabel>(&dialog, "label_AA_Reaction")->font().pointSize(), 9);
    EXPECT_EQ(Child<QLabel>(&dialog, "label_AFIFN_CS")->frameShadow(), QFrame::Sunken);
    // Buddies.
    EXPECT_EQ(Child<QLabel>(&dialog, "label_7")->buddy(), Child<QLineEdit>(&dialog, "edit_AF_ZB_COEF"));
    EXPECT_EQ(Child<QLabel>(&dialog, "label_8")->buddy(), Child<QLineEdit>(&dialog, "edit_AF_NB_COEF"));
    EXPECT_EQ(Child<QLabel>(&dialog, "label_12")->buddy(), Child<QLineEdit>(&dialog, "edit_AFIFN_CS_THRESHOLD"));
    // The two radio groups are exclusive each within its own box.
    Child<QRadioButton>(&dialog, "rB_AFIFN_3")->setChecked(true);
    Child<QRadioButton>(&dialog, "rB_IFN_RB_P")->setChecked(true);
    Child<QRadioButton>(&dialog, "rB_AFIFN_1")->setChecked(true);
    // Choosing "1" in the first box must release "3" there and leave the choice "P" of the second
    // box alone. Without separate groups, the five radio buttons would release one another.
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "rB_AFIFN_3")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rB_IFN_RB_P")->isChecked());
    Child<QRadioButton>(&dialog, "rB_IFN_RB_M")->setChecked(true);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rB_AFIFN_1")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "rB_IFN_RB_P")->isChecked());
    // Tab order.
    const QStringList tabs = {
        "pB_AFIFN_FF", "pB_AA_Calculate", "pB_AA_Calculate_2", "pB_MECH_FISSION_Properties",
        "pB_Mechanism_Prefragment", "pB_Mechanism_EXenergy", "cB_IFIN_BATCH", "pB_IFN_BATCH_FILE",
        "pB_IFN_BATCH_RUN", "edit_AF_ZB_COEF", "edit_AF_NB_COEF", "cB_IFN_COULOMB", "edit_AFIFN_CS_THRESHOLD",
        "rB_AFIFN_1", "rB_AFIFN_3", "rB_IFN_RB_A", "rB_IFN_RB_P", "rB_IFN_RB_M", "cB_AFIFN_FILE",
        "cB_AFIFN_FILE_CBLOG", "pB_AFIFN_FILE_Browse", "pB_AFIFN_FILE_Show", "pB_AFIFN_File_BrowseLog",
        "pB_AFIFN_File_ShowLog", "pB_INITFFF_PLOT_AF_CS", "pB_INITFFF_PLOT_EX", "pB_INITFFF_PLOT_V",
        "pB_INITFFF_PLOT_DA", "pB_INITFFF_PLOT_CS", "cbDefault", "pbOk", "pbCancel", "pbHelp"};
    // The walk covers exactly as many stops as the list has names. pB_AA_Calculate_All is not
    // among them, so it must not take a place anywhere between the first button and pbHelp.
    EXPECT_EQ(TabChain(Child<QPushButton>(&dialog, "pB_AFIFN_FF"), tabs.size()), tabs);
    // A dialog that already has a name keeps it.
    QDialog named;
    named.setObjectName("Kept");
    BuildInitialFissileNucleiForm(&named);
    EXPECT_EQ(named.objectName(), "Kept");
}

// As with the analyser's form, this is the bare form with sample texts such as "Row" and
// "FileName"; the list dialog fills them from the named file.
TEST(AnalyserForms, IsotopeListFormAsDesigned)
{
    QDialog dialog;
    BuildIsotopeListForm(&dialog);
    EXPECT_EQ(dialog.objectName(), "TIFNlistDlg");
    EXPECT_EQ(dialog.windowTitle(), "Isotope List File");
    EXPECT_EQ(dialog.size(), QSize(332, 268));
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
    CheckFormRows(
        &dialog,
        {
            {"pB_BLOCK_CALIBRATION_OPEN_BUT", "QPushButton", "TIFNlistDlg", "  Open file"},
            {"pB_BLOCK_CALIBRATION_VIEW_BUT", "QPushButton", "TIFNlistDlg", "  View file"},
            {"pB_BLOCK_CALIBRATION_CLEAR_BUT", "QPushButton", "TIFNlistDlg", "  Clear"},
            {"label_BLOCK_CALIBRATION_NAME_S", "QLabel", "TIFNlistDlg", "FileName"},
            {"label_5", "QLabel", "TIFNlistDlg", "Rows = "},
            {"label_BLOCK_CALIBRATION_ROW", "QLabel", "TIFNlistDlg", "Row"},
            {"pbOk", "QPushButton", "TIFNlistDlg", " OK"},
            {"pbCancel", "QPushButton", "TIFNlistDlg", " Cancel"},
            {"groupBox_2", "QGroupBox", "TIFNlistDlg", "Note"},
            {"label_4", "QLabel", "groupBox_2",
             "The Isotope List file is in ASCII format.\nComment string begin with \"!\"  or \";\""},
            {"label_2", "QLabel", "groupBox_2",
             "The Columns can be separated by a Space, a Comma or\n a Tabulation. User can put comments  after the "
             "data."},
            {"label_3", "QLabel", "groupBox_2", "1st column:  (Z)  atomic number\n   2nd column: (N)  neutron number"},
        });
    EXPECT_EQ(Child<QPushButton>(&dialog, "pbOk")->font().family(), "Arial");
    EXPECT_EQ(Child<QPushButton>(&dialog, "pbCancel")->font().family(), "Arial");
    // Five stops are all that is compared: three file buttons, then OK and Cancel.
    EXPECT_EQ(TabChain(Child<QPushButton>(&dialog, "pB_BLOCK_CALIBRATION_OPEN_BUT"), 5),
              QStringList({"pB_BLOCK_CALIBRATION_OPEN_BUT", "pB_BLOCK_CALIBRATION_VIEW_BUT",
                           "pB_BLOCK_CALIBRATION_CLEAR_BUT", "pbOk", "pbCancel"}));
}

// ---- the analyser ----

QStringList qtWarnings;
// Qt takes a plain function as message handler, so what it hears has to go into a list at
// namespace level, which the test empties before use.
void RecordWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // The offscreen platform's own note on size hints is no warning of this window.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains("propagateSizeHints")) qtWarnings << text;
}

TEST_F(AnalyserTest, OpensFilledWithoutWarnings)
{
    qtWarnings.clear();
    // The handler is in place before the analyser is made, so that warnings from building the form
    // and connecting its signals are caught as well as those from showing it. The former handler
    // returns before any check is made.
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarnings);
    InitFN_AF_Dlg *d = Open();
    d->show();
    QApplication::processEvents();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(qtWarnings.isEmpty()) << qtWarnings.join("\n").toStdString();
        EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(Child<QPushButton>(d, "pB_AFIFN_FF")->text(), "132Sn");
    EXPECT_EQ(Child<QLineEdit>(d, "edit_AF_ZB_COEF")->text(), "0.75");
    EXPECT_EQ(Child<QLineEdit>(d, "edit_AF_NB_COEF")->text(), "0.8");
    EXPECT_EQ(Child<QLineEdit>(d, "edit_AFIFN_CS_THRESHOLD")->text(), "1.0e-08");
    // 238U and the default coefficients: Zstop = [92 x 0.75 + 0.5] = 69, Nstop = [146 x 0.8 + 0.5] = 117.
    EXPECT_EQ(Child<QLabel>(d, "label_AF_ZMIN")->text(), "Z_stop =  69");
    EXPECT_EQ(Child<QLabel>(d, "label_AF_NMIN")->text(), "N_stop = 117");
    EXPECT_TRUE(Child<QRadioButton>(d, "rB_AFIFN_1")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(d, "rB_IFN_RB_M")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(d, "cB_AFIFN_FILE_CBLOG")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(d, "cB_IFN_COULOMB")->isChecked());
    // The name is put together from the run: 238 and 92 for the beam, 009 and 04 for the target,
    // 132 and 50 for the fragment, then "p1" for one point and "m" for the median.
    EXPECT_EQ(Child<QLabel>(d, "label_AFIFN_FILE_Name")->text(), "23892_00904_13250_p1m");
    EXPECT_EQ(d->ResultPath(), QDir(dir.path()).filePath("23892_00904_13250_p1m.wfncs"));
    EXPECT_EQ(Child<QLabel>(d, "label_AA_Reaction")->text(), QString::fromLatin1(Projectile->GetName(10)) + " (1000.0 MeV/u)  +  Be");
    EXPECT_EQ(Child<QPushButton>(d, "pB_IFN_BATCH_FILE")->text(), "  no file or bad file");
    EXPECT_FALSE(Child<QPushButton>(d, "pB_IFN_BATCH_RUN")->isEnabled());
    // Below zero the list count is a code: -2 when no list is named, -1 when the named file cannot
    // be read. 0 is a readable file without a valid row. In none of these cases can the batch be
    // run.
    EXPECT_EQ(d->ListCount(), -2); // no list named
}

TEST_F(AnalyserTest, ButtonsFollowTheState)
{
    InitFN_AF_Dlg *d = Open();
        struct Row
    {
        int state;
        bool all, one, two, channels, plots;
    } rows[] = {{0, true, true, false, false, false}, {1, true, false, true, true, false},
                {2, false, false, false, true, true}};
    // Each entry starts from the state that the one before it reached, so their order matters:
    // nothing, then step I, then step II.
    const std::function<void()> steps[] = {[] {}, [&] { Child<QPushButton>(d, "pB_AA_Calculate")->click(); },
                                           [&] { Child<QPushButton>(d, "pB_AA_Calculate_2")->click(); }};
    for (int k = 0; k < 3; ++k) {
        const Row &r = rows[k];
        steps[k]();
        SCOPED_TRACE(r.state);
        // ASSERT, because a wrong state would make all the button checks below fail without
        // telling more.
        ASSERT_EQ(d->State(), r.state);
        EXPECT_EQ(Child<QPushButton>(d, "pB_AA_Calculate_All")->isEnabled(), r.all);
        EXPECT_EQ(Child<QPushButton>(d, "pB_AA_Calculate")->isEnabled(), r.one);
        EXPECT_EQ(Child<QPushButton>(d, "pB_AA_Calculate_2")->isEnabled(), r.two);
        EXPECT_EQ(Child<QPushButton>(d, "pB_INITFFF_PLOT_AF_CS")->isEnabled(), r.channels);
        for (QPushButton *b : {Child<QPushButton>(d, "pB_INITFFF_PLOT_CS"), Child<QPushButton>(d, "pB_INITFFF_PLOT_EX"), Child<QPushButton>(d, "pB_INITFFF_PLOT_V"), Child<QPushButton>(d, "pB_INITFFF_PLOT_DA")})
            EXPECT_EQ(b->isEnabled(), r.plots) << b->objectName().toStdString();
        // The log is written by step II, and the temporary folder holds none before that, so its
        // Show button waits for state 2.
        EXPECT_EQ(Child<QPushButton>(d, "pB_AFIFN_File_ShowLog")->isEnabled(), r.state == 2);
    }
    // Step I: four fissile nodes, three used (N >= 117, above 1e-8 mb).
    EXPECT_EQ(Child<QLabel>(d, "label_AFIFN_Number_Total")->text(), "4");
    EXPECT_EQ(Child<QLabel>(d, "label_AFIFN_Number_Used")->text(), "3");
    // The total covers the whole region and so includes the node that is not used: 10 + 5 + 0.001
    // + 3 = 18.001 mb, shown as 1.80e+01. The final fragment's cross section two lines on is taken
    // from the used nodes alone.
    EXPECT_EQ(Child<QLabel>(d, "label_AFIFN_Total_CS")->text(), "1.80e+01");
    EXPECT_EQ(Child<QLabel>(d, "label_AFIFN_CS")->text(), "1.50e-01"); // 1 % of 10 + 5 + 0.001 mb
    EXPECT_EQ(Child<QLabel>(d, "label_AFIFN_DN")->text(), "4.00  (-0.00; +0.00)");
}

TEST_F(AnalyserTest, EditsAfterStepOneResetOrRecount)
{
    InitFN_AF_Dlg *d = Open();
        Child<QPushButton>(d, "pB_AA_Calculate")->click();
    ASSERT_EQ(d->State(), 1);
    // A new threshold recounts at once.
    Child<QLineEdit>(d, "edit_AFIFN_CS_THRESHOLD")->setText("1e-2");
    EXPECT_EQ(d->State(), 1);
    // The node with 1e-3 mb falls below the new threshold of 1e-2; those with 10 and 5 mb remain.
    EXPECT_EQ(Child<QLabel>(d, "label_AFIFN_Number_Used")->text(), "2");
    // The cell writes to the options while it is being edited, not on OK, which is why Cancel has
    // to put the old values back.
    EXPECT_DOUBLE_EQ(OptionsRecord->CSthreshold, 1e-2);
    // A coefficient typed returns to state 0 with "---" in the results.
    Child<QLineEdit>(d, "edit_AF_ZB_COEF")->setText("0.8");
    EXPECT_EQ(d->State(), 0);
    for (QLabel *l : {Child<QLabel>(d, "label_AFIFN_Total_CS"), Child<QLabel>(d, "label_AFIFN_Number_Total"), Child<QLabel>(d, "label_AFIFN_Number_Used"),
                      Child<QLabel>(d, "label_AFIFN_CS"), Child<QLabel>(d, "label_AFIFN_EX"), Child<QLabel>(d, "label_PFIFN_Z")})
        EXPECT_EQ(l->text(), "---") << l->objectName().toStdString();
    EXPECT_TRUE(Child<QPushButton>(d, "pB_AA_Calculate")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(d, "pB_AA_Calculate_All")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(d, "pB_AA_Calculate_2")->isEnabled());
    // [92 x 0.8 + 0.5] = [74.1] = 74.
    EXPECT_EQ(Child<QLabel>(d, "label_AF_ZMIN")->text(), "Z_stop =  74");
    // In state 2 the points and the statistics recount (state 1).
    Child<QPushButton>(d, "pB_AA_Calculate_All")->click();
    ASSERT_EQ(d->State(), 2);
    Child<QRadioButton>(d, "rB_IFN_RB_A")->click();
    EXPECT_EQ(d->State(), 1);
    EXPECT_EQ(IFNStatisticsMode, 0);
    EXPECT_TRUE(Child<QLabel>(d, "label_AFIFN_FILE_Name")->text().endsWith("_p1a"));
    // Step II brings the state back to 2 first; otherwise the next click would find state 1
    // already there and prove nothing.
    Child<QPushButton>(d, "pB_AA_Calculate_2")->click();
    Child<QRadioButton>(d, "rB_AFIFN_3")->click();
    EXPECT_EQ(d->State(), 1);
    EXPECT_EQ(IFNPointsMode, 1);
    // The threshold of 1e-2 typed above is still in force, and Zstop 74 shuts out none of the
    // nodes, so the count stays at two.
    EXPECT_EQ(Child<QLabel>(d, "label_AFIFN_Number_Used")->text(), "2");
}

// Both ends of the range, 0.1 and 1, are accepted, and a value just beyond either end is refused
// by step I, by ALL and by OK alike.
TEST_F(AnalyserTest, CoefficientsOutsideTheirRangeAreRefused)
{
    struct Case
    {
        const char *zb, *nb;
        bool accepted;
    } cases[] = {{"0.1", "1", true}, {"1", "0.1", true}, {"0.09", "0.8", false}, {"0.75", "1.01", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zb) + " " + c.nb);
        InitFN_AF_Dlg *d = Open();
                Child<QLineEdit>(d, "edit_AF_ZB_COEF")->setText(c.zb);
        Child<QLineEdit>(d, "edit_AF_NB_COEF")->setText(c.nb);
        // Made anew for each case, so the boxes counted below belong to this case alone.
        Answerer answers;
        for (QPushButton *b : {Child<QPushButton>(d, "pB_AA_Calculate"), Child<QPushButton>(d, "pB_AA_Calculate_All")}) {
            b->click();
            EXPECT_EQ(d->State() > 0, c.accepted);
            // Setting a line edit to the text it already holds signals no change, so the cell is
            // emptied first; the text that follows is then a real edit.
            Child<QLineEdit>(d, "edit_AF_ZB_COEF")->clear(); // back to state 0, the value kept
            Child<QLineEdit>(d, "edit_AF_ZB_COEF")->setText(c.zb);
        }
        QPointer<InitFN_AF_Dlg> alive(d);
        d->show();
        Child<QPushButton>(d, "pbOk")->click();
        QApplication::processEvents();
        // An accepted OK closes the window, which also frees itself, either by now or later in the
        // event loop. Both a null pointer and a hidden window therefore count as closed.
        EXPECT_EQ(alive.isNull() || !alive->isVisible(), c.accepted);
        const QString warning = "Error!|check coefficients to get Zstop and Nstop!";
        // A refused case warns three times: once for each of the two calculation buttons and once
        // for OK.
        EXPECT_EQ(answers.boxes, c.accepted ? QStringList() : QStringList({warning, warning, warning}));
        if (alive) alive->close();
    }
}

// Shows the dialog and clicks OK; true when it stays open.
bool OkLeavesItOpen(InitFN_AF_Dlg *d)
{
    QPointer<InitFN_AF_Dlg> alive(d);
    d->show();
    Child<QPushButton>(d, "pbOk")->click();
    QApplication::processEvents();
    return alive && alive->isVisible();
}

TEST_F(AnalyserTest, EmptiedCellsReadZero)
{
    // An emptied threshold cell, or one holding no number, reads 0 mb: the count
    // follows at once, step II runs and OK closes without a word.
    for (const char *text : {"", "1e-", "abc"}) {
        SCOPED_TRACE(text);
        InitFN_AF_Dlg *d = Open();
        // Starting from 1e-2, which leaves two nuclei, makes the effect visible: a threshold read
        // as 0 lets the node of 1e-3 mb in again and the count goes to three.
        Child<QLineEdit>(d, "edit_AFIFN_CS_THRESHOLD")->setText("1e-2");
        Child<QPushButton>(d, "pB_AA_Calculate")->click();
        ASSERT_EQ(Child<QLabel>(d, "label_AFIFN_Number_Used")->text(), "2");
        Child<QLineEdit>(d, "edit_AFIFN_CS_THRESHOLD")->setText(text);
        EXPECT_EQ(OptionsRecord->CSthreshold, 0);
        EXPECT_EQ(Child<QLabel>(d, "label_AFIFN_Number_Used")->text(), "3");
        Answerer answers;
        Child<QPushButton>(d, "pB_AA_Calculate_2")->click();
        EXPECT_EQ(d->State(), 2);
        EXPECT_FALSE(OkLeavesItOpen(d));
        EXPECT_EQ(answers.boxes, QStringList());
        // OK left the 0 in the options, which outlive the dialog, so the starting value is put
        // back by hand.
        OptionsRecord->CSthreshold = 1e-8;
    }
    // An emptied coefficient cell reads 0 (Zstop 0) and OK warns and stays open.
    for (const char *cell : {"edit_AF_ZB_COEF", "edit_AF_NB_COEF"}) {
        SCOPED_TRACE(cell);
        InitFN_AF_Dlg *d = Open();
        Child<QLineEdit>(d, cell)->clear();
        EXPECT_EQ(std::string(cell) == "edit_AF_ZB_COEF" ? OptionsRecord->Zb_coef : OptionsRecord->Nb_coef, 0);
        // The number is set right-aligned in three places, so a zero shows as two blanks and "0",
        // just as 69 shows with one blank before it.
        EXPECT_EQ(Child<QLabel>(d, std::string(cell) == "edit_AF_ZB_COEF" ? "label_AF_ZMIN" : "label_AF_NMIN")->text().right(3), "  0");
        Answerer answers;
        // ASSERT, because the lines after it click in this dialog, which would be gone had OK
        // closed it.
        ASSERT_TRUE(OkLeavesItOpen(d));
        EXPECT_EQ(answers.boxes, QStringList({"Error!|check coefficients to get Zstop and Nstop!"}));
        // Cancel brings back both coefficients, so the second pass opens with a valid pair and
        // tests its own cell alone.
        Child<QPushButton>(d, "pbCancel")->click();
        EXPECT_DOUBLE_EQ(OptionsRecord->Zb_coef, 0.75);
        EXPECT_DOUBLE_EQ(OptionsRecord->Nb_coef, 0.8);
    }
}

TEST_F(AnalyserTest, AThresholdBeyondItsRangeIsNamedAndTheValueStays)
{
    // The validator lets "2e11" stand while it is typed; it never reaches the
    // option: step II and OK name it and the threshold stays.
    InitFN_AF_Dlg *d = Open();
    Child<QPushButton>(d, "pB_AA_Calculate")->click();
    ASSERT_EQ(d->State(), 1);
    Child<QLineEdit>(d, "edit_AFIFN_CS_THRESHOLD")->setText("2e11");
    // The refused number is held back from the options as soon as it is typed; the cell shows
    // "2e11" while the threshold in force is still 1e-8.
    EXPECT_DOUBLE_EQ(OptionsRecord->CSthreshold, 1e-8);
    Answerer answers;
    Child<QPushButton>(d, "pB_AA_Calculate_2")->click();
    EXPECT_EQ(model.calls, 0);
    EXPECT_EQ(d->State(), 1);
    ASSERT_TRUE(OkLeavesItOpen(d));
    ASSERT_EQ(answers.boxes.size(), 2);
    for (const QString &box : answers.boxes) EXPECT_TRUE(box.contains("threshold \"2e11\"")) << box.toStdString();
    d->close();
}

// The coefficients and the threshold belong to the option record and go back on Cancel. The
// points, the statistics, the detailed output and the Coulomb channel are switches of the session,
// and Cancel leaves them as they were last clicked.
TEST_F(AnalyserTest, CancelRestoresTheOptionsAndKeepsTheSwitches)
{
    InitFN_AF_Dlg *d = Open();
        Child<QLineEdit>(d, "edit_AF_ZB_COEF")->setText("0.9");
    Child<QLineEdit>(d, "edit_AF_NB_COEF")->setText("0.95");
    Child<QLineEdit>(d, "edit_AFIFN_CS_THRESHOLD")->setText("0.5");
    Child<QRadioButton>(d, "rB_AFIFN_3")->click();
    Child<QRadioButton>(d, "rB_IFN_RB_P")->click();
    Child<QCheckBox>(d, "cB_AFIFN_FILE")->click();
    Child<QCheckBox>(d, "cB_IFN_COULOMB")->click();
    EXPECT_DOUBLE_EQ(OptionsRecord->Zb_coef, 0.9);
    // Cleared just before the click, so that a mark found afterwards could come from Cancel alone.
    OptionsChangedFlags[0] = 0;
    Child<QPushButton>(d, "pbCancel")->click();
    EXPECT_DOUBLE_EQ(OptionsRecord->Zb_coef, 0.75);
    EXPECT_DOUBLE_EQ(OptionsRecord->Nb_coef, 0.8);
    EXPECT_DOUBLE_EQ(OptionsRecord->CSthreshold, 1e-8);
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
    // The next opening shows the switches as they were left.
    InitFN_AF_Dlg *next = Open();
        EXPECT_TRUE(Child<QRadioButton>(next, "rB_AFIFN_3")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(next, "rB_IFN_RB_P")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(next, "cB_AFIFN_FILE")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(next, "cB_IFN_COULOMB")->isChecked());
    // The name follows the kept switches at once: "p3" for three points and "p" for the more
    // probable value.
    EXPECT_EQ(Child<QLabel>(next, "label_AFIFN_FILE_Name")->text(), "23892_00904_13250_p3p");
    // "Make default" with OK marks the option group of abrasion-fission.
    Child<QCheckBox>(next, "cbDefault")->setChecked(true);
    Child<QPushButton>(next, "pbOk")->click();
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 17);
    // The flags are global; the mark is wiped so that later tests do not find it.
    OptionsChangedFlags[0] = 0;
}

TEST_F(AnalyserTest, ExcitationButtonLeavesTheCurrentFragmentNextToTheBeam)
{
    InitFN_AF_Dlg *d = Open();
    Answerer answers; // the excitation dialog is cancelled
    Child<QPushButton>(d, "pB_Mechanism_EXenergy")->click();
    EXPECT_EQ(answers.dialogs, QStringList({"TApfExDlg"}));
    // The beam is 238U with Z = 92 and N = 146; one proton and one neutron fewer give 91 and 145.
    // The current fragment is changed even though the sub-dialog was cancelled.
    EXPECT_EQ(CurrentFragment->Z, 91);
    EXPECT_EQ(CurrentFragment->N, 145);
    // The other sub-dialogs cancelled change nothing; OK resets the results.
    Child<QPushButton>(d, "pB_AA_Calculate")->click();
    Child<QPushButton>(d, "pB_MECH_FISSION_Properties")->click();
    EXPECT_EQ(d->State(), 1);
    answers.dialogButton = QDialogButtonBox::Ok;
    Child<QPushButton>(d, "pB_Mechanism_Prefragment")->click();
    EXPECT_EQ(d->State(), 0);
}

// Three analysers in turn: one writes both files, one cannot create its result file, one cannot
// open its log. Either failure must show a box and leave the state at 1, so the run can be
// repeated.
TEST_F(AnalyserTest, FilesOfStepTwoAndTheirFailures)
{
    IFNDetailedOutput = true;
    InitFN_AF_Dlg *d = Open();
    // The log lies in the cross-section folder from the start.
    EXPECT_EQ(d->LogPath(), CrossSectionsFolder + "/IFN.log");
        Child<QPushButton>(d, "pB_AA_Calculate_All")->click();
    ASSERT_EQ(d->State(), 2);
    EXPECT_TRUE(QFile::exists(d->ResultPath()));
    EXPECT_EQ(QString::fromStdString(ReadText(d->LogPath())).count('\n'), 2); // header and one line
    EXPECT_TRUE(Child<QPushButton>(d, "pB_AFIFN_FILE_Show")->isEnabled());

    // A result file that cannot be created: a warning titled with its path; the state stays.
    InitFN_AF_Dlg *e = Open();
    Child<QPushButton>(e, "pB_AA_Calculate")->click();
    // The missing folder does not touch the name already made; the click on the statistics button
    // below makes a new one from it.
    CrossSectionsFolder = dir.filePath("no/such/folder");
    Child<QRadioButton>(e, "rB_IFN_RB_A")->click(); // a new generated name in the missing folder
    {
        // Lives for this one click, so that it is gone before the next Answerer starts; two at
        // once would compete for the same box and split the record.
        Answerer answers;
        Child<QPushButton>(e, "pB_AA_Calculate_2")->click();
        ASSERT_EQ(answers.boxes.size(), 1);
        EXPECT_EQ(answers.boxes[0], e->ResultPath() + "|Can't open result file!");
    }
    EXPECT_EQ(e->State(), 1);
    CrossSectionsFolder = dir.path();

    // A log that cannot be opened: the box is shown and the run ends there:
    // the state stays 1 and the result labels are not refreshed.
    IFNDetailedOutput = false;
    InitFN_AF_Dlg *g = Open();
    g->SetLogPath(dir.filePath("no/such/folder/IFN.log"));
    Child<QPushButton>(g, "pB_AA_Calculate")->click();
    ASSERT_EQ(g->State(), 1);
    // Taken after step I, when the label holds no result of step II yet. The later check that it
    // differs from "1.50e-01" makes sure that "unchanged" really means "not refreshed".
    const QString labelBefore = Child<QLabel>(g, "label_AFIFN_CS")->text();
    Answerer answers;
    Child<QPushButton>(g, "pB_AA_Calculate_2")->click();
    EXPECT_EQ(answers.boxes, QStringList({"Can't open result file!|IFN.log"}));
    EXPECT_EQ(g->State(), 1);
    EXPECT_EQ(Child<QLabel>(g, "label_AFIFN_CS")->text(), labelBefore);
    EXPECT_NE(labelBefore, "1.50e-01");
    // Once the log can be written the same run shows its results.
    g->SetLogPath(dir.filePath("IFN2.log"));
    // The failed run left state 1, so step II can be pressed again without repeating step I.
    Child<QPushButton>(g, "pB_AA_Calculate_2")->click();
    EXPECT_EQ(g->State(), 2);
    EXPECT_EQ(Child<QLabel>(g, "label_AFIFN_CS")->text(), "1.50e-01");
}

// Tests the limit on both sides without building thousands of nodes: only the count in the
// analyser's own search is overwritten. One above IFNMaxNucleiUsed is refused in silence, the
// limit itself still runs.
TEST_F(AnalyserTest, TooManyNucleiUsedDoNothing)
{
    InitFN_AF_Dlg *d = Open();
    Child<QPushButton>(d, "pB_AA_Calculate")->click();
    ASSERT_EQ(d->Search().usedCount, 3);
    // A region of 3001 nuclei used (the count as the recount leaves it):
    // Calculate-II neither runs nor says anything.
    const_cast<IFNSearch &>(d->Search()).usedCount = IFNMaxNucleiUsed + 1;
    Answerer answers;
    Child<QPushButton>(d, "pB_AA_Calculate_2")->click();
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join("; ").toStdString();
    EXPECT_EQ(model.calls, 0);
    EXPECT_EQ(d->State(), 1);
    // At 3000 it runs.
    const_cast<IFNSearch &>(d->Search()).usedCount = IFNMaxNucleiUsed;
    Child<QPushButton>(d, "pB_AA_Calculate_2")->click();
    EXPECT_EQ(d->State(), 2);
}

TEST_F(AnalyserTest, ListDialogAndBatchControls)
{
    const QString list = dir.filePath("fragments.ZN");
    // The first line is a comment marked by ";" and is not counted, so the list has three rows of
    // Z and N.
    WriteText(list, "; three fragments\n50 82\n50 83\n50 84\n");
    ZNListFileName = list;
    InitFN_AF_Dlg *d = Open();
    EXPECT_EQ(d->ListCount(), 3);
    EXPECT_EQ(Child<QPushButton>(d, "pB_IFN_BATCH_FILE")->text(), "fragments   [n=3]");
    EXPECT_TRUE(Child<QPushButton>(d, "pB_IFN_BATCH_RUN")->isEnabled());

    // A value that the list dialog does not give, so the 0 found after OK must have been written
    // by it.
    int count = -5;
    TIFNlistDlg listDialog(nullptr, &count);
    EXPECT_EQ(Child<QLabel>(&listDialog, "label_BLOCK_CALIBRATION_NAME_S")->text(), "fragments.ZN");
    EXPECT_EQ(Child<QLabel>(&listDialog, "label_BLOCK_CALIBRATION_ROW")->text(), "3");
    EXPECT_TRUE(Child<QPushButton>(&listDialog, "pB_BLOCK_CALIBRATION_VIEW_BUT")->isEnabled());
    // "  Clear" with OK: count 0, the name kept.
    Child<QPushButton>(&listDialog, "pB_BLOCK_CALIBRATION_CLEAR_BUT")->click();
    EXPECT_EQ(Child<QLabel>(&listDialog, "label_BLOCK_CALIBRATION_NAME_S")->text(), "--- absent ---");
    EXPECT_FALSE(Child<QPushButton>(&listDialog, "pB_BLOCK_CALIBRATION_CLEAR_BUT")->isEnabled());
    // OK hands out the count through the pointer given to the dialog. Clearing sets the count to 0
    // but does not touch the global file name.
    Child<QPushButton>(&listDialog, "pbOk")->click();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ZNListFileName, list);

    // Unreadable and without a valid line.
    struct Case
    {
        const char *content;
        int count;
    } cases[] = {{nullptr, -1}, {"! nothing\n0 5\n", 0}};
    for (const Case &c : cases) {
        QFile::remove(list);
        if (c.content) WriteText(list, c.content);
        InitFN_AF_Dlg *e = Open();
        EXPECT_EQ(e->ListCount(), c.count);
        EXPECT_EQ(Child<QPushButton>(e, "pB_IFN_BATCH_FILE")->text(), "  no file or bad file");
        EXPECT_FALSE(Child<QPushButton>(e, "pB_IFN_BATCH_RUN")->isEnabled());
        TIFNlistDlg l(nullptr, &count);
        EXPECT_EQ(Child<QLabel>(&l, "label_BLOCK_CALIBRATION_ROW")->text(), QString::number(c.count));
    }
}

// Four batch runs over the same three tin isotopes: a full one, one whose list shrank, one
// cancelled at the batch gauge and one cancelled inside an entry. The model's calls show which
// entries were really calculated, and the final fragment shows how far the list was walked.
TEST_F(AnalyserTest, BatchRunWalksTheListAndItsGauges)
{
    const QString list = dir.filePath("fragments.ZN");
    WriteText(list, "50 82\n50 83\n50 84\n");
    ZNListFileName = list;

    // One chart per entry, none finished while the batch runs; the last entry walked stays.
    {
        InitFN_AF_Dlg *d = Open();
        // Charts from earlier blocks stay open as top-level windows, so the difference is what
        // this run added.
        const int before = TopLevelGraphs();
        Child<QPushButton>(d, "pB_IFN_BATCH_RUN")->click();
        EXPECT_EQ(model.calls, 3 * 3); // three nuclei used, three fragments
        EXPECT_EQ(TopLevelGraphs() - before, 3);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w)) {
                EXPECT_TRUE(g->building);
            }
        EXPECT_EQ(d->FinalFragment().N, 84);
        EXPECT_EQ(Child<QPushButton>(d, "pB_AFIFN_FF")->text(), "134Sn");
        EXPECT_EQ(d->State(), 2);
        EXPECT_EQ(gui.titles.front(), "IFN Batch mode");
        EXPECT_EQ(StopFlag, 0);
    }
    // The list shrank since it was counted: the empty slot is skipped.
    {
        InitFN_AF_Dlg *d = Open();
        // The dialog counted three rows when it opened; now the file has two. The run still has
        // three slots, and the last one finds no fragment, which leaves 133Sn (N = 83) as the last
        // one walked.
        WriteText(list, "50 82\n50 83\n");
        model.calls = 0;
        Child<QCheckBox>(d, "cB_IFIN_BATCH")->setChecked(false);
        Child<QPushButton>(d, "pB_IFN_BATCH_RUN")->click();
        EXPECT_EQ(model.calls, 2 * 3);
        EXPECT_EQ(d->FinalFragment().N, 83);
        // The check box writes its global switch, which therefore stays off for the remaining
        // blocks.
        EXPECT_FALSE(IFNPlotEachRun);
        WriteText(list, "50 82\n50 83\n50 84\n");
    }
    // Cancel of the batch gauge at the second entry: the rest is walked, not calculated.
    {
        InitFN_AF_Dlg *d = Open();
        model.calls = 0;
        gui.made = 0;
        // Gauge 0 is the batch gauge, as made was put back to 0. It cancels at value 1, the second
        // entry, so the three calls are those of the first entry, while the fragment still moves
        // on to the last one with N = 84.
        gui.cancelAt = {1};
        Child<QPushButton>(d, "pB_IFN_BATCH_RUN")->click();
        EXPECT_EQ(model.calls, 3);
        EXPECT_EQ(d->FinalFragment().N, 84);
        EXPECT_EQ(StopFlag, 0);
    }
    // Cancel of the inner gauge of the first entry at its second nucleus: only that entry stops.
    {
        InitFN_AF_Dlg *d = Open();
        model.calls = 0;
        gui.made = 0;
        // Gauge 0, the batch, runs through; gauge 1 belongs to the first entry and cancels at its
        // second nucleus, after one call. The gauges of the other entries lie beyond the list and
        // do not cancel, so those make three calls each. The stop must not carry over from one
        // entry to the next.
        gui.cancelAt = {-1, 1};
        Child<QPushButton>(d, "pB_IFN_BATCH_RUN")->click();
        EXPECT_EQ(model.calls, 1 + 3 + 3);
        EXPECT_EQ(StopFlag, 0);
    }
}

TEST_F(AnalyserTest, FissileNucleiChartSumsThePointsOfANucleus)
{
    // Mode 1 calculates three energies for each nucleus, so the chart has to add up three results
    // into one cell.
    IFNPointsMode = 1;
    model.silentZ = {88}; // the last nucleus used gives nothing
    const int32_t savedMethod = EvapMethod, savedApf = ExcitationApf;
    EvapMethod = 3;
    ExcitationApf = 0;
    // Puts the two globals back when the test is left by any path. A failed ASSERT returns at once
    // and would skip lines written at the end.
    struct Restore
    {
        int32_t method, apf;
        ~Restore()
        {
            EvapMethod = method;
            ExcitationApf = apf;
        }
    } restore{savedMethod, savedApf};
    InitFN_AF_Dlg *d = Open();
    Child<QPushButton>(d, "pB_AA_Calculate_All")->click();
    ASSERT_EQ(d->State(), 2);
    Child<QPushButton>(d, "pB_INITFFF_PLOT_CS")->click();
    TGraph *graph = d->LastPlot();
    ASSERT_NE(graph, nullptr);
    // A single chart is finished before the click returns, unlike the charts of a batch run, which
    // are still being built when it ends.
    EXPECT_FALSE(graph->building);
    const TMyPlot &plot = *graph->plots[0];
    // One cell per nucleus with a result: 1 % of its channel (its three points sum to it).
    std::map<std::pair<int, int>, double> cells;
    // x is the neutron number and y the proton number, so the key is (N, Z). Were the three points
    // drawn as separate cells, the last would overwrite the others here and the sums below would
    // fail.
    for (const PlotCell &c : plot.cells) cells[{int(c.x), int(c.y)}] = c.value;
    ASSERT_EQ(cells.size(), 2u);
    // 1 % of the 10 mb of the nucleus with Z = 90 is 0.1 mb. The extra parentheses keep the macro
    // from splitting its argument at the comma inside the braces.
    EXPECT_NEAR((cells[{140, 90}]), 0.1 * 0.9999999999, 1e-12);
    EXPECT_NEAR((cells[{141, 91}]), 0.05 * 0.9999999999, 1e-12);
    // The region's markers frame Nstop..N_beam and Zstop..Z_beam, widened by half a cell.
    EXPECT_DOUBLE_EQ(plot.xMarkerCentre - plot.xMarkerHalfWidth, 117 - 0.5);
    EXPECT_DOUBLE_EQ(plot.xMarkerCentre + plot.xMarkerHalfWidth, 146 + 0.5);
    EXPECT_DOUBLE_EQ(plot.yMarkerCentre - plot.yMarkerHalfWidth, 69 - 0.5);
    EXPECT_DOUBLE_EQ(plot.yMarkerCentre + plot.yMarkerHalfWidth, 92 + 0.5);
    // Information line 1 sums up the prefragment excitation-energy method in
    // force ("Excitation/Method"), not the prefragment search's energy switch.
    EXPECT_TRUE(graph->infoLines[1].startsWith("Excit.Energy Method: &lt;3&gt;;")) << graph->infoLines[1].toStdString();
    // The channel chart has a cell for every fissile node.
    Child<QPushButton>(d, "pB_INITFFF_PLOT_AF_CS")->click();
    EXPECT_EQ(d->LastPlot()->plots[0]->cells.size(), Nodes.size());
    // The three distribution plots open.
    for (QPushButton *b : {Child<QPushButton>(d, "pB_INITFFF_PLOT_EX"), Child<QPushButton>(d, "pB_INITFFF_PLOT_V"), Child<QPushButton>(d, "pB_INITFFF_PLOT_DA")}) {
        b->click();
        ASSERT_NE(d->LastPlot(), nullptr);
        EXPECT_FALSE(d->LastPlot()->plots[0]->curves.empty()) << b->objectName().toStdString();
    }
}

} // namespace

namespace {

// The real cascade and fission model: 238U at 1 GeV/u on beryllium, 132Sn,
// one point, in a small region (Z >= 85, N >= 135, above 0.5 mb).
TEST_F(AnalyserTest, RealSearchReachesItsResults)
{
    IFNCascadeStandIn = nullptr;
    InstallIFNEntryModel(nullptr);
    InitFN_AF_Dlg *d = Open();
    // High coefficients keep the region small: [92 x 0.92 + 0.5] = 85 for Zstop. Together with the
    // raised threshold this limits how many nuclei the real model has to work through.
    Child<QLineEdit>(d, "edit_AF_ZB_COEF")->setText("0.92");
    Child<QLineEdit>(d, "edit_AF_NB_COEF")->setText("0.92");
    Child<QLineEdit>(d, "edit_AFIFN_CS_THRESHOLD")->setText("0.5");
    Child<QPushButton>(d, "pB_AA_Calculate_All")->click();
    ASSERT_EQ(d->State(), 2);
    // The checks ask for results above zero and not for exact numbers, as the test is about the
    // search reaching its end with the real model.
    EXPECT_GT(d->Search().usedCount, 0);
    EXPECT_GT(d->Search().finalTotal, 0);
    EXPECT_NE(Child<QLabel>(d, "label_AFIFN_CS")->text(), "---");
}

// The final fragment's chooser opens without the pick on the chart (its
// Nuclides button hidden): the analyser stays shown and the main window's
// chart is never asked; OK takes the nucleus typed into the cells.
TEST_F(AnalyserTest, FinalFragmentChooserHasNoChartPick)
{
    ChartMainWindow window;
    window.pick = [] { CurrentFragment->Set(50, 84, 50); }; // a click on 134Sn, were it asked
    InitFN_AF_Dlg *d = Open();
    d->show();
    int opened = 0;
    // Both start at the opposite of what is expected, so a handler that never met the chooser
    // makes the test fail.
    bool nuclidesShown = true, analyserShown = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The timer may fire before the chooser is up or while another window is the active one;
        // those ticks are passed over. The cell lineEdit_A, looked for next, is what identifies
        // the chooser.
        if (!modal || modal == d || !modal->isVisible()) return;
        auto *a = modal->findChild<QLineEdit *>("lineEdit_A");
        if (!a) return;
        ++opened;
        QPushButton *nuclides = modal->findChild<QPushButton *>("pushButton_Nuclides");
        nuclidesShown = nuclides && nuclides->isVisible();
        analyserShown = d->isVisible();
        // Only the mass number is typed. The chooser keeps Z = 50, so 130 gives N = 80, which
        // differs both from the 132Sn at the start and from the 134Sn a chart pick would set.
        a->setText("130");
        // Closing the chooser is what lets the click on the fragment button below return, as that
        // click waits in the chooser's event loop.
        modal->findChild<QPushButton *>("pbOk")->click();
    });
    timer.start(5);
    Child<QPushButton>(d, "pB_AFIFN_FF")->click();
    timer.stop();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(nuclidesShown);
    EXPECT_TRUE(analyserShown);
    EXPECT_EQ(window.calls.count("CM_ChooseFromIsoTable"), 0);
    EXPECT_EQ(Child<QPushButton>(d, "pB_AFIFN_FF")->text(), "130Sn");
    EXPECT_EQ(d->FinalFragment().Z, 50);
    EXPECT_EQ(d->FinalFragment().N, 80);
    EXPECT_TRUE(d->isVisible());
}

} // namespace
