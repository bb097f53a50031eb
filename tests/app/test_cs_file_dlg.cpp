// The user cross-section file dialog on the program's list: naming and
// loading a file, Save As with its comment, the four settings with their
// restore on Cancel, the clearing of the main window's results, and the copy
// of the calculated cross sections of the current mechanism.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/cs_file_dlg.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/web_addresses.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "dialogs/comments_dlg.h"
#include "files/option_file.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/cascade_conditions.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_cs.h"
#include "reactions/production_cs.h"
#include "widgets/list_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

class CSFileDialogTest : public StartedWindowTest
{
protected:
    CrossSectionList *list = nullptr;
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        list = UserCrossSections;
        ASSERT_NE(list, nullptr);
        list->Clear();
        list->SetFileName(nullptr, nullptr);
        list->AppendOverwrite = 1;
        list->AttachedInside = 1;
        list->ShowCSinPlot = 0;
        list->Chi2 = 0;
        OptionsRecord->Reaction = 0;
        ASSERT_TRUE(QDir().mkpath(CrossSectionsFolder));
    }
    void TearDown() override
    {
        list->Clear();
        list->SetFileName(nullptr, nullptr);
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        StartedWindowTest::TearDown();
    }
    // Writes a file in the cross-section folder; returns its full path.
    static QString WriteFile(const QString &name, const QByteArray &text)
    {
        const QString path = CrossSectionsFolder + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    static QByteArray ReadFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
    }
    template <class W = QPushButton> static W *Widget(const TCSfileDlg &d, const char *name)
    {
        W *w = d.findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Push buttons get a mouse click; radio buttons and check boxes are
    // clicked as the user does on their label (the middle of a stretched box
    // lies beyond it).
    static void Click(const TCSfileDlg &d, const char *name)
    {
        QAbstractButton *b = Widget<QAbstractButton>(d, name);
        if (b->isCheckable())
            b->click();
        else
            QTest::mouseClick(b, Qt::LeftButton);
    }
    static QString Text(const TCSfileDlg &d, const char *name) { return Widget<QLabel>(d, name)->text(); }
    // The file label and the two counts.
    static QStringList Shown(const TCSfileDlg &d)
    {
        return {Text(d, "label_OPTIONS_START"), Text(d, "label_OPTIONS_NUMBER_CS"),
                Text(d, "label_OPTIONS_NUMBER_CS_TOTAL")};
    }
    static bool Enabled(const TCSfileDlg &d, const char *name) { return Widget(d, name)->isEnabled(); }
    // Names the file through Browse.
    static void Browse(TCSfileDlg &d, const QString &path)
    {
        auto answer = gui_test::AnswerFileDialog(path);
        Click(d, "pB_OPTION_BROWSE");
    }
    // Names the file through Browse and loads it.
    static void BrowseAndLoad(TCSfileDlg &d, const QString &path)
    {
        Browse(d, path);
        Click(d, "pB_OPT_LOAD_CSFILE");
    }
    // Gives the list a file as the dialog does: relative to the root folder.
    void NameList(const QString &path, const char *comment) const
    {
        QString name = path;
        MakeRelativePath(name, RootFolder);
        list->SetFileName(name.toLocal8Bit().constData(), comment);
    }
    QStringList Settings() const
    {
        return {QString::number(list->AppendOverwrite), QString::number(list->AttachedInside),
                QString::number(list->ShowCSinPlot), QString::number(list->Chi2)};
    }
};

// The two clearing signals in the order they came.
struct SignalLog
{
    QStringList seen;
    explicit SignalLog(TCSfileDlg &d)
    {
        QObject::connect(&d, &TCSfileDlg::sendClearCalculation, [this] { seen << "ClearCalculation"; });
        QObject::connect(&d, &TCSfileDlg::sendClearCalculationReaction,
                         [this] { seen << "ClearCalculationReaction"; });
    }
};
const QStringList BothSignals = {"ClearCalculation", "ClearCalculationReaction"};

