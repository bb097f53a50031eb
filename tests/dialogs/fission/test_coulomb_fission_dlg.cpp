// The Coulomb-fission settings dialog: its form against the table of its
// controls, opening on each de-excitation mode, OK with its signals (also
// when only the manual values change), the refusal of values that are not
// numbers in range, "Make default", the live normalisation radios, and the
// excitation-function plot chooser.
#include "dialogs/fission/tmechanism_coulomb_fission_dlg.h"
#include "dialogs/main_window_recorder.h"
#include "plots/t_ni_dlg.h"

#include "core/distributions/web_addresses.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "plot/tgraph.h"
#include "support/box_answerer.h"
#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// The control of a window by its object name.
template <class T> T *C(QWidget *w, const char *name)
{
    // findChild searches the whole tree below w and matches on both type and object name, so a
    // control of another class under the right name also gives null.
    auto *c = w->findChild<T *>(name);
    // The expectation reports the missing name but does not stop the test. The null is still
    // returned, and a caller that goes on to use the control would dereference it.
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The controls of the two dialogs by name, as their forms give them.
struct CoulombControls
{
    // These are borrowed pointers: the widgets belong to the dialog's tree, so a CoulombControls
    // may be used only while its dialog is alive.
    QRadioButton *average, *threePoints, *manually, *norm1mb, *normEM;
    QLineEdit *excitation, *crossSection;
    QCheckBox *makeDefault;
    QPushButton *ok, *cancel, *excitationPlot;
    // Building the struct looks up each control through C, so it doubles as a check that they
    // exist. It keeps no state of its own, which is why tests can also use it as a temporary, as
    // in CoulombControls(&dialog).ok->click().
    explicit CoulombControls(QWidget *d)
        : average(C<QRadioButton>(d, "rB_FISSION_RB_AVERAGE")),
          threePoints(C<QRadioButton>(d, "rB_FISSION_RB_3POINTS")),
          manually(C<QRadioButton>(d, "rB_FISSION_RB_MANUALLY")),
          norm1mb(C<QRadioButton>(d, "rB_FIS_NORM_1MB_RB")), normEM(C<QRadioButton>(d, "rB_FIS_NORM_EM_RB")),
          excitation(C<QLineEdit>(d, "edit_FISSION_EDIT_MANUALLY")),
          crossSection(C<QLineEdit>(d, "edit_FISSION_EDIT_CS_MANUALLY")),
          makeDefault(C<QCheckBox>(d, "cbDefault")), ok(C<QPushButton>(d, "pbOk")),
          cancel(C<QPushButton>(d, "pbCancel")),
          excitationPlot(C<QPushButton>(d, "pB_PLOT_FISSION_FRAGMENTS_EXCITE"))
    {
    }
};
// The same kind of lookup for T_NI_Dlg. Its pbOk and pbCancel share their names with the settings
// dialog's buttons, so the right window has to be passed in.
struct ChooserControls
{
    QRadioButton *final, *all, *allIsotopes, *user;
    QComboBox *count;
    QLabel *fragment;
    QPushButton *ok, *cancel;
    explicit ChooserControls(QWidget *d)
        : final(C<QRadioButton>(d, "rB_NI_MODE_FINAL")), all(C<QRadioButton>(d, "rB_NI_MODE_ALL")),
          allIsotopes(C<QRadioButton>(d, "rB_NI_SHOWNI_ALL")), user(C<QRadioButton>(d, "rB_NI_SHOWNI_USER")),
          count(C<QComboBox>(d, "cmb_NI")), fragment(C<QLabel>(d, "label_NI_REGL")),
          ok(C<QPushButton>(d, "pbOk")), cancel(C<QPushButton>(d, "pbCancel"))
    {
    }
};

// A fresh options record, the fragments and a recording main window.
class CoulombFissionDialogTest : public ::testing::Test
{
protected:
    // The dialogs work on process-wide globals, so each test starts from newly made ones. They
    // have to be in place before a dialog is constructed, since it reads its opening state from
    // them.
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        SettingFragment = new Creglage(54, 86, 54);
        CurrentFragment = new Creglage(54, 86, 54);
        // The flag word is saved and zeroed so that a test can compare the whole word after OK,
        // not just one bit.
        savedFlags = OptionsChangedFlags[0];
        OptionsChangedFlags[0] = 0;
        // Saved because the normalisation radios write this global on the click itself, even when
        // the dialog is cancelled afterwards. It is saved but not set here.
        savedMode = FissionCSNormalizationMode;
        window = std::make_unique<MainWindowRecorder>();
    }
    void TearDown() override
    {
        // The recording window goes first, while the record and the fragments it was created
        // beside still exist.
        window.reset();
        FissionCSNormalizationMode = savedMode;
        OptionsChangedFlags[0] = savedFlags;
        delete SettingFragment;
        // The globals are nulled after deletion so that no dangling pointer is left for code that
        // runs between tests.
        SettingFragment = nullptr;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    // Replaces the contents of an edit the way a user would. Selecting first makes the first key
    // overwrite the old text: typing 25 over 20 gives 25, not 2025. The keys pass through the
    // edit's own input limits, which setText would partly bypass.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    std::unique_ptr<MainWindowRecorder> window;
    // The initial values here and below are only placeholders, since SetUp overwrites both before
    // a test body runs.
    uint32_t savedFlags = 0;
    int savedMode = 1;
};

// Held at namespace scope because a Qt message handler is a plain function and cannot capture a
// local list. A test has to clear it before installing the handler.
QStringList warnings;
// Collects warnings and anything more severe, and drops debug and info messages. While it is
// installed nothing is passed on to the previous handler.
void RecordWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // The headless platform's own note on size hints is not the dialog's.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains("propagateSizeHints")) warnings << text;
}

