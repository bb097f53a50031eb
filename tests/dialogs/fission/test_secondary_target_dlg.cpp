// The fragment-production-in-material dialog: its form against the table of
// its controls, the daughter rectangle clipped to the beam, the presets, the
// dimension buttons under the Gaussian method, OK with its signals and
// "Make default", and Cancel, Esc and close that write nothing.
#include "dialogs/fission/tsecondary_target_dlg.h"
#include "dialogs/fission/tsectarstat_dlg.h"
#include "dialogs/fission/tsecreact_dlg.h"
#include "dialogs/main_window_recorder.h"

#include "core/distributions/web_addresses.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/secondary_reaction_settings.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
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

namespace {

// Finds a child by type and object name; findChild searches the whole tree below w, so controls
// inside frames and group boxes are found too. A missing control is recorded as a failure, but the
// test runs on with a null pointer, which callers here dereference at once.
template <class T> T *C(QWidget *w, const char *name)
{
    auto *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Lives at file level because a Qt message handler is a plain function that can capture nothing.
// The test that uses it clears it first.
QStringList warnings;
void RecordWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Debug and info messages are dropped. The text about propagateSizeHints comes from Qt
    // platform plugins that cannot pass size hints on, as in a run without a display, and says
    // nothing about the dialogs.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains("propagateSizeHints")) warnings << text;
}

// 48Ca as the beam, the target and the stripper; the settings saved.
class SecondaryTargetDlgTest : public ::testing::Test
{
protected:
    std::unique_ptr<MainWindowRecorder> window;
    // Copied while the fixture is constructed, which is before SetUp replaces the global record.
    // GoogleTest builds a new fixture object for every test, so the copy is taken anew each time.
    ProductionMaterialRecord saved = ProductionMaterialSettings;
    uint32_t savedFlags = 0;
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        // Z = 20 and N = 28, hence A = 48. The upper edges 20 and 28 expected of the daughter
        // rectangle come from these two numbers.
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        CurrentFragment = new Creglage(16, 26, 16);
        // Starts from the record's defaults, so a test sets just the fields it is about and sees
        // nothing an earlier test wrote.
        ProductionMaterialSettings = ProductionMaterialRecord();
        savedFlags = OptionsChangedFlags[0];
        // Zeroed after the word is saved: a bit found set later was then set by the dialog under
        // test.
        OptionsChangedFlags[0] = 0;
        window = std::make_unique<MainWindowRecorder>();
    }
    void TearDown() override
    {
        // Destroyed here rather than with the fixture, whose members go only after TearDown, when
        // the globals deleted below no longer exist.
        window.reset();
        OptionsChangedFlags[0] = savedFlags;
        ProductionMaterialSettings = saved;
        delete CurrentFragment;
        // The pointer is nulled along with the delete, here and below, so code run between tests
        // meets a null and not a dangling address.
        CurrentFragment = nullptr;
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
        // No block is deleted by name. The loop above deletes LastBlock until it is null, so it
        // relies on each deletion moving LastBlock on, and it also has to take the block added by
        // AddReactionMaterial.
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    // A reaction material behind the stripper.
    static void AddReactionMaterial()
    {
        // The pointer is not handed out or stored by the fixture; the loop over LastBlock in
        // TearDown is what frees the block.
        auto *m = new BLOCK_M(BLOCK::Material, nullptr, 14, nullptr);
        m->SetThickness(100, 3);
        // This mark is what the tests turn on: with it the statistics button is enabled and OK
        // reports to the main window, without it neither happens.
        m->ReactionMaterial = 1;
    }
    // Reads the rectangle as the labels show it, in the order low Z, high Z, low N, high N.
    // SetDaughterLimits takes its numbers differently, as two corners of Z and N.
    static QStringList Corners(QWidget *d)
    {
        QStringList v;
        for (const char *n : {"label_ST_LOW_Z", "label_ST_HIGH_Z", "label_ST_LOW_N", "label_ST_HIGH_N"})
            v << C<QLabel>(d, n)->text();
        return v;
    }
};

} // namespace

