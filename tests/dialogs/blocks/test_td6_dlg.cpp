// The compensating dipole editor: its geometry cells against the radius of
// the circle through the chord, the block to match and the elements it
// shows, "Find minimum" on the dipole alone and behind a sector dipole
// (against first-order matrices multiplied here, K. L. Brown, SLAC-75) with
// its plot window, OK with its range check and "Recalculate?", Cancel, long
// block names and the form. Message boxes are answered by a timer.
#include "dialogs/blocks/sub_dialog_support.h"
#include "dialogs/blocks/panel_placement.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "dialogs/blocks/td6_dlg.h"
#include "optics/block_dipole.h"
#include "optics/block_optic.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const double Pi = std::acos(-1.0);
double Rad(double degrees)
{
    return degrees * Pi / 180;
}

// Brown's first-order sector matrices: a sector of radius rho and signed
// angle a has R11 = cos a, R12 = rho sin|a|, R16 = rho (1 - cos a) sgn a,
// R26 = sin a. X/D in mm/% of the compensating dipole at inclination t
// (L1 = L2 = 0.4 m, circular face) behind a -5 degree sector of 3 m.
double RadiusAt(double t)
{
    const double th = Rad(t), d = 0.4 * std::cos(th);
    return std::hypot(d * std::tan(th), 0.4 + d) / (2 * std::sin(th / 2));
}
double PairXD(double t)
{
    const double th = Rad(t), r = RadiusAt(t), a = Rad(-5);
    return 10 * (std::cos(th) * (-3 * (1 - std::cos(a))) + r * std::sin(th) * std::sin(a) + r * (1 - std::cos(th)));
}

class CompensatingEditor : public SubDialogTest
{
protected:
    BLOCK_D6 *d6 = nullptr;
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph *>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SubDialogTest::TearDown();
    }
    // The dipole of -5 degrees and 3 m (Element mode) before the
    // compensating dipole, when asked.
    BLOCK_D *Sector()
    {
        auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
        d->Radius = 3;
        d->Angle = -5;
        d->SetConstructionMode(1);
        d->CalcDipoleMatrix(0);
        return d;
    }
    BLOCK_D6 *Make(const char *name = "D6")
    {
        d6 = static_cast<BLOCK_D6 *>(MakeBlock(BLOCK::CompensatingDipole, name, nullptr));
        d6->CalcDipoleMatrix(d6->SecondOrderOn);
        RecalcBlockOptics();
        return d6;
    }
    static QString Text(QWidget &d, const char *name)
    {
        if (auto *l = d.findChild<QLabel *>(name)) return l->text();
        if (auto *e = d.findChild<QLineEdit *>(name)) return e->text();
        ADD_FAILURE() << name;
        return {};
    }
    static void Type(QWidget &d, const char *name, const QString &text) { Get<QLineEdit>(d, name)->setText(text); }
};

TEST_F(CompensatingEditor, GeometryCellsTheScanRangeAndTheUnroundedBendingAngle)
{
    Make();
    TD6Dlg dialog(nullptr, d6);
    // L1 = L2 = 0.4 m, 5 degrees, circular face: d = L2 cos 5, the chord
    // sqrt((d tan 5)^2 + (L1 + d)^2) = 0.79908 m, radius = chord / (2 sin 2.5)
    // = 9.1615 m, arc 9.1615 x 5 pi / 180 = 0.79949 m.
    EXPECT_EQ(Text(dialog, "edit_Radius"), "9.16");
    EXPECT_EQ(Text(dialog, "label_Length"), "0.7995");
    EXPECT_EQ(Text(dialog, "edit_Angle"), "5");
    EXPECT_TRUE(Get<QLineEdit>(dialog, "edit_Radius")->isReadOnly());
    EXPECT_TRUE(Get<QLineEdit>(dialog, "edit_Angle")->isReadOnly());
    EXPECT_TRUE(Get<QLabel>(dialog, "label_OptimMessage")->isHidden());
    EXPECT_TRUE(Get<QLabel>(dialog, "label_StatMessage")->isHidden());
    // A regular face: d = L2.
    Click(dialog, "rB_Rectangle");
    EXPECT_EQ(d6->FaceShape, 0);
    const double chord = std::hypot(0.4 * std::tan(Rad(5)), 0.8);
    EXPECT_NEAR(d6->Radius, chord / (2 * std::sin(Rad(2.5))), 1e-12);
    EXPECT_FALSE(Get<QLabel>(dialog, "label_StatMessage")->isHidden());
    Click(dialog, "rB_Circle");
    // An inclination of 0 bends by 0.001 degrees: a radius beyond 10 km.
    Type(dialog, "edit_InclinationAngle", "0");
    EXPECT_EQ(Text(dialog, "edit_Angle"), "0.001");
    EXPECT_EQ(Text(dialog, "edit_Radius"), "inf");
    EXPECT_EQ(d6->Angle, 0.001);
    // The angle cell shows three decimals; the block bends by the
    // inclination as typed.
    Type(dialog, "edit_InclinationAngle", "5.12345");
    EXPECT_EQ(Text(dialog, "edit_Angle"), "5.123");
    EXPECT_EQ(d6->Angle, 5.12345);
    EXPECT_NEAR(d6->length, d6->Radius * Rad(5.12345), 1e-12);
    Type(dialog, "edit_L1", "0.6");
    Type(dialog, "edit_InclinationAngle", "10");
    EXPECT_NEAR(d6->Radius, std::hypot(0.4 * std::cos(Rad(10)) * std::tan(Rad(10)), 0.6 + 0.4 * std::cos(Rad(10))) /
                                (2 * std::sin(Rad(5))),
                1e-12);
    // The rows follow the radius: B = Brho / R.
    EXPECT_NEAR(d6->Field, d6->Rigidity / d6->Radius, 1e-12);

    // A reversed range is swapped, an empty one opened by a degree.
    Type(dialog, "edit_InclinationAngle_MIN", "30");
    Type(dialog, "edit_InclinationAngle_MAX", "12");
    EXPECT_EQ(d6->MinAngle, 12);
    EXPECT_EQ(d6->MaxAngle, 30);
    Type(dialog, "edit_InclinationAngle_MIN", "7");
    Type(dialog, "edit_InclinationAngle_MAX", "7");
    EXPECT_EQ(d6->MinAngle, 7);
    EXPECT_EQ(d6->MaxAngle, 8);
}

TEST_F(CompensatingEditor, TheComboListsTheDipoleThenTheEnabledBlocksAfterIt)
{
    Make();
    BLOCK *off = MakeBlock(BLOCK::Drift, "off", nullptr);
    off->enabled = 0;
    auto *d2 = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
    d2->CalcDipoleMatrix(0);
    BLOCK *drift = MakeBlock(BLOCK::Drift, "DR", nullptr);
    RecalcBlockOptics();
    {
        TD6Dlg dialog(nullptr, d6);
        auto *combo = Get<QComboBox>(dialog, "cmb_D6");
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(0), "D6");
        EXPECT_EQ(combo->itemText(1), "D2");
        EXPECT_EQ(combo->itemText(2), "DR");
        EXPECT_EQ(dialog.MatchBlock(), d6);
        // The dipole's own map: X/X = cos 5 = 0.996, X/D = 10 R (1 - cos 5)
        // = 0.349 mm/% with R = 9.1615 m.
        EXPECT_EQ(Text(dialog, "label_XX"), "1");
        EXPECT_EQ(Text(dialog, "label_XD"), "0.35");
        EXPECT_EQ(Text(dialog, "label_TD"), numberZero(10 * std::sin(Rad(5)), 'f', 2, 10));
        EXPECT_EQ(Text(dialog, "label_YY"), "1");
        combo->setCurrentIndex(1);
        EXPECT_EQ(dialog.MatchBlock(), d2);
        const OPTICAL_MATRIX &m = d2->Maps.Cumulative;
        const char *labels[8] = {"label_XX", "label_XT", "label_XD", "label_TD",
                                 "label_YY", "label_YP", "label_YD", "label_PD"};
        for (int p = 0; p < 8; ++p)
            EXPECT_EQ(Text(dialog, labels[p]),
                      numberZero(m(D6Parameters[p].row - 1, D6Parameters[p].column - 1), 'f', 2, 10))
                << labels[p];
        // The drift shows the map of the optical block it ends with.
        combo->setCurrentIndex(2);
        EXPECT_EQ(dialog.MatchBlock(), drift);
        Click(dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1);
    }
    // OK stored the block to match: the next opening starts from it.
    ASSERT_NE(d6->BlockName, nullptr);
    EXPECT_STREQ(d6->BlockName, "DR");
    TD6Dlg again(nullptr, d6);
    EXPECT_EQ(again.MatchBlock(), drift);
    EXPECT_EQ(Get<QComboBox>(again, "cmb_D6")->currentIndex(), 2);
}

TEST_F(CompensatingEditor, FindMinimumOnTheDipoleAlone)
{
    Make();
    d6->SecondOrderOn = 1;
    d6->CalcDipoleMatrix(1);
    RecalcBlockOptics();
    const double xd = d6->Maps.Cumulative(0, 5);
    TD6Dlg dialog(nullptr, d6);
    Click(dialog, "rB_XX");
    EXPECT_EQ(d6->ParamToMinimize, 0);
    Click(dialog, "pB_Optimize");
    // X/X = cos(theta) is smallest at the end of the range, 25 degrees.
    EXPECT_TRUE(dialog.ResultShown());
    EXPECT_DOUBLE_EQ(dialog.MinimumAngle(0), 25);
    EXPECT_NEAR(dialog.MinimumValue(0), std::cos(Rad(25)), 1e-9);
    EXPECT_FALSE(Get<QLabel>(dialog, "label_OptimMessage")->isHidden());
    EXPECT_EQ(Text(dialog, "label_OptimMessage"), "AbsMinimum  &rarr;  \"X/X\"=0.9  at  Angle=25.00");
    // Another parameter reports the same search.
    Click(dialog, "rB_YY");
    EXPECT_EQ(Text(dialog, "label_OptimMessage"), "AbsMinimum  &rarr;  \"Y/Y\"=1.0  at  Angle=0.00");
    // The inclination, the order and the chain are as before.
    EXPECT_EQ(d6->InclinationAngle, 5);
    EXPECT_EQ(d6->SecondOrderOn, 1);
    EXPECT_DOUBLE_EQ(d6->Maps.Cumulative(0, 5), xd);

    // The plot window: four panels of two curves of 101 points each.
    QPointer<TGraph> graph = dialog.LastPlot();
    ASSERT_FALSE(graph.isNull());
    ASSERT_EQ(graph->plots.size(), 4u);
    const char *titles[4] = {"S/S (mm/mm)", "S/A (mm/mrad)", "S/D (mm/%)", "A/D (mrad/%)"};
    for (int j = 0; j < 4; ++j) {
        const TMyPlot *plot = graph->plots[size_t(j)];
        ASSERT_EQ(plot->curves.size(), 2u) << j;
        for (const PlotCurve &c : plot->curves) EXPECT_EQ(c.curve->n, 100) << j;
        EXPECT_EQ(plot->xTitle, "Inclination angle (deg)");
        EXPECT_EQ(plot->yTitle, titles[j]);
        EXPECT_EQ(plot->note, titles[j]);
        EXPECT_DOUBLE_EQ(plot->xMarkerCentre, (dialog.MinimumAngle(j) + dialog.MinimumAngle(j + 4)) / 2) << j;
        EXPECT_DOUBLE_EQ(plot->xMarkerHalfWidth,
                         std::max(1e-4, std::fabs(dialog.MinimumAngle(j + 4) - dialog.MinimumAngle(j)) / 2))
            << j;
        EXPECT_EQ(plot->yMarkerCentre, 0);
        EXPECT_EQ(plot->yMarkerHalfWidth, 0.1);
    }
    // X/X from cos 0 to cos 25.
    EXPECT_NEAR(graph->plots[0]->curves[0].curve->values[100], std::cos(Rad(25)), 1e-9);
    EXPECT_EQ(graph->infoLines[0], "Compensating Dipole : \"D6\";   Block to match GOM values : \"D6\"");
    EXPECT_TRUE(graph->windowTitle().contains("Compensating Dipole: Platform Inclination Angle"));
}

TEST_F(CompensatingEditor, BehindASectorDipoleTheDispersionIsCancelled)
{
    Sector();
    Make();
    // The zero of the pair's X/D by bisection of Brown's matrices.
    double lo = 5, hi = 20;
    for (int i = 0; i < 60; ++i) {
        const double m = 0.5 * (lo + hi);
        (PairXD(lo) * PairXD(m) <= 0 ? hi : lo) = m;
    }
    EXPECT_NEAR(lo, 11.57, 0.01);
    TD6Dlg dialog(nullptr, d6);
    EXPECT_EQ(d6->ParamToMinimize, 2);
    EXPECT_TRUE(Get<QRadioButton>(dialog, "rB_XD")->isChecked());
    // The X/D shown before: the pair at 5 degrees.
    EXPECT_EQ(Text(dialog, "label_XD"), numberZero(PairXD(5), 'f', 2, 10));
    Click(dialog, "pB_Optimize");
    EXPECT_NEAR(dialog.MinimumAngle(2), lo, 0.05);
    EXPECT_EQ(dialog.MinimumValue(2), 0);
    EXPECT_TRUE(Text(dialog, "label_OptimMessage").startsWith("AbsMinimum  &rarr;  \"X/D\"=0.0  at  Angle=11.5"))
        << Text(dialog, "label_OptimMessage").toStdString();
}

TEST_F(CompensatingEditor, OkChecksTheRangeAndAsksToRecalculate)
{
    Make();
    BLOCK *after = MakeBlock(BLOCK::Drift, "DR", nullptr);
    RecalcBlockOptics();
    d6->RemotePermission = 0;
    TD6Dlg dialog(nullptr, d6);
    dialog.show();
    Get<QComboBox>(dialog, "cmb_D6")->setCurrentIndex(1);
    Get<QCheckBox>(dialog, "cB_AllowRemote")->setChecked(true);
    // Outside the range: nothing stored, the dialog stays.
    Type(dialog, "edit_InclinationAngle", "30");
    Click(dialog, "pbOk");
    EXPECT_EQ(boxes.Take(), QStringList{"Error|The Platform inclination angle is out of range!"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(d6->BlockName, nullptr);
    EXPECT_EQ(d6->RemotePermission, 0);

    // A geometry edit: No keeps the dialog open and stores nothing.
    Type(dialog, "edit_InclinationAngle", "10");
    EXPECT_TRUE(dialog.MatrixStale());
    const double stale = d6->Maps.Own(0, 5);
    boxes.answers["Recalculate?"] = QMessageBox::No;
    Click(dialog, "pbOk");
    EXPECT_EQ(boxes.Take(), QStringList{"Recalculate?|Some dialog cells has been edited,\nbut the Matrix was not "
                                        "recalculated.\nDou you want to recalculate?"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(d6->Maps.Own(0, 5), stale);
    EXPECT_EQ(d6->BlockName, nullptr);

    // Yes recomputes the matrix for 10 degrees and stores the rest.
    boxes.answers["Recalculate?"] = QMessageBox::Yes;
    Click(dialog, "pbOk");
    EXPECT_EQ(boxes.Take().size(), 1);
    EXPECT_EQ(dialog.result(), 1);
    const double r = RadiusAt(10);
    // Own map in cm and per cent: R16 = R (1 - cos 10) m = 100 R (1 - cos 10) / 100 cm/%.
    const double own = d6->Maps.Own.Unit == 1 ? r * (1 - std::cos(Rad(10))) : 10 * r * (1 - std::cos(Rad(10)));
    EXPECT_NEAR(d6->Maps.Own(0, 5), own, 1e-9);
    EXPECT_NEAR(d6->Maps.Cumulative(0, 5), 10 * r * (1 - std::cos(Rad(10))), 1e-9);
    EXPECT_STREQ(d6->BlockName, "DR");
    EXPECT_EQ(d6->RemotePermission, 1);
    EXPECT_EQ(d6->InclinationAngle, 10);
    (void)after;
}

TEST_F(CompensatingEditor, CancelRestoresTheSettingsAndTheirMatrix)
{
    Sector();
    Make();
    const double own = d6->Maps.Own(0, 5), cumulative = d6->Maps.Cumulative(0, 5), radius = d6->Radius,
                 angle = d6->Angle, brho = d6->Rigidity, length = d6->length;
    {
        TD6Dlg dialog(nullptr, d6);
        // Shorter half lengths: a shorter block while the editor is open.
        Type(dialog, "edit_L1", "0.2");
        Type(dialog, "edit_L2", "0.1");
        Type(dialog, "edit_InclinationAngle", "8");
        Type(dialog, "edit_InclinationAngle_MIN", "2");
        Type(dialog, "edit_InclinationAngle_MAX", "20");
        Click(dialog, "rB_Rectangle");
        Click(dialog, "rB_TD");
        // The search rebuilds the matrix for the edited half lengths.
        Click(dialog, "pB_Optimize");
        ASSERT_NE(d6->Maps.Own(0, 5), own);
        Click(dialog, "pbCancel");
        EXPECT_EQ(dialog.result(), 0);
    }
    EXPECT_EQ(d6->L1, 0.4);
    EXPECT_EQ(d6->L2, 0.4);
    EXPECT_EQ(d6->InclinationAngle, 5);
    EXPECT_EQ(d6->MinAngle, 0);
    EXPECT_EQ(d6->MaxAngle, 25);
    EXPECT_EQ(d6->FaceShape, 1);
    EXPECT_EQ(d6->ParamToMinimize, 2);
    EXPECT_EQ(d6->Radius, radius);
    EXPECT_EQ(d6->Angle, angle);
    EXPECT_EQ(d6->Rigidity, brho);
    EXPECT_EQ(d6->length, length);
    // No length warning: in Element mode the length is the restored arc.
    EXPECT_TRUE(boxes.Take().isEmpty());
    // The block's own matrix fits the restored geometry again, and the
    // chain goes on with it.
    EXPECT_NEAR(d6->Maps.Own(0, 5), own, 1e-12);
    EXPECT_NEAR(d6->Maps.Cumulative(0, 5), cumulative, 1e-12);
    EXPECT_EQ(d6->BlockName, nullptr);
}

TEST_F(CompensatingEditor, LongBlockNamesInTheResultAndInformationLines)
{
    const std::string long6(500, 'C'), longMatch(500, 'M');
    Make(long6.c_str());
    MakeBlock(BLOCK::Drift, longMatch.c_str(), nullptr);
    RecalcBlockOptics();
    TD6Dlg dialog(nullptr, d6);
    Get<QComboBox>(dialog, "cmb_D6")->setCurrentIndex(1);
    Click(dialog, "pB_Optimize");
    ASSERT_FALSE(QPointer<TGraph>(dialog.LastPlot()).isNull());
    EXPECT_EQ(dialog.LastPlot()->infoLines[0],
              QString("Compensating Dipole : \"%1\";   Block to match GOM values : \"%2\"")
                  .arg(QString::fromStdString(long6), QString::fromStdString(longMatch)));
    EXPECT_FALSE(Get<QLabel>(dialog, "label_OptimMessage")->isHidden());
    EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(long6));
}

TEST_F(CompensatingEditor, HelpOpensItsDocument)
{
    UrlRecorder recorder;
    Make();
    TD6Dlg dialog(nullptr, d6);
    Click(dialog, "pbHelp");
    EXPECT_EQ(recorder.opened, QStringList{WebAddress("SiteBase") + "3_4/wavo34_CompensatingDipole.pdf"});
}

// The form's widgets: each object name found once (those of the geometry
// group within it: the common panel has a label_9 of its own), of its kind,
// with its text (null where the editor replaces it).
TEST_F(CompensatingEditor, TheFormsWidgets)
{
    const FormEntry group[] = {
        {"label_9", "QLabel", "Platform\ninclination angle"},
        {"edit_InclinationAngle", "QLineEdit", nullptr},
        {"label_29", "QLabel", "deg"},
        {"label_25", "QLabel", "L1 (1st half length)"},
        {"edit_L1", "QLineEdit", nullptr},
        {"label_24", "QLabel", "m"},
        {"label_27", "QLabel", "L2 (2nd half length)*"},
        {"edit_L2", "QLineEdit", nullptr},
        {"label_26", "QLabel", "m"},
        {"gB_Shape", "QGroupBox", "Exit face shape of magnet"},
        {"rB_Rectangle", "QRadioButton", "Regular"},
        {"rB_Circle", "QRadioButton", "Circular"},
        {"groupBox_7", "QGroupBox", "Platform inclination range"},
        {"label_16", "QLabel", "Minimum angle"},
        {"edit_InclinationAngle_MIN", "QLineEdit", nullptr},
        {"label_17", "QLabel", "deg"},
        {"label_21", "QLabel", "Maximum angle"},
        {"edit_InclinationAngle_MAX", "QLineEdit", nullptr},
        {"label_23", "QLabel", "deg"},
        {"label_StatMessage", "QLabel", "Do not forget to recalculate\nthe Optical matrix\nif you changed cell contents!"},
        {"label_19", "QLabel", "* L2 =  Radius in the case of \ncircular exit shape"},
    };
    const FormEntry top[] = {
        {"widget_dipole_base", "QWidget", nullptr},
        {"gB_CompensationDipole", "QGroupBox", "Compesating dipole properties"},
        {"label_Compensation_D_REF", "QLabel", ""},
        {"gB_D6optimization", "QGroupBox", "Compensation property"},
        {"label_28", "QLabel", "Block to match\nglobal matrix values"},
        {"cmb_D6", "QComboBox", nullptr},
        {"label_30", "QLabel", "select parameter for search abs. minimum"},
        {"rB_XX", "QRadioButton", " X / X"},
        {"label_XX", "QLabel", nullptr},
        {"label_31", "QLabel", "mm/mm"},
        {"label_YY", "QLabel", nullptr},
        {"rB_YY", "QRadioButton", " Y / Y"},
        {"rB_XT", "QRadioButton", " X / T"},
        {"label_XT", "QLabel", nullptr},
        {"label_32", "QLabel", "mm/mrad"},
        {"label_YP", "QLabel", nullptr},
        {"rB_YP", "QRadioButton", " Y / P"},
        {"rB_XD", "QRadioButton", " X / D"},
        {"label_XD", "QLabel", nullptr},
        {"label_33", "QLabel", "mm/%"},
        {"label_YD", "QLabel", nullptr},
        {"rB_YD", "QRadioButton", " Y / D"},
        {"rB_TD", "QRadioButton", " T / D"},
        {"label_TD", "QLabel", nullptr},
        {"label_34", "QLabel", "mrad/%"},
        {"label_PD", "QLabel", nullptr},
        {"rB_PD", "QRadioButton", "P / D"},
        {"pB_Optimize", "QPushButton", "  Find minimum"},
        {"label_OptimMessage", "QLabel", nullptr},
        {"gB_dipole", "QGroupBox", "Dispersive block (M-dipole)"},
        {"groupBox_properties", "QGroupBox", "Optical block properties and data"},
    };
    Make();
    TD6Dlg dialog(nullptr, d6);
    CheckFormEntries(*Get<QGroupBox>(dialog, "gB_CompensationDipole"), group);
    CheckFormEntries(dialog, top);
    EXPECT_EQ(dialog.windowTitle(), "D6");
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // The schematic is there and is not blank.
    const QPixmap scheme = Get<QLabel>(dialog, "label_Compensation_D_REF")->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(scheme.isNull());
    const QImage image = scheme.toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(drawn, image.width() * image.height() / 20);
    EXPECT_EQ(Text(dialog, "edit_L1"), "0.4");
    EXPECT_EQ(Text(dialog, "edit_InclinationAngle_MAX"), "25");
    EXPECT_FALSE(Get<QPushButton>(dialog, "pB_Optimize")->icon().isNull());
}

// The common panel lies over the placeholder on the right of the dipole
// group at the opening size and after every resize; the first resize moves
// it two pixels to the right.
TEST_F(CompensatingEditor, TheCommonPanelFollowsTheWindow)
{
    TD6Dlg dialog(nullptr, Make());
    panel_placement::ExpectPanelFollowsResizes(dialog, 2);
    Click(dialog, "pbCancel");
}

} // namespace