TEST_F(CSFileDialogTest, FormAndStartingState)
{
    list->AppendOverwrite = 0;
    list->AttachedInside = 1;
    list->ShowCSinPlot = 1;
    list->Chi2 = 0;
    TCSfileDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Cross section file");
    EXPECT_EQ(dialog.objectName(), "TCSfileDlg");
    EXPECT_EQ(Shown(dialog), (QStringList{"--no file --", "0", "0"}));
    for (const char *name : {"pB_OPT_LOAD_CSFILE", "pB_OPT_VIEW_FILE", "pB_OPTION_SAVE", "pB_OPT_REMOVE_CS",
                             "pB_OPT_PLOT_CS", "pB_OPT_COPY_CS_TO_MEMORY"})
        EXPECT_FALSE(Enabled(dialog, name)) << name;
    EXPECT_TRUE(Widget<QRadioButton>(dialog, "rB_OPT_CS_APPEND")->isChecked());
    EXPECT_FALSE(Widget<QRadioButton>(dialog, "rB_OPT_CS_OVERWRITE")->isChecked());
    EXPECT_TRUE(Widget<QRadioButton>(dialog, "rB_OPT_CS_TO_WAVO")->isChecked());
    EXPECT_TRUE(Widget<QCheckBox>(dialog, "cB_OPT_SHOW_CS_IN_CSPLOT")->isChecked());
    EXPECT_FALSE(Widget<QCheckBox>(dialog, "cB_OPT_CHI2")->isChecked());
    EXPECT_FALSE(Widget<QCheckBox>(dialog, "cbDefault")->isChecked());
    EXPECT_EQ(dialog.Comment(), " ");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Every button but the cross-section data one shows its picture.
    for (const char *name :
         {"pB_OPTION_BROWSE", "pB_OPTION_SAVE", "pB_OPT_VIEW_FILE", "pbClear", "pB_OPT_LOAD_CSFILE",
          "pB_OPT_REMOVE_CS", "pB_OPT_COPY_CS_TO_MEMORY", "pB_OPT_PLOT_CS", "pbOk", "pbCancel", "pbHelp"})
        EXPECT_FALSE(Widget(dialog, name)->icon().pixmap(16, 16).isNull()) << name;
}

// Browse names the file, Load reads it; the counts follow the mechanism.
TEST_F(CSFileDialogTest, LoadingAThreeRowFile)
{
    const QString path = WriteFile("runs/three.cs", "! 238U + Be at 1 GeV/u\n"
                                                    "50 82 1.5 0.2 R0\n"
                                                    "50 81, 2.5\n"
                                                    "28\t50\t3e-6\t1e-6\tR0\n");
    list->Set(Celement(6, 6), 10, 0, 3); // another mechanism's entry stays
    TCSfileDlg dialog(nullptr);
    dialog.show();
    Browse(dialog, path);
    EXPECT_EQ(Shown(dialog), (QStringList{"three.cs", "0", "1"}));
    EXPECT_TRUE(Enabled(dialog, "pB_OPT_LOAD_CSFILE"));
    EXPECT_TRUE(Enabled(dialog, "pB_OPT_VIEW_FILE"));
    EXPECT_EQ(list->count, 1); // not read yet
    // The name the list keeps finds the file again.
    EXPECT_EQ(QString::fromLocal8Bit(list->FilePath(true)), path);

    Click(dialog, "pB_OPT_LOAD_CSFILE");
    EXPECT_EQ(Shown(dialog), (QStringList{"three.cs", "3", "4"}));
    EXPECT_TRUE(dialog.Changed());
    EXPECT_TRUE(Enabled(dialog, "pB_OPT_PLOT_CS"));
    EXPECT_TRUE(Enabled(dialog, "pB_OPTION_SAVE"));
    EXPECT_DOUBLE_EQ(list->CrossSection(Celement(28, 50), 0), 3e-6);
    EXPECT_DOUBLE_EQ(list->CrossSectionError(Celement(50, 81), 0), 0);
    // The file's comment lines become the comment Save As offers.
    EXPECT_EQ(dialog.Comment(), "! 238U + Be at 1 GeV/u  ");
    gui_test::SaveGrab(&dialog, "cs_file_dialog");

    // View shows the named file.
    QString viewed;
    {
        auto answer = gui_test::WhenShown<TListWinFile>([&](TListWinFile *w) {
            viewed = w->Text();
            w->reject();
        });
        Click(dialog, "pB_OPT_VIEW_FILE");
    }
    EXPECT_TRUE(viewed.startsWith("! 238U + Be")) << viewed.toStdString();

    // For another mechanism the same list counts its own entries.
    OptionsRecord->Reaction = 3;
    TCSfileDlg other(nullptr);
    EXPECT_EQ(Shown(other), (QStringList{"three.cs", "1", "4"}));
    EXPECT_FALSE(Enabled(other, "pB_OPT_COPY_CS_TO_MEMORY"));
}