// Fills a bare QDialog with the form alone. The texts seen are therefore the form's own, such as
// 82 and 84 for Z or "Button1"; the dialog class puts real values in their place.
TEST_F(SecondaryTargetDlgTest, FormAsDesigned)
{
    QDialog dialog;
    SetupSecondaryTargetForm(dialog);
    EXPECT_EQ(dialog.objectName(), "TSecondaryTargetDlg");
    EXPECT_EQ(dialog.windowTitle(), "Options of Fragment Production in Material (wedge)");
    EXPECT_EQ(dialog.size(), QSize(686, 383));
    // Object name, class and text of each control. A null text stands where there is none to
    // compare here: the frames and lines, and the threshold edit, whose text is checked separately
    // below. Spaces and line breaks count, so a change to the form's wording has to be repeated in
    // this table.
    static const FormEntry entries[] = {
        {"frame", "QFrame", nullptr},
        {"label_5", "QLabel", "ACCURATE"},
        {"label_6", "QLabel", "FAST"},
        {"label", "QLabel",
         "For High Z-beams use:\n\n* \"fast\" method,\n\n* increase the rate\n    threshold,\n\n* turn off option "
         "using\n fragments production in \n proceedings material"},
        {"label_2", "QLabel", "Dimension of distributions used for\nfragment production calculations in\nMaterial or Wedge"},
        {"rB_ST_NP_16", "QRadioButton", "16"},
        {"rB_ST_NP_8", "QRadioButton", "8"},
        {"label_3", "QLabel",
         "Use fragments produced in Material (Wedge) for fragment\nproduction in the following Material or Wedge "
         "with the\n\"Calculate fragment production\" option furned on"},
        {"rB_ST_TERTIARY_YES", "QRadioButton", "Yes"},
        {"rB_ST_TERTIARY_NO", "QRadioButton", "No"},
        {"label_4", "QLabel", "Method to calculate kinematic of\nfragment produced in Material or Wedge"},
        {"rB_ST_METHOD_DISTR", "QRadioButton", "\"Distribution\""},
        {"rB_ST_METHOD_GAUSS", "QRadioButton", "\"Gaussian\""},
        {"rB_ST_METHOD_DISPERSION", "QRadioButton", "\"Dispersion\"\n(special case)"},
        {"line", "QFrame", nullptr},
        {"line_2", "QFrame", nullptr},
        {"line_3", "QFrame", nullptr},
        {"line_4", "QFrame", nullptr},
        {"label_7", "QLabel", "Rate Threshold for the \nparent-daughter link"},
        {"edit_ST_THRESHOLD", "QLineEdit", nullptr},
        {"label_8", "QLabel", "pps"},
        {"pB_ST_ACCURATE_BTN", "QPushButton", "   set all to\n \"Accurate\""},
        {"pB_ST_FAST_BTN", "QPushButton", "  set all to\n    \"Fast\""},
        {"label_16", "QLabel", "MC mode uses only\n\"Dispersion\" method"},
        {"pB_ST_STATISTICS_BUTTON", "QPushButton",
         "   Show statistics of fragment\n   production in Materials (Wedges)"},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
        {"groupBox", "QGroupBox", "Calculation Rectangle of fragments produced in Material"},
        {"label_9", "QLabel", "\"DAUGHTER region\""},
        {"label_12", "QLabel", "Z"},
        {"label_13", "QLabel", "N"},
        {"label_10", "QLabel", "first corner=>"},
        {"pB_ST_BUTTON1", "QPushButton", "Button1"},
        {"label_14", "QLabel", "min"},
        {"label_ST_LOW_Z", "QLabel", "82"},
        {"label_ST_LOW_N", "QLabel", "83"},
        {"label_11", "QLabel", "second corner=>"},
        {"pB_ST_BUTTON2", "QPushButton", "Button2"},
        {"label_15", "QLabel", "max"},
        {"label_ST_HIGH_Z", "QLabel", "84"},
        {"label_ST_HIGH_N", "QLabel", "90"},
    };
    CheckFormEntries(dialog, entries);
    CheckButtonIcons(dialog, {{"pB_ST_ACCURATE_BTN", ":/accurate.gif"},
                              {"pB_ST_FAST_BTN", ":/fast.gif"},
                              {"pB_ST_STATISTICS_BUTTON", ":/apply.bmp"},
                              {"pbOk", ":/sign_ok.png"},
                              {"pbCancel", ":/cancel.png"},
                              {"pbHelp", ":/help1.png"}});
    // The form's starting text. In the dialog it gives way to the setting, so that 2.5e-6 appears
    // as "2.5e-06".
    EXPECT_EQ(C<QLineEdit>(&dialog, "edit_ST_THRESHOLD")->text(), "1e-5");
    EXPECT_EQ(C<QPushButton>(&dialog, "pB_ST_ACCURATE_BTN")->iconSize(), QSize(36, 36));
    EXPECT_EQ(C<QPushButton>(&dialog, "pB_ST_STATISTICS_BUTTON")->iconSize(), QSize(32, 32));
    EXPECT_EQ(C<QLabel>(&dialog, "label_10")->buddy(), C<QPushButton>(&dialog, "pB_ST_BUTTON1"));
    EXPECT_EQ(C<QLabel>(&dialog, "label_7")->buddy(), C<QLineEdit>(&dialog, "edit_ST_THRESHOLD"));

    // Without the dialog's groups the seven radios are one exclusive set;
    // the three ACCURATE ones read right to left.
    const QList<QRadioButton *> radios = dialog.findChildren<QRadioButton *>();
    // Stops the test on a wrong count; with an empty list the loop below would pass without having
    // checked a single button.
    ASSERT_EQ(radios.size(), 7);
    for (QRadioButton *r : radios) {
        EXPECT_FALSE(r->isChecked());
        // Radio buttons exclude one another by default when they share a parent, so the common
        // frame is what makes the seven one set.
        EXPECT_EQ(r->parentWidget(), C<QFrame>(&dialog, "frame"));
        // Right to left puts the round mark on the right of its text, which sets the buttons of
        // the accurate choices apart from the others.
        const bool accurate = r->objectName() == "rB_ST_NP_16" || r->objectName() == "rB_ST_TERTIARY_YES" ||
                              r->objectName() == "rB_ST_METHOD_DISTR";
        EXPECT_EQ(r->layoutDirection(), accurate ? Qt::RightToLeft : Qt::LeftToRight) << r->objectName().toStdString();
    }
    // Choosing a method here clears the dimension, as both are in one set. In the dialog a
    // dimension, a tertiary choice and a method stay checked together, which the presets test
    // relies on.
    C<QRadioButton>(&dialog, "rB_ST_NP_16")->setChecked(true);
    C<QRadioButton>(&dialog, "rB_ST_METHOD_GAUSS")->setChecked(true);
    EXPECT_FALSE(C<QRadioButton>(&dialog, "rB_ST_NP_16")->isChecked());

    static const char *const tabOrder[] = {"rB_ST_NP_16", "rB_ST_NP_8", "rB_ST_TERTIARY_YES", "rB_ST_TERTIARY_NO",
                                           "rB_ST_METHOD_DISTR", "rB_ST_METHOD_GAUSS", "rB_ST_METHOD_DISPERSION",
                                           "edit_ST_THRESHOLD", "pB_ST_ACCURATE_BTN", "pB_ST_FAST_BTN",
                                           "pB_ST_STATISTICS_BUTTON", "pB_ST_BUTTON1", "pB_ST_BUTTON2", "cbDefault",
                                           "pbOk", "pbCancel", "pbHelp"};
    CheckTabOrder(dialog, tabOrder);
}

