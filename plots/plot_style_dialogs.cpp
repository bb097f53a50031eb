/*
 * Runs three modal dialogs that edit plot drawing options and chart label styles. Each one fills
 * its controls from the caller's data and writes the result back through the caller's pointers in
 * its own CmOk, which ends with result 1. TMethodsDlg and TIdentDlg edit member copies until then,
 * while TIdentOptionDlg keeps the choices in its controls. TIdentDlg opens TIdentOptionDlg on a
 * style inside its own working copy, so a style accepted there reaches the caller only when the
 * outer dialog is accepted too. Curve visibility in TMethodsDlg is the exception: it changes the
 * plotted curve at once.
 */
#include "plots/plot_option_dialogs.h"

#include "core/numerics/rich_text.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/plot_dialog_support.h"

#include "ui_ident_dialog.h"
#include "ui_ident_option_dialog.h"
#include "ui_methods_dialog.h"

#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDebug>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSignalMapper>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// Object-name suffixes of the method radio buttons by method code.
const char *const MethodNames[7] = {"SIMPLE",    "INTER2",     "INTER3", "SPLINE",
                                    "HISTOGRAM", "VHISTOGRAM", "NOLINES"};
} // namespace

// ---- drawing methods ----

TMethodsDlg::TMethodsDlg(QWidget *parent, int *methodIn, bool *symbolsIn, bool *errorsIn, bool *slitsIn,
                         bool *gridsIn, int *thicknessIn, TGraph *windowIn)
    : QDialog(parent), methodOut(methodIn), thicknessOut(thicknessIn), symbolsOut(symbolsIn),
      errorsOut(errorsIn), slitsOut(slitsIn), gridsOut(gridsIn), window(windowIn), method(*methodIn),
      thickness(*thicknessIn), symbols(*symbolsIn), errors(*errorsIn), slits(*slitsIn), grids(*gridsIn),
      ui(new Ui::TMethodsDlg)
{
    // Every slot below does nothing until `ready`: the signals raised while
    // the controls are filled leave the working values as copied.
    SetUpPlotDialog(this, ui);
    // One mapper turns the clicks of all method buttons into a single RB(code) call. A button
    // missing from the form is logged and skipped, and the others keep their codes because the
    // code is the loop index and not a running count.
    auto *mapper = new QSignalMapper(this);
    for (int code = 0; code < 7; ++code) {
        auto *button = findChild<QRadioButton *>(QString("rB_METHODS_") + MethodNames[code]);
        if (!button) {
            qDebug() << "TRB not found " << code;
            continue;
        }
        methodButtons[code] = button;
        // If the incoming method lies outside 0..6, this loop checks no button, and the value goes
        // back unchanged on OK unless the user clicks one.
        button->setChecked(code == method);
        connect(button, &QRadioButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(button, code);
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &TMethodsDlg::RB);
    connect(ui->pbOk, &QPushButton::clicked, this, &TMethodsDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TMethodsDlg::CmCancel);
    // clicked is raised by the user and not by setChecked, so filling the boxes below does not run
    // the toggling slots.
    connect(ui->cB_METHODS_POINTS, &QCheckBox::clicked, this, &TMethodsDlg::CB);
    connect(ui->cB_METHODS_ERRORS, &QCheckBox::clicked, this, &TMethodsDlg::CB_Error);
    connect(ui->cB_METHODS_SLITS, &QCheckBox::clicked, this, &TMethodsDlg::CB_Slits);
    connect(ui->cB_METHODS_GRIDS, &QCheckBox::clicked, this, &TMethodsDlg::CB_Grids);
    connect(ui->cB_METHODS_PLOT_DIST, &QCheckBox::clicked, this, &TMethodsDlg::CB_DrawDist);
    connect(ui->cmb_METHOD_PLOT_NUMBER, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMethodsDlg::PlotSelect);
    connect(ui->cmb_METHODS_DIST, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMethodsDlg::DistSelect);
    connect(ui->cmb_METHOD_PLOT_THICK, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMethodsDlg::ThickSelect);

    ui->cB_METHODS_POINTS->setChecked(symbols);
    ui->cB_METHODS_ERRORS->setChecked(errors);
    ui->cB_METHODS_SLITS->setChecked(slits);
    ui->cB_METHODS_GRIDS->setChecked(grids);

    // Without a window the count is 0: both lists stay empty and the curve box is disabled, while
    // the other options can still be edited.
    const int plotCount = window ? static_cast<int>(window->plots.size()) : 0;
    {
        // Adding the first item to an empty combo box makes it current and raises
        // currentIndexChanged. Blocking that lets the single PlotSelect call below do the work
        // once, after the list is complete.
        const QSignalBlocker quiet(ui->cmb_METHOD_PLOT_NUMBER);
        // The numbers shown count from 1 but the index counts from 0: the item "1" has index 0 and
        // stands for plots[0].
        for (int i = 1; i <= plotCount; ++i) ui->cmb_METHOD_PLOT_NUMBER->addItem(QString::number(i));
        ui->cmb_METHOD_PLOT_NUMBER->setCurrentIndex(plotCount > 0 ? 0 : -1);
    }
    PlotSelect();

    // The signal is not blocked here. The first addItem selects index 0 and calls ThickSelect, and
    // only the unset ready flag keeps that from replacing the caller's thickness with 1.
    for (int t = 1; t <= 9; ++t) ui->cmb_METHOD_PLOT_THICK->addItem(QString::number(t));
    // A thickness outside 1..9 selects no item and is written back unchanged.
    ui->cmb_METHOD_PLOT_THICK->setCurrentIndex(thickness >= 1 && thickness <= 9 ? thickness - 1 : -1);
    // Must stay last, after every control has its starting value.
    ready = true;
}

TMethodsDlg::~TMethodsDlg()
{
    // Frees only the struct of widget pointers; the widgets themselves are children of the dialog
    // and are destroyed by Qt.
    delete ui;
}

void TMethodsDlg::RB(int code)
{
    if (ready) method = code;
}

// Flips the working value instead of reading the box. The two agree because the box was set from
// the same value and each user click changes both once; code that changes one alone would leave
// them opposite. The next three slots work the same way.
void TMethodsDlg::CB()
{
    if (ready) symbols = !symbols;
}

void TMethodsDlg::CB_Error()
{
    if (ready) errors = !errors;
}

void TMethodsDlg::CB_Slits()
{
    if (ready) slits = !slits;
}

void TMethodsDlg::CB_Grids()
{
    if (ready) grids = !grids;
}

void TMethodsDlg::ThickSelect()
{
    // Inverse of the constructor's mapping: thickness 3 is shown at index 2, and index 2 gives 3
    // again.
    if (ready) thickness = ui->cmb_METHOD_PLOT_THICK->currentIndex() + 1;
}

// Refills the curve list for the selected sub-plot. It does not test ready, because the
// constructor calls it to build the first list. An index of -1 or one past the sub-plots gives a
// null plot and an empty list.
void TMethodsDlg::PlotSelect()
{
    plotIndex = ui->cmb_METHOD_PLOT_NUMBER->currentIndex();
    const TMyPlot *plot =
        window && plotIndex >= 0 && plotIndex < static_cast<int>(window->plots.size()) ? window->plots[plotIndex]
                                                                                        : nullptr;
    {
        // While the list is refilled no curve is chosen.
        const QSignalBlocker quiet(ui->cmb_METHODS_DIST);
        ui->cmb_METHODS_DIST->clear();
        // The legend is cut to CurveNameLength before the script markers are stripped, so the name
        // shown can be shorter than that limit.
        if (plot)
            for (const PlotCurve &c : plot->curves)
                ui->cmb_METHODS_DIST->addItem(StripScriptMarkersText(c.legend.left(CurveNameLength)));
        ui->cmb_METHODS_DIST->setCurrentIndex(ui->cmb_METHODS_DIST->count() > 0 ? 0 : -1);
    }
    // The blocked list raised no signal, so the curve index and the visibility box must be brought
    // up to date by hand.
    DistSelect();
}

// Looks the curve up anew from the two stored indexes and checks both against the present sizes,
// so a list that has shrunk since the selection gives null. The pointer leads into the sub-plot's
// own vector: use it at once and do not store it, since a change to that vector can invalidate it.
PlotCurve *TMethodsDlg::ChosenCurve() const
{
    if (!window || plotIndex < 0 || plotIndex >= static_cast<int>(window->plots.size())) return nullptr;
    std::vector<PlotCurve> &curves = window->plots[plotIndex]->curves;
    return curveIndex >= 0 && curveIndex < static_cast<int>(curves.size()) ? &curves[curveIndex] : nullptr;
}

// With no curve chosen the box is both disabled and unchecked. setChecked raises no clicked
// signal, so showing a curve's state does not run CB_DrawDist.
void TMethodsDlg::DistSelect()
{
    curveIndex = ui->cmb_METHODS_DIST->currentIndex();
    const PlotCurve *curve = ChosenCurve();
    ui->cB_METHODS_PLOT_DIST->setEnabled(curve != nullptr);
    ui->cB_METHODS_PLOT_DIST->setChecked(curve && curve->visible);
}

// Writes straight into the curve and repaints, with no working copy in between; CmOk has nothing
// to do for it. A non-null curve implies a non-null window, so window needs no test of its own.
void TMethodsDlg::CB_DrawDist()
{
    PlotCurve *curve = ChosenCurve();
    if (!ready || !curve) return;
    curve->visible = ui->cB_METHODS_PLOT_DIST->isChecked();
    window->RepaintPlots();
}

void TMethodsDlg::CmOk()
{
    *methodOut = method;
    *symbolsOut = symbols;
    *errorsOut = errors;
    *slitsOut = slits;
    *gridsOut = grids;
    *thicknessOut = thickness;
    // done(1) closes the dialog and makes exec() return 1, so the results must be written before
    // it.
    done(1);
}

// ---- chart label settings ----

namespace {
// Object-name suffixes of the show-mode and colour radio buttons by code.
const char *const ShowNames[3] = {"SHOW", "SHOW_GOOD", "SHOW_NO"};
// The position in the array is the stored colour code. LabelStyleSummary has its own text table
// indexed by the same codes, so a new code needs an entry in both, and a wider clamp in
// ClampedLabelStyle.
const char *const ColourNames[6] = {"BLACK",         "WHITE",   "BLACK_SHADING",
                                    "WHITE_SHADING", "PALETTE", "PALETTE_SHADI"};
// Range of the width, height and shift steps. The combo boxes list it in order, so index = value -
// StepLow: -3 is at 0, 0 at 3 and 6 at 9.
constexpr int StepLow = -3, StepHigh = 6;

int ClampStep(int v)
{
    return std::clamp(v, StepLow, StepHigh);
}
// Any non-zero value, negative ones included, becomes 1.
int Flag(int v)
{
    return v != 0 ? 1 : 0;
}
} // namespace

// Returns a copy with every field set here forced into range: a Width of 9 becomes 6, a Color of
// -1 becomes 0. Show and Color are used as indexes into arrays of 3 and 6 entries, so the limits 2
// and 5 must follow those array sizes.
LabelStyle ClampedLabelStyle(const LabelStyle &s)
{
    LabelStyle c = s;
    c.Width = ClampStep(s.Width);
    c.Height = ClampStep(s.Height);
    c.VShift = ClampStep(s.VShift);
    c.Italic = Flag(s.Italic);
    c.Bold = Flag(s.Bold);
    c.Under = Flag(s.Under);
    c.Show = std::clamp(s.Show, 0, 2);
    c.Color = std::clamp(s.Color, 0, 5);
    return c;
}

// Clamps its own copy first, so a raw style can be passed without reading past the two text
// tables. The sign is always printed, zero as +0, and the padded names line up only in a
// fixed-width font, which TIdentDlg sets on its labels.
QString LabelStyleSummary(const LabelStyle &style)
{
    static const char *const shows[3] = {"Always", "If good seen", "Never"};
    static const char *const colours[6] = {"Black Color",   "White Color", "Black+Shading",
                                           "White+Shading", "Palette",     "B/W+Shading"};
    const LabelStyle s = ClampedLabelStyle(style);
    auto flag = [](int v) { return v ? "Yes" : "no"; };
    return QString::asprintf("Height   : %+d\nWidth    : %+d\nItalic   : %s\nBold     : %s\nULine    : %s\n"
                             "Show     : %s\nColor    : %s\nVertShift : %+d\n",
                             s.Height, s.Width, flag(s.Italic), flag(s.Bold), flag(s.Under), shows[s.Show],
                             colours[s.Color], s.VShift);
}

// Keeps the caller's pointer, which must be non-null and outlive the dialog. A null title gives an
// empty one.
TIdentOptionDlg::TIdentOptionDlg(QWidget *parent, LabelStyle *styleIn, const char *title)
    : QDialog(parent), style(styleIn), ui(new Ui::TIdentOptionDlg)
{
    SetUpPlotDialog(this, ui);
    setWindowTitle(QString::fromLatin1(title ? title : ""));
    for (int code = 0; code < 3; ++code) {
        // A button missing from the form leaves a null entry, so each later use tests the pointer
        // first.
        showButtons[code] = findChild<QRadioButton *>(QString("rB_RDG_IDENT_") + ShowNames[code]);
        if (!showButtons[code]) qDebug() << "RB_Show not found " << code;
    }
    for (int code = 0; code < 6; ++code) {
        colourButtons[code] = findChild<QRadioButton *>(QString("rB_RDG_OPTIONS_") + ColourNames[code]);
        if (!colourButtons[code]) qDebug() << "RB_Color not found " << code;
    }
    connect(ui->pbOk, &QPushButton::clicked, this, &TIdentOptionDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TIdentOptionDlg::CmCancel);
    // The controls are filled from a clamped copy; the caller's style itself is not touched before
    // OK.
    const LabelStyle shown = ClampedLabelStyle(*style);
    ui->cB_RDG_ITALIC->setChecked(shown.Italic != 0);
    ui->cB_RDG_BOLD->setChecked(shown.Bold != 0);
    ui->cB_RDG_STRIKE->setChecked(shown.Under != 0);
    if (showButtons[shown.Show]) showButtons[shown.Show]->setChecked(true);
    if (colourButtons[shown.Color]) colourButtons[shown.Color]->setChecked(true);
    QComboBox *combos[3] = {ui->cmb_RDG_WIDTH, ui->cmb_RDG_HEIGHT, ui->cmb_RDG_VSHIFT};
    const int values[3] = {shown.Width, shown.Height, shown.VShift};
    for (int k = 0; k < 3; ++k) {
        // Items run from -3 to +6 with their sign, ten in each box, which is what makes the index
        // arithmetic here and in CmOk valid.
        for (int v = StepLow; v <= StepHigh; ++v) combos[k]->addItem(QString::asprintf("%+1d", v));
        combos[k]->setCurrentIndex(values[k] - StepLow);
    }
}

TIdentOptionDlg::~TIdentOptionDlg()
{
    delete ui;
}

void TIdentOptionDlg::CmOk()
{
    // If no button of the group is checked, the style keeps its former code.
    for (int code = 0; code < 3; ++code)
        if (showButtons[code] && showButtons[code]->isChecked()) {
            style->Show = code;
            break;
        }
    for (int code = 0; code < 6; ++code)
        if (colourButtons[code] && colourButtons[code]->isChecked()) {
            style->Color = code;
            break;
        }
    style->Italic = ui->cB_RDG_ITALIC->isChecked() ? 1 : 0;
    style->Bold = ui->cB_RDG_BOLD->isChecked() ? 1 : 0;
    style->Under = ui->cB_RDG_STRIKE->isChecked() ? 1 : 0;
    // Undoes the offset of the constructor: index 3 gives 3 + (-3) = 0.
    style->Width = ui->cmb_RDG_WIDTH->currentIndex() + StepLow;
    style->Height = ui->cmb_RDG_HEIGHT->currentIndex() + StepLow;
    style->VShift = ui->cmb_RDG_VSHIFT->currentIndex() + StepLow;
    done(1);
}

TIdentDlg::TIdentDlg(QWidget *parent, ChartLabelSettings *settingsIn)
    : QDialog(parent), settings(settingsIn), working(*settingsIn), ui(new Ui::TIdentDlg)
{
    SetUpPlotDialog(this, ui);
    // Styles out of range (an edited ini file) are shown, and kept, clamped.
    working.Ident = ClampedLabelStyle(working.Ident);
    working.Value = ClampedLabelStyle(working.Value);
    connect(ui->pbOk, &QPushButton::clicked, this, &TIdentDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TIdentDlg::CmCancel);
    connect(ui->pB_RDG_IDENT_SET, &QPushButton::clicked, this, &TIdentDlg::SetIdent);
    connect(ui->pB_RDG_VALUE_SET, &QPushButton::clicked, this, &TIdentDlg::SetValue);
    connect(ui->cB_IDENT_BORDERS, &QCheckBox::clicked, this, &TIdentDlg::CmBorder);
    connect(ui->pB_IDENT_CHANGE_COLOR, &QPushButton::clicked, this, &TIdentDlg::ClickFromColorDlg);
    ui->cB_RDG_DIMENSION->setChecked(working.Dim != 0);
    ui->cB_IDENT_GREENSLITS->setChecked(working.Slits != 0);
    ui->cB_IDENT_GRID->setChecked(working.Grid != 0);
    // Has to precede the CmBorder call below, which reads this box back into working.CellBorder.
    ui->cB_IDENT_BORDERS->setChecked(working.CellBorder != 0);
    // Values outside 0/1 (an edited ini file) show as the second choice.
    (working.Sec == 0 ? ui->rB_IDENT_SECOND : ui->rB_IDENT_YEAR)->setChecked(true);
    (working.SecS == 0 ? ui->rB_RGB_SECONDS_SEC : ui->rB_RGB_SECONDS_S)->setChecked(true);
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::TypeWriter);
    ui->label_RDG_IDENT_STAT->setFont(fixed);
    ui->label_RDG_VALUE_STAT->setFont(fixed);
    ShowSummaries();
    CmBorder();
}

