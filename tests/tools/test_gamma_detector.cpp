// The gamma detection dialog driven as the user does, on the program's one
// detector model. Reference numbers come from the model's formulas by hand:
// the disc of 38.81 cm2 at 20.4 cm covers (1 - cos atan(r / D)) / 2 =
// 0.72599 % of 4 pi; the energy part 100 a (E - c + d exp(-e E))^-b with the
// default coefficients is 0.93907 % at 1330 keV.
#include "tools/detectors/tgamma_detector.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "files/option_file.h"
#include "plot/tmyplot.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"

#include "tests/support/box_answerer.h"
#include "tests/support/graph_windows.h"
#include "tests/support/url_recorder.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

constexpr double Pi = 3.141592653589793;

// Every field of two detector records, doubles bit for bit.
void ExpectSameDetector(const GammaDetectorEfficiency &a, const GammaDetectorEfficiency &b)
{
    EXPECT_EQ(a.useGeometrical, b.useGeometrical);
    EXPECT_EQ(a.useEnergy, b.useEnergy);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::memcmp(&a.coef[i], &b.coef[i], sizeof(double)), 0) << i;
    for (auto field : {&GammaDetectorEfficiency::area, &GammaDetectorEfficiency::distance,
                       &GammaDetectorEfficiency::geometricalEfficiency, &GammaDetectorEfficiency::threshold,
                       &GammaDetectorEfficiency::delay, &GammaDetectorEfficiency::gate,
                       &GammaDetectorEfficiency::displayEnergy, &GammaDetectorEfficiency::gammaPerFragment})
        EXPECT_EQ(std::memcmp(&(a.*field), &(b.*field), sizeof(double)), 0);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.useTOFforZQ0, b.useTOFforZQ0);
}

// The dialog's widgets, found by their object names.
struct GammaForm
{
    QLineEdit *edit_GD_E_AREA, *edit_GD_E_DISTANCE, *edit_GD_E_GEOM, *edit_GD_1, *edit_GD_2, *edit_GD_3,
        *edit_GD_THRESHOLD, *edit_GD_START, *edit_GD_GATE, *edit_GAMDET_REFER, *edit_GAMDET_ENERGY_CELL;
    QRadioButton *rB_GD_AREA, *rB_GD_DISTANCE, *rB_GD_GEOM;
    QCheckBox *cB_GD_CHECKA, *cB_GD_B, *cbDefault;
    QLabel *label_GD_EFF_TOTAL_1330;
    QPushButton *pbOk, *pbCancel, *pbHelp, *pB_GD_PLOT;

    GammaForm() = default;
    explicit GammaForm(QWidget *d)
    {
#define FIND(type, name) name = d->findChild<type *>(#name)
        FIND(QLineEdit, edit_GD_E_AREA);
        FIND(QLineEdit, edit_GD_E_DISTANCE);
        FIND(QLineEdit, edit_GD_E_GEOM);
        FIND(QLineEdit, edit_GD_1);
        FIND(QLineEdit, edit_GD_2);
        FIND(QLineEdit, edit_GD_3);
        FIND(QLineEdit, edit_GD_THRESHOLD);
        FIND(QLineEdit, edit_GD_START);
        FIND(QLineEdit, edit_GD_GATE);
        FIND(QLineEdit, edit_GAMDET_REFER);
        FIND(QLineEdit, edit_GAMDET_ENERGY_CELL);
        FIND(QRadioButton, rB_GD_AREA);
        FIND(QRadioButton, rB_GD_DISTANCE);
        FIND(QRadioButton, rB_GD_GEOM);
        FIND(QCheckBox, cB_GD_CHECKA);
        FIND(QCheckBox, cB_GD_B);
        FIND(QCheckBox, cbDefault);
        FIND(QLabel, label_GD_EFF_TOTAL_1330);
        FIND(QPushButton, pbOk);
        FIND(QPushButton, pbCancel);
        FIND(QPushButton, pbHelp);
        FIND(QPushButton, pB_GD_PLOT);
#undef FIND
    }
};

class GammaDialogTest : public ::testing::Test
{
protected:
    GammaDetectorEfficiency saved;
    uint32_t savedFlags[2] = {};
    QPointer<TGammaDetector> dialog;

