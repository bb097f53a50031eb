// The material editor's small tools, offscreen: their forms, the numbers
// they give (against handbook values and hand calculations, each noted where
// it is used), what they write back and what they leave alone. Message
// boxes and the modal channel calibration are answered by timers.
#include "dialogs/matter/material_tools.h"

#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "optics/beam.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "plots/channel_calibration_dlg.h"
#include "support/water_pick.h"
#include "widgets/image_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace {

// Runs act on the first visible top-level window of type T once the event
// loop runs (a modal run started after this call), polling for a while.
template <class T> void WhenShown(std::function<void(T *)> act, int tries = 200)
{
    // The wait of 5 ms lets the caller go on into exec() or the click that opens the window. act
    // and tries are captured by value because this call has returned by then; whatever act itself
    // holds by reference must still be alive when it runs.
    QTimer::singleShot(5, [act, tries] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<T *>(w); found && found->isVisible()) {
                act(found);
                // One window is enough: returning here keeps act from running twice and ends the
                // polling.
                return;
            }
        // With the default of 200 further tries, 5 ms apart, the polling lasts about a second.
        // After that it ends without a failure and act is never run.
        if (tries > 0) WhenShown<T>(act, tries - 1);
    });
}

// A missing child is reported but the test goes on, since an ASSERT cannot be used in a function
// that returns a value. The result can therefore be null, and a caller that uses it directly
// relies on the name being right.
template <class T> T *Child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Labels are tried before edits, so one helper reads both the fixed results and the typed fields.
// If neither exists the failure is recorded and a null string is returned.
QString Text(QWidget *parent, const char *name)
{
    if (auto *label = parent->findChild<QLabel *>(name)) return label->text();
    if (auto *edit = parent->findChild<QLineEdit *>(name)) return edit->text();
    ADD_FAILURE() << "no label or edit " << name;
    return {};
}

void Type(QWidget *parent, const char *name, const QString &text)
{
    QLineEdit *edit = Child<QLineEdit>(parent, name);
    if (!edit) return;
    // Qt emits textChanged only when the text differs, so typing what is already there triggers no
    // recalculation. It also works on a hidden or read-only edit.
    edit->setText(text); // emits textChanged as typing does
}

void Click(QWidget *parent, const char *name)
{
    auto *button = Child<QAbstractButton>(parent, name);
    // click() runs the connected slots before it returns, so results can be read on the next line.
    // It does nothing on a disabled button, and it does not need the dialog to be shown.
    if (button) button->click();
}

// Each test gets fresh global records and an empty data folder of its own in a temporary
// directory. A test that opens the compound dictionary must first call WriteDictionary, unless the
// missing file is what it checks.
struct MaterialToolsTest : ::testing::Test
{
    // The member initialisers run before SetUp, so these two hold the values from before the
    // fixture changed them.
    int32_t savedLevel = InitLevel;
    QString savedRoot = RootFolder;
    QTemporaryDir root;