// Runs without the fixture on a bare QDialog, so what is checked is the work of
// SetupCoulombFissionForm alone, before the dialog class applies any settings.
TEST(CoulombFissionForm, ControlsLayoutTabOrderAndInitialState)
{
    QDialog dialog;
    SetupCoulombFissionForm(dialog);
    CoulombControls form(&dialog);
    auto *label = C<QLabel>(&dialog, "label"), *label3 = C<QLabel>(&dialog, "label_3");
    EXPECT_EQ(dialog.objectName(), "TMechanismCoulombFissionDlg");
    EXPECT_EQ(dialog.windowTitle(), "Coulomb Fission");
    EXPECT_EQ(dialog.size(), QSize(600, 311));
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize()); // resizable

    // Object, class, enclosing group box ("" for none) and text.
    const struct
    {
        // For a line edit the text column is its initial contents. The leading spaces in the
        // button captions are part of the expected text.
        const char *name, *kind, *group, *text;
    } table[] = {
        {"gB_FISSION_DEEXCTIATION_GB", "QGroupBox", "", "EM fission deexcitation function"},
        {"rB_FISSION_RB_AVERAGE", "QRadioButton", "gB_FISSION_DEEXCTIATION_GB",
         "only average deexcitation energy (fast)"},
        {"rB_FISSION_RB_3POINTS", "QRadioButton", "gB_FISSION_DEEXCTIATION_GB",
         "3 points of deexcitation function (qualitatively)"},
        {"rB_FISSION_RB_MANUALLY", "QRadioButton", "gB_FISSION_DEEXCTIATION_GB", "manually"},
        {"label", "QLabel", "gB_FISSION_DEEXCTIATION_GB", "E* ="},
        {"edit_FISSION_EDIT_MANUALLY", "QLineEdit", "gB_FISSION_DEEXCTIATION_GB", "20"},
        {"label_2", "QLabel", "gB_FISSION_DEEXCTIATION_GB", "MeV"},
        {"label_3", "QLabel", "gB_FISSION_DEEXCTIATION_GB", "CS ="},
        {"edit_FISSION_EDIT_CS_MANUALLY", "QLineEdit", "gB_FISSION_DEEXCTIATION_GB", "1000"},
        {"label_4", "QLabel", "gB_FISSION_DEEXCTIATION_GB", "mb"},
        {"pB_MECH_FISSION_PROPERTIES", "QPushButton", "", "  Fission properties"},
        {"pB_MECHANISM_PREFRAGMEMT", "QPushButton", "", "  Evaporation settings"},
        {"cbDefault", "QCheckBox", "", "Make default"},
        {"pbOk", "QPushButton", "", "  OK"},
        {"pbCancel", "QPushButton", "", "  Cancel"},
        {"pbHelp", "QPushButton", "", "  Help"},
        {"gB_FIS_PLOT_GB", "QGroupBox", "", "Plots"},
        {"pB_PLOT_EM_EXCITATION", "QPushButton", "gB_FIS_PLOT_GB",
         "  EM excitation plots (fixed proj.energy)"},
        {"pB_PLOT_EM_EXCITATION_ENERGY", "QPushButton", "gB_FIS_PLOT_GB",
         "  EM cross section versus proj.energy"},
        {"pB_PLOT_FISSION_FRAGMENTS", "QPushButton", "gB_FIS_PLOT_GB", "  Fission CS plots (summary)"},
        {"pB_PLOT_FISSION_FRAGMENTS_PARTIAL", "QPushButton", "gB_FIS_PLOT_GB",
         "  Fission CS plots (partial)"},
        {"pB_PLOT_FISSION_FRAGMENTS_EXCITE", "QPushButton", "gB_FIS_PLOT_GB",
         "  Fission fragment E*-function"},
        {"gB_FIS_NORMAL_GB", "QGroupBox", "gB_FIS_PLOT_GB", "Fission cross section normalization"},
        {"rB_FIS_NORM_1MB_RB", "QRadioButton", "gB_FIS_NORMAL_GB", "1 mb (non-dependent from Ex.Energy)"},
        {"rB_FIS_NORM_EM_RB", "QRadioButton", "gB_FIS_NORMAL_GB",
         "Fission deexcitation channel\nbased on the E.-M. excitation value"},
    };
    for (const auto &e : table) {
        SCOPED_TRACE(e.name);
        const QList<QWidget *> found = dialog.findChildren<QWidget *>(e.name);
        // Exactly one match is required, so a duplicated object name fails as well as a missing
        // one. The assertion ends the test because the next line takes the first element.
        ASSERT_EQ(found.size(), 1);
        QWidget *w = found.front();
        // Compares the exact class name, so replacing a control by a subclass with its own
        // meta-object would fail here even though a cast would still succeed.
        EXPECT_STREQ(w->metaObject()->className(), e.kind);
        QGroupBox *group = nullptr;
        // Climbs from the parent and stops at the nearest group box or at the dialog. For
        // rB_FIS_NORM_1MB_RB this gives gB_FIS_NORMAL_GB, not the gB_FIS_PLOT_GB around it; a
        // widget placed directly on the dialog leaves group null.
        for (QWidget *p = w->parentWidget(); p && p != &dialog && !group; p = p->parentWidget())
            group = qobject_cast<QGroupBox *>(p);
        EXPECT_EQ(group ? group->objectName() : QString(), e.group);
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w)) text = l->text();
        // QAbstractButton covers push buttons, radio buttons and check boxes alike. The four casts
        // exclude one another, so at most one of them sets the text.
        if (auto *b = qobject_cast<QAbstractButton *>(w)) text = b->text();
        if (auto *g = qobject_cast<QGroupBox *>(w)) text = g->title();
        if (auto *le = qobject_cast<QLineEdit *>(w)) text = le->text();
        EXPECT_EQ(text, e.text);
        EXPECT_TRUE(w->toolTip().isEmpty());
    }
    EXPECT_EQ(label->buddy(), form.excitation);
    EXPECT_EQ(label3->buddy(), form.crossSection);
    EXPECT_EQ(C<QPushButton>(&dialog, "pB_MECH_FISSION_PROPERTIES")->iconSize(), QSize(20, 20));
    EXPECT_EQ(form.ok->font().family(), "Arial");
    EXPECT_EQ(form.makeDefault->font().pointSize(), 8);

    const QStringList tabOrder = {"rB_FISSION_RB_AVERAGE",
                                  "rB_FISSION_RB_3POINTS",
                                  "rB_FISSION_RB_MANUALLY",
                                  "edit_FISSION_EDIT_MANUALLY",
                                  "edit_FISSION_EDIT_CS_MANUALLY",
                                  "pB_MECH_FISSION_PROPERTIES",
                                  "pB_MECHANISM_PREFRAGMEMT",
                                  "pB_PLOT_EM_EXCITATION",
                                  "pB_PLOT_EM_EXCITATION_ENERGY",
                                  "pB_PLOT_FISSION_FRAGMENTS",
                                  "pB_PLOT_FISSION_FRAGMENTS_PARTIAL",
                                  "pB_PLOT_FISSION_FRAGMENTS_EXCITE",
                                  "rB_FIS_NORM_1MB_RB",
                                  "rB_FIS_NORM_EM_RB",
                                  "cbDefault",
                                  "pbOk",
                                  "pbCancel",
                                  "pbHelp"};
    // The first name was already found in the table loop, so this pointer is valid as the start of
    // the walk.
    QWidget *w = dialog.findChild<QWidget *>(tabOrder.front());
    for (int i = 1; i < tabOrder.size(); ++i) {
        // The focus chain is circular and also holds widgets that take no focus, such as labels.
        // Those are skipped, so only the order of focusable controls is compared, and a new
        // focusable control in between would shift the names and fail.
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName(), tabOrder[i]);
    }

    // As built: the average and the EM normalisation checked, nothing else.
    EXPECT_TRUE(form.average->isChecked());
    EXPECT_TRUE(form.normEM->isChecked());
    EXPECT_FALSE(form.manually->isChecked());
    EXPECT_FALSE(form.norm1mb->isChecked());
    EXPECT_FALSE(form.makeDefault->isChecked());
    // Enabled in the bare form; it is the dialog class that disables this radio on opening, as the
    // next test checks.
    EXPECT_TRUE(form.threePoints->isEnabled());
    // Two exclusive groups: a click in one leaves the other as it was.
    form.norm1mb->click();
    EXPECT_TRUE(form.average->isChecked());
    EXPECT_FALSE(form.normEM->isChecked());
    form.manually->click();
    EXPECT_FALSE(form.average->isChecked());
    EXPECT_TRUE(form.norm1mb->isChecked());

    // A dialog that already has a name keeps it.
    QDialog named;
    named.setObjectName("keep");
    SetupCoulombFissionForm(named);
    EXPECT_EQ(named.objectName(), "keep");
}

