// The ion-mass window on the installed ionisation energies: hydrogen's bare
// mass is the proton's, iron's table and charge rule, a selected row in the
// summary, the atom column from the mass excess, the binding switch left as
// it was, the elements beyond the table, and the drawn atom and shell marks.
#include "tools/calculators/tionisation_calcul_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/ionisation_energy.h"
#include "tests/support/ionisation_table_fixture.h"
#include "tests/support/nucleus_panel_place.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <utility>

namespace {

class IonMassWindowTest : public IonisationTableTest
{
protected:
    void UseFragment(int Z, int N)
    {
        delete SettingFragment;
        SettingFragment = new Creglage(Z, N, Z);
    }
    static QLabel *Label(QWidget &w, const char *name) { return w.findChild<QLabel *>(name); }
    static QLineEdit *ChargeCell(QWidget &w) { return w.findChild<QLineEdit *>("edit_CN_Q"); }
    static QTableWidget *Table(QWidget &w) { return w.findChild<QTableWidget *>("table_PHYSCALC_LISTVIEW"); }
    static double Value(QWidget &w, const char *name) { return Label(w, name)->text().toDouble(); }
};

TEST_F(IonMassWindowTest, HydrogenHasOneStageAndTheProtonAsItsBareMass)
{
    UseFragment(1, 0);
    TIonisationCalculDlg w(nullptr);
    ASSERT_EQ(Table(w)->rowCount(), 1);
    EXPECT_EQ(Table(w)->item(0, 1)->text(), "0+");
    EXPECT_EQ(Table(w)->item(0, 2)->text(), "H");
    EXPECT_NEAR(Table(w)->item(0, 4)->text().toDouble(), 0.0136, 1e-4); // 13.598 eV
    EXPECT_EQ(ChargeCell(w)->text(), "1");
    ChargeCell(w)->setText("5");
    EXPECT_EQ(ChargeCell(w)->text(), "1");
    // H atom 1.00782503207 u less one electron plus 13.598 eV: the proton, 1.007276 u.
    EXPECT_NEAR(Value(w, "label_IZ_AMU3"), 1.007276, 1e-5);
    EXPECT_EQ(Label(w, "label_IZ_AMU2")->text(), Label(w, "label_IZ_AMU3")->text());
    EXPECT_EQ(Label(w, "label_IZ_SHELL2")->text(), " ");
    EXPECT_EQ(Label(w, "label_IZ_BE2")->text(), "0");
    EXPECT_EQ(Label(w, "label_IZ_BE3")->text(), "0");
    EXPECT_TRUE(Label(w, "label_ION_ZLINE")->text().contains("Hydrogen"));
}

// More electrons chosen for the first stage than the ion has: the charge
// cell takes the charge rule, 1, and the middle column is that ion's.
TEST_F(IonMassWindowTest, MoreElectronsThanTheIonHasGiveChargeOne)
{
    UseFragment(8, 8);
    const int saved = OptionsRecord->ZmQ_AfterReaction;
    OptionsRecord->ZmQ_AfterReaction = 12;
    TIonisationCalculDlg w(nullptr);
    OptionsRecord->ZmQ_AfterReaction = saved;
    EXPECT_EQ(ChargeCell(w)->text(), "1");
    EXPECT_EQ(w.WorkingNucleus().q, 1);
    EXPECT_EQ(Table(w)->currentRow(), 1);
}

TEST_F(IonMassWindowTest, IronTableChargeRuleAndSelectedRow)
{
    UseFragment(26, 30);
    TIonisationCalculDlg w(nullptr);
    EXPECT_EQ(Table(w)->rowCount(), 26);
    EXPECT_EQ(Table(w)->item(25, 1)->text(), "25+");
    EXPECT_EQ(Table(w)->item(25, 2)->text(), "H"); // one electron left: hydrogen-like
    for (const auto &typed : {std::make_pair("200", "26"), std::make_pair("0", "1"), std::make_pair("iron", "1")}) {
        ChargeCell(w)->setText(typed.first);
        EXPECT_EQ(ChargeCell(w)->text(), typed.second) << typed.first;
    }
    // A selected row becomes Q; the middle column shows that row's B(Q).
    Table(w)->selectRow(10);
    EXPECT_EQ(ChargeCell(w)->text(), "10");
    EXPECT_EQ(w.SelectedRow(), 10);
    EXPECT_NEAR(Value(w, "label_IZ_BE2"), Table(w)->item(10, 5)->text().toDouble(), 1e-9);
    EXPECT_NEAR(Value(w, "label_IZ_BE2"), table->Cumulative(26, 10) / 1000, 5e-4);
    // Atom column: AME2016 mass excess of 56Fe, -60.607082 MeV.
    EXPECT_NEAR(Value(w, "label_IZ_AMU1"), -60.607082 / 931.494061 + 56, 1e-5);
    EXPECT_NEAR(Value(w, "label_IZ_GEV1"), Value(w, "label_IZ_AMU1") * 0.931494061, 1e-5);
}

// Another element empties the table: a selected row is dropped, nothing is
// selected and the charge is the new Z, the bare nucleus.
TEST_F(IonMassWindowTest, AnotherElementAfterASelectedRowTakesTheBareNucleus)
{
    UseFragment(26, 30);
    TIonisationCalculDlg w(nullptr);
    Table(w)->selectRow(7);
    ASSERT_EQ(ChargeCell(w)->text(), "7");
    w.findChild<QLineEdit *>("lineEdit_Z")->setText("20");
    ASSERT_EQ(w.WorkingNucleus().Z, 20);
    EXPECT_EQ(Table(w)->rowCount(), 20);
    EXPECT_EQ(ChargeCell(w)->text(), "20");
    EXPECT_EQ(w.WorkingNucleus().q, 20);
    EXPECT_TRUE(Table(w)->selectedRanges().isEmpty());
    EXPECT_EQ(Label(w, "label_IZ_AMU2")->text(), Label(w, "label_IZ_AMU3")->text());
}

TEST_F(IonMassWindowTest, RowsShowTheirOuterShellAndTheAtomIsDrawn)
{
    UseFragment(26, 30);
    TIonisationCalculDlg w(nullptr);
    ASSERT_FALSE(w.findChild<QLabel *>("label_7")->pixmap(Qt::ReturnByValue).isNull());
    // Iron's ground states: neutral [Ar].3d6.4s2 ends in shell 4, Fe15+
    // ([Ne].3s) in shell 3, Fe24+ (1s2) and Fe25+ (1s) in shell 1.
    const std::pair<int, int> rows[] = {{0, 4}, {15, 3}, {24, 1}, {25, 1}};
    for (const auto &r : rows) {
        const QImage mark = QImage(QString(":/levels/shell%1.bmp").arg(r.second)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(mark.isNull()) << r.second;
        const QImage shown =
            Table(w)->item(r.first, 0)->icon().pixmap(20, 20).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, mark) << "row " << r.first;
    }
    // The marks differ from one another, so a wrong number shows.
    EXPECT_NE(QImage(":/levels/shell4.bmp").convertToFormat(QImage::Format_RGB32),
              QImage(":/levels/shell3.bmp").convertToFormat(QImage::Format_RGB32));
}

TEST_F(IonMassWindowTest, TheBindingSwitchIsUnchangedAfterwards)
{
    UseFragment(26, 30);
    for (int sw : {0, 1}) {
        OptionsRecord->ionization_energy = sw;
        TIonisationCalculDlg w(nullptr);
        ChargeCell(w)->setText("12");
        Table(w)->selectRow(3);
        EXPECT_EQ(OptionsRecord->ionization_energy, sw);
        // The masses carry the binding whatever the switch says.
        EXPECT_NEAR(Value(w, "label_IZ_AMU2"),
                    Value(w, "label_IZ_AMU1") - 3 * 0.51099891 / 931.494061 +
                        (table->Cumulative(26, 0) - table->Cumulative(26, 3)) * 1e-6 / 931.494061,
                    2e-5);
    }
}

TEST_F(IonMassWindowTest, BeyondTheTableTheRowsStayAndTheMassesCarryNoBinding)
{
    UseFragment(26, 30);
    OptionsRecord->ionization_energy = 0;
    TIonisationCalculDlg w(nullptr);
    const QString header = Label(w, "label_ION_ZLINE")->text();
    w.findChild<QLineEdit *>("lineEdit_Z")->setText("112");
    const Celement &ion = w.WorkingNucleus();
    ASSERT_EQ(ion.Z, 112);
    EXPECT_EQ(Table(w)->rowCount(), 26);
    EXPECT_EQ(Label(w, "label_ION_ZLINE")->text(), header);
    EXPECT_EQ(Label(w, "label_IZ_AMU1")->text(), numberZero(ion.IonMass(0), 'f', 5));
    EXPECT_EQ(Label(w, "label_IZ_AMU3")->text(), numberZero(ion.IonMass(112), 'f', 5));
    EXPECT_EQ(Label(w, "label_IZ_BE1")->text(), "0");
}

// The nucleus panel lies over widget_cn, shown and resized, and above it: a
// placeholder stacked over the panel would take the clicks meant for its cells.
TEST_F(IonMassWindowTest, TheNucleusPanelLiesAboveItsPlaceAndTakesTheClicks)
{
    UseFragment(26, 30);
    TIonisationCalculDlg w(nullptr);
    EXPECT_EQ(nucleus_cells::PanelOverPlaceholder(&w), "");
}

TEST_F(IonMassWindowTest, ExitReleasesTheWindowAndLeavesTheFragment)
{
    UseFragment(26, 30);
    auto *w = new TIonisationCalculDlg(nullptr);
    QPointer<TIonisationCalculDlg> guard(w);
    w->show();
    ChargeCell(*w)->setText("7");
    w->findChild<QLineEdit *>("lineEdit_Z")->setText("20");
    w->CmOk();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(SettingFragment->Z, 26);
    EXPECT_EQ(SettingFragment->A, 56);
}

} // namespace