// A file that opens but holds no valid row stays named, and Load says that
// it held nothing usable: an empty file, one of words, one of rows refused.
TEST_F(CSFileDialogTest, FileWithoutRowsStaysNamedAndIsSaid)
{
    list->Set(Celement(6, 6), 10, 0, 0); // the list's entry stays
    for (const char *text : {"", "! nothing measured\nZ N sigma\n", "999 20 1.5\n-777 5 2\n"}) {
        SCOPED_TRACE(text);
        const QString path = WriteFile("empty.cs", text);
        TCSfileDlg dialog(nullptr);
        gui_test::BoxSeen seen;
        {
            auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
            BrowseAndLoad(dialog, path);
        }
        EXPECT_EQ(seen.title, "Nothing loaded");
        EXPECT_EQ(seen.text, "empty.cs\nholds no cross section that could be read.");
        EXPECT_TRUE(dialog.FileNamed());
        EXPECT_EQ(Shown(dialog), (QStringList{"empty.cs", "1", "1"}));
    }
}

TEST_F(CSFileDialogTest, MissingFileIsReportedRelativeToTheFolder)
{
    list->Set(Celement(50, 82), 1.5, 0, 0);
    NameList(CrossSectionsFolder + "/old/gone.cs", nullptr);
    TCSfileDlg dialog(nullptr);
    EXPECT_EQ(Shown(dialog), (QStringList{"gone.cs", "1", "1"}));
    EXPECT_TRUE(Enabled(dialog, "pB_OPT_LOAD_CSFILE"));
    gui_test::BoxSeen seen;
    {
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        Click(dialog, "pB_OPT_LOAD_CSFILE");
    }
    EXPECT_EQ(seen.title, "File is absent!");
    EXPECT_EQ(seen.text, "old/gone.cs");
    EXPECT_EQ(Shown(dialog), (QStringList{"--no file --", "1", "1"}));
    EXPECT_FALSE(Enabled(dialog, "pB_OPT_LOAD_CSFILE"));
    EXPECT_FALSE(Enabled(dialog, "pB_OPT_VIEW_FILE"));
}

TEST_F(CSFileDialogTest, ClearKeepsTheEntries)
{
    const QString path = WriteFile("two.cs", "! a remark\n50 82 1.5\n50 81 2.5\n");
    TCSfileDlg dialog(nullptr);
    BrowseAndLoad(dialog, path);
    ASSERT_EQ(list->count, 2);
    Click(dialog, "pbClear");
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(list->fileName, nullptr);
    EXPECT_EQ(list->comment, nullptr);
    EXPECT_EQ(Shown(dialog), (QStringList{"--no file --", "2", "2"}));
    EXPECT_FALSE(Enabled(dialog, "pB_OPT_LOAD_CSFILE"));
    EXPECT_FALSE(Enabled(dialog, "pB_OPT_VIEW_FILE"));
    EXPECT_TRUE(Enabled(dialog, "pB_OPTION_SAVE"));

    // Remove deletes every entry at once and counts as a change.
    Click(dialog, "pB_OPT_REMOVE_CS");
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(Shown(dialog), (QStringList{"--no file --", "0", "0"}));
    EXPECT_FALSE(Enabled(dialog, "pB_OPT_REMOVE_CS"));
}