TEST_F(SecondaryTargetDlgTest, BothDialogsOpenWithoutWarnings)
{
    warnings.clear();
    // The handler in force is kept, since it has to go back: otherwise messages from later tests
    // would run into this list as well.
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarnings);
    {
        // Both dialogs live in this inner block, so they are destroyed while the recorder is still
        // installed and warnings raised on the way out count too.
        TSecondaryTargetDlg production(nullptr);
        production.show();
        TSecReactDlg secondary(nullptr);
        secondary.show();
        // Delivers the pending show, layout and paint events; a warning raised while handling them
        // would otherwise come too late to be caught.
        QApplication::processEvents();
        EXPECT_TRUE(production.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(secondary.windowFlags() & Qt::WindowMaximizeButtonHint);
        // The picture labels carry their pictures, no text.
        for (const char *name : {"label_8", "label_9"}) {
            auto *picture = C<QLabel>(&secondary, name);
            EXPECT_TRUE(picture->text().isEmpty());
            // A picture that cannot be loaded leaves a null pixmap and no error on screen, so this
            // is checked before the size.
            ASSERT_NE(picture->pixmap(Qt::ReturnByValue).isNull(), true) << name;
            EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).size(), QSize(100, 74)) << name;
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

// Z and N are clipped separately. A smaller value below the beam's is kept, otherwise it falls
// back to 1 for Z or 0 for N; the larger value is cut to the beam's. The labels show the result on
// opening, and OK writes the same four numbers.
TEST_F(SecondaryTargetDlgTest, DaughterRectangleClippedToTheBeam)
{
    struct Case
    {
        const char *what;
        int z0, z1, n0, n1;
        QStringList shown; // min Z, max Z, min N, max N
    };
    // Traced: Z 5 and 60 give 5 to 20, the 60 being cut. Z 25 and 30 both lie above 20, so the
    // range becomes 1 to 20; N 30 and 40 likewise become 0 to 28. Corners 12 and 3 are merely put
    // in order.
    const Case cases[] = {
        {"beyond the beam", 5, 60, 2, 70, {"5", "20", "2", "28"}},
        {"corners in any order", 12, 3, 25, 4, {"3", "12", "4", "25"}},
        {"smaller Z not below the beam's", 25, 30, 1, 10, {"1", "20", "1", "10"}},
        {"smaller N not below the beam's", 2, 9, 30, 40, {"2", "9", "0", "28"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The arguments are corner by corner, Z and N of one and then of the other, not the two Z
        // followed by the two N.
        ProductionMaterialSettings.SetDaughterLimits(c.z1, c.n1, c.z0, c.n0);
        TSecondaryTargetDlg dialog(nullptr);
        EXPECT_EQ(Corners(&dialog), c.shown);
        // OK is called as a slot, without showing the dialog, so the clipped rectangle must
        // already be in place from the constructor.
        dialog.CmOk();
        const ProductionMaterialRecord &s = ProductionMaterialSettings;
        EXPECT_EQ(QStringList({QString::number(s.Dr_z0), QString::number(s.Dr_z1), QString::number(s.Dr_n0),
                               QString::number(s.Dr_n1)}),
                  c.shown);
    }
    ProductionMaterialSettings.SetDaughterLimits(60, 70, 5, 2);
    TSecondaryTargetDlg dialog(nullptr);
    // The corner (60, 70) is cut to (20, 28), and the button names the nucleus of the clipped
    // corner: 20 + 28 = 48, so 48Ca.
    EXPECT_EQ(C<QPushButton>(&dialog, "pB_ST_BUTTON2")->text(), "48Ca");
}

TEST_F(SecondaryTargetDlgTest, PresetsAndTheDimensionUnderGaussian)
{
    // Both corners lie inside the beam's range, so clipping leaves 5 to 15 and 6 to 20 and a later
    // change can only come from a preset.
    ProductionMaterialSettings.SetDaughterLimits(15, 20, 5, 6);
    ProductionMaterialSettings.method = 0;
    TSecondaryTargetDlg dialog(nullptr);
    auto *np16 = C<QRadioButton>(&dialog, "rB_ST_NP_16"), *np8 = C<QRadioButton>(&dialog, "rB_ST_NP_8");
    EXPECT_TRUE(np16->isEnabled());

    QTest::mouseClick(C<QPushButton>(&dialog, "pB_ST_FAST_BTN"), Qt::LeftButton);
    // "Fast" still checks 8 although the Gaussian method it also chooses disables both dimension
    // buttons: being disabled does not clear a choice.
    EXPECT_TRUE(np8->isChecked());
    EXPECT_TRUE(C<QRadioButton>(&dialog, "rB_ST_TERTIARY_NO")->isChecked());
    EXPECT_TRUE(C<QRadioButton>(&dialog, "rB_ST_METHOD_GAUSS")->isChecked());
    EXPECT_FALSE(np16->isEnabled());
    EXPECT_FALSE(np8->isEnabled());
    EXPECT_EQ(Corners(&dialog), QStringList({"5", "15", "6", "20"})); // left alone

    // The order matters: "Fast" has left Gaussian checked, so each click here changes the method,
    // first away from Gaussian, then back to it, then away again.
    for (const char *method : {"rB_ST_METHOD_DISPERSION", "rB_ST_METHOD_GAUSS", "rB_ST_METHOD_DISTR"}) {
        QTest::mouseClick(C<QRadioButton>(&dialog, method), Qt::LeftButton);
        EXPECT_EQ(np16->isEnabled(), QString(method) != "rB_ST_METHOD_GAUSS") << method;
        EXPECT_EQ(np8->isEnabled(), QString(method) != "rB_ST_METHOD_GAUSS") << method;
    }

    QTest::mouseClick(C<QPushButton>(&dialog, "pB_ST_ACCURATE_BTN"), Qt::LeftButton);
    EXPECT_TRUE(np16->isChecked());
    EXPECT_TRUE(C<QRadioButton>(&dialog, "rB_ST_TERTIARY_YES")->isChecked());
    EXPECT_TRUE(C<QRadioButton>(&dialog, "rB_ST_METHOD_DISTR")->isChecked());
    // "Accurate" also widens the rectangle to the largest one allowed, Z 1 to 20 and N 0 to 28,
    // where "Fast" left it alone.
    EXPECT_EQ(Corners(&dialog), QStringList({"1", "20", "0", "28"}));
    dialog.show();
    // Larger than the form's 686 by 383. Once the events are processed the button must still be 40
    // high and not have grown with the window.
    dialog.resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(C<QPushButton>(&dialog, "pB_ST_ACCURATE_BTN")->height(), 40);
}

TEST_F(SecondaryTargetDlgTest, OkWritesAndTellsTheMainWindowOnlyWithAReactionMaterial)
{
    // Neither 8 nor 16, the two dimensions on offer. The dialog falls back to 8, and OK then
    // writes 8 over the 32.
    ProductionMaterialSettings.NP2 = 32;
    ProductionMaterialSettings.threshold = 2.5e-6;
    {
        TSecondaryTargetDlg dialog(nullptr);
        EXPECT_FALSE(C<QPushButton>(&dialog, "pB_ST_STATISTICS_BUTTON")->isEnabled());
        EXPECT_TRUE(C<QRadioButton>(&dialog, "rB_ST_NP_8")->isChecked());
        EXPECT_EQ(C<QLineEdit>(&dialog, "edit_ST_THRESHOLD")->text(), "2.5e-06");
        // click() rather than setChecked(), because just the former emits clicked() as a user's
        // press does.
        C<QRadioButton>(&dialog, "rB_ST_METHOD_DISPERSION")->click();
        C<QLineEdit>(&dialog, "edit_ST_THRESHOLD")->setText("1e-3");
        dialog.CmOk();
        EXPECT_EQ(ProductionMaterialSettings.NP2, 8);
        EXPECT_EQ(ProductionMaterialSettings.method, 2);
        EXPECT_EQ(ProductionMaterialSettings.threshold, 1e-3);
        // The settings are written in any case, but with no reaction material in the set-up no
        // calculation is affected, so the main window hears nothing. "Make default" was not
        // ticked, hence no flag either.
        EXPECT_TRUE(window->calls.isEmpty());
        EXPECT_EQ(OptionsChangedFlags[0], 0u);
    }
    AddReactionMaterial();
    // Built after the material was added, so its statistics button is judged by the new set-up.
    TSecondaryTargetDlg dialog(nullptr);
    EXPECT_TRUE(C<QPushButton>(&dialog, "pB_ST_STATISTICS_BUTTON")->isEnabled());
    C<QCheckBox>(&dialog, "cbDefault")->setChecked(true);
    C<QRadioButton>(&dialog, "rB_ST_TERTIARY_YES")->click();
    dialog.CmOk();
    EXPECT_EQ(ProductionMaterialSettings.tertiary, 1);
    // Comparing whole lists checks the order too, and that neither call is made twice.
    EXPECT_EQ(window->calls, QStringList({"ClearCalculation", "RedrawSetup"}));
    // "Make default" sets bit 27 of the first flag word; the mask leaves other bits free to be
    // set.
    EXPECT_TRUE(OptionsChangedFlags[0] & (1u << 27));
}

TEST_F(SecondaryTargetDlgTest, CancelEscAndCloseWriteNothing)
{
    // With a reaction material OK would call the main window, so the empty call list below really
    // tells leaving from accepting.
    AddReactionMaterial();
    ProductionMaterialSettings.SetDaughterLimits(15, 20, 5, 6);
    const ProductionMaterialRecord before = ProductionMaterialSettings;
    enum Leave { CancelButton, Escape, CloseButton };
    for (Leave leave : {CancelButton, Escape, CloseButton}) {
        SCOPED_TRACE(leave);
        TSecondaryTargetDlg dialog(nullptr);
        dialog.show();
        // Makes unsaved changes to look for: the rectangle on screen goes from Z 5 to 15 to Z 1 to
        // 20, so a stray write would leave 1 in Dr_z0.
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_ST_ACCURATE_BTN"), Qt::LeftButton);
        C<QLineEdit>(&dialog, "edit_ST_THRESHOLD")->setText("7");
        if (leave == CancelButton) QTest::mouseClick(C<QPushButton>(&dialog, "pbCancel"), Qt::LeftButton);
        // QDialog turns Esc into reject(), a different way in from the Cancel button; close() is
        // the third.
        if (leave == Escape) QTest::keyClick(&dialog, Qt::Key_Escape);
        if (leave == CloseButton) dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        const ProductionMaterialRecord &s = ProductionMaterialSettings;
        EXPECT_EQ(s.NP2, before.NP2);
        EXPECT_EQ(s.method, before.method);
        EXPECT_EQ(s.tertiary, before.tertiary);
        EXPECT_EQ(s.threshold, before.threshold);
        EXPECT_EQ(s.Dr_z0, 5);
        EXPECT_EQ(s.Dr_z1, 15);
        EXPECT_TRUE(window->calls.isEmpty());
    }
}

// Without a current fragment the corner buttons would hand the chooser a
// null nucleus: nothing opens and the corner stays.
TEST_F(SecondaryTargetDlgTest, CornerButtonWithoutACurrentFragmentDoesNotCrash)
{
    ProductionMaterialSettings.SetDaughterLimits(12, 20, 3, 4);
    TSecondaryTargetDlg dialog(nullptr);
    dialog.show();
    const QStringList before = Corners(&dialog);
    Creglage *fragment = CurrentFragment;
    // Taken away after the dialog is open and only for the two clicks. It has to be put back, or
    // TearDown would delete a null and the fragment would leak.
    CurrentFragment = nullptr;
    QTest::mouseClick(C<QPushButton>(&dialog, "pB_ST_BUTTON1"), Qt::LeftButton);
    QTest::mouseClick(C<QPushButton>(&dialog, "pB_ST_BUTTON2"), Qt::LeftButton);
    CurrentFragment = fragment;
    EXPECT_EQ(Corners(&dialog), before);
    // A chooser left open would show up here as the active modal window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SecondaryTargetDlgTest, HelpPagesOfBothDialogs)
{
    // Has to exist before the clicks, as it collects the addresses the Help buttons open. The list
    // is in click order, production dialog first.
    UrlRecorder recorder;
    TSecondaryTargetDlg production(nullptr);
    C<QPushButton>(&production, "pbHelp")->click();
    TSecReactDlg secondary(nullptr);
    C<QPushButton>(&secondary, "pbHelp")->click();
    EXPECT_EQ(recorder.opened, QStringList({WebAddress("SiteBase") + "8_0/secondary_targets.pdf",
                                            WebAddress("SiteBase") + "7_5/wavo++_7_5.pdf#page=18"}));
}

// A threshold that is no rate of 0 or more is named; nothing is written, the
// dialog stays open and tells the main window nothing. The statistics button
// opens the statistics of fragment production in materials.
TEST_F(SecondaryTargetDlgTest, RefusedThresholdAndTheStatistics)
{
    // Needed twice over: it enables the statistics button, and it makes a wrongly accepted
    // threshold visible as a call to the main window.
    AddReactionMaterial();
    ProductionMaterialSettings.threshold = 2.5e-6;
    ProductionMaterialSettings.NP2 = 16;
    QStringList shown;
    // A modal window runs its own event loop, so the click that opens it does not return until the
    // window closes. The timer fires inside that loop and gives the answer. Declared after the
    // list it writes to, it is destroyed before it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown << box->windowTitle() + "|" + box->text();
            box->done(QMessageBox::Ok);
        } else if (auto *stat = qobject_cast<TSecTarStatDlg *>(QApplication::activeModalWidget())) {
            shown << stat->windowTitle();
            QTest::mouseClick(stat->findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
        }
    });
    answer.start(5);
    TSecondaryTargetDlg dialog(nullptr);
    dialog.show();
    // "abc" and the empty text are no numbers and "-1e-3" is negative. Qt reads "nan" as a valid
    // double, and comparing it with 0 is false, so a plain test for less than 0 would let it
    // through.
    for (const char *text : {"abc", "-1e-3", "nan", ""}) {
        SCOPED_TRACE(text);
        shown.clear();
        // Gives the dialog a second, valid change: NP2 staying at 16 shows that a refused
        // threshold holds back the other settings too.
        C<QRadioButton>(&dialog, "rB_ST_NP_8")->click();
        C<QLineEdit>(&dialog, "edit_ST_THRESHOLD")->setText(text);
        QTest::mouseClick(C<QPushButton>(&dialog, "pbOk"), Qt::LeftButton);
        EXPECT_EQ(shown, QStringList({QString("\"WAVO++\" -  Attention!|Rate threshold for the parent-daughter link: \"%1\" is "
                                              "not a number of 0 or more (pps).")
                                          .arg(text)}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ProductionMaterialSettings.threshold, 2.5e-6);
        EXPECT_EQ(ProductionMaterialSettings.NP2, 16);
        EXPECT_TRUE(window->calls.isEmpty());
    }
    // The last pass left its message in the list.
    shown.clear();
    QTest::mouseClick(C<QPushButton>(&dialog, "pB_ST_STATISTICS_BUTTON"), Qt::LeftButton);
    EXPECT_EQ(shown, QStringList({"Statistics of Fragment Production in Material (Wedge)"}));
    // Zero is the lowest rate accepted. With it OK goes through and also writes the dimension 8
    // that had been waiting since the refused attempts.
    C<QLineEdit>(&dialog, "edit_ST_THRESHOLD")->setText("0");
    QTest::mouseClick(C<QPushButton>(&dialog, "pbOk"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ProductionMaterialSettings.threshold, 0);
    EXPECT_EQ(ProductionMaterialSettings.NP2, 8);
}
