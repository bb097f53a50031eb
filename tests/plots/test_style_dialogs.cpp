// The plot window's style dialogs, offscreen: how curves are drawn (with the
// curves hidden or shown at once), the label styles and settings of chart
// plots, and what the plot window does with them. Nested modal dialogs and
// colour dialogs are answered by timers; effects on the plots are checked
// on pictures of the rendered sub-plot.
#include "plot_window_fixture.h"
#include "plots/plot_option_dialogs.h"

#include "core/distributions/distribution.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "plot/plot_data.h"
#include "plot/plot_settings.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using plot_dialogs::Answer;
using plot_dialogs::PlotPixel;
using plot_dialogs::RenderPlot;
using plot_dialogs::Child;
using plot_dialogs::Click;
using plot_dialogs::WindowWithPlots;

namespace {


// Returns the texts in item order, so one comparison with a QStringList checks number, order and
// wording together. An empty combo gives an empty list.
QStringList Items(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// ---- drawing methods ----

const char *const MethodButtons[7] = {"rB_METHODS_SIMPLE",    "rB_METHODS_INTER2",     "rB_METHODS_INTER3",
                                      "rB_METHODS_SPLINE",    "rB_METHODS_HISTOGRAM", "rB_METHODS_VHISTOGRAM",
                                      "rB_METHODS_NOLINES"};

// The six settings that the drawing-methods dialog edits.
struct Methods
{
    // The defaults matter to the tests: Methods{} is expected to show thickness "3", and symbols
    // starts unlike the three other switches.
    int method = 3, thickness = 3;
    bool symbols = false, errors = true, slits = true, grids = true;
    // Compares all six settings, so a test that changes one of them also notices a stray write to
    // another.
    bool operator==(const Methods &o) const
    {
        return method == o.method && thickness == o.thickness && symbols == o.symbols && errors == o.errors &&
               slits == o.slits && grids == o.grids;
    }
};

// Keeps the working values and the dialog that edits them together. The dialog is given the
// addresses of the fields in values, so an object of this type must stay where it was built while
// its dialog is in use.
struct MethodsDialog
{
    // Declared before the dialog because members are built in declaration order: the start values
    // have to be copied in before the dialog receives pointers to them. After "pbOk" the tests
    // read the outcome here, and start itself is never changed.
    Methods values;
    TMethodsDlg dialog;
    MethodsDialog(const Methods &start, TGraph *window)
        : values(start), dialog(nullptr, &values.method, &values.symbols, &values.errors, &values.slits,
                                &values.grids, &values.thickness, window)
    {
    }
};

// Flat curves y = level_i over x 0..35 in the sub-plot, with the legends.
void FlatCurves(TMyPlot &plot, const std::vector<double> &levels, const std::vector<std::string> &legends)
{
    // All curves are stored before a pointer to one is taken below. Taking the pointers inside
    // this loop would leave them dangling when push_back reallocates the vector.
    std::vector<distribution> curves;
    for (double level : levels) {
        distribution d(0, 35, 35);
        // Fills indices 0 to 35, both ends included, which makes 36 points per curve.
        for (int i = 0; i <= 35; ++i) d.values[i] = level;
        curves.push_back(d);
    }
    std::vector<const distribution *> pointers;
    std::vector<const char *> names;
    std::vector<double> weights(levels.size(), 1.0);
    // Indexes legends by curve number, so a caller must pass at least as many legends as levels.
    // The c_str pointers point into the caller's strings, which outlive the call below.
    for (size_t i = 0; i < curves.size(); ++i) {
        pointers.push_back(&curves[i]);
        names.push_back(legends[i].c_str());
    }
    plot.SetDistributions(static_cast<int>(levels.size()), pointers.data(), names.data(), weights.data(), 2,
                          false, 0, false);
    // The legends as marked text, markers and all.
    for (size_t i = 0; i < curves.size(); ++i) plot.curves[i].legend = QString::fromStdString(legends[i]);
}

// Pixels of the dark-blue curve pen along y = level between x 3 and 32.
int CurvePixels(const QImage &image, const TMyPlot &plot, double level)
{
    // Counts sampled x positions rather than pixels. From 3 up to 31.5 in steps of 0.5 there are
    // 58 samples, so 58 is the highest result, and the tests take more than 50 as a drawn curve.
    int count = 0;
    for (double x = 3; x < 32; x += 0.5) {
        const QPoint p = PlotPixel(plot, x, level);
        // Looks two pixels above and below the computed position, so a small rounding difference
        // or a thin pen does not lose the curve.
        for (int dy = -2; dy <= 2; ++dy) {
            const QRgb c = image.pixel(p + QPoint(0, dy));
            // Blue must exceed both red and green by more than 30. White, black and greys have
            // equal parts and fail, while a dark blue such as (0, 0, 128) passes.
            if (qBlue(c) > qRed(c) + 30 && qBlue(c) > qGreen(c) + 30) {
                ++count;
                // One hit is enough for this x. Without the break a thick pen would count several
                // times and the comparison with 50 would lose its meaning.
                break;
            }
        }
    }
    return count;
}

} // namespace

TEST(MethodsDialog, ButtonsAndThicknessShowTheValuesPassed)
{
    auto graph = WindowWithPlots(1);
    // Seven codes against seven buttons: each start value must check the button at its own index
    // in MethodButtons and leave the other six unchecked.
    for (int code = 0; code < 7; ++code) {
        Methods start;
        start.method = code;
        MethodsDialog d(start, graph.get());
        for (int b = 0; b < 7; ++b)
            EXPECT_EQ(Child<QRadioButton>(d.dialog, MethodButtons[b])->isChecked(), b == code) << code << b;
    }
    MethodsDialog d(Methods{}, graph.get());
    EXPECT_EQ(d.dialog.windowTitle(), "One-dimensional Plot Drawing Methods");
    auto *thick = Child<QComboBox>(d.dialog, "cmb_METHOD_PLOT_THICK");
    EXPECT_EQ(Items(thick), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(thick->currentText(), "3");

    // Outside 1..9: no item, and OK writes the thickness back unchanged.
    for (int outside : {0, 10, -4}) {
        // 0 and 10 lie just past the two ends of the list and -4 is negative. The index -1 is how
        // a QComboBox reports that nothing is selected.
        Methods start;
        start.thickness = outside;
        MethodsDialog o(start, graph.get());
        EXPECT_EQ(Child<QComboBox>(o.dialog, "cmb_METHOD_PLOT_THICK")->currentIndex(), -1);
        Click(o.dialog, "pbOk");
        EXPECT_EQ(o.values.thickness, outside);
    }
}

TEST(MethodsDialog, ConstructionKeepsTheValuesAndEachClickInvertsItsSwitch)
{
    // Filling the combos selects items and raises their signals; the working
    // values stay as copied, so OK at once writes them back.
    auto graph = WindowWithPlots(2);
    // Gives the curve list an item as well, so filling that combo also selects something while the
    // dialog is being built.
    FlatCurves(*graph->plots[0], {30}, {"a"});
    // The fields are method, thickness, symbols, errors, slits, grids. The thicknesses include
    // both ends of the list, 1 and 9, and also 12, which has no item and must still come back as
    // 12.
    const Methods starts[] = {{5, 7, true, false, false, true}, {0, 1, false, false, true, false},
                              {6, 9, true, true, true, true}, {2, 12, false, true, false, false}};
    for (const Methods &start : starts) {
        MethodsDialog d(start, graph.get());
        Click(d.dialog, "pbOk");
        EXPECT_EQ(d.dialog.result(), 1);
        EXPECT_TRUE(d.values == start) << start.method << " " << start.thickness;
    }

    // Each switch inverts only its own value, once per click.
    struct Case
    {
        const char *box;
        // A pointer to member lets one loop name the switch that a box belongs to, for the click
        // as well as for the expected value.
        bool Methods::*field;
    };
    const Case cases[] = {{"cB_METHODS_POINTS", &Methods::symbols},
                          {"cB_METHODS_ERRORS", &Methods::errors},
                          {"cB_METHODS_SLITS", &Methods::slits},
                          {"cB_METHODS_GRIDS", &Methods::grids}};
    for (const Case &c : cases) {
        // One and three clicks must leave the switch inverted, two must bring it back. A box wired
        // to set a fixed value, or to act twice per click, would fail one of these.
        for (int clicks : {1, 2, 3}) {
            const Methods start;
            MethodsDialog d(start, graph.get());
            for (int i = 0; i < clicks; ++i) Click(d.dialog, c.box);
            Click(d.dialog, "pbOk");
            Methods expected = start;
            // Only an odd number of clicks changes the expected record. The remaining five
            // settings are compared with their start values too.
            if (clicks % 2) expected.*c.field = !(start.*c.field);
            EXPECT_TRUE(d.values == expected) << c.box << " x" << clicks;
        }
    }

    // A method and a thickness chosen, then Cancel: nothing written.
    const Methods start;
    // Three kinds of control are changed here, a radio button, a combo and a check box, so Cancel
    // is tested against pending changes in all of them.
    MethodsDialog d(start, graph.get());
    Click(d.dialog, "rB_METHODS_VHISTOGRAM");
    Child<QComboBox>(d.dialog, "cmb_METHOD_PLOT_THICK")->setCurrentIndex(8);
    Click(d.dialog, "cB_METHODS_GRIDS");
    Click(d.dialog, "pbCancel");
    EXPECT_EQ(d.dialog.result(), 0);
    EXPECT_TRUE(d.values == start);
    // The same method and thickness confirmed with OK. This shows that the choices made above do
    // have an effect, so the unchanged record after Cancel is not an accident of clicks that did
    // nothing.
    MethodsDialog ok(start, graph.get());
    Click(ok.dialog, "rB_METHODS_VHISTOGRAM");
    Child<QComboBox>(ok.dialog, "cmb_METHOD_PLOT_THICK")->setCurrentIndex(8);
    Click(ok.dialog, "pbOk");
    // rB_METHODS_VHISTOGRAM is at index 5 of MethodButtons, and combo index 8 is the item "9".
    EXPECT_EQ(ok.values.method, 5);
    EXPECT_EQ(ok.values.thickness, 9);
}

TEST(MethodsDialog, CurveListOfTheChosenSubPlot)
{
    // The three sub-plots get two curves, none and one, so every change of the number combo below
    // must refill the curve list with a different count.
    auto graph = WindowWithPlots(3);
    // 60 characters with script markers: cut to 48, then the markers go.
    const std::string longName = "$132$Sn~50~ after the wedge, momentum 1234567890 abcdefghijk";
    // The cut at 48 depends on this length. The first 48 characters end with "1234567890" and hold
    // four markers, which leaves 44. Removing the markers first would leave 56 characters, and a
    // cut at 48 would then keep " abc" as well.
    ASSERT_EQ(longName.size(), 60u);
    FlatCurves(*graph->plots[0], {20, 40}, {longName, "$7$Be"});
    FlatCurves(*graph->plots[2], {50}, {"~x~ third"});
    // Hidden before the dialog is built, so the draw box has to change its state when the second
    // curve is selected.
    graph->plots[0]->curves[1].visible = false;

    MethodsDialog d(Methods{}, graph.get());
    auto *number = Child<QComboBox>(d.dialog, "cmb_METHOD_PLOT_NUMBER");
    auto *curves = Child<QComboBox>(d.dialog, "cmb_METHODS_DIST");
    auto *draw = Child<QCheckBox>(d.dialog, "cB_METHODS_PLOT_DIST");
    EXPECT_EQ(Items(number), QStringList({"1", "2", "3"}));
    const QString cut = QString::fromStdString(longName.substr(0, 48)).remove('$').remove('~');
    EXPECT_EQ(Items(curves), QStringList({cut, "7Be"}));
    EXPECT_EQ(cut, "132Sn50 after the wedge, momentum 1234567890");
    EXPECT_TRUE(draw->isEnabled());
    EXPECT_TRUE(draw->isChecked());
    // Selecting the curve must refresh the box by itself; no click on the box is involved.
    curves->setCurrentIndex(1);
    EXPECT_FALSE(draw->isChecked()); // its draw flag

    // An empty sub-plot: no curve, the box disabled and nothing written.
    number->setCurrentIndex(1);
    EXPECT_EQ(curves->count(), 0);
    EXPECT_FALSE(draw->isEnabled());
    // The signal is raised directly because click() does nothing on a disabled button. The
    // dialog's handler, if connected, thus runs with no curve selected and must not touch any
    // plot.
    emit draw->clicked(true);
    // The address comparison picks out the one curve hidden at the start. It must still be the
    // only invisible curve in the window, so a write to a neighbouring sub-plot would show up
    // here.
    for (const TMyPlot *plot : graph->plots)
        for (const PlotCurve &c : plot->curves) EXPECT_EQ(c.visible, &c != &graph->plots[0]->curves[1]);

    number->setCurrentIndex(2);
    EXPECT_EQ(Items(curves), QStringList({"x third"}));
    EXPECT_TRUE(draw->isEnabled());
}

TEST(MethodsDialog, HidingACurveTakesEffectAtOnceAndSurvivesCancel)
{
    // The second sub-plot is used and the first stays empty, so a dialog that acted on the wrong
    // sub-plot would leave these curves drawn.
    auto graph = WindowWithPlots(2);
    TMyPlot &plot = *graph->plots[1];
    // The axis ranges 0 to 35 and 0 to 100 put both levels, 30 and 70, well inside the frame,
    // where PlotPixel can find them.
    graph->SetupPlot(1, 0, 1000, 1000, 0, 0, 0, 35, 0, 100, false, false, false);
    // Grid lines could run close to the sampled levels, so they are kept out of the picture.
    plot.drawGrids = false;
    FlatCurves(plot, {30, 70}, {"lower", "upper"});
    QImage image = RenderPlot(plot);
    // Both curves have to be found first. Otherwise a count of 0 later could merely mean that
    // nothing was ever drawn at that place.
    ASSERT_GT(CurvePixels(image, plot, 30), 50);
    ASSERT_GT(CurvePixels(image, plot, 70), 50);

    MethodsDialog d(Methods{}, graph.get());
    // Must come before the click on the draw box, which acts on the curve selected in the chosen
    // sub-plot. A new dialog starts at the first sub-plot, and that one has no curves.
    Child<QComboBox>(d.dialog, "cmb_METHOD_PLOT_NUMBER")->setCurrentIndex(1);
    Click(d.dialog, "cB_METHODS_PLOT_DIST"); // the lower curve, chosen first
    EXPECT_FALSE(plot.curves[0].visible);
    image = RenderPlot(plot); // while the dialog is still open
    EXPECT_EQ(CurvePixels(image, plot, 30), 0);
    EXPECT_GT(CurvePixels(image, plot, 70), 50);
    // Cancel drops the six working values, but the visible flag was written straight to the curve
    // and is not among them.
    Click(d.dialog, "pbCancel");
    image = RenderPlot(plot);
    EXPECT_EQ(CurvePixels(image, plot, 30), 0);
    EXPECT_GT(CurvePixels(image, plot, 70), 50);

    // Checked again in a second dialog: drawn again.
    MethodsDialog again(Methods{}, graph.get());
    Child<QComboBox>(again.dialog, "cmb_METHOD_PLOT_NUMBER")->setCurrentIndex(1);
    EXPECT_FALSE(Child<QCheckBox>(again.dialog, "cB_METHODS_PLOT_DIST")->isChecked());
    Click(again.dialog, "cB_METHODS_PLOT_DIST");
    EXPECT_GT(CurvePixels(RenderPlot(plot), plot, 30), 50);
}

// ---- label styles ----

namespace {

// Runs parallel to ComboFields: index k names the combo here and the style field it edits there,
// so both arrays must keep the same order.
const char *const ComboNames[3] = {"cmb_RDG_WIDTH", "cmb_RDG_HEIGHT", "cmb_RDG_VSHIFT"};
int32_t LabelStyle::*const ComboFields[3] = {&LabelStyle::Width, &LabelStyle::Height,
                                                  &LabelStyle::VShift};

// Flattens a style so that gtest prints the numbers when a comparison fails. The order is that of
// the brace initialisers used in the tests: width, height, italic, bold, underline, show, colour,
// vertical shift.
std::vector<int> StyleFields(const LabelStyle &s)
{
    return {s.Width, s.Height, s.Italic, s.Bold, s.Under, s.Show, s.Color, s.VShift};
}

// Gives 23 numbers: eight for Ident, eight for Value, then the seven single settings. A field
// added to the record is only compared if it is added here too.
std::vector<int64_t> RecordFields(const ChartLabelSettings &r)
{
    std::vector<int64_t> f;
    for (const LabelStyle *s : {&r.Ident, &r.Value})
        for (int v : StyleFields(*s)) f.push_back(v);
    // The casts bring all values to one type, which the braced list needs.
    for (int64_t v : {int64_t(r.Dim), int64_t(r.Sec), int64_t(r.SecS), int64_t(r.BorderColor),
                      int64_t(r.CellBorder), int64_t(r.Grid), int64_t(r.Slits)})
        f.push_back(v);
    return f;
}

} // namespace

TEST(IdentOptionDialog, CombosStoreTheirSteps)
{
    LabelStyle style;
    {
        TIdentOptionDlg dialog(nullptr, &style, "Option: Identification");
        EXPECT_EQ(dialog.windowTitle(), "Option: Identification");
        for (const char *name : ComboNames)
            EXPECT_EQ(Items(Child<QComboBox>(dialog, name)),
                      QStringList({"-3", "-2", "-1", "+0", "+1", "+2", "+3", "+4", "+5", "+6"}));
    }
    TIdentOptionDlg values(nullptr, &style, "Option: Vaues");
    EXPECT_EQ(values.windowTitle(), "Option: Vaues");

    // Each combo: the first item stores -3, "+0" 0 and the last +6.
    for (int k = 0; k < 3; ++k)
        for (const auto &[item, stored] : {std::pair{0, -3}, {3, 0}, {9, 6}}) {
            // Starts all three fields at 2, a value that none of the chosen items stores. A combo
            // that failed to write, or wrote to another field, is therefore noticed.
            LabelStyle s;
            s.Width = s.Height = s.VShift = 2;
            TIdentOptionDlg dialog(nullptr, &s, "t");
            auto *combo = Child<QComboBox>(dialog, ComboNames[k]);
            // An item's value is its index minus 3, so index 3 gives 0 and index 9 gives +6.
            combo->setCurrentIndex(item);
            Click(dialog, "pbOk");
            EXPECT_EQ(s.*ComboFields[k], stored) << ComboNames[k] << " item " << item;
            for (int other = 0; other < 3; ++other)
                if (other != k) {
                    EXPECT_EQ(s.*ComboFields[other], 2);
                }
        }
}

TEST(IdentOptionDialog, OkKeepsAStyleInRangeAndCancelKeepsAnyStyle)
{
    // Same field order as StyleFields. The rows include both limits, -3 and +6, for width, height
    // and vertical shift, and all three show codes.
    const LabelStyle styles[] = {{0, 1, 0, 1, 0, 1, 0, 0},    {-2, -2, 1, 0, 0, 1, 0, 0},
                                      {-3, 6, 1, 1, 1, 0, 5, -3},  {6, -3, 0, 0, 1, 2, 3, 6},
                                      {1, 2, 1, 0, 1, 2, 4, 3}};
    for (const LabelStyle &start : styles) {
        LabelStyle s = start;
        TIdentOptionDlg dialog(nullptr, &s, "t");
        Click(dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(StyleFields(s), StyleFields(start));

        // Built on the style that OK has just written back, so it starts from the same values as
        // the first dialog.
        TIdentOptionDlg cancelled(nullptr, &s, "t");
        Click(cancelled, "rB_RDG_IDENT_SHOW_NO");
        Click(cancelled, "rB_RDG_OPTIONS_WHITE_SHADING");
        Click(cancelled, "cB_RDG_ITALIC");
        Click(cancelled, "cB_RDG_BOLD");
        Click(cancelled, "cB_RDG_STRIKE");
        // Index 7 stands for +4, which occurs in none of the start styles, so all three combos
        // hold a real change when Cancel is pressed.
        for (const char *name : ComboNames) Child<QComboBox>(cancelled, name)->setCurrentIndex(7);
        Click(cancelled, "pbCancel");
        EXPECT_EQ(cancelled.result(), 0);
        EXPECT_EQ(StyleFields(s), StyleFields(start));
    }

    // The buttons stand for their codes.
    const char *const shows[3] = {"rB_RDG_IDENT_SHOW", "rB_RDG_IDENT_SHOW_GOOD", "rB_RDG_IDENT_SHOW_NO"};
    const char *const colours[6] = {"rB_RDG_OPTIONS_BLACK",         "rB_RDG_OPTIONS_WHITE",
                                    "rB_RDG_OPTIONS_BLACK_SHADING", "rB_RDG_OPTIONS_WHITE_SHADING",
                                    "rB_RDG_OPTIONS_PALETTE",       "rB_RDG_OPTIONS_PALETTE_SHADI"};
    // One loop serves six colours and three show codes; from code 3 on only the colour is chosen
    // and checked.
    for (int code = 0; code < 6; ++code) {
        LabelStyle s;
        TIdentOptionDlg dialog(nullptr, &s, "t");
        if (code < 3) Click(dialog, shows[code]);
        Click(dialog, colours[code]);
        Click(dialog, "pbOk");
        if (code < 3) {
            EXPECT_EQ(s.Show, code);
        }
        EXPECT_EQ(s.Color, code);
    }
}

TEST(IdentOptionDialog, ValuesOutOfRangeAreShownAndStoredClamped)
{
    // Limits apply field by field: width -9 becomes -3, height 14 becomes 6, show 7 becomes 2,
    // colour -2 becomes 0 and shift 99 becomes 6. Italic 5 and bold -1 count as switched on and
    // are stored as 1.
    LabelStyle s{-9, 14, 5, -1, 0, 7, -2, 99};
    TIdentOptionDlg dialog(nullptr, &s, "t");
    EXPECT_EQ(Child<QComboBox>(dialog, "cmb_RDG_WIDTH")->currentText(), "-3");
    EXPECT_EQ(Child<QComboBox>(dialog, "cmb_RDG_HEIGHT")->currentText(), "+6");
    EXPECT_EQ(Child<QComboBox>(dialog, "cmb_RDG_VSHIFT")->currentText(), "+6");
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_RDG_IDENT_SHOW_NO")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_RDG_OPTIONS_BLACK")->isChecked());
    Click(dialog, "pbOk");
    EXPECT_EQ(StyleFields(s), (std::vector<int>{-3, 6, 1, 1, 0, 2, 0, 6}));
}

// ---- identification labels ----

namespace {
// Gives each test its own temporary folder and ini path and puts the global state back afterwards.
// GoogleTest builds a new fixture object per test, so the saved members are taken anew each time.
class IdentDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    // The saved copies are member initialisers, so they are taken when the object is built, before
    // SetUp changes any of these globals.
    int32_t savedLevel = InitLevel;
    QString savedIni = IniFilePath, savedRoot = RootFolder;
    bool savedWritable = RootIniWritable;
    ChartLabelSettings savedDefaults = RdgPlotSettings;
    void SetUp() override
    {
        InitLevel = 0;
        AllocateGlobalRecords();
        // QTemporaryDir::path() has no slash at its end, so one is added here.
        RootFolder = tmp.path() + "/";
        IniFilePath = tmp.filePath("wavopp.ini");
        RootIniWritable = false;
    }
    void TearDown() override
    {
        ReleaseGlobalRecords();
        InitLevel = savedLevel;
        IniFilePath = savedIni;
        RootFolder = savedRoot;
        RootIniWritable = savedWritable;
        // A test that makes its record the default changes this global. Left as it is, the change
        // would pass into plots made by later tests.
        RdgPlotSettings = savedDefaults;
    }
    // A record unlike the defaults in every field.
    static ChartLabelSettings Sample()
    {
        ChartLabelSettings r;
        // Ident and Value differ from each other in all eight fields, so a dialog that mixed up
        // the two styles could not pass.
        r.Ident = {-2, 4, 1, 0, 1, 2, 3, -1};
        r.Value = {5, -3, 0, 1, 0, 0, 4, 2};
        r.Dim = 0;
        r.Sec = 0;
        r.SecS = 1;
        r.BorderColor = 844033; // the ini default, without alpha
        r.CellBorder = 1;
        r.Grid = 0;
        r.Slits = 0;
        return r;
    }
};
} // namespace

TEST_F(IdentDialogTest, SummariesAndControlsShowTheRecord)
{
    // The summary lists height before width, while the initialiser has width first: {-2, 4, ...}
    // must read "Height   : +4" and then "Width    : -2".
    ChartLabelSettings r = Sample();
    TIdentDlg dialog(nullptr, &r);
    EXPECT_EQ(dialog.windowTitle(), "2D-plot: Identification, values");
    EXPECT_EQ(Child<QLabel>(dialog, "label_RDG_IDENT_STAT")->text(),
              "Height   : +4\nWidth    : -2\nItalic   : Yes\nBold     : no\nULine    : Yes\n"
              "Show     : Never\nColor    : White+Shading\nVertShift : -1\n");
    EXPECT_EQ(Child<QLabel>(dialog, "label_RDG_VALUE_STAT")->text(),
              "Height   : -3\nWidth    : +5\nItalic   : no\nBold     : Yes\nULine    : no\n"
              "Show     : Always\nColor    : Palette\nVertShift : +2\n");
    EXPECT_FALSE(Child<QCheckBox>(dialog, "cB_RDG_DIMENSION")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "cB_IDENT_GRID")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "cB_IDENT_GREENSLITS")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_IDENT_SECOND")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_RGB_SECONDS_S")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "cbDefault")->isChecked());
    // The ini default 844033 is red 12, green 225, blue 1.
    auto *colour = Child<QPushButton>(dialog, "pB_IDENT_CHANGE_COLOR");
    // 12 * 65536 + 225 * 256 + 1 = 844033, and the same three parts in hex are 0c, e1 and 01.
    EXPECT_EQ(colour->styleSheet(), "background-color: #0ce101;");
    // The dialog is never shown here, so isVisible() would be false in any case. isHidden() tells
    // whether the button itself was hidden.
    EXPECT_FALSE(colour->isHidden());

    // The other names of the shows and colours, and the defaults' summary.
    const LabelStyle defaults{0, 1, 0, 1, 0, 1, 0, 0};
    EXPECT_EQ(LabelStyleSummary(defaults), "Height   : +1\nWidth    : +0\nItalic   : no\nBold     : Yes\n"
                                           "ULine    : no\nShow     : If good seen\nColor    : Black Color\n"
                                           "VertShift : +0\n");
    const char *const colours[6] = {"Black Color",   "White Color", "Black+Shading",
                                    "White+Shading", "Palette",     "B/W+Shading"};
    for (int c = 0; c < 6; ++c) {
        LabelStyle s = defaults;
        s.Color = c;
        EXPECT_TRUE(LabelStyleSummary(s).contains(QString("Color    : ") + colours[c] + "\n"));
    }
}

TEST_F(IdentDialogTest, OkUntouchedWritesTheSameRecordAndCancelWritesNothing)
{
    const ChartLabelSettings sample = Sample();
    ChartLabelSettings r = sample;
    {
        TIdentDlg dialog(nullptr, &r);
        Click(dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1);
        // Includes the border colour: 844033 must come back without an alpha part as long as no
        // colour has been picked.
        EXPECT_EQ(RecordFields(r), RecordFields(sample));
    }
    ChartLabelSettings defaults; // the struct's own, Slits 1 and Grid 1
    // With alpha 0xff the stored int32_t is negative, and OK must return the same bits.
    defaults.BorderColor = int32_t(0xff102030u);
    const ChartLabelSettings d0 = defaults;
    {
        TIdentDlg dialog(nullptr, &defaults);
        Click(dialog, "pbOk");
        EXPECT_EQ(RecordFields(defaults), RecordFields(d0));
    }

    // A style changed through "settings" (its dialog answered), the summary
    // follows; Cancel drops it with the rest.
    TIdentDlg dialog(nullptr, &r);
    // The answer is set up before the click because the click does not return until the nested
    // dialog has closed.
    Answer<TIdentOptionDlg>([](TIdentOptionDlg *o) {
        EXPECT_EQ(o->windowTitle(), "Option: Identification");
        o->findChild<QRadioButton *>("rB_RDG_IDENT_SHOW")->click();
        // Item 0 is -3, which the summary must show on its first line.
        o->findChild<QComboBox *>("cmb_RDG_HEIGHT")->setCurrentIndex(0);
        o->CmOk();
    });
    Click(dialog, "pB_RDG_IDENT_SET");
    EXPECT_TRUE(Child<QLabel>(dialog, "label_RDG_IDENT_STAT")->text().startsWith("Height   : -3\n"));
    EXPECT_TRUE(Child<QLabel>(dialog, "label_RDG_IDENT_STAT")->text().contains("Show     : Always\n"));
    Answer<TIdentOptionDlg>([](TIdentOptionDlg *o) {
        EXPECT_EQ(o->windowTitle(), "Option: Vaues");
        // This box edits the Under field. Sample() has it at 0 for Value, so one click turns
        // "ULine" to "Yes".
        o->findChild<QCheckBox *>("cB_RDG_STRIKE")->click();
        o->CmOk();
    });
    Click(dialog, "pB_RDG_VALUE_SET");
    EXPECT_TRUE(Child<QLabel>(dialog, "label_RDG_VALUE_STAT")->text().contains("ULine    : Yes\n"));
    Click(dialog, "cB_IDENT_GRID");
    // Both nested dialogs ended with OK, yet their styles went only into the outer dialog's
    // working copy, which is discarded here together with the grid click.
    Click(dialog, "pbCancel");
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(RecordFields(r), RecordFields(sample));
    EXPECT_FALSE(QFile::exists(IniFilePath));

    // The same changes with OK reach the record.
    TIdentDlg accepted(nullptr, &r);
    Answer<TIdentOptionDlg>([](TIdentOptionDlg *o) {
        o->findChild<QComboBox *>("cmb_RDG_HEIGHT")->setCurrentIndex(0);
        o->CmOk();
    });
    Click(accepted, "pB_RDG_IDENT_SET");
    Click(accepted, "pbOk");
    EXPECT_EQ(r.Ident.Height, -3);
    // Still the 2 from Sample(), since the "Always" chosen in the cancelled dialog never reached
    // the record.
    EXPECT_EQ(r.Ident.Show, 2);
}

TEST_F(IdentDialogTest, BordersGreenLinesAndTheBorderColour)
{
    ChartLabelSettings r = Sample();
    r.Slits = 2; // as some plot builders store it
    {
        TIdentDlg dialog(nullptr, &r);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "cB_IDENT_GREENSLITS")->isChecked());
        auto *colour = Child<QPushButton>(dialog, "pB_IDENT_CHANGE_COLOR");
        Click(dialog, "cB_IDENT_BORDERS");
        EXPECT_TRUE(colour->isHidden()); // at once
        Click(dialog, "cB_IDENT_BORDERS");
        EXPECT_FALSE(colour->isHidden());
        // The third click on the box. CellBorder starts at 1 and goes to 0, 1 and 0 again, so the
        // record ends without borders.
        Click(dialog, "cB_IDENT_BORDERS");
        Click(dialog, "cB_RDG_DIMENSION");
        Click(dialog, "rB_IDENT_YEAR");
        Click(dialog, "rB_RGB_SECONDS_SEC");
        Click(dialog, "pbOk");
        EXPECT_EQ(r.CellBorder, 0);
        // The 2 is shown as a checked box and written back as 1, although that box was not
        // clicked.
        EXPECT_EQ(r.Slits, 1);
        EXPECT_EQ(r.Dim, 1);
        EXPECT_EQ(r.Sec, 1);
        EXPECT_EQ(r.SecS, 0);
    }
    // Without borders the colour button starts hidden.
    TIdentDlg dialog(nullptr, &r);
    auto *colour = Child<QPushButton>(dialog, "pB_IDENT_CHANGE_COLOR");
    EXPECT_TRUE(colour->isHidden());
    // Switches the borders on again, which brings back the colour button needed for the next
    // steps.
    Click(dialog, "cB_IDENT_BORDERS");

    // A colour picked in the colour dialog is stored with alpha 0xFF.
    QTimer::singleShot(0, [] {
        auto *picker = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        // The picker must open on the record's present colour, 844033 split into its red, green
        // and blue parts.
        EXPECT_EQ(picker->currentColor(), QColor(12, 225, 1));
        picker->setCurrentColor(QColor(10, 20, 30));
        picker->accept();
    });
    Click(dialog, "pB_IDENT_CHANGE_COLOR");
    // 10, 20 and 30 are 0a, 14 and 1e in hex. The button shows the new colour before OK is
    // pressed.
    EXPECT_EQ(colour->styleSheet(), "background-color: #0a141e;");
    // A cancelled colour dialog changes nothing.
    QTimer::singleShot(0, [] {
        auto *picker = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        picker->setCurrentColor(QColor(200, 0, 0));
        picker->reject();
    });
    Click(dialog, "pB_IDENT_CHANGE_COLOR");
    Click(dialog, "pbOk");
    // The first pick with alpha 0xff in front. The 200, 0, 0 from the cancelled picker must not
    // appear.
    EXPECT_EQ(uint32_t(r.BorderColor), 0xff0a141eu);
    EXPECT_EQ(r.CellBorder, 1);
}

TEST_F(IdentDialogTest, RecordOutOfRangeIsShownAndStoredClamped)
{
    ChartLabelSettings r = Sample();
    // Height 9 becomes 6, width -7 becomes -3, show 5 becomes 2, colour 8 becomes 5 and shift -4
    // becomes -3. The summary must already use these limits before OK is pressed.
    r.Ident = {-7, 9, 3, 0, 0, 5, 8, -4};
    r.Sec = 4;
    // Ends up as 1, not 0: a negative value is not pulled up to the lower limit here.
    r.SecS = -1;
    TIdentDlg dialog(nullptr, &r);
    EXPECT_EQ(Child<QLabel>(dialog, "label_RDG_IDENT_STAT")->text(),
              "Height   : +6\nWidth    : -3\nItalic   : Yes\nBold     : no\nULine    : no\n"
              "Show     : Never\nColor    : B/W+Shading\nVertShift : -3\n");
    Click(dialog, "pbOk");
    EXPECT_EQ(StyleFields(r.Ident), (std::vector<int>{-3, 6, 1, 0, 0, 2, 5, -3}));
    EXPECT_EQ(r.Sec, 1);
    EXPECT_EQ(r.SecS, 1);
}

TEST_F(IdentDialogTest, MakeADefaultWritesTheIniGroupsForLaterSubPlots)
{
    auto graph = WindowWithPlots(1, 25);
    // Gives the plot a record unlike the defaults, so the checks below can tell the plot's own
    // settings from the global ones.
    graph->plots[0]->SetLabelSettings(Sample());

    // Without "Make a default" the edited plot takes the record, the
    // defaults and the ini file stay.
    Answer<TIdentDlg>([](TIdentDlg *d) {
        d->findChild<QCheckBox *>("cB_IDENT_GRID")->click();
        d->CmOk();
    });
    graph->CmIdent();
    EXPECT_EQ(graph->plots[0]->LabelSettings().Grid, 1);
    EXPECT_EQ(RecordFields(RdgPlotSettings), RecordFields(savedDefaults));
    EXPECT_FALSE(QFile::exists(IniFilePath));

    Answer<TIdentDlg>([](TIdentDlg *d) {
        // Queued before SetValue(), which blocks until the option dialog closes. The timer fires
        // inside that nested event loop, when the option dialog is the active modal widget.
        QTimer::singleShot(0, [] {
            auto *o = qobject_cast<TIdentOptionDlg *>(QApplication::activeModalWidget());
            ASSERT_TRUE(o);
            o->findChild<QComboBox *>("cmb_RDG_VSHIFT")->setCurrentIndex(9);
            o->CmOk();
        });
        d->SetValue();
        d->findChild<QRadioButton *>("rB_IDENT_YEAR")->click();
        d->findChild<QCheckBox *>("cbDefault")->click();
        d->CmOk();
    });
    graph->CmIdent();
    // Built up from both edits: the grid comes from the first dialog, the shift and Sec from the
    // second. The second dialog must therefore have started from the record the first one stored.
    ChartLabelSettings expected = Sample();
    expected.Grid = 1;
    expected.Value.VShift = 6;
    expected.Sec = 1;
    EXPECT_EQ(RecordFields(graph->plots[0]->LabelSettings()), RecordFields(expected));
    EXPECT_EQ(RecordFields(RdgPlotSettings), RecordFields(expected));

    // Read back from the file, the three groups.
    QSettings ini(IniFilePath, QSettings::IniFormat);
    EXPECT_EQ(ini.value("RDG_main/Grid").toInt(), 1);
    EXPECT_EQ(ini.value("RDG_main/Sec").toInt(), 1);
    EXPECT_EQ(ini.value("RDG_main/SecS").toInt(), 1);
    EXPECT_EQ(ini.value("RDG_main/CellBorder").toInt(), 1);
    EXPECT_EQ(ini.value("RDG_main/BorderColor").toLongLong(), 844033);
    // The Ident values are those of Sample(), untouched by either edit. They are written too, so
    // making a default saves the whole record and not only what changed.
    EXPECT_EQ(ini.value("RDG_Ident/Height").toInt(), 4);
    EXPECT_EQ(ini.value("RDG_Ident/Color").toInt(), 3);
    EXPECT_EQ(ini.value("RDG_Value/VShift").toInt(), 6);
    EXPECT_EQ(ini.value("RDG_Value/Width").toInt(), 5);

    // A sub-plot made afterwards takes the new defaults.
    TMyPlot later;
    // A new plot receives the changed defaults without a call to SetLabelSettings.
    EXPECT_EQ(RecordFields(later.LabelSettings()), RecordFields(expected));
}