    void SetUp() override
    {
        InitLevel = 0;
        AllocateGlobalRecords();
        InitGlobalObjects();
        ResetElementTablesToCompiled();
        // The trailing slash is needed because paths are made by appending to RootFolder, as in
        // RootFolder + "wavocfg/compound.dat".
        RootFolder = root.path() + "/";
        QDir().mkpath(root.path() + "/wavocfg");
        // The dose dialog carries its shape, share and time from one opening to the next through
        // this static record. Resetting it keeps one test's choices out of another.
        TAbsorbedDoseDlg::Remembered() = TAbsorbedDoseDlg::Shared();
    }
    void TearDown() override
    {
        RootFolder = savedRoot;
        // Released in the reverse order of SetUp: the global objects first, then the records
        // allocated before them.
        ReleaseGlobalObjects();
        ReleaseGlobalRecords();
        InitLevel = savedLevel;
    }
    void WriteDictionary(const QByteArray &text)
    {
        QFile f(root.path() + "/wavocfg/compound.dat");
        // A failed ASSERT leaves only this helper, not the test that called it. On success the
        // file is closed by the destructor at the end, so the text is on disk before a dialog
        // reads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// ---------------------------------------------------------------------------
// Forms

// The cell of an element in the periodic table form: the IUPAC eighteen
// columns, lanthanides and actinides in rows 8 and 9.
std::pair<int, int> ElementCell(int z)
{
    // Rows and columns count from 0. Hydrogen and helium stand at the two ends of row 0, so they
    // need cases of their own; each later branch subtracts the offset that brings its first
    // element to the right column.
    if (z == 1) return {0, 0};
    if (z == 2) return {0, 17};
    if (z <= 4) return {1, z - 3};
    // The p block starts at column 12: boron, 5 + 7 = 12, up to neon, 10 + 7 = 17. The same gap
    // after two columns is why the third period is split as well.
    if (z <= 10) return {1, z + 7};
    if (z <= 12) return {2, z - 11};
    if (z <= 18) return {2, z - 1};
    if (z <= 36) return {3, z - 19};
    if (z <= 54) return {4, z - 37};
    // Only 55 to 57 stay in the main grid, in columns 0 to 2. Lanthanum is thus in row 5, not in
    // the separate lanthanide row.
    if (z <= 57) return {5, z - 55};
    // Starts at cerium, 58 - 55 = column 3, and ends at 71 in column 16. Row 7 is used by no
    // element.
    if (z <= 71) return {8, z - 55};
    // Picks up after the lanthanides: 72 - 69 = column 3, next to lanthanum, up to radon at 86 -
    // 69 = 17.
    if (z <= 86) return {5, z - 69};
    if (z <= 89) return {6, z - 87};
    // Thorium, 90 - 87, is in column 3 under cerium; 103 ends the row in column 16.
    if (z <= 103) return {9, z - 87};
    // What remains is 104 to 118, columns 3 to 17 of row 6.
    return {6, z - 101};
}

QString Symbol(int z)
{
    // The table is one packed string with two characters for each Z, counted from Z = 0: carbon is
    // read from characters 12 and 13. One-letter symbols are padded, hence the trim.
    return QString::fromLatin1(ElementSymbols + 2 * z, 2).trimmed();
}

TEST_F(MaterialToolsTest, PeriodicTableFormHasEveryElementAtItsCell)
{
    int result = 0;
    TPTDlg dialog(nullptr, &result);
    EXPECT_EQ(dialog.windowTitle(), "Periodic Tables of Elements");
    QGridLayout *grid = Child<QGridLayout>(&dialog, "gridLayout");
    ASSERT_NE(grid, nullptr);
    // Elements 1 to 103 can be picked and are buttons; 104 to 118 are plain labels, which gives
    // the 15 counted at the end.
    EXPECT_EQ(dialog.findChildren<QToolButton *>().size(), 103);
    int labels = 0;
    for (int z = 1; z <= 118; ++z) {
        const QString symbol = Symbol(z);
        // The two kinds are named differently: buttons by the symbol in capitals (tB_PT_HE),
        // labels by the symbol as written (label_Rf).
        QWidget *cell =
            z <= 103 ? static_cast<QWidget *>(dialog.findChild<QToolButton *>("tB_PT_" + symbol.toUpper()))
                     : static_cast<QWidget *>(dialog.findChild<QLabel *>("label_" + symbol));
        // Must come before the casts below, which would otherwise dereference a null cell.
        ASSERT_NE(cell, nullptr) << z;
        EXPECT_EQ(z <= 103 ? static_cast<QToolButton *>(cell)->text() : static_cast<QLabel *>(cell)->text(),
                  symbol);
        EXPECT_EQ(cell->minimumWidth(), 25) << z;
        int row, column, rows, columns;
        grid->getItemPosition(grid->indexOf(cell), &row, &column, &rows, &columns);
        EXPECT_EQ(std::make_pair(row, column), ElementCell(z)) << symbol.toStdString();
        // Adds 1 for a label and 0 for a button.
        labels += z > 103;
    }
    EXPECT_EQ(labels, 15);
}

// Builds every tool dialog in turn and looks at it as shown: each name the code looks up must
// belong to exactly one widget, and the sample texts of the form must have been replaced by real
// values.
TEST_F(MaterialToolsTest, FormsNamesAreUniqueAndPlaceholdersReplaced)
{
    Compound material(14, 123.45, 1);
    material.SetAngle(10);
    BLOCK_M *block = dynamic_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "DET", nullptr));
    ASSERT_NE(block, nullptr);
    double T = 300, P = 750, rho = 0, rho760 = 0;
    int picked = 0;
    // A dictionary with a single empty group is enough for TCompoundDlg. Without the file its
    // constructor would open a message box and wait for an answer.
    WriteDictionary("*\n");
    const struct
    {
        // A factory instead of a ready dialog, so that each one is made when its turn comes and
        // destroyed before the next is built.
        std::function<QDialog *()> make;
        QStringList names;        // every name the dialog looks up
        QStringList placeholders; // name=text pairs of the form that must be gone
    } forms[] = {
        {[&] { return new TPTDlg(nullptr, &picked); }, {"pbCancel", "pB_PT_BMP", "tB_PT_H", "tB_PT_LR"}, {}},
        {[&] { return new TCompoundDlg(nullptr, &material); },
         {"cmb_Compound1", "cmb_Compound2", "cmb_Compound3", "cmb_Compound4", "pb_Compound1", "pb_Compound2",
          "pb_Compound3", "pb_Compound4", "pbCancel"},
         {}},
        {[&] { return new TGasDenDlg(nullptr, &material, &T, &P, &rho, &rho760); },
         {"labelGasDenCompoundName", "rbDensityMolecule", "rbDensityMixture", "label_m1", "label_m2",
          "edit_molarMass", "edit_temperature", "edit_p_user", "label_p760", "label_d_user", "label_d760",
          "pbUnitsConverter", "pbOk", "pbCancel"},
         {"labelGasDenCompoundName=Csl", "edit_p_user=759", "label_d_user=123", "label_d760=760den",
          "edit_temperature=293.15"}},
        {[&] { return new TThickAngleDlg(nullptr, &material); },
         {"rB_angle0", "rB_angleEFF", "ledit_angelThick", "ledit_angelThickEff", "label_angleValue",
          "label_angelDimension", "pB_Ok", "pB_Cancel"},
         {"ledit_angelThick=100", "ledit_angelThickEff=200", "label_angleValue=20"}},
        {[&] { return new TCalibrThickDlg(nullptr, block, &material); },
         {"frame_calibration", "pbE", "pbTOF", "pbX", "pbY", "rbThickCalibrProcent", "rbThickCalibrMev",
          "editDEprocent", "editDEmev", "editTOF", "editX", "editY", "rbThickDefectProcent",
          "rbThickDefectMicron", "editThickDefectProcent", "editThickDefectMicron", "pbOk", "pbCancel"},
         {"editDEprocent=DE", "editDEmev=DE", "editTOF=TOF", "editX=X", "editY=Y"}},
        {[&] { return new TAbsorbedDoseDlg(nullptr, &material, 0.001); },
         {"rbFoilShapeGaussian", "rbFoilShapeUEllipse", "rbFoilShapeURectangle", "labelFoilStaticA",
          "labelFoilStatcValueA", "labelFoilStaticA2", "labelFoilStaticB", "labelFoilStatcValueB",
          "labelFoilStaticArea", "labelFoilStatcValueArea", "editDoseExposure", "labelDoseStaticValue",
          "gb2Dshape", "editFoilReducedRadius", "editFoilPercent", "labelFoilArea", "pbCancel"},
         {"labelFoilStatcValueB=radius", "labelFoilStatcValueArea=radius", "editFoilReducedRadius=radius",
          "labelDoseStaticValue=1.2e10", "editFoilPercent=0.1", "labelFoilArea=0.1", "editDoseExposure=10"}},
    };
    for (const auto &form : forms) {
        std::unique_ptr<QDialog> dialog(form.make());
        SCOPED_TRACE(dialog->objectName().toStdString());
        // The placeholder check below asks isVisible(), which is true only for widgets of a dialog
        // that is shown.
        dialog->show();
        QApplication::processEvents();
        EXPECT_FALSE(dialog->windowIcon().isNull());
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
        // A count of exactly 1 catches both a missing name and a duplicated one, for which
        // findChild would return just one of the widgets.
        for (const QString &name : form.names)
            EXPECT_EQ(dialog->findChildren<QWidget *>(name).size(), 1) << name.toStdString();
        for (const QString &pair : form.placeholders) {
            // An entry such as edit_p_user=759 gives the widget name and the text that must no
            // longer be there.
            const QStringList parts = pair.split('=');
            QWidget *w = dialog->findChild<QWidget *>(parts[0]);
            ASSERT_NE(w, nullptr) << parts[0].toStdString();
            // A widget the dialog hides may keep its sample text, as the user cannot see it; only
            // visible ones are compared.
            if (w->isVisible()) {
                EXPECT_NE(Text(dialog.get(), qPrintable(parts[0])), parts[1]) << parts[0].toStdString();
            }
        }
        dialog->hide();
    }
}

