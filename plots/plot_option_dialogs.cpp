/*
 * Each constructor builds the form, loads the caller's values into widgets or working members and
 * connects the signals; CmOk copies the result back and closes with result 1. Where a class has a
 * ready flag, its click slots ignore calls until the constructor has set up the buttons. The
 * dialogs keep the caller's raw pointers, which must stay valid while the dialog is open. The two
 * that take a window ask FirstPlot again at each use instead of storing the sub-plot, so a window
 * without sub-plots gives them nothing to read or write.
 */
#include "plots/plot_option_dialogs.h"

#include "core/distributions/text_tokens.h"
#include "plot/plot_data.h"
#include "plot/plot_settings.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/channel_calibration_dlg.h"
#include "plots/plot_dialog_support.h"

#include "ui_calibration_choice_dialog.h"
#include "ui_chart_background_dialog.h"
#include "ui_edit_peak_dialog.h"
#include "ui_gamma_plot_dialog.h"
#include "ui_lin_log_dialog.h"
#include "ui_sigma_dialog.h"
#include "ui_zscale_dialog.h"
#include "widgets/chart_colours.h"
#include "ui_zscale_lin_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
// A template because CmOk and CmCancel belong to each dialog class and not to QDialog; the form
// must name its buttons pbOk and pbCancel.
template <class Dialog, class Form> void ConnectOkCancel(Dialog *dialog, Form *ui)
{
    QObject::connect(ui->pbOk, &QPushButton::clicked, dialog, &Dialog::CmOk);
    QObject::connect(ui->pbCancel, &QPushButton::clicked, dialog, &Dialog::CmCancel);
}

// Position of the checked button among n, or -1.
int CheckedIndex(QRadioButton *const *buttons, int n)
{
    for (int i = 0; i < n; ++i)
        if (buttons[i] && buttons[i]->isChecked()) return i;
    return -1;
}

QDoubleValidator *NumberValidator(double low, double high, QObject *parent)
{
    auto *v = new QDoubleValidator(low, high, 4, parent);
    v->setLocale(QLocale::c());
    return v;
}
} // namespace

// ---- ellipse width ----

TSigmaDlg::TSigmaDlg(QWidget *parent, int *widthIn) : QDialog(parent), width(widthIn), ui(new Ui::TSigmaDlg)
{
    SetUpPlotDialog(this, ui);
    // Corrected in the caller's variable, so the 1 stays even after Cancel. From here on index is
    // the width less one: a width of 3 checks buttons[2].
    if (*width < 1 || *width > 4) *width = 1;
    index = *width - 1;
    QRadioButton *found[4] = {ui->rB_SIGMA_1, ui->rB_SIGMA_2, ui->rB_SIGMA_3, ui->rB_SIGMA_4};
    for (int i = 0; i < 4; ++i) {
        buttons[i] = found[i];
        buttons[i]->setChecked(i == index);
        connect(buttons[i], &QRadioButton::clicked, this, &TSigmaDlg::RB);
    }
    ConnectOkCancel(this, ui);
    ready = true;
}

TSigmaDlg::~TSigmaDlg()
{
    delete ui;
}

void TSigmaDlg::RB()
{
    if (ready) index = CheckedIndex(buttons, 4);
}

void TSigmaDlg::CmOk()
{
    *width = index + 1;
    done(1);
}

// ---- shown value of identification spots ----

TGammaPlotDlg::TGammaPlotDlg(QWidget *parent, int *choiceIn)
    : QDialog(parent), choice(choiceIn), ui(new Ui::TGammaPlotDlg)
{
    SetUpPlotDialog(this, ui);
    remembered = *choice;
    QRadioButton *found[3] = {ui->rB_GAM_B1, ui->rB_GAM_B2, ui->rB_GAM_B3};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = found[i];
        connect(buttons[i], &QRadioButton::clicked, this, &TGammaPlotDlg::RB);
        buttons[i]->setChecked(i == remembered);
    }
    ConnectOkCancel(this, ui);
    ready = true;
}

TGammaPlotDlg::~TGammaPlotDlg()
{
    delete ui;
}

void TGammaPlotDlg::RB()
{
    const int checked = CheckedIndex(buttons, 3);
    // A result of -1 is kept out of remembered, so a state with no button checked cannot replace
    // the stored choice.
    if (ready && checked >= 0) remembered = checked;
}

void TGammaPlotDlg::CmOk()
{
    *choice = remembered;
    done(1);
}

// ---- nuclide background of chart plots ----