TEST_F(IdentDialogTest, ChartRepaintedAfterOkShowsTheChangedLabels)
{
    // Three by three large cells of 5..7 N and 5..7 Z; the label of 12C
    // (N 6, Z 6) is written in the middle of its cell.
    auto graph = WindowWithPlots(1, 25);
    // Both axes run from 4.5 to 7.5, so the nine cells fill the frame and the middle one covers
    // 5.5 to 6.5 in both directions.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 2, 4.5, 7.5, 4.5, 7.5, false, false, false);
    TMyPlot &plot = *graph->plots[0];
    std::vector<double> n, z, h, v;
    for (int N = 5; N <= 7; ++N)
        for (int Z = 5; Z <= 7; ++Z) {
            n.push_back(N);
            z.push_back(Z);
            h.push_back(0.5);
            // All nine cells hold the same value, so differences inside the middle cell do not
            // come from the data.
            v.push_back(100);
        }
    plot.SetCells(static_cast<int>(n.size()), n.data(), h.data(), z.data(), h.data(), v.data(), true, 25,
                  nullptr, nullptr);
    plot.SetNuclideAxes(2, 0);
    plot.drawGrids = false;
    ChartLabelSettings r = Sample();
    r.Ident.Show = 0; // always
    r.Ident.Color = 0;
    r.Value.Show = 2; // never
    // Borders, the grid and the value labels are all off, which leaves the identification label as
    // the thing to be counted.
    r.CellBorder = 0;
    plot.SetLabelSettings(r);

    // Pixels of the middle cell's inner part that differ from its fill.
    auto labelPixels = [&] {
        const QImage image = RenderPlot(plot);
        const QPoint corner = PlotPixel(plot, 5.6, 5.6), opposite = PlotPixel(plot, 6.4, 6.4);
        // The reference pixel at 5.55 lies inside the cell but just outside the counted square
        // from 5.6 to 6.4, so it shows the plain fill.
        const QRgb fill = image.pixel(PlotPixel(plot, 5.55, 5.55));
        int count = 0;
        // min and max are needed because screen y runs downwards, so the corner with the lower Z
        // may have the larger pixel y.
        for (int x = std::min(corner.x(), opposite.x()); x <= std::max(corner.x(), opposite.x()); ++x)
            for (int y = std::min(corner.y(), opposite.y()); y <= std::max(corner.y(), opposite.y()); ++y)
                if (image.pixel(x, y) != fill) ++count;
        return count;
    };
    // The label must be there to begin with, or the count of 0 at the end would prove nothing.
    ASSERT_GT(labelPixels(), 100);

    Answer<TIdentDlg>([](TIdentDlg *d) {
        QTimer::singleShot(0, [] {
            auto *o = qobject_cast<TIdentOptionDlg *>(QApplication::activeModalWidget());
            ASSERT_TRUE(o);
            o->findChild<QRadioButton *>("rB_RDG_IDENT_SHOW_NO")->click();
            o->CmOk();
        });
        // Opens the nested option dialog and returns only once the timer above has answered it, so
        // CmOk() then stores the changed style.
        d->SetIdent();
        d->CmOk();
    });
    graph->CmIdent();
    EXPECT_EQ(plot.identLabelStyle.Show, 2);
    // Exactly 0: the new style has to reach the drawing itself, not only the plot's stored record.
    EXPECT_EQ(labelPixels(), 0);
}