    void SetUp() override
    {
        saved = GammaDetector;
        GammaDetector.SetDefaults();
        std::copy(OptionsChangedFlags, OptionsChangedFlags + 2, savedFlags);
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        ClearResultTable();
        EmptyIsomerList();
        // A marker entry: rebuilding the list from the empty result table
        // takes it away.
        AppendToIsomerList(new Cisomer(Celement(72, 106), 1, 0, 0));
    }
    void TearDown() override
    {
        delete dialog.data();
        EmptyIsomerList();
        GammaDetector = saved;
        std::copy(savedFlags, savedFlags + 2, OptionsChangedFlags);
    }
    GammaForm *Open()
    {
        dialog = new TGammaDetector(nullptr);
        form = GammaForm(dialog.data());
        return &form;
    }
    GammaForm form;
    static double Area(double efficiency, double distance)
    {
        const double theta = std::acos(1 - efficiency / 50);
        return Pi * std::pow(distance * std::tan(theta), 2);
    }
};

TEST_F(GammaDialogTest, OpensOnTheDefaults)
{
    GammaForm *f = Open();
    EXPECT_EQ(dialog->windowTitle(), "Gamma detection");
    // GEOM is derived from 38.81 cm2 at 20.4 cm, its cell read-only; the
    // [A] rows are off with [A].
    EXPECT_TRUE(f->rB_GD_GEOM->isChecked());
    EXPECT_TRUE(f->edit_GD_E_GEOM->isReadOnly());
    EXPECT_FALSE(f->edit_GD_E_AREA->isReadOnly());
    EXPECT_EQ(f->edit_GD_E_GEOM->text(), "0.726");
    EXPECT_EQ(f->edit_GD_E_AREA->text(), "38.81");
    for (QWidget *w : std::initializer_list<QWidget *>{f->edit_GD_E_AREA, f->edit_GD_E_DISTANCE, f->edit_GD_E_GEOM,
                                                      f->rB_GD_AREA, f->rB_GD_DISTANCE, f->rB_GD_GEOM})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->edit_GD_1->isEnabled());
    EXPECT_EQ(f->label_GD_EFF_TOTAL_1330->text(), "0.939");
    EXPECT_EQ(f->edit_GD_3->text(), "-5.921199"); // six decimals, as the model then holds
    EXPECT_EQ(GammaDetector.coef[2], -5.921199);
    EXPECT_EQ(f->edit_GAMDET_REFER->text(), "1");
    EXPECT_EQ(f->edit_GD_GATE->text(), "20");
    EXPECT_NEAR(GammaDetector.geometricalEfficiency, 0.72599, 5e-6);

    // Both parts off: 100 % at any energy.
    f->cB_GD_B->click();
    EXPECT_EQ(GammaDetector.useEnergy, 0);
    EXPECT_FALSE(f->edit_GD_THRESHOLD->isEnabled());
    EXPECT_EQ(f->label_GD_EFF_TOTAL_1330->text(), "100");
}

TEST_F(GammaDialogTest, GeometryRowsDeriveAndClamp)
{
    GammaForm *f = Open();
    f->cB_GD_CHECKA->click();
    EXPECT_EQ(GammaDetector.useGeometrical, 1);
    EXPECT_TRUE(f->edit_GD_E_AREA->isEnabled());
    // Both parts: 0.72599 % x 0.93907 % / 100.
    EXPECT_EQ(f->label_GD_EFF_TOTAL_1330->text(), numberZero(0.72599 * 0.93907 / 100, 'f', 3));

    // The area derived from the shown 0.726 % at 20.4 cm, to 3 decimals.
    f->rB_GD_AREA->click();
    EXPECT_EQ(GammaDetector.mode, 0);
    EXPECT_TRUE(f->edit_GD_E_AREA->isReadOnly());
    EXPECT_FALSE(f->edit_GD_E_GEOM->isReadOnly());
    EXPECT_FALSE(f->edit_GD_E_DISTANCE->isReadOnly());
    EXPECT_EQ(f->edit_GD_E_AREA->text(), numberZero(Area(0.726, 20.4), 'f', 3));
    // 1 % at 20.4 cm: 53.908 cm2.
    f->edit_GD_E_GEOM->setText("1");
    EXPECT_EQ(f->edit_GD_E_AREA->text(), "53.908");
    EXPECT_NEAR(GammaDetector.area, 53.908, 5e-4);

    // 70 % is beyond a hemisphere: the cell comes back as 50, and so does the model.
    f->edit_GD_E_GEOM->setText("70");
    EXPECT_EQ(f->edit_GD_E_GEOM->text(), "50");
    EXPECT_EQ(GammaDetector.geometricalEfficiency, 50);

    // The distance from 1 % and 38.81 cm2: 17.309 cm.
    f->edit_GD_E_GEOM->setText("1");
    f->rB_GD_DISTANCE->click();
    f->edit_GD_E_AREA->setText("38.81");
    EXPECT_EQ(f->edit_GD_E_DISTANCE->text(), "17.309");
}