// ---------------------------------------------------------------------------
// Periodic table

TEST_F(MaterialToolsTest, PeriodicTablePicksAndCancels)
{
    const struct
    {
        const char *button;
        int result;
        // What exec() returns: 1 after a pick, 0 after Cancel. The picked Z comes back through the
        // pointer given to the constructor.
        int code;
    } clicks[] = {{"tB_PT_HE", 2, 1},
                  {"tB_PT_NO", 102, 1},
                  {"tB_PT_H", 1, 1},
                  {"tB_PT_LR", 103, 1},
                  {"pbCancel", -1, 0}};
    for (const auto &c : clicks) {
        // 77 is neither an expected pick nor the -1 of a cancel, so a match below proves that the
        // dialog wrote the value.
        int result = 77;
        TPTDlg dialog(nullptr, &result);
        // Has to be armed before exec(), which blocks until the dialog closes. The references it
        // captures stay valid because exec() returns within the same pass of the loop.
        WhenShown<TPTDlg>([&](TPTDlg *d) { Click(d, c.button); });
        EXPECT_EQ(dialog.exec(), c.code) << c.button;
        EXPECT_EQ(result, c.result) << c.button;
    }
    // Closing without a button is no pick (it used to leave hydrogen).
    for (bool escape : {true, false}) {
        int result = 77;
        TPTDlg dialog(nullptr, &result);
        WhenShown<TPTDlg>([escape](TPTDlg *d) {
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
        });
        EXPECT_EQ(dialog.exec(), 0);
        EXPECT_EQ(result, -1) << (escape ? "Esc" : "close button");
    }
}

// The picture opens in a window of its own above the picker, and looking at it must not count as a
// pick or close the picker.
TEST_F(MaterialToolsTest, PeriodicTablePictureKeepsThePickerOpen)
{
    int result = 0;
    TPTDlg dialog(nullptr, &result);
    dialog.show();
    Click(&dialog, "pB_PT_BMP");
    QApplication::processEvents();
    // A QPointer turns null if the viewer is deleted, so the check below cannot see a dangling
    // pointer.
    QPointer<ImageViewer> viewer;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<ImageViewer *>(w); v && v->isVisible()) viewer = v;
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog.isVisible());
    // result was 0 before the dialog was made, so the -1 here is the "no pick" value already in
    // place while the dialog is open.
    EXPECT_EQ(result, -1);
    viewer->close();
    // No event loop runs in this test, so a pending deleteLater is carried out here by hand,
    // before the dialog goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------------------
// Compound dictionary

TEST_F(MaterialToolsTest, DictionaryPickKeepsThicknessUnitAndAngle)
{
    // The line before the first "*" is a note and must not become an entry, although it has
    // commas. Each "*" then opens the next of the four groups; the second is left empty on
    // purpose.
    WriteDictionary("Source notes,with,commas\n* solids\nGraphite,C1,1.7\n* plastics\n* liquids\n"
                    "Ethanol,C2H6O1,0.7893\nWater,H2O,1.0\n* gases\nHelium,He1,1.664e-4\n");
    // Argon, 42 thick in unit 3. Together with the angle of 25 these are the values a pick has to
    // leave alone.
    Compound material(18, 42, 3);
    // Starting as a gas lets the later picks show that the state follows the group: helium keeps
    // or sets it, graphite clears it.
    material.SetGas(true);
    material.SetAngle(25);
    {
        TCompoundDlg dialog(nullptr, &material);
        EXPECT_EQ(dialog.List(0)->count(), 1);
        EXPECT_EQ(dialog.List(1)->count(), 0);
        EXPECT_EQ(dialog.List(2)->count(), 2);
        EXPECT_EQ(dialog.List(0)->font().family(), "Courier New");
        // Selecting alone takes nothing.
        dialog.List(2)->setCurrentIndex(1);
        EXPECT_EQ(material.ingredients[0].Z, 18);
        // An empty group's button does nothing.
        Click(&dialog, "pb_Compound2");
        EXPECT_EQ(dialog.result(), 0);
        // The second entry was selected above, so this button takes Water, not the first entry,
        // Ethanol.
        Click(&dialog, "pb_Compound3");
        EXPECT_EQ(dialog.result(), 1);
    }
    ExpectWaterKeepingTheLayer(material, 3, 42, 25);
    {
        TCompoundDlg dialog(nullptr, &material);
        Click(&dialog, "pb_Compound4");
        EXPECT_EQ(dialog.result(), 1);
    }
    // The fourth group holds the gases, so a pick from it makes the material a gas; its density is
    // the one in the file.
    EXPECT_TRUE(material.IsGas());
    EXPECT_EQ(material.ingredients[0].Z, 2);
    EXPECT_DOUBLE_EQ(material.density, 1.664e-4);
    {
        TCompoundDlg dialog(nullptr, &material);
        Click(&dialog, "pb_Compound1");
    }
    // The helium pick left the gas flag set, so this shows that a pick among the solids clears it.
    EXPECT_FALSE(material.IsGas());
    EXPECT_EQ(material.ingredients[0].Z, 6);
}

TEST_F(MaterialToolsTest, DictionaryMissingFileIsReportedAndCloses)
{
    Compound material(14, 10, 0);
    const Compound before(material);
    QString shown;
    // Armed before the dialog is built, because the message box already opens in the constructor
    // and would block there.
    WhenShown<QMessageBox>([&](QMessageBox *box) {
        shown = box->windowTitle() + "|" + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    TCompoundDlg dialog(nullptr, &material);
    EXPECT_EQ(shown, "Compound File|Unable to open: " + RootFolder + "wavocfg/compound.dat.");
    // No timer is waiting to close the dialog now: exec() has to come back by itself, with 0.
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_TRUE(material.IsSameMaterial(before));
}

TEST_F(MaterialToolsTest, DictionaryColumnsLineUp)
{
    // The shipped dictionary: each entry's formula and density start at the
    // same pixel in the fixed-pitch font of the lists.
    QFile shipped(QString(WAVO_CFG_DIR) + "/compound.dat");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The dialog reads from the fixture's temporary folder, so the shipped file is copied there
    // first.
    WriteDictionary(shipped.readAll());
    Compound material(14, 10, 0);
    TCompoundDlg dialog(nullptr, &material);
    const QFontMetrics metrics(dialog.List(0)->font());
    EXPECT_TRUE(QFontInfo(dialog.List(0)->font()).fixedPitch());
    for (int g = 0; g < 4; ++g) {
        // Guards against a passing test on lists that are nearly empty.
        ASSERT_GE(dialog.List(g)->count(), 5);
        for (int i = 0; i < dialog.List(g)->count(); ++i) {
            const QString text = dialog.List(g)->itemText(i);
            // The name takes the first 32 characters. Comparing its width in pixels with that of
            // 32 spaces also catches a character drawn wider or narrower than the rest.
            EXPECT_EQ(metrics.horizontalAdvance(text.left(32)), metrics.horizontalAdvance(QString(32, ' ')));
            // Columns count from 0: the formula starts at character 32 and the density at 54,
            // which leaves 22 characters for the formula.
            EXPECT_NE(text[32], ' ') << text.toStdString();
            EXPECT_NE(text[54], ' ') << text.toStdString();
        }
    }
}

// ---------------------------------------------------------------------------
// Gas density

TEST_F(MaterialToolsTest, GasDensityOfAirAndMethane)
{
    // Air: 1.204 kg/m3 at 20 C and 1 atm (handbook; ideal gas with M = 28.97).
    Compound air(7, 10, 0);
    air.SetGas(true);
    air.SetGasMixture(true);
    air.mixtureMolarMass = 28.97;
    // The densities start at -1, which no calculation gives, so the checks after OK show that they
    // were written.
    double T = 293.15, P = 760, rho = -1, rho760 = -1;
    {
        TGasDenDlg dialog(nullptr, &air, &T, &P, &rho, &rho760);
        // The material's mixture flag decides which button is set when the dialog opens.
        EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbDensityMixture")->isChecked());
        // Four decimals: 28.97 x 760 / (62.36 x 293.15) = 1.2044.
        EXPECT_EQ(Text(&dialog, "label_d_user"), "1.2044");
        EXPECT_EQ(Text(&dialog, "label_d760"), "1.2044");
        Click(&dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1);
    }
    // The dialog shows mg/cm3 but hands back g/cm3: 1.2044 on the label is 1.2044e-3 here.
    EXPECT_NEAR(rho, 1.204e-3, 0.0005e-3);
    EXPECT_NEAR(rho760, 1.204e-3, 0.0005e-3);
    EXPECT_TRUE(air.IsGasMixture());
    EXPECT_DOUBLE_EQ(air.mixtureMolarMass, 28.97);

    // Methane by its formula: M = 16.043 g/mol gives 0.667 mg/cm3 (ideal gas,
    // 760 Torr, 293.15 K); at 380 Torr half of it. OK clears the mixture flag
    // and keeps the typed molar mass.
    Compound methane(6, 10, 0);
    // Carbon is already ingredient 0; hydrogen is added as ingredient 1 with four atoms, which
    // makes CH4.
    methane.SetGas(true);
    methane.SetIngredientUsed(1, true, false);
    char hydrogen[] = "H";
    methane.SetIngredientFromText(1, hydrogen, false);
    methane.SetIngredientAtoms(1, 4, true);
    methane.SetGasMixture(true);
    // A molar mass far from the true 16.043. Were it used by mistake, the density would come out
    // about 2.5 times too high, well outside the tolerance.
    methane.mixtureMolarMass = 40;
    P = 380;
    {
        TGasDenDlg dialog(nullptr, &methane, &T, &P, &rho, &rho760);
        Click(&dialog, "rbDensityMolecule");
        // isHidden() is asked because the dialog is never shown here: isVisible() would be false
        // for any child, whether or not it was hidden.
        EXPECT_TRUE(dialog.findChild<QLineEdit *>("edit_molarMass")->isHidden());
        EXPECT_NEAR(Text(&dialog, "label_d760").toDouble(), 0.667, 0.0005);
        // Density goes with pressure: 380 / 760 = 0.5 of the value at 760 Torr.
        EXPECT_NEAR(Text(&dialog, "label_d_user").toDouble(), 0.667 / 2, 0.0005);
        Click(&dialog, "pbOk");
    }
    // The reference density stays that of 760 Torr, although the pressure was 380.
    EXPECT_NEAR(rho760, 0.667e-3, 0.0005e-3);
    EXPECT_DOUBLE_EQ(P, 380);
    EXPECT_FALSE(methane.IsGasMixture());
    EXPECT_DOUBLE_EQ(methane.mixtureMolarMass, 40);
}

// Covers the input at the edges: a pressure not given, a molar mass too small or empty, an empty
// temperature, and a Cancel after edits.
TEST_F(MaterialToolsTest, GasDensityPressureMolarMassAndCancel)
{
    Compound gas(18, 10, 0);
    gas.SetGas(true);
    const Compound before(gas);
    // -777 stands for a pressure that is not given; -1 in the densities shows whether anything was
    // written to them.
    double T = 250, P = -777, rho = -1, rho760 = -1;
    {
        TGasDenDlg dialog(nullptr, &gas, &T, &P, &rho, &rho760);
        // The missing pressure is 760 at once, and not to be edited.
        EXPECT_DOUBLE_EQ(P, 760);
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "edit_p_user")->isReadOnly());
        EXPECT_EQ(Text(&dialog, "edit_p_user"), "760");
        // A molar mass below 1 gives no density and no Fix.
        Click(&dialog, "rbDensityMixture");
        Type(&dialog, "edit_molarMass", "0.5");
        EXPECT_EQ(Text(&dialog, "label_d_user"), " ");
        EXPECT_EQ(Text(&dialog, "label_d760"), " ");
        EXPECT_FALSE(Child<QPushButton>(&dialog, "pbOk")->isEnabled());
        Type(&dialog, "edit_molarMass", "");
        EXPECT_FALSE(Child<QPushButton>(&dialog, "pbOk")->isEnabled());
        Type(&dialog, "edit_molarMass", "4");
        EXPECT_TRUE(Child<QPushButton>(&dialog, "pbOk")->isEnabled());
        // A valid change just before Cancel, so that T still being 250 below proves it was
        // dropped.
        Type(&dialog, "edit_temperature", "100");
        Click(&dialog, "pbCancel");
        EXPECT_EQ(dialog.result(), 0);
    }
    EXPECT_DOUBLE_EQ(T, 250);
    // The 760 put in when the dialog opened stays even after Cancel; only what was typed or chosen
    // is discarded.
    EXPECT_DOUBLE_EQ(P, 760);
    EXPECT_EQ(rho, -1);
    EXPECT_EQ(rho760, -1);
    EXPECT_FALSE(gas.IsGasMixture());
    EXPECT_DOUBLE_EQ(gas.mixtureMolarMass, before.mixtureMolarMass);
    // An empty temperature computes with 0.01 K, and that is returned.
    {
        TGasDenDlg dialog(nullptr, &gas, &T, &P, &rho, &rho760);
        Type(&dialog, "edit_temperature", "");
        Click(&dialog, "pbOk");
    }
    EXPECT_DOUBLE_EQ(T, 0.01);
}

// ---------------------------------------------------------------------------
// Tilt angle

TEST_F(MaterialToolsTest, TiltAngleFromTwoThicknesses)
{
    Compound material(4, 100, 1); // 100 mg/cm2 at 0 degrees
    {
        TThickAngleDlg dialog(nullptr, &material);
        EXPECT_TRUE(Child<QRadioButton>(&dialog, "rB_angle0")->isChecked());
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "ledit_angelThickEff")->isReadOnly());
        EXPECT_EQ(Text(&dialog, "label_angelDimension"), "mg/cm<sup>2</sup>");
        Click(&dialog, "rB_angleEFF");
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "ledit_angelThick")->isReadOnly());
        Type(&dialog, "ledit_angelThickEff", "200");
        // arccos(100 / 200) = 60 degrees.
        EXPECT_EQ(Text(&dialog, "label_angleValue"), "60.00");
        Click(&dialog, "pB_Ok");
        EXPECT_EQ(dialog.result(), 1);
    }
    EXPECT_NEAR(material.angle, 60, 1e-12);
    // The material came in with unit 1 and leaves with unit 3, the effective thickness. Unit 1
    // then gives it back as 200 x cos 60 degrees = 100.
    EXPECT_EQ(material.Unit(), 3);
    EXPECT_DOUBLE_EQ(material.Thickness(3), 200);
    EXPECT_NEAR(material.Thickness(1), 100, 1e-9);

    // A material in unit 3 opens with the effective thickness typed; t0 above
    // teff is "error", and OK does nothing.
    {
        TThickAngleDlg dialog(nullptr, &material);
        EXPECT_TRUE(Child<QRadioButton>(&dialog, "rB_angleEFF")->isChecked());
        EXPECT_EQ(Text(&dialog, "ledit_angelThickEff"), "200");
        EXPECT_EQ(Text(&dialog, "ledit_angelThick"), "100");
        // 100 / 99 is above 1, where arccos has no value.
        Type(&dialog, "ledit_angelThickEff", "99");
        EXPECT_EQ(Text(&dialog, "label_angleValue"), "error");
        Click(&dialog, "pB_Ok");
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_FALSE(dialog.isHidden() && dialog.result() == 1);
        // t0 here is 200 x cos 60 degrees, a rounding above 100: equal all the same.
        Type(&dialog, "ledit_angelThickEff", "100");
        EXPECT_EQ(Text(&dialog, "label_angleValue"), "0.00");
    }
    // The angle typed last was valid, but without OK it stays in the dialog's copy.
    EXPECT_NEAR(material.angle, 60, 1e-12);

    // Cancel leaves every unit as it was, though the copy changed.
    double units[8];
    // Every unit is noted, not just the current one, since a conversion in the dialog could
    // disturb any of them.
    for (int u = 0; u < 8; ++u) units[u] = material.Thickness(u);
    {
        TThickAngleDlg dialog(nullptr, &material);
        Click(&dialog, "rB_angle0");
        Type(&dialog, "ledit_angelThick", "10");
        EXPECT_EQ(Text(&dialog, "label_angleValue"), "87.13"); // arccos(10 / 200)
        Click(&dialog, "pB_Cancel");
        EXPECT_EQ(dialog.result(), 0);
    }
    // Compared exactly, without a tolerance: an untouched material gives the same numbers bit for
    // bit.
    for (int u = 0; u < 8; ++u) EXPECT_EQ(material.Thickness(u), units[u]) << u;
    EXPECT_EQ(material.Unit(), 3);
    EXPECT_NEAR(material.angle, 60, 1e-12);
}

// ---------------------------------------------------------------------------
// Thickness defect and resolutions

TEST_F(MaterialToolsTest, ThicknessDefectFollowsTypingAndCancelRestores)
{
    Compound layer(14, 100, 0); // 100 micrometres
    // Half a per cent, kept as a relative error (false). Of 100 micrometres that is 0.5
    // micrometres, so both error fields read 0.5 when Cancel has restored them.
    layer.SetThicknessError(0.5, false);
    {
        TCalibrThickDlg dialog(nullptr, nullptr, &layer);
        dialog.show();
        QApplication::processEvents();
        // Without a block only the defect group shows.
        EXPECT_FALSE(Child<QFrame>(&dialog, "frame_calibration")->isVisible());
        EXPECT_TRUE(Child<QGroupBox>(&dialog, "gbThicknessDefect")->isVisible());
        Type(&dialog, "editThickDefectProcent", "2");
        EXPECT_EQ(Text(&dialog, "editThickDefectMicron"), "2"); // 2 % of 100 um
        // The layer itself changes with each typed character, before OK. This is why every way of
        // closing without OK has to put the old error back.
        EXPECT_DOUBLE_EQ(layer.errorMicron, 2);
        // Micrometres beyond the thickness: 0.1 % by the material's rule.
        Click(&dialog, "rbThickDefectMicron");
        // The two fields swap roles: the chosen one is typed, the other only shows the converted
        // value.
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "editThickDefectProcent")->isReadOnly());
        Type(&dialog, "editThickDefectMicron", "150");
        EXPECT_EQ(Text(&dialog, "editThickDefectProcent"), "0.1");
        Click(&dialog, "pbCancel");
    }
    // Choosing micrometres had made the error absolute; Cancel must restore that flag as well as
    // the number.
    EXPECT_FALSE(layer.flags & Ctarget::AbsoluteErrorFlag);
    EXPECT_DOUBLE_EQ(layer.errorPercent, 0.5);

    // Esc and the close button restore it as Cancel does.
    for (bool escape : {true, false}) {
        TCalibrThickDlg dialog(nullptr, nullptr, &layer);
        WhenShown<TCalibrThickDlg>([escape](TCalibrThickDlg *d) {
            // 7 differs from the stored 0.5, so the layer is really changed before the dialog is
            // closed.
            Type(d, "editThickDefectProcent", "7");
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
        });
        EXPECT_EQ(dialog.exec(), 0);
        EXPECT_DOUBLE_EQ(layer.errorPercent, 0.5) << (escape ? "Esc" : "close button");
        EXPECT_DOUBLE_EQ(layer.errorMicron, 0.5);
    }
}

TEST_F(MaterialToolsTest, ResolutionsAndChannelCalibrations)
{
    auto *block = dynamic_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "DET", nullptr));
    ASSERT_NE(block, nullptr);
    // A BLOCK_M is also a Compound, so the block and the layer handed to the dialog are the same
    // object.
    Compound &layer = *block;
    // Mode 0 gives the energy resolution in per cent and mode 1 in MeV. The mode decides which of
    // the two edits is visible.
    layer.energyResolutionMode = 0;
    {
        TCalibrThickDlg dialog(nullptr, block, &layer);
        dialog.show();
        QApplication::processEvents();
        EXPECT_TRUE(Child<QFrame>(&dialog, "frame_calibration")->isVisible());
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "editDEprocent")->isVisible());
        EXPECT_FALSE(Child<QLineEdit>(&dialog, "editDEmev")->isVisible());
        Click(&dialog, "rbThickCalibrMev");
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "editDEmev")->isVisible());

        // Each button opens its record under the title of its quantity.
        const struct
        {
            const char *button;
            const char *title;
            // The index into block->Calibrations. It does not follow the order of the buttons:
            // energy loss is record 1 and time of flight record 0.
            int record;
        } buttons[] = {{"pbE", "Energy loss", 1},
                       {"pbTOF", "Time of flight", 0},
                       {"pbX", "X (horizontal space)", 2},
                       {"pbY", "Y (vertical space)", 3}};
        for (const auto &b : buttons) {
            QString title;
            // The click below blocks until the calibration dialog closes, so this must be waiting
            // before it. title is filled while that click is still running.
            WhenShown<TChannelCalibrationDlg>([&](TChannelCalibrationDlg *d) {
                title = d->windowTitle();
                Type(d, "edit_CHANBR_EDIT_ACH", "2.5");
                Type(d, "edit_CHANBR_EDIT_BCH", "-1");
                Click(d, "pbOk");
            });
            Click(&dialog, b.button);
            EXPECT_EQ(title, QString("%1 calibration :  Channels <-> Physical values").arg(b.title));
            EXPECT_DOUBLE_EQ(block->Calibrations[b.record].factor, 2.5) << b.button;
            EXPECT_DOUBLE_EQ(block->Calibrations[b.record].offset, -1) << b.button;
            // The inverse is stored beside the factor and has to follow it: 1 / 2.5 = 0.4.
            EXPECT_DOUBLE_EQ(block->Calibrations[b.record].inverseFactor, 0.4) << b.button;
        }
        // Cancel of the calibration writes nothing.
        WhenShown<TChannelCalibrationDlg>([&](TChannelCalibrationDlg *d) {
            Type(d, "edit_CHANBR_EDIT_ACH", "9");
            Click(d, "pbCancel");
        });
        Click(&dialog, "pbY");
        // Still the 2.5 written by OK above, not the 9 typed before Cancel.
        EXPECT_DOUBLE_EQ(block->Calibrations[3].factor, 2.5);

        Type(&dialog, "editDEmev", "0.25");
        Type(&dialog, "editTOF", "");
        Type(&dialog, "editX", "1.5");
        Type(&dialog, "editY", "2");
        Click(&dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1);
    }
    // Clicking rbThickCalibrMev earlier chose the mode, and OK stores it with the number.
    EXPECT_EQ(layer.energyResolutionMode, 1);
    EXPECT_DOUBLE_EQ(layer.energyResolutionMeV, 0.25);
    EXPECT_EQ(layer.timeResolution, 0); // an empty TOF is 0
    EXPECT_DOUBLE_EQ(layer.xResolution, 1.5);
    EXPECT_DOUBLE_EQ(layer.yResolution, 2);
}

// ---------------------------------------------------------------------------
// Absorbed dose

TEST_F(MaterialToolsTest, DoseOfTheGaussianSpot)
{
    *BeamEmittance = BEAM(1, 3, 1, 3, 0, 0.1); // sigma = sqrt(1 x 1) = 1 mm
    Compound layer(6, 10, 1);
    // The power is given in kW: 0.001 is 1 W.
    TAbsorbedDoseDlg dialog(nullptr, &layer, 0.001);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbFoilShapeGaussian")->isChecked());
    EXPECT_TRUE(Child<QGroupBox>(&dialog, "gb2Dshape")->isVisible());
    EXPECT_FALSE(Child<QLabel>(&dialog, "labelFoilStatcValueA")->isVisible());
    // 68 per cent and 24 hours are the starting choices, which hold here because SetUp resets the
    // remembered record.
    EXPECT_EQ(Text(&dialog, "editFoilPercent"), "68");
    EXPECT_EQ(Text(&dialog, "editDoseExposure"), "24");
    // 68 % of a two-dimensional Gaussian lies within sigma sqrt(-2 ln 0.32).
    const double radius = std::sqrt(-2 * std::log(0.32));
    // The dialog's radius need not be exact: 1 % of 1.51 mm is allowed. As the area goes with the
    // radius squared, the check below allows twice as much.
    EXPECT_NEAR(dialog.RadiusOfFraction(0.68), radius, 0.01 * radius);
    const double area = M_PI * radius * radius; // 7.16 mm2
    EXPECT_NEAR(dialog.Area(), area, 0.02 * area);
    EXPECT_EQ(Text(&dialog, "labelFoilStaticArea"), "Area (68%)");
    EXPECT_EQ(Text(&dialog, "labelFoilArea"), Text(&dialog, "labelFoilStatcValueArea"));
    // The radius of other shares against 1 - exp(-R^2/2).
    for (double f : {0.1, 0.39347, 0.5, 0.9, 0.99, 0.999})
        EXPECT_NEAR(dialog.RadiusOfFraction(f), std::sqrt(-2 * std::log(1 - f)), 0.01) << f;

    // No circle holds more than the whole beam, so a share of 120 % gives dashes instead of
    // numbers, and a valid share brings them back.
    Type(&dialog, "editFoilPercent", "120");
    EXPECT_EQ(Text(&dialog, "labelDoseStaticValue"), "---");
    EXPECT_EQ(Text(&dialog, "labelFoilArea"), "---");
    Type(&dialog, "editFoilPercent", "50");
    EXPECT_NE(Text(&dialog, "labelDoseStaticValue"), "---");
}

// A beam card kept in cm is read in cm (before, it was read as mm: a card in
// cm gave 100 times the dose). By hand: an ellipse of half-axes 0.3 x 0.15 cm
// = 3 x 1.5 mm has pi x 3 x 1.5 = 14.137 mm2; 20 mg/cm2 of carbon there weigh
// 20 mg/cm2 x 0.14137 cm2 = 2.8274 mg = 2.8274e-6 kg; 2 W for 10 h are
// 72 000 J: 72 000 / 2.8274e-6 = 2.546e10 Gy.
TEST_F(MaterialToolsTest, DoseOfABeamCardInCentimetres)
{
    *BeamEmittance = BEAM(0.3, 3, 0.15, 3, 0, 0.1);
    // Set after the assignment above, which replaces the whole card, its unit included.
    BeamEmittance->Unit = 1;
    Compound layer(6, 20, 3); // 20 mg/cm2
    TAbsorbedDoseDlg dialog(nullptr, &layer, 0.002);
    Click(&dialog, "rbFoilShapeUEllipse");
    Type(&dialog, "editDoseExposure", "10");
    EXPECT_NEAR(dialog.Area(), 14.137, 5e-4);
    EXPECT_EQ(Text(&dialog, "labelFoilStatcValueArea"), "14.14");
    EXPECT_EQ(Text(&dialog, "labelFoilStatcValueA"), "3.00");
    EXPECT_EQ(Text(&dialog, "labelDoseStaticValue"), "2.546e+10");
    // The same card in mm is a spot 10 x 10 times smaller: 100 times the dose.
    BeamEmittance->Unit = 0;
    // A second dialog is made after the unit has changed, so the same numbers 0.3 and 0.15 are now
    // read as mm: pi x 0.3 x 0.15 = 0.14137 mm2.
    TAbsorbedDoseDlg mm(nullptr, &layer, 0.002);
    Click(&mm, "rbFoilShapeUEllipse");
    Type(&mm, "editDoseExposure", "10");
    EXPECT_NEAR(mm.Area(), 0.14137, 5e-6);
    // The next dialogs start as the others expect.
    Type(&mm, "editDoseExposure", "24");
    Click(&mm, "rbFoilShapeGaussian");
}

TEST_F(MaterialToolsTest, DoseOfUniformSpotsAndRememberedChoices)
{
    *BeamEmittance = BEAM(2, 3, 1, 3, 0, 0.1); // half-widths 2 mm and 1 mm
    Compound layer(6, 10, 1);                  // 10 mg/cm2
    {
        TAbsorbedDoseDlg dialog(nullptr, &layer, 0.001); // 1 W
        Click(&dialog, "rbFoilShapeUEllipse");
        // pi x 2 x 1 = 6.28 mm2; 10 mg/cm2 x 0.0628 cm2 = 6.283e-7 kg;
        // 1 W for 24 h = 86 400 J: 86 400 / 6.283e-7 = 1.375e11 Gy.
        EXPECT_EQ(Text(&dialog, "labelFoilStatcValueArea"), "6.28");
        EXPECT_EQ(Text(&dialog, "labelFoilStaticA"), "seminor axis \"x\" =");
        EXPECT_EQ(Text(&dialog, "labelFoilStatcValueA"), "2.00");
        // Leading digits and exponent are checked apart, so the test does not depend on how the
        // exponent is written between them.
        EXPECT_EQ(Text(&dialog, "labelDoseStaticValue").left(5), "1.375");
        EXPECT_TRUE(Text(&dialog, "labelDoseStaticValue").endsWith("11"));
        // The share of the beam has a meaning only for the Gaussian; a uniform spot has an edge,
        // so the group is hidden.
        EXPECT_TRUE(Child<QGroupBox>(&dialog, "gb2Dshape")->isHidden());
        Click(&dialog, "rbFoilShapeURectangle");
        EXPECT_EQ(Text(&dialog, "labelFoilStatcValueArea"), "8.00"); // 4 x 2 x 1
        EXPECT_EQ(Text(&dialog, "labelFoilStaticA"), "Width \"W\" =");
        EXPECT_EQ(Text(&dialog, "labelFoilStaticB"), "Height \"H\" =");
        Type(&dialog, "editDoseExposure", "12");
        Type(&dialog, "editFoilPercent", "90");
        // Even Cancel keeps the choices for the next opening. The dialog changes no material, so
        // there is nothing else to take back.
        Click(&dialog, "pbCancel");
        EXPECT_FALSE(dialog.isVisible());
    }
    // The next opening starts from the shape, share and time of the last.
    {
        // A power of 0 this time; the shape, share and time must come from the dialog before, not
        // from the starting values.
        TAbsorbedDoseDlg dialog(nullptr, &layer, 0);
        EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbFoilShapeURectangle")->isChecked());
        EXPECT_TRUE(Child<QGroupBox>(&dialog, "gb2Dshape")->isHidden());
        EXPECT_EQ(Text(&dialog, "editDoseExposure"), "12");
        EXPECT_EQ(Text(&dialog, "editFoilPercent"), "90");
        // No power, no dose, for every shape.
        for (const char *shape : {"rbFoilShapeURectangle", "rbFoilShapeUEllipse", "rbFoilShapeGaussian"}) {
            Click(&dialog, shape);
            bool number = false;
            EXPECT_EQ(Text(&dialog, "labelDoseStaticValue").toDouble(&number), 0) << shape;
            EXPECT_TRUE(number) << shape;
        }
    }
}

} // namespace