TTableOfNuclidesOptDlg::TTableOfNuclidesOptDlg(QWidget *parent, bool *useIn)
    : QDialog(parent), use(useIn), colour(ChartBackgroundColour), ui(new Ui::TTableOfNuclidesOptDlg)
{
    SetUpPlotDialog(this, ui);
    ConnectOkCancel(this, ui);
    connect(ui->pB_TOI_COLOR_CHANGE, &QPushButton::clicked, this, &TTableOfNuclidesOptDlg::ClickFromColorDlg);
    ui->cB_TOI_USE->setChecked(*use);
    // Set before the call, since CmCBchanged does nothing until ready is true; the call gives the
    // button its first colour.
    ready = true;
    CmCBchanged();
}

TTableOfNuclidesOptDlg::~TTableOfNuclidesOptDlg()
{
    delete ui;
}

void TTableOfNuclidesOptDlg::CmCBchanged()
{
    if (ready)
        ui->pB_TOI_COLOR_CHANGE->setStyleSheet(
            QString("background-color: %1;").arg(BgrColour(colour).name()));
}

void TTableOfNuclidesOptDlg::SetColour(uint32_t bgr)
{
    // Keeps the three colour bytes and drops the top one: 0xff112233 becomes 0x112233.
    colour = bgr & 0xffffff;
    CmCBchanged();
}

void TTableOfNuclidesOptDlg::ClickFromColorDlg()
{
    const QColor chosen = QColorDialog::getColor(BgrColour(colour), this);
    // Cancelling the colour dialog returns an invalid colour, and the working colour then stays. A
    // chosen one reaches ChartBackgroundColour only in CmOk.
    if (chosen.isValid()) SetColour(uint32_t(QColorToBgr(chosen)));
}

void TTableOfNuclidesOptDlg::CmOk()
{
    *use = ui->cB_TOI_USE->isChecked();
    ChartBackgroundColour = colour;
    done(1);
}

// ---- colour scales ----

const double TZscaleDlg::StepTable[StepCount] = {0.1, 0.2, 0.25, 1.0 / 3, 0.5, 1, 1.5, 2, 3, 4, 5, 10};

TZscaleDlg::TZscaleDlg(QWidget *parent, double *thresholdIn, double *stepIn)
    : QDialog(parent), threshold(thresholdIn), step(stepIn), ui(new Ui::TZscaleDlg)
{
    SetUpPlotDialog(this, ui);
    ui->edit_SCALE_EDIT_THR->setValidator(NumberValidator(-1e50, 1e50, this));
    ConnectOkCancel(this, ui);
    ui->edit_SCALE_EDIT_THR->setText(QString::number(*threshold, 'g', 6));
    int selected = 0;
    for (int i = 0; i < StepCount; ++i) {
        // The text is rounded to three digits (1/3 is printed as 0.333), so CmOk takes the value
        // from StepTable by index and not from the text. The items must therefore stay in table
        // order.
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", StepTable[i]);
        TrimNumberText(text, '\0');
        ui->cmb_SCALE->addItem(text);
        // Keeps the last entry not above the caller's step, which relies on StepTable rising: 0.3
        // selects 0.25 (index 2), 12 selects 10, and a step under 0.1 leaves index 0.
        if (StepTable[i] <= *step) selected = i;
    }
    ui->cmb_SCALE->setCurrentIndex(selected);
}

TZscaleDlg::~TZscaleDlg()
{
    delete ui;
}

void TZscaleDlg::CmOk()
{
    // done hides the dialog and sets the result, but exec returns to its caller after this slot
    // has finished, so the writes below are in place by then. A slot connected directly to
    // finished or accepted runs before them.
    done(1);
    *step = StepTable[std::max(0, ui->cmb_SCALE->currentIndex())];
    *threshold = ui->edit_SCALE_EDIT_THR->text().toDouble();
    // The negated test catches a NaN as well as 0 and negative numbers. A logarithmic scale needs
    // a lowest level above 0.
    if (!(*threshold > 0)) *threshold = 1e-10;
}

TZscaleLinDlg::TZscaleLinDlg(QWidget *parent, double *minimumIn, double *stepIn)
    : QDialog(parent), minimum(minimumIn), step(stepIn), ui(new Ui::TZscaleLinDlg)
{
    SetUpPlotDialog(this, ui);
    ui->edit_SCALE_EDIT_LIN_MIN->setValidator(NumberValidator(-1e50, 1e50, this));
    ui->edit_SCALE_EDIT_LIN_STEP->setValidator(NumberValidator(0, 1e10, this));
    ConnectOkCancel(this, ui);
    ui->edit_SCALE_EDIT_LIN_MIN->setText(numberZero(*minimum, 'f', 4, 10));
    ui->edit_SCALE_EDIT_LIN_STEP->setText(numberZero(*step, 'f', 4, 10));
}

TZscaleLinDlg::~TZscaleLinDlg()
{
    delete ui;
}

void TZscaleLinDlg::CmOk()
{
    // As in TZscaleDlg::CmOk, the values are written after done but before exec returns.
    done(1);
    *minimum = ui->edit_SCALE_EDIT_LIN_MIN->text().toDouble();
    *step = ui->edit_SCALE_EDIT_LIN_STEP->text().toDouble();
}

// ---- linear or logarithmic axes ----

TPlotLinLogDlg::TPlotLinLogDlg(QWidget *parent, TGraph *windowIn)
    : QDialog(parent), window(windowIn), ui(new Ui::TPlotLinLogDlg)
{
    SetUpPlotDialog(this, ui);
    connect(ui->rB_PC_X_PV, &QRadioButton::clicked, this, &TPlotLinLogDlg::RB_X);
    connect(ui->rB_PC_X_CH, &QRadioButton::clicked, this, &TPlotLinLogDlg::RB_X);
    connect(ui->rB_PC_Y_PV, &QRadioButton::clicked, this, &TPlotLinLogDlg::RB_Y);
    connect(ui->rB_PC_Y_CH, &QRadioButton::clicked, this, &TPlotLinLogDlg::RB_Y);
    ConnectOkCancel(this, ui);
    // A window without sub-plots has no flags: both axes then show linear,
    // and OK writes nowhere (FirstPlot gives none; reading plots[0] would
    // read past the list).
    if (const TMyPlot *plot = FirstPlot(window)) {
        // The members hold the opposite of the plot's flags: logX true gives xLinear false, and
        // CmOk inverts it again.
        xLinear = !plot->logX;
        yLinear = !plot->logY;
    }
    (xLinear ? ui->rB_PC_X_PV : ui->rB_PC_X_CH)->setChecked(true);
    (yLinear ? ui->rB_PC_Y_PV : ui->rB_PC_Y_CH)->setChecked(true);
    ready = true;
}

TPlotLinLogDlg::~TPlotLinLogDlg()
{
    delete ui;
}

void TPlotLinLogDlg::RB_X()
{
    if (ready) xLinear = ui->rB_PC_X_PV->isChecked();
}

void TPlotLinLogDlg::RB_Y()
{
    if (ready) yLinear = ui->rB_PC_Y_PV->isChecked();
}

void TPlotLinLogDlg::CmOk()
{
    // The sub-plot is looked up at this moment, not remembered from the constructor. Just the two
    // flags change here; nothing is redrawn.
    if (TMyPlot *plot = FirstPlot(window)) {
        plot->logX = !xLinear;
        plot->logY = !yLinear;
    }
    done(1);
}

// ---- one peak ----

TEditPeakDlg::TEditPeakDlg(QWidget *parent, PlotSpot *peakIn)
    : QDialog(parent), peak(peakIn), ui(new Ui::TEditPeakDlg)
{
    SetUpPlotDialog(this, ui);
    ConnectOkCancel(this, ui);
    // peak is read without a null check and CmOk writes through the same pointer, so it must point
    // to a live spot until the dialog closes.
    ui->cB_EP_CB->setChecked(peak->shown);
    ui->label_EP_NUMBER->setText(peak->label);
    ui->edit_EP_NAME->setText(peak->name);
}

TEditPeakDlg::~TEditPeakDlg()
{
    delete ui;
}

void TEditPeakDlg::CmOk()
{
    peak->name = ui->edit_EP_NAME->text();
    peak->shown = ui->cB_EP_CB->isChecked();
    done(1);
}

// ---- calibrated axes ----