// Save As: the file name, then the comment, then the file; the list keeps
// its own name. The file reads back into an empty list with the same
// entries to the four digits written.
TEST_F(CSFileDialogTest, SaveAsWritesTheCommentAndTheRows)
{
    list->Set(Celement(50, 82), 1.234567, 0.05, 0);
    list->Set(Celement(8, 8), 12.5, 0, 3);
    list->Set(Celement(92, 146), 4.5e-7, -777, 1);
    list->Set(Celement(28, 50), 2.5e-3, 1.25e-4, 11);
    const QString own = WriteFile("own.cs", "50 82 1 R0\n");
    NameList(own, "! own remark\r\n");
    const QString out = CrossSectionsFolder + "/saved.cs";

    TCSfileDlg dialog(nullptr);
    EXPECT_TRUE(Enabled(dialog, "pB_OPTION_SAVE"));
    QStringList steps;
    {
        auto file = gui_test::AnswerFileDialog(out);
        auto comment = gui_test::WhenShown<TCommentsDlg>([&](TCommentsDlg *d) {
            steps << (QFile::exists(out) ? "comment after writing" : "comment first");
            EXPECT_EQ(d->Edit()->text(), " ");
            d->Edit()->setText("measured at 500 MeV/u");
            d->CmOk();
        });
        Click(dialog, "pB_OPTION_SAVE");
    }
    EXPECT_EQ(steps, QStringList{"comment first"});
    EXPECT_EQ(ReadFile(out), "!measured at 500 MeV/u\n"
                             "50 82    1.235     0.05 R0\n"
                             "8 8     12.5 R3\n"
                             "92 146  4.5e-07 R1\n"
                             "28 50   0.0025 0.000125 R11");
    EXPECT_EQ(dialog.Comment(), "measured at 500 MeV/u");
    EXPECT_EQ(QString::fromLocal8Bit(list->FilePath(true)), own);
    EXPECT_STREQ(list->comment, "! own remark\r\n");
    EXPECT_EQ(Text(dialog, "label_OPTIONS_START"), "own.cs");

    CrossSectionList back;
    back.SetFileName(out.toLocal8Bit().constData(), nullptr);
    ASSERT_EQ(back.Load(1), 1);
    ASSERT_EQ(back.count, list->count);
    for (int i = 0; i < back.count; ++i) {
        const Ccross &e = *list->entries[size_t(i)];
        SCOPED_TRACE(e.Z * 1000 + e.N);
        ASSERT_GE(back.Find(e, e.reactionCode), 0);
        EXPECT_NEAR(back.CrossSection(e, e.reactionCode), e.crossSection, 5e-4 * e.crossSection);
        // An error that is not written reads back as unknown (not positive).
        const double error = back.CrossSectionError(e, e.reactionCode);
        if (e.error > 0)
            EXPECT_NEAR(error, e.error, 5e-4 * e.error);
        else
            EXPECT_LE(error, 0);
    }

    // A refused comment writes nothing.
    QFile::remove(out);
    {
        auto file = gui_test::AnswerFileDialog(out);
        auto comment = gui_test::WhenShown<TCommentsDlg>([](TCommentsDlg *d) { d->CmCancel(); });
        Click(dialog, "pB_OPTION_SAVE");
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(dialog.Comment(), "measured at 500 MeV/u");
}

TEST_F(CSFileDialogTest, UnwritableSaveIsReported)
{
    list->Set(Celement(50, 82), 1.5, 0, 0);
    const QString blocker = WriteFile("plain.cs", "x");
    const QString out = blocker + "/inside.cs"; // a file cannot hold a file
    TCSfileDlg dialog(nullptr);
    gui_test::BoxSeen seen;
    {
        auto file = gui_test::AnswerFileDialog(out);
        auto comment = gui_test::WhenShown<TCommentsDlg>([](TCommentsDlg *d) { d->CmOk(); });
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        dialog.CmSave();
    }
    EXPECT_EQ(seen.title, "error: open file");
    EXPECT_EQ(seen.text, "inside.cs");
}

// Which endings clear the main window's results, and what Cancel restores.
TEST_F(CSFileDialogTest, OkAndCancelSignalTheMainWindow)
{
    const struct
    {
        const char *name;
        const char *switched; // object names clicked
        const char *ending;
        QStringList emitted;
        QStringList settings; // Append/Overwrite, Attached/Inside, Show, Chi2 afterwards
    } cases[] = {
        {"Chi2, OK", "cB_OPT_CHI2", "pbOk", BothSignals, {"1", "1", "0", "1"}},
        {"Append, OK", "rB_OPT_CS_APPEND", "pbOk", {}, {"0", "1", "0", "0"}},
        {"Attached, OK", "rB_OPT_ATTACH", "pbOk", {}, {"1", "0", "0", "0"}},
        {"Show, OK", "cB_OPT_SHOW_CS_IN_CSPLOT", "pbOk", {}, {"1", "1", "1", "0"}},
        {"three, Cancel", "rB_OPT_CS_APPEND rB_OPT_ATTACH cB_OPT_SHOW_CS_IN_CSPLOT", "pbCancel", {},
         {"1", "1", "0", "0"}},
        {"Chi2, Cancel", "cB_OPT_CHI2", "pbCancel", BothSignals, {"1", "1", "0", "0"}},
        // The close button and Esc neither restore nor signal.
        {"Chi2, close", "cB_OPT_CHI2", "close", {}, {"1", "1", "0", "1"}},
        {"Append, Esc", "rB_OPT_CS_APPEND", "Esc", {}, {"0", "1", "0", "0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list->AppendOverwrite = list->AttachedInside = 1;
        list->ShowCSinPlot = list->Chi2 = 0;
        // A stored calculation shows that the main window's slot ran.
        FragmentationCascade = new EvaporationCascade;
        TCSfileDlg dialog(nullptr);
        dialog.show();
        SignalLog log(dialog);
        for (const QString &name : QString(c.switched).split(' ')) Click(dialog, name.toLatin1().constData());
        const QString ending = c.ending;
        if (ending == "close")
            dialog.close();
        else if (ending == "Esc")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            Click(dialog, c.ending);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(log.seen, c.emitted);
        EXPECT_EQ(Settings(), c.settings);
        EXPECT_EQ(FragmentationCascade == nullptr, !c.emitted.isEmpty());
        delete FragmentationCascade;
        FragmentationCascade = nullptr;
    }
}

TEST_F(CSFileDialogTest, CancelAfterLoadKeepsTheEntriesAndSignals)
{
    const QString path = WriteFile("one.cs", "50 82 1.5 R0\n");
    TCSfileDlg dialog(nullptr);
    dialog.show();
    SignalLog log(dialog);
    BrowseAndLoad(dialog, path);
    Click(dialog, "pbCancel");
    EXPECT_EQ(log.seen, BothSignals);
    EXPECT_EQ(list->count, 1);
}

TEST_F(CSFileDialogTest, MakeDefaultMarksTheOptionGroup)
{
    for (bool makeDefault : {false, true}) {
        OptionsChangedFlags[0] = 0;
        TCSfileDlg dialog(nullptr);
        Widget<QCheckBox>(dialog, "cbDefault")->setChecked(makeDefault);
        Click(dialog, "pbOk");
        EXPECT_EQ(OptionsChangedFlags[0], makeDefault ? 1u << 18 : 0u);
    }
}

TEST_F(CSFileDialogTest, HelpOpensTheManualPage)
{
    TCSfileDlg dialog(nullptr);
    Click(dialog, "pbHelp");
    ASSERT_EQ(gui.urls.size(), 1);
    EXPECT_EQ(gui.urls[0], WebAddress("SiteBase") + "7_5/wavo++_7_5.pdf#page=116");
    EXPECT_TRUE(gui.urls[0].startsWith(WebSiteBaseAddress));
}

// ---------------------------------------------------------------------------
// Copy of the calculated cross sections
// ---------------------------------------------------------------------------

// A stored fragmentation cascade of the given nuclei with their residue
// cross sections, taken under the current settings.
void StoreCascade(const std::vector<std::array<double, 3>> &nuclei)
{
    auto *cascade = new EvaporationCascade;
    cascade->Mode = 2; // nodes with a plain excitation window
    for (const auto &n : nuclei) {
        auto *node = new AbraAbla(cascade, int(n[0]), int(n[1]), 0, cascade->Tail, 0, 10, 1, 0);
        node->CSrest = n[2];
        node->Processed = true;
        if (cascade->Tail)
            cascade->Tail->Next = node;
        else
            cascade->Head = node;
        cascade->Tail = node;
        ++cascade->NodeCount;
        ++cascade->ProcessedCount;
    }
    FragmentationCascade = cascade;
    if (!FragmentationConditions) FragmentationConditions = new CalcConditions;
    FragmentationConditions->Take();
}

TEST_F(CSFileDialogTest, CopyUnderFragmentationStoresTheCascade)
{
    const Celement beam = *Projectile;
    StoreCascade({{50, 82, 1.5}, {49, 82, 0.25}, {48, 80, 0}});
    ASSERT_TRUE(FragmentationConditions->IsUnchanged(false));
    list->Set(Celement(49, 82), 9.0, 1.0, 0); // updated in place
    list->Set(Celement(50, 82), 7.0, 0, 3);   // another mechanism's entry stays
    {
        TCSfileDlg dialog(nullptr);
        SignalLog log(dialog);
        ASSERT_TRUE(Enabled(dialog, "pB_OPT_COPY_CS_TO_MEMORY"));
        Click(dialog, "pB_OPT_COPY_CS_TO_MEMORY");
        EXPECT_EQ(Shown(dialog), (QStringList{"--no file --", "3", "4"}));
        EXPECT_DOUBLE_EQ(list->CrossSection(Celement(50, 82), 0), 1.5);
        EXPECT_DOUBLE_EQ(list->CrossSection(Celement(49, 82), 0), 0.25);
        EXPECT_DOUBLE_EQ(list->CrossSectionError(Celement(49, 82), 0), 0);
        EXPECT_DOUBLE_EQ(list->CrossSection(Celement(48, 80), 0), 0);
        EXPECT_DOUBLE_EQ(list->CrossSection(Celement(50, 82), 3), 7.0);
        Click(dialog, "pbOk");
        EXPECT_EQ(log.seen, BothSignals);
    }

    // Once the beam has changed, the stored cascade is no longer offered.
    StoreCascade({{50, 82, 1.5}});
    Projectile->Set(beam.Z + 1, beam.N, beam.Z + 1);
    TCSfileDlg dialog(nullptr);
    EXPECT_FALSE(Enabled(dialog, "pB_OPT_COPY_CS_TO_MEMORY"));
    Projectile->Set(beam.Z, beam.N, beam.q);
    delete FragmentationCascade;
    FragmentationCascade = nullptr;
}

// Fission fragments lie between Z, N = 2 and the beam's Z - 2, N - 2: a beam
// of lithium leaves no room, yet the copy counts as a change.
TEST_F(CSFileDialogTest, FissionCopyForALightBeamStoresNothing)
{
    const Celement beam = *Projectile;
    OptionsRecord->Reaction = 3;
    for (const auto &light : {std::array<int, 2>{3, 4}, std::array<int, 2>{8, 3}}) {
        SCOPED_TRACE(light[0]);
        Projectile->Set(light[0], light[1], light[0]);
        auto *table = new FissionCS(Celement(light[0], light[1]), 3);
        table->calculated = true;
        table->primaryCount = 1;
        CoulombFissionTable = table;
        if (!CoulombFissionConditions) CoulombFissionConditions = new FissionCompare;
        CoulombFissionConditions->Store(&table->Fissile(), true);
        TCSfileDlg dialog(nullptr);
        SignalLog log(dialog);
        ASSERT_TRUE(Enabled(dialog, "pB_OPT_COPY_CS_TO_MEMORY"));
        Click(dialog, "pB_OPT_COPY_CS_TO_MEMORY");
        EXPECT_EQ(list->count, 0);
        EXPECT_TRUE(dialog.Changed());
        Click(dialog, "pbOk");
        EXPECT_EQ(log.seen, BothSignals);
        EXPECT_EQ(CoulombFissionTable, nullptr); // discarded by the main window
        delete CoulombFissionTable;
        CoulombFissionTable = nullptr;
    }
    Projectile->Set(beam.Z, beam.N, beam.q);
}

// Coulomb fission of 238U with the manual 1000 mb and 20 MeV, without
// post-scission evaporation: every fission gives two fragments, so the
// copied fragment cross sections add up to twice the fission cross section.
TEST_F(CSFileDialogTest, FissionCopyStoresTheFragments)
{
    const Cproj beam = *Projectile;
    OptionsRecordType &o = *OptionsRecord;
    const auto kept = std::make_tuple(o.FisDeexcitFunctionPoints, o.FisEXmanually, o.FisCSmanually,
                                      o.FisPostScissionEvaporation);
    Projectile->Set(92, 146, 92);
    Projectile->energy = 1000;
    OptionsRecord->Reaction = 3;
    o.FisDeexcitFunctionPoints = 2;
    o.FisEXmanually = 20;
    o.FisCSmanually = 1000;
    o.FisPostScissionEvaporation = 0;
    ASSERT_NE(CrossSectionDispatcher, nullptr);
    ASSERT_GT(CrossSectionDispatcher->CoulombFissionCS(140, 54, false), 0);
    ASSERT_NE(CoulombFissionTable, nullptr);
    {
        TCSfileDlg dialog(nullptr);
        ASSERT_TRUE(Enabled(dialog, "pB_OPT_COPY_CS_TO_MEMORY"));
        Click(dialog, "pB_OPT_COPY_CS_TO_MEMORY");
        ASSERT_GT(list->count, 100);
        EXPECT_EQ(list->Count(3, 0), list->count);
        double sum = 0;
        for (int i = 0; i < list->count; ++i) {
            const Ccross &e = *list->entries[size_t(i)];
            EXPECT_TRUE(e.Z >= 2 && e.Z < 91 && e.N >= 2 && e.N < 145) << e.Z << " " << e.N;
            EXPECT_GT(e.crossSection, 0);
            EXPECT_EQ(e.error, 0);
            sum += e.crossSection;
        }
        EXPECT_NEAR(sum, 2000, 40);
        EXPECT_DOUBLE_EQ(list->CrossSection(Celement(54, 86), 3), CoulombFissionTable->FragmentCS(54, 86, false));
        Click(dialog, "pbOk");
    }
    EXPECT_EQ(CoulombFissionTable, nullptr);
    *Projectile = beam;
    std::tie(o.FisDeexcitFunctionPoints, o.FisEXmanually, o.FisCSmanually, o.FisPostScissionEvaporation) = kept;
}

// The menu entry opens the dialog without blocking.
TEST_F(CSFileDialogTest, MenuEntryOpensTheDialog)
{
    window->findChild<QAction *>("actionUser_CrossSectionsFile")->trigger();
    TCSfileDlg *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TCSfileDlg *>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    QPointer<TCSfileDlg> alive = dialog;
    Click(*dialog, "pbOk");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace
