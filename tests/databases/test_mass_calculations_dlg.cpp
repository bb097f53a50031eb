// The mass calculations window: its form, the mass sources it lists and the
// nine mass-derived energies of 208Pb from the data base against hand
// calculations from AME2016 (data/sources/mass16.txt).
#include "support/form_entries.h"
#include "support/installed_data_fixture.h"
#include "support/url_recorder.h"

#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "databases/tdbcalcul_dlg.h"

#include "databases/ui_tdbcalcul_dlg.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <iterator>
#include <map>

namespace {

// AME2016 mass excesses (keV) of 208Pb and the nuclei its energies compare it
// with, and of the neutron, the hydrogen atom and 4He.
constexpr double MePb208 = -21748.598, MePb207 = -22452.047, MePb206 = -23785.584;
// The S1P, S2P and alpha daughters: 207Tl has one proton fewer than 208Pb, 206Hg two protons
// fewer, and 204Hg two protons and two neutrons fewer.
constexpr double MeTl207 = -21034.451, MeHg206 = -20945.801, MeHg204 = -24690.145;
constexpr double MeBi208 = -18870.223, MeTl208 = -16750.132;
// The energies take hydrogen atoms instead of bare protons because these are atomic masses: 82
// hydrogen atoms bring the 82 electrons of a lead atom, so the electron masses cancel.
constexpr double MeN = 8071.31713, MeH = 7288.97061, MeHe4 = 2424.91561;

// Object names of the nine result labels, for lookup through Cell. They must match the form's
// names and are the same nine that key the expected values of 208Pb.
const char *const ValueCells[] = {"edit_DB_ME",    "edit_DB_BE",  "edit_DB_BETA",
                                  "edit_DB_BETAP", "edit_DB_S2N", "edit_DB_S2P",
                                  "edit_DB_ALPHA", "edit_DB_S1N", "edit_DB_S1P"};

// Each test gets an open nuclide data base and a known mass set, because the dialog takes its
// first choice and its item texts from that state when it is built.
class MassCalculations : public InstalledDataTest
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, which
    // therefore has to cope with a data base that never opened.
    void SetUp() override
    {
        InstalledDataTest::SetUp();
        ASSERT_EQ(OpenNuclideDataBase(QString(WAVO_CFG_DIR) + "/wavo2016.dbf"), 0);
        masses->variant = 2;
        // A full path with directories and an extension, so that the test can tell whether the
        // list shows just "my_masses".
        masses->userMassFilePath = "/home/someone/wavo/wavocfg/my_masses.wme";
    }
    void TearDown() override
    {
        // Closes the data base before the base fixture is torn down, and skips this when opening
        // failed and the pointer is null.
        if (NuclideDataBase) CloseNuclearDataBases();
        InstalledDataTest::TearDown();
    }
    // The name must belong to an existing QLabel under d, since the result of findChild is
    // dereferenced at once.
    static QString Cell(QWidget &d, const char *name) { return d.findChild<QLabel *>(name)->text(); }
};

} // namespace

// Sets the form up on a plain QDialog, without TDBcalculDlg, so the cells still hold the form's
// own sample texts, such as 209 and Pb.
TEST(MassCalculationsForm, ObjectsTextsAndTabOrder)
{
    QDialog dialog;
    Ui::TDBcalculDlg form;
    form.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), "TDBcalculDlg");
    EXPECT_EQ(dialog.size(), QSize(331, 515));
    EXPECT_EQ(dialog.windowTitle(), "Calculations");
    // Object name, class and text of each entry, with nullptr for the layouts and the combo box.
    // The table serves twice, before and after retranslation.
    static const FormEntry entries[] = {
        {"verticalLayout", "QVBoxLayout", nullptr},
        {"label", "QLabel", "Mass formula"},
        {"cmb_DBCALCUL_FORMULA", "QComboBox", nullptr},
        {"groupBox", "QGroupBox", ""},
        {"gridLayout", "QGridLayout", nullptr},
        {"label_2", "QLabel", "A"},
        {"label_3", "QLabel", "Element"},
        {"label_4", "QLabel", "Z"},
        {"label_6", "QLabel", "N"},
        {"label_DB_A", "QLabel", "209"},
        {"label_DB_EL", "QLabel", "Pb"},
        {"label_DB_Z", "QLabel", "82"},
        {"label_DB_N", "QLabel", "127"},
        {"label_DB_STATE", "QLabel", "stable"},
        {"gridLayout_5", "QGridLayout", nullptr},
        {"label_9", "QLabel", "Mass Excess"},
        {"edit_DB_ME", "QLabel", "125"},
        {"label_12", "QLabel", "Binding energy"},
        {"edit_DB_BE", "QLabel", "Sn"},
        {"label_14", "QLabel", "&beta;<sup> -</sup>  decay"},
        {"edit_DB_BETA", "QLabel", "50"},
        {"label_16", "QLabel", "&beta;<sup> +</sup>  decay"},
        {"edit_DB_BETAP", "QLabel", "50"},
        {"label_18", "QLabel", "S <sub>2n</sub>"},
        {"edit_DB_S2N", "QLabel", "125"},
        {"label_19", "QLabel", "S <sub>2p</sub>"},
        {"edit_DB_S2P", "QLabel", "Sn"},
        {"label_21", "QLabel", "Q <sub>&alpha;</sub>"},
        {"edit_DB_ALPHA", "QLabel", "50"},
        {"label_23", "QLabel", "S <sub>1n</sub>"},
        {"edit_DB_S1N", "QLabel", "125"},
        {"label_25", "QLabel", "S <sub>1p</sub>"},
        {"edit_DB_S1P", "QLabel", "Sn"},
        {"label_10", "QLabel", "MeV"},
        {"label_11", "QLabel", "MeV"},
        {"label_13", "QLabel", "MeV"},
        {"label_15", "QLabel", "MeV"},
        {"label_17", "QLabel", "MeV"},
        {"label_20", "QLabel", "MeV"},
        {"label_22", "QLabel", "MeV"},
        {"label_24", "QLabel", "MeV"},
        {"label_26", "QLabel", "MeV"},
        {"gridLayout_2", "QGridLayout", nullptr},
        {"pbCancel", "QPushButton", "  Quit"},
        {"pbHelp", "QPushButton", " Help"},
    };
    CheckFormEntries(dialog, entries);
    // The form leaves the list empty; the five sources appear once TDBcalculDlg is built.
    EXPECT_EQ(form.cmb_DBCALCUL_FORMULA->count(), 0);
    CheckButtonIcons(dialog, {{"pbCancel", ":/cancel.png"}, {"pbHelp", ":/help1.png"}});
    static const char *const tabs[] = {"cmb_DBCALCUL_FORMULA", "edit_DB_ME",  "edit_DB_BE",  "edit_DB_BETA",
                                       "edit_DB_BETAP",        "edit_DB_S2N", "edit_DB_S2P", "edit_DB_ALPHA",
                                       "edit_DB_S1N",          "edit_DB_S1P", "pbHelp",      "pbCancel"};
    // The value cells are labels, which take no focus; the focus chain still
    // holds them in the form's order.
    QStringList chain;
    // Qt's focus chain is a ring, so the walk ends on returning to the combo box. The limit of 200
    // names stops it if that never happens.
    QWidget *w = form.cmb_DBCALCUL_FORMULA;
    do {
        chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form.cmb_DBCALCUL_FORMULA && chain.size() < 200);
    // Compares relative positions, so other widgets may lie between two names. The combo box is at
    // index 0, and a name absent from the chain gives -1, which fails its own comparison.
    for (size_t i = 1; i < std::size(tabs); ++i)
        EXPECT_GT(chain.indexOf(tabs[i]), chain.indexOf(tabs[i - 1])) << tabs[i];

    // Overwrites the texts first, as otherwise the second check would pass even if retranslateUi
    // did nothing.
    for (QLabel *l : dialog.findChildren<QLabel *>()) l->setText("x");
    for (QPushButton *b : dialog.findChildren<QPushButton *>()) b->setText("x");
    dialog.setWindowTitle("x");
    form.retranslateUi(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Calculations");
    CheckFormEntries(dialog, entries);
}

// The data-base item against hand calculations from the AME2016 masses
// (MeV): separation energies S = M(daughter) + M(particle) - M(208Pb), Q
// values Q = M(208Pb) - M(daughter) (- M(4He) for alpha), the binding energy
// 126 M(n) + 82 M(1H) - M(208Pb).
TEST_F(MassCalculations, DataBaseValuesOfLead208)
{
    TDBcalculDlg d(nullptr, Celement(82, 126));
    EXPECT_EQ(d.windowTitle(), "Calculations");
    QComboBox *combo = d.findChild<QComboBox *>("cmb_DBCALCUL_FORMULA");
    // Fatal on mismatch, because the checks below address items up to index 4.
    ASSERT_EQ(combo->count(), 5);
    // The mass set's variant 2 chooses the third item.
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(d.SourceIndex(), 2);
    EXPECT_EQ(combo->itemText(0), "LDM0 - Liquid Drop Model (regular)");
    EXPECT_EQ(combo->itemText(2), "LDM2 - Myers-Swiatecki formula with shell corrections");
    EXPECT_EQ(combo->itemText(3), "3 - AME2016 (database) + LDM2");
    // The user file by its name alone.
    EXPECT_EQ(combo->itemText(4), "4 - User's ME file (my_masses) + LDM2");
    EXPECT_EQ(Cell(d, "label_DB_A"), "208");
    EXPECT_EQ(Cell(d, "label_DB_EL"), "Pb");
    EXPECT_EQ(Cell(d, "label_DB_Z"), "82");
    EXPECT_EQ(Cell(d, "label_DB_N"), "126");
    EXPECT_EQ(Cell(d, "label_DB_STATE"), "Stable");
    // Kept as text to compare with after switching to the data base and back.
    const QString formulaMass = Cell(d, "edit_DB_ME");

    combo->setCurrentIndex(3);
    EXPECT_EQ(d.SourceIndex(), 3);
    // The map orders its keys by pointer, not by spelling, which is harmless as it is just
    // iterated. Worked values: S1N = -22452.047 + 8071.317 + 21748.598 = 7367.868 keV, shown as
    // about 7.3679 MeV; alpha = -21748.598 + 24690.145 - 2424.916 = 516.631 keV, about 0.5166 MeV.
    // Beta minus comes out negative, -2878.375 keV, so the sign is tested too.
    const std::map<const char *, double> expected = {
        {"edit_DB_ME", MePb208},
        {"edit_DB_BE", 126 * MeN + 82 * MeH - MePb208},
        {"edit_DB_S1N", MePb207 + MeN - MePb208},
        {"edit_DB_S2N", MePb206 + 2 * MeN - MePb208},
        {"edit_DB_S1P", MeTl207 + MeH - MePb208},
        {"edit_DB_S2P", MeHg206 + 2 * MeH - MePb208},
        {"edit_DB_ALPHA", MePb208 - MeHg204 - MeHe4},
        {"edit_DB_BETA", MePb208 - MeBi208},
        {"edit_DB_BETAP", MePb208 - MeTl208},
    };
    for (const auto &[cell, keV] : expected) {
        bool number = false;
        const double shown = Cell(d, cell).toDouble(&number);
        ASSERT_TRUE(number) << cell << " " << Cell(d, cell).toStdString();
        // Four decimals: within one unit of the last digit.
        EXPECT_NEAR(shown, keV / 1000, 1e-4) << cell;
    }
    // Back on the formula, its values again.
    const QString dataBaseMass = Cell(d, "edit_DB_ME");
    combo->setCurrentIndex(2);
    EXPECT_EQ(Cell(d, "edit_DB_ME"), formulaMass);
    // The two sources must differ, or the comparison above would also hold if the cells had never
    // changed.
    EXPECT_NE(formulaMass, dataBaseMass);
}

// 242Pb has no measured mass: every data-base value is -777; the formula
// still gives them.
TEST_F(MassCalculations, MissingMassesShowAsMissing)
{
    TDBcalculDlg d(nullptr, Celement(82, 160));
    QComboBox *combo = d.findChild<QComboBox *>("cmb_DBCALCUL_FORMULA");
    // The dialog opens on item 2, a formula, which yields a value even without a measured mass.
    for (const char *cell : ValueCells) EXPECT_NE(Cell(d, cell), "-777") << cell;
    combo->setCurrentIndex(3);
    for (const char *cell : ValueCells) EXPECT_EQ(Cell(d, cell), "-777") << cell;
    // No source chosen: blank cells.
    combo->setCurrentIndex(-1);
    // A cleared cell holds one space, not an empty string, and differs from the -777 of a missing
    // mass.
    for (const char *cell : ValueCells) EXPECT_EQ(Cell(d, cell), " ") << cell;
}

TEST_F(MassCalculations, OpensOnTheVariantAndHelpsWithItsPage)
{
    // Replaces the 2 set in SetUp, and must come before the dialog is built. The suffix of the
    // data-base item follows it, from LDM2 to LDM0.
    masses->variant = 0;
    TDBcalculDlg d(nullptr, Celement(82, 126));
    EXPECT_EQ(d.findChild<QComboBox *>("cmb_DBCALCUL_FORMULA")->currentIndex(), 0);
    EXPECT_EQ(d.findChild<QComboBox *>("cmb_DBCALCUL_FORMULA")->itemText(3), "3 - AME2016 (database) + LDM0");
    // Has to exist before the click so that it catches the address the Help button opens.
    UrlRecorder urls;
    d.findChild<QPushButton *>("pbHelp")->click();
    // Fatal on mismatch, since the next check reads the first element.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("6_1/wavo++_6.pdf#page=33")) << urls.opened[0].toStdString();
    // Shown first, because a dialog that was never shown is invisible anyway and the check after
    // Quit would prove nothing.
    d.show();
    d.findChild<QPushButton *>("pbCancel")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