TPlotCalibrationChoiceDlg::TPlotCalibrationChoiceDlg(QWidget *parent, TGraph *windowIn)
    : QDialog(parent), window(windowIn), ui(new Ui::TPlotCalibrationChoiceDlg)
{
    SetUpPlotDialog(this, ui);
    if (const TMyPlot *plot = FirstPlot(window)) {
        // Copied by value, so edits stay in the dialog until ApplyToPlot. An axis left with a null
        // copy gets its controls disabled below.
        if (plot->xCalibration) xWorking = std::make_unique<PhysValue>(*plot->xCalibration);
        if (plot->yCalibration) yWorking = std::make_unique<PhysValue>(*plot->yCalibration);
        xPlain = plot->xPlain;
        yPlain = plot->yPlain;
    }
    ConnectOkCancel(this, ui);
    connect(ui->pB_PC_APPLY, &QPushButton::clicked, this, &TPlotCalibrationChoiceDlg::CmApply);
    connect(ui->rB_PC_X_PV, &QRadioButton::clicked, this, &TPlotCalibrationChoiceDlg::RB_X);
    connect(ui->rB_PC_X_CH, &QRadioButton::clicked, this, &TPlotCalibrationChoiceDlg::RB_X);
    connect(ui->rB_PC_Y_PV, &QRadioButton::clicked, this, &TPlotCalibrationChoiceDlg::RB_Y);
    connect(ui->rB_PC_Y_CH, &QRadioButton::clicked, this, &TPlotCalibrationChoiceDlg::RB_Y);
    connect(ui->pB_PC_CX, &QPushButton::clicked, this, &TPlotCalibrationChoiceDlg::CmButX);
    connect(ui->pB_PC_CY, &QPushButton::clicked, this, &TPlotCalibrationChoiceDlg::CmButY);
    for (QWidget *w : {static_cast<QWidget *>(ui->pB_PC_CX), static_cast<QWidget *>(ui->rB_PC_X_PV),
                       static_cast<QWidget *>(ui->rB_PC_X_CH)})
        w->setEnabled(xWorking != nullptr);
    for (QWidget *w : {static_cast<QWidget *>(ui->pB_PC_CY), static_cast<QWidget *>(ui->rB_PC_Y_PV),
                       static_cast<QWidget *>(ui->rB_PC_Y_CH)})
        w->setEnabled(yWorking != nullptr);
    (xPlain ? ui->rB_PC_X_PV : ui->rB_PC_X_CH)->setChecked(true);
    (yPlain ? ui->rB_PC_Y_PV : ui->rB_PC_Y_CH)->setChecked(true);
    ready = true;
}

TPlotCalibrationChoiceDlg::~TPlotCalibrationChoiceDlg()
{
    delete ui;
}

void TPlotCalibrationChoiceDlg::RB_X()
{
    if (ready) xPlain = ui->rB_PC_X_PV->isChecked();
}

void TPlotCalibrationChoiceDlg::RB_Y()
{
    if (ready) yPlain = ui->rB_PC_Y_PV->isChecked();
}

void TPlotCalibrationChoiceDlg::EditWorking(PhysValue *working, const QString &axisTitle)
{
    if (!working) return;
    // That dialog changes the working copy only on its own OK.
    QString name = axisTitle;
    // name is a local copy, so the dialog receives a pointer it may use without reaching the
    // plot's own title.
    TChannelCalibrationDlg dialog(nullptr, working, &name);
    dialog.exec();
}

void TPlotCalibrationChoiceDlg::CmButX()
{
    const TMyPlot *plot = FirstPlot(window);
    EditWorking(xWorking.get(), plot ? plot->xTitle : QString());
}

void TPlotCalibrationChoiceDlg::CmButY()
{
    const TMyPlot *plot = FirstPlot(window);
    EditWorking(yWorking.get(), plot ? plot->yTitle : QString());
}

void TPlotCalibrationChoiceDlg::ApplyToPlot()
{
    TMyPlot *plot = FirstPlot(window);
    if (!plot) return;
    plot->xPlain = xPlain;
    plot->yPlain = yPlain;
    // Into the objects referred to: every sub-plot and dialog that uses the
    // same detector calibration sees the change.
    if (xWorking && plot->xCalibration) *plot->xCalibration = *xWorking;
    // Both pointers are tested because the plot was looked up again and may not have the
    // calibration the copy was made from. Should both axes refer to one object, the Y copy is
    // written last and stays.
    if (yWorking && plot->yCalibration) *plot->yCalibration = *yWorking;
}

void TPlotCalibrationChoiceDlg::CmOk()
{
    done(1);
    // Must come before the repaint, which would otherwise draw the old flags and calibrations.
    ApplyToPlot();
    if (window) window->RepaintPlots();
}

void TPlotCalibrationChoiceDlg::CmApply()
{
    // The working copies are copied out and not moved, so the dialog stays open and can edit and
    // apply them again.
    ApplyToPlot();
    if (window) window->RepaintPlots();
}