TEST_F(CoulombFissionDialogTest, OpensWithoutWarningsOnItsSettings)
{
    warnings.clear();
    // The handler is process-wide, so the previous one is kept and put back. The inner block ends
    // before that, which means messages from the dialog's destructor are recorded too.
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarnings);
    {
        TMechanismCoulombFissionDlg dialog(nullptr);
        dialog.show();
        // Showing a window only queues part of its work; handling the events here lets layout and
        // painting raise their warnings while the recorder is installed.
        QApplication::processEvents();
        EXPECT_EQ(dialog.styleSheet(), "QPushButton  {text-align: left;}");
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
        CoulombControls c(&dialog);
        auto *f = &c;
        EXPECT_TRUE(f->average->isChecked());
        EXPECT_FALSE(f->threePoints->isEnabled());
        // The manual fields are usable only in manual mode, yet they show the record's values, 20
        // and 1000, in the other modes too.
        EXPECT_FALSE(f->excitation->isEnabled());
        EXPECT_EQ(f->excitation->text(), "20");
        EXPECT_EQ(f->crossSection->text(), "1000");
        // The fixture does not set the normalisation, so this relies on the global's starting
        // value and on TearDown restoring it after tests that change it.
        EXPECT_TRUE(f->normEM->isChecked());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

TEST_F(CoulombFissionDialogTest, HelpOpensTheFissionManual)
{
    UrlRecorder recorder;
    TMechanismCoulombFissionDlg dialog(nullptr);
    C<QPushButton>(&dialog, "pbHelp")->click();
    // Comparing the whole list also checks that one click opens exactly one address.
    EXPECT_EQ(recorder.opened, QStringList{WebAddress("SiteBase") + "7_1/wavo++_7_1.pdf"});
}

TEST_F(CoulombFissionDialogTest, ThreePointsModeIsShownAndKept)
{
    // Has to be set before the dialog is constructed, because the radios are set from the record
    // on opening.
    OptionsRecord->FisDeexcitFunctionPoints = 1;
    TMechanismCoulombFissionDlg dialog(nullptr);
    CoulombControls c(&dialog);
    auto *f = &c;
    EXPECT_TRUE(f->threePoints->isChecked());
    // The radio is checked although disabled: a stored mode 1 is displayed and survives OK, but
    // the user cannot pick it by a click.
    EXPECT_FALSE(f->threePoints->isEnabled());
    EXPECT_FALSE(f->excitation->isEnabled());
    EXPECT_FALSE(f->crossSection->isEnabled());
    f->ok->click();
    // 1 is QDialog::Accepted. The mode is written back unchanged, so OK closes the dialog without
    // any call to the main window.
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(OptionsRecord->FisDeexcitFunctionPoints, 1);
    EXPECT_TRUE(window->calls.isEmpty());
}

TEST_F(CoulombFissionDialogTest, AModeWithoutRadioIsKept)
{
    OptionsRecord->FisDeexcitFunctionPoints = 3; // every fission table kept as it is
    TMechanismCoulombFissionDlg dialog(nullptr);
    CoulombControls f(&dialog);
    // With mode 3 no radio of the group is checked. OK must then leave the stored mode alone
    // instead of deriving one from the radios.
    EXPECT_FALSE(f.average->isChecked());
    EXPECT_FALSE(f.threePoints->isChecked());
    EXPECT_FALSE(f.manually->isChecked());
    f.ok->click();
    EXPECT_EQ(OptionsRecord->FisDeexcitFunctionPoints, 3);
    EXPECT_TRUE(window->calls.isEmpty());
}

TEST_F(CoulombFissionDialogTest, ManualValuesAreWrittenAndAnnounced)
{
    // From the average to manual: the mode changed.
    {
        TMechanismCoulombFissionDlg dialog(nullptr);
        CoulombControls c(&dialog);
        auto *f = &c;
        // The click has to come before the typing, since the two edits are disabled until manual
        // mode is chosen.
        f->manually->click();
        EXPECT_TRUE(f->excitation->isEnabled());
        EXPECT_TRUE(f->crossSection->isEnabled());
        Type(f->excitation, "25");
        Type(f->crossSection, "500");
        f->ok->click();
        EXPECT_EQ(OptionsRecord->FisDeexcitFunctionPoints, 2);
        EXPECT_EQ(OptionsRecord->FisEXmanually, 25);
        EXPECT_EQ(OptionsRecord->FisCSmanually, 500);
        // The list comparison fixes both the order and the number of calls: the calculation is
        // cleared first, then the setup is redrawn, once each.
        EXPECT_EQ(window->calls, QStringList({"ClearCalculation", "RedrawSetup"}));
    }
    // Already manual: a new cross section alone still makes the rates stale,
    // and a barn-sized one can be typed.
    window->calls.clear();
    {
        // The record still holds mode 2 and the values 25 and 500 from the block above, so this
        // dialog opens in manual mode with its edits enabled. The blocks of this test depend on
        // running in this order.
        TMechanismCoulombFissionDlg dialog(nullptr);
        CoulombControls c(&dialog);
        auto *f = &c;
        EXPECT_EQ(f->excitation->text(), "25");
        Type(f->crossSection, "1500");
        // Checks the edit itself before OK: a limit of three characters would have left 150 here.
        EXPECT_EQ(f->crossSection->text(), "1500");
        f->ok->click();
        EXPECT_EQ(OptionsRecord->FisCSmanually, 1500);
        EXPECT_EQ(OptionsRecord->FisEXmanually, 25);
        EXPECT_EQ(window->calls, QStringList({"ClearCalculation", "RedrawSetup"}));
    }
    // Nothing changed: nothing announced.
    window->calls.clear();
    {
        TMechanismCoulombFissionDlg dialog(nullptr);
        CoulombControls(&dialog).ok->click();
        EXPECT_TRUE(window->calls.isEmpty());
    }
    // Cancel after edits writes nothing.
    {
        TMechanismCoulombFissionDlg dialog(nullptr);
        CoulombControls c(&dialog);
        auto *f = &c;
        // Typed while manual mode still has the edit enabled, before the switch to average. Both
        // the value and the mode are thus pending when Cancel discards them, and the record keeps
        // 25 and mode 2.
        Type(f->excitation, "30");
        f->average->click();
        f->cancel->click();
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(OptionsRecord->FisDeexcitFunctionPoints, 2);
        EXPECT_EQ(OptionsRecord->FisEXmanually, 25);
        EXPECT_TRUE(window->calls.isEmpty());
    }
}

TEST_F(CoulombFissionDialogTest, ValuesThatAreNotNumbersInRangeAreRefused)
{
    // Manual mode, so that the two values are in use and OK has to check them.
    OptionsRecord->FisDeexcitFunctionPoints = 2;
    const struct
    {
        // Each row has one bad value, and named is the text the message must contain for it. The
        // good values, 25 and 500, differ from the stored 20 and 1000, so a partial write would
        // show: in the third row, storing 25 before refusing 2000000 would break the check on
        // FisEXmanually.
        const char *excitation, *crossSection, *named;
    } cases[] = {
        {"", "500", "The excitation energy E* (MeV)"},
        {"150", "500", "The excitation energy E* (MeV)"},
        {"25", "2000000", "The cross section CS (mb)"},
        {"25", "abc", "The cross section CS (mb)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.excitation + std::string(" / ") + c.crossSection);
        TMechanismCoulombFissionDlg dialog(nullptr);
        dialog.show();
        CoulombControls controls(&dialog);
        auto *f = &controls;
        // setText is not subject to a validator, so texts such as abc can reach the OK handler,
        // which typing might have prevented.
        f->excitation->setText(c.excitation);
        f->crossSection->setText(c.crossSection);
        // Set up before the click because the message box comes up inside the OK handler; by the
        // time click returns, its text has been recorded.
        BoxAnswerer answerer;
        f->ok->click();
        // An assertion, since the lines below index the first box.
        ASSERT_EQ(answerer.boxes.size(), 1);
        EXPECT_TRUE(answerer.boxes[0].startsWith("\"WAVO++\" -  Attention!|"));
        EXPECT_TRUE(answerer.boxes[0].contains(c.named)) << answerer.boxes[0].toStdString();
        // The dialog was shown above so that this check means something: a refusal leaves it open
        // for the user to correct the value.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(OptionsRecord->FisEXmanually, 20);
        EXPECT_EQ(OptionsRecord->FisCSmanually, 1000);
        EXPECT_TRUE(window->calls.isEmpty());
    }
}

TEST_F(CoulombFissionDialogTest, MakeDefaultMarksTheGroup)
{
    TMechanismCoulombFissionDlg dialog(nullptr);
    CoulombControls f(&dialog);
    f.makeDefault->click();
    f.ok->click();
    // Bit 16 alone, 65536. Equality with the whole word also proves that no other group was
    // marked, which works because SetUp zeroed the flags.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 16);
    EXPECT_TRUE(f.makeDefault->isChecked());
}

TEST_F(CoulombFissionDialogTest, NormalisationActsAtOnceAndCancelKeepsIt)
{
    // Set before construction: 0 opens on the 1 mb radio, and 1 stands for the EM one.
    FissionCSNormalizationMode = 0;
    TMechanismCoulombFissionDlg dialog(nullptr);
    CoulombControls c(&dialog);
    auto *f = &c;
    EXPECT_TRUE(f->norm1mb->isChecked());
    f->normEM->click();
    // Checked before any button is pressed, so the write must come from the radio's click and not
    // from OK.
    EXPECT_EQ(FissionCSNormalizationMode, 1);
    f->cancel->click();
    EXPECT_EQ(FissionCSNormalizationMode, 1);
    TMechanismCoulombFissionDlg again(nullptr);
    // The mode was left at 1, so this dialog opened on the EM radio and the click is a real change
    // back to 0.
    CoulombControls(&again).norm1mb->click();
    EXPECT_EQ(FissionCSNormalizationMode, 0);
    // Esc rejects as the base dialog does.
    again.show();
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.result(), 0);
    // Rejecting by the keyboard does not restore the mode of 1 that this dialog opened with.
    EXPECT_EQ(FissionCSNormalizationMode, 0);
}

TEST_F(CoulombFissionDialogTest, ExcitationPlotChooser)
{
    // The chooser gets the addresses of these two and writes through them, so they are declared
    // outside the blocks and outlive both choosers.
    int mode = 0, isotopes = 5;
    {
        T_NI_Dlg chooser(nullptr, &mode, &isotopes);
        ChooserControls c(&chooser);
        auto *f = &c;
        EXPECT_EQ(chooser.windowTitle(), "Excitation functions plot (fission)");
        // The entries are All and then 1 to 19, so the index is the isotope count itself and 0
        // means all. The starting value of 5 therefore selects index 5 and checks the user radio.
        EXPECT_EQ(f->count->count(), 20);
        EXPECT_EQ(f->count->itemText(0), "All");
        EXPECT_EQ(f->count->itemText(19), "19");
        EXPECT_EQ(f->count->currentIndex(), 5);
        EXPECT_TRUE(f->user->isChecked());
        EXPECT_EQ(f->fragment->text(), QString::fromLatin1(SettingFragment->GetName(10)));
        // The intermediate results are drawn for one isotope.
        f->all->click();
        EXPECT_EQ(mode, 1);
        // The click overwrites the 5 passed in with 1, and the two controls that could change the
        // number are disabled.
        EXPECT_EQ(isotopes, 1);
        EXPECT_FALSE(f->count->isEnabled());
        EXPECT_FALSE(f->allIsotopes->isEnabled());
        f->final->click();
        EXPECT_EQ(mode, 0);
        // Back in final mode the count can be chosen again; index 7 is in the caller's variable
        // after OK.
        f->count->setCurrentIndex(7);
        f->ok->click();
        EXPECT_EQ(chooser.result(), 1);
        EXPECT_EQ(isotopes, 7);
    }
    {
        // Opens on what the first chooser left: mode 0 and 7 isotopes.
        T_NI_Dlg chooser(nullptr, &mode, &isotopes);
        ChooserControls c(&chooser);
        auto *f = &c;
        f->allIsotopes->click();
        // Choosing all isotopes writes 0, the index of All, and the count list is disabled because
        // it no longer applies.
        EXPECT_EQ(isotopes, 0);
        EXPECT_FALSE(f->count->isEnabled());
        f->all->click();
        f->cancel->click();
        EXPECT_EQ(chooser.result(), 0);
        EXPECT_EQ(mode, 1); // the radios wrote at once
    }
    // The dialog's command: a cancelled chooser draws nothing.
    ExcitationPlotMode = 0;
    // The plot command works on these globals, not on the locals above, so they get a known
    // starting state of their own.
    ExcitationPlotIsotopes = 0;
    TMechanismCoulombFissionDlg dialog(nullptr);
    // Queued before the click because the chooser runs modally and the click does not return until
    // it closes. The timer fires inside that nested event loop and presses Cancel; without it the
    // test would hang. The cast ignores a modal window of another type.
    QTimer::singleShot(0, [] {
        if (auto *chooser = qobject_cast<T_NI_Dlg *>(QApplication::activeModalWidget()))
            ChooserControls(chooser).cancel->click();
    });
    // Counted before the click so that windows already open, such as the recording main window, do
    // not matter.
    const int before = QApplication::topLevelWidgets().size();
    CoulombControls(&dialog).excitationPlot->click();
    int graphs = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TGraph *>(w)) ++graphs;
    // The check looks at top-level widgets by type, so a graph window opened despite the cancel
    // would be found whether or not it is visible.
    EXPECT_EQ(graphs, 0);
    // The bound tolerates one extra top-level widget after the command but not two.
    EXPECT_LE(QApplication::topLevelWidgets().size(), before + 1);
}

} // namespace