TIdentDlg::~TIdentDlg()
{
    delete ui;
}

void TIdentDlg::ShowSummaries()
{
    ui->label_RDG_IDENT_STAT->setText(LabelStyleSummary(working.Ident));
    ui->label_RDG_VALUE_STAT->setText(LabelStyleSummary(working.Value));
}

// The option dialog writes into working.Ident, and the summaries are rebuilt only when it returns
// 1, the result of its CmOk. On any other result the style is as before.
void TIdentDlg::SetIdent()
{
    TIdentOptionDlg dialog(nullptr, &working.Ident, "Option: Identification");
    if (dialog.exec() == 1) ShowSummaries();
}

void TIdentDlg::SetValue()
{
    TIdentOptionDlg dialog(nullptr, &working.Value, "Option: Vaues");
    if (dialog.exec() == 1) ShowSummaries();
}

// Serves as click slot and as refresh: the constructor and the colour picker call it too. The
// colour button is hidden when borders are off, but the stored colour is kept for when they are
// turned on again.
void TIdentDlg::CmBorder()
{
    working.CellBorder = ui->cB_IDENT_BORDERS->isChecked() ? 1 : 0;
    ui->pB_IDENT_CHANGE_COLOR->setVisible(working.CellBorder != 0);
    // The stored colour is a Qt RGB value whose alpha byte is ignored.
    const QColor colour(QRgb(static_cast<uint32_t>(working.BorderColor)) | 0xff000000u);
    ui->pB_IDENT_CHANGE_COLOR->setStyleSheet(QString("background-color: %1;").arg(colour.name()));
}

void TIdentDlg::ClickFromColorDlg()
{
    const QColor current(QRgb(static_cast<uint32_t>(working.BorderColor)) | 0xff000000u);
    const QColor chosen = QColorDialog::getColor(current, this);
    // An invalid colour means the picker was cancelled, so the old one stays.
    if (!chosen.isValid()) return;
    // The opaque alpha sets the top bit, so the stored number is negative: pure red, 0xFFFF0000,
    // becomes -65536. Reading it back through uint32_t restores the same bits.
    working.BorderColor = static_cast<int32_t>(chosen.rgb()); // alpha 0xFF
    CmBorder();
}

void TIdentDlg::CmOk()
{
    // Only the controls without a slot are read here; the border flag, its colour and both styles
    // are already current in working.
    working.Dim = ui->cB_RDG_DIMENSION->isChecked() ? 1 : 0;
    working.Sec = ui->rB_IDENT_SECOND->isChecked() ? 0 : 1;
    working.SecS = ui->rB_RGB_SECONDS_SEC->isChecked() ? 0 : 1;
    working.Grid = ui->cB_IDENT_GRID->isChecked() ? 1 : 0;
    working.Slits = ui->cB_IDENT_GREENSLITS->isChecked() ? 1 : 0;
    *settings = working;
    if (ui->cbDefault->isChecked()) {
        // The shared settings are replaced before WriteIniSettings is called, so the new values
        // are in place when it runs.
        RdgPlotSettings = working;
        WriteIniSettings();
    }
    done(1);
}