TEST_F(GammaDialogTest, EnergyCellsReachTheModel)
{
    GammaForm *f = Open();
    // Without a threshold the efficiency is computed at every energy.
    f->edit_GD_THRESHOLD->setText("");
    EXPECT_EQ(GammaDetector.threshold, 0);
    f->edit_GAMDET_ENERGY_CELL->setText("50");
    EXPECT_EQ(GammaDetector.displayEnergy, 50);
    const double at50 = 100 * 1.39905 * std::pow(50 + 5.921199 + std::exp(-0.269 * 50), -0.69523);
    EXPECT_EQ(f->label_GD_EFF_TOTAL_1330->text(), numberZero(at50, 'f', 3));
    f->edit_GD_1->setText("2");
    EXPECT_EQ(GammaDetector.coef[0], 2);
    f->edit_GD_START->setText("3.5");
    f->edit_GD_GATE->setText("12");
    f->edit_GAMDET_REFER->setText("0.25");
    EXPECT_EQ(GammaDetector.delay, 3.5);
    EXPECT_EQ(GammaDetector.gate, 12);
    EXPECT_EQ(GammaDetector.gammaPerFragment, 0.25);
}

// A number typed beyond a cell's range (a validator lets it stand while it
// is typed) leaves the model's value as it was; OK names each such cell, the
// values in force stay, and OK goes on as usual.
TEST_F(GammaDialogTest, OkNamesTheCellsLeftBeyondTheirRanges)
{
    GammaForm *f = Open();
    f->cB_GD_CHECKA->click();
    const GammaDetectorEfficiency before = GammaDetector;
    f->edit_GD_E_DISTANCE->setText("2000000");
    f->edit_GD_2->setText("-3000000");
    f->edit_GD_START->setText("20000000000");
    f->edit_GAMDET_REFER->setText("0.5"); // in range: taken
    EXPECT_EQ(GammaDetector.distance, before.distance);
    EXPECT_EQ(GammaDetector.coef[1], before.coef[1]);
    EXPECT_EQ(GammaDetector.delay, before.delay);
    EXPECT_EQ(GammaDetector.gammaPerFragment, 0.5);
    // The derived cell (GEOM) is not judged, whatever it shows.
    EXPECT_TRUE(f->edit_GD_E_GEOM->isReadOnly());
    BoxAnswers boxes;
    f->pbOk->click();
    EXPECT_EQ(boxes.Take(),
              QStringList{"Gamma detection|"
                          "The distance to the detector (cm) must be a number from 0 to 1e+06: the value in force "
                          "is kept.\n"
                          "The coefficient b must be a number from -1e+06 to 1e+06: the value in force is kept.\n"
                          "The delay (microsec) must be a number from 0 to 1e+10: the value in force is kept."});
    EXPECT_EQ(GammaDetector.distance, before.distance);
    EXPECT_EQ(GammaDetector.coef[1], before.coef[1]);
    EXPECT_EQ(GammaDetector.delay, before.delay);
    EXPECT_EQ(GammaDetector.gammaPerFragment, 0.5);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(IsomerListLast, -1);

    // Cells in their ranges: OK says nothing.
    delete dialog.data();
    f = Open();
    f->pbOk->click();
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(GammaDialogTest, CancelRestoresEveryFieldAndOkRebuildsTheIsomers)
{
    // Values the opening rounds (2 decimals for the given geometry, the
    // threshold and the energy, 6 for the coefficients).
    GammaDetector.area = 38.8123456;
    GammaDetector.distance = 20.4049;
    GammaDetector.threshold = 99.996;
    GammaDetector.displayEnergy = 1332.49;
    GammaDetector.coef[1] = 0.695234567;
    GammaDetector.useTOFforZQ0 = 1;
    const GammaDetectorEfficiency before = GammaDetector;

    // Cancel, Esc and the title bar's close all restore and rebuild nothing.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        GammaForm *f = Open();
        EXPECT_EQ(GammaDetector.area, 38.81); // the opening's rounding reached the model
        f->cB_GD_CHECKA->click();
        f->cB_GD_B->click();
        f->edit_GD_GATE->setText("1");
        f->edit_GD_2->setText("0.5");
        f->rB_GD_AREA->click();
        if (way == 0) f->pbCancel->click();
        if (way == 1) QTest::keyClick(dialog.data(), Qt::Key_Escape);
        if (way == 2) dialog->close();
        ExpectSameDetector(GammaDetector, before);
        EXPECT_EQ(IsomerListLast, 0);
        EXPECT_FALSE(dialog->isVisible());
        delete dialog.data();
    }

    // The keypad Enter does nothing.
    GammaForm *f = Open();
    dialog->show();
    QTest::keyClick(dialog.data(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dialog->isVisible());
    // OK keeps the edits and rebuilds the list; without "Make default" the
    // option group is not marked.
    f->edit_GD_GATE->setText("7");
    f->pbOk->click();
    EXPECT_EQ(GammaDetector.gate, 7);
    EXPECT_EQ(IsomerListLast, -1);
    EXPECT_EQ(OptionsChangedFlags[0] & (1u << 26), 0u);
    delete dialog.data();

    AppendToIsomerList(new Cisomer(Celement(72, 106), 1, 0, 0));
    f = Open();
    f->cbDefault->setChecked(true);
    f->pbOk->click();
    EXPECT_NE(OptionsChangedFlags[0] & (1u << 26), 0u);
    EXPECT_EQ(IsomerListLast, -1);
}

TEST_F(GammaDialogTest, StoredModeOutsideTheRowsChecksNone)
{
    GammaDetector.mode = 5;
    GammaDetector.useGeometrical = 1;
    GammaDetector.geometricalEfficiency = 2.5;
    GammaForm *f = Open();
    for (QRadioButton *b : {f->rB_GD_AREA, f->rB_GD_DISTANCE, f->rB_GD_GEOM}) {
        EXPECT_FALSE(b->isChecked());
    }
    for (QLineEdit *e : {f->edit_GD_E_AREA, f->edit_GD_E_DISTANCE, f->edit_GD_E_GEOM}) EXPECT_FALSE(e->isReadOnly());
    // No row is derived or rewritten; the stored efficiency counts.
    EXPECT_EQ(f->edit_GD_E_AREA->text(), "38.81");
    EXPECT_EQ(f->edit_GD_E_GEOM->text(), "2.5");
    EXPECT_EQ(GammaDetector.mode, 5);
    EXPECT_EQ(GammaDetector.area, 38.81);
    EXPECT_EQ(f->label_GD_EFF_TOTAL_1330->text(), numberZero(2.5 * 0.93907 / 100, 'f', 3));
    // Picking a row makes it the derived one.
    f->rB_GD_GEOM->click();
    EXPECT_EQ(GammaDetector.mode, 2);
    EXPECT_EQ(f->edit_GD_E_GEOM->text(), "0.726");
}

TEST_F(GammaDialogTest, EfficiencyPlotAndHelp)
{
    UrlRecorder urls;
    GammaForm *f = Open();
    f->pbHelp->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("paper/isomers.pdf"));

    f->pB_GD_PLOT->click();
    TGraph *graph = dialog->LastPlot();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plots.size(), 1u);
    ASSERT_EQ(graph->plots[0]->curves.size(), 1u);
    const distribution2 &c = *graph->plots[0]->curves[0].curve;
    // 501 points 7.998 keV apart from 1 keV; below 100 keV nothing (the
    // 13th point is at 96.976 keV), then 5.298 % at 104.974 keV and 0.4376 %
    // at 4000 keV.
    ASSERT_EQ(c.n, 500);
    EXPECT_NEAR(c.x[1] - c.x[0], 7.998, 1e-9);
    EXPECT_NEAR(c.x[12], 96.976, 1e-9);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(c.values[i], 0) << i;
    EXPECT_NEAR(c.x[13], 104.974, 1e-9);
    EXPECT_NEAR(c.values[13], 5.298, 5e-4);
    EXPECT_NEAR(c.values[500], 0.4376, 5e-5);
    EXPECT_EQ(graph->plots[0]->xTitle, "Energy [keV]");
    EXPECT_EQ(graph->plots[0]->yTitle, "Efficiency [%]");
    // [B] alone: no line 0, the threshold on line 1, the coefficients on 2.
    EXPECT_TRUE(graph->infoLines[0].isEmpty());
    EXPECT_EQ(graph->infoLines[1], "  &nbsp;&nbsp;   Threshold: 100.0 keV  ");
    EXPECT_EQ(graph->infoLines[2], "Energy efficiency: a=1.39905; &nbsp; b=0.69523; &nbsp; c=-5.921199; &nbsp; "
                                   "d=1; &nbsp; e=0.269; &nbsp;");
    Dispose(graph);

    // Both parts: the product named on line 0, the geometry on line 1.
    f->cB_GD_CHECKA->click();
    f->pB_GD_PLOT->click();
    graph = dialog->LastPlot();
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->infoLines[0].isEmpty());
    EXPECT_TRUE(graph->infoLines[1].startsWith("Geometrical efficiency: 0.73%"));
    EXPECT_NEAR(graph->plots[0]->curves[0].curve->values[500], 0.4376 * 0.72599 / 100, 1e-6);
    Dispose(graph);
}

} // namespace
