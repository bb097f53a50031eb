#include "plots/plot_choice_dialogs.h"

#include "core/distributions/text_tokens.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/plot_dialog_support.h"

#include "ui_choice_plot_dialog.h"
#include "ui_set_axis_dialog.h"

#include <QCloseEvent>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalMapper>

#include <algorithm>
#include <cmath>

namespace {

// Numbers the six sub-plot buttons, hides them, fills the list with the first
// six sub-plots and shows the button of each one in use. Each button's click
// goes through the mapper under its sub-plot position.
template <class Form>
void FillSubPlotChoice(QDialog *dialog, Form *ui, TGraph *window, QSignalMapper *mapper,
                       QPushButton **buttons)
{
    const int count = window ? window->plotCount : 0;
    for (int position = 0; position < 6; ++position) {
        const QString name = QString("pB_CP_B%1").arg(SubPlotButtonOrder(count, position));
        QPushButton *button = dialog->template findChild<QPushButton *>(name);
        buttons[position] = button;
        if (!button) continue;
        QObject::connect(button, &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(button, position);
        button->setText(QString::number(position + 1));
        button->hide();
    }
    for (int i = 0; i < std::min(count, 6); ++i) {
        ui->cmb_XY_PLOT->addItem(QString::number(i + 1));
        if (buttons[i] && window->plots[size_t(i)]->choosable) buttons[i]->show();
    }
    ui->cmb_XY_PLOT->setCurrentIndex(0);
}
} // namespace

int SubPlotButtonOrder(int plotCount, int position)
{
    static const int fewer[6] = {1, 2, 3, 4, 5, 6};
    static const int more[6] = {1, 4, 2, 5, 3, 6};
    position = std::clamp(position, 0, 5);
    return plotCount <= 3 ? fewer[position] : more[position];
}

TChoicePlotDlg::TChoicePlotDlg(QWidget *parent, TGraph *window, int *chosenIn)
    : QDialog(parent), chosen(chosenIn), ui(new Ui::TChoicePlotDlg)
{
    SetUpPlotDialog(this, ui);
    auto *mapper = new QSignalMapper(this);
    FillSubPlotChoice(this, ui, window, mapper, buttons);
    connect(mapper, &QSignalMapper::mappedInt, this, &TChoicePlotDlg::CmB);
    connect(ui->pbOk, &QPushButton::clicked, this, &TChoicePlotDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TChoicePlotDlg::CmCancel);
}

TChoicePlotDlg::~TChoicePlotDlg()
{
    delete ui;
}

void TChoicePlotDlg::CmB(int position)
{
    if (chosen) *chosen = position;
    chosenByButton = true;
    CmOk();
}

void TChoicePlotDlg::CmOk()
{
    if (!chosenByButton && chosen) *chosen = std::max(0, ui->cmb_XY_PLOT->currentIndex());
    done(1);
}

TSetAxisDlg::TSetAxisDlg(QWidget *parent, TGraph *windowIn)
    : QDialog(parent), window(windowIn), ui(new Ui::TSetAxisDlg)
{
    SetUpPlotDialog(this, ui);
    for (QLineEdit *edit : {ui->edit_XY_YMAX, ui->edit_XY_YMIN, ui->edit_XY_XMIN, ui->edit_XY_XMAX}) {
        auto *validator = new QDoubleValidator(-1e10, 1e10, 4, edit);
        validator->setLocale(QLocale::c());
        edit->setValidator(validator);
    }
    for (int position = 0; position < 6; ++position) order[position] = SubPlotButtonOrder(window->plotCount, position);
    auto *mapper = new QSignalMapper(this);
    FillSubPlotChoice(this, ui, window, mapper, buttons);
    connect(mapper, &QSignalMapper::mappedInt, this, &TSetAxisDlg::CmB);
    connect(ui->pbOk, &QPushButton::clicked, this, &TSetAxisDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TSetAxisDlg::CmCancel);
    connect(ui->cmb_XY_PLOT, qOverload<int>(&QComboBox::currentIndexChanged), this, &TSetAxisDlg::CmCB);
    ready = true;
    ShowLimits(0);
}

TSetAxisDlg::~TSetAxisDlg()
{
    delete ui;
}

void TSetAxisDlg::ShowLimits(int index)
{
    selected = index;
    // A window without sub-plots has an empty list (index -1): there are no
    // limits to show, and reading plots[index] would read past the list.
    if (index < 0 || index >= window->plotCount) return;
    const PlotAxes &a = window->plots[size_t(index)]->axes;
    auto text = [](double v) { return numberZero(v, 'g', 3, 10); };
    // A logarithmic axis is drawn from log10(l) to 1.1 log10(u) - 0.1 log10(l)
    // for the limits l, u it was given. Showing 10 to the drawn upper limit
    // would hand that head room back as a new limit, so every OK without a
    // change would widen the range by a tenth of its decades (a range the
    // user never typed); the fields show l and u instead.
    auto given = [](double low, double high, int log, double *lower, double *upper) {
        *lower = log ? std::pow(10.0, low) : low;
        *upper = log ? std::pow(10.0, (high + 0.1 * low) / 1.1) : high;
    };
    double lower = 0, upper = 0;
    given(a.xLow, a.xHigh, a.xLog, &lower, &upper);
    ui->edit_XY_XMIN->setText(text(lower));
    ui->edit_XY_XMAX->setText(text(upper));
    given(a.yLow, a.yHigh, a.yLog, &lower, &upper);
    ui->edit_XY_YMIN->setText(text(lower));
    ui->edit_XY_YMAX->setText(text(upper));
}

void TSetAxisDlg::CmCB()
{
    if (ready) ShowLimits(ui->cmb_XY_PLOT->currentIndex());
}

void TSetAxisDlg::CmB(int index)
{
    ready = false;
    ui->cmb_XY_PLOT->setCurrentIndex(index);
    ready = true;
    ShowLimits(index);
}

void TSetAxisDlg::CmOk()
{
    // Without a sub-plot (a window with none) there is no frame to set, and
    // plots[selected] would be read past the list: OK then only closes.
    if (selected >= 0 && selected < window->plotCount) {
        // A field that holds no number within the fields' range (an empty
        // one, a lone sign) is named, and the sub-plot keeps its limits.
        const struct
        {
            QLineEdit *edit;
            const char *name;
        } fields[4] = {{ui->edit_XY_XMIN, "X min"},
                       {ui->edit_XY_XMAX, "X max"},
                       {ui->edit_XY_YMIN, "Y min"},
                       {ui->edit_XY_YMAX, "Y max"}};
        double values[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            values[i] = fields[i].edit->text().toDouble(&ok);
            if (!ok || !std::isfinite(values[i]) || std::fabs(values[i]) > 1e10) {
                QMessageBox::warning(this, windowTitle(),
                                     QString("%1: \"%2\" is not a number from -1e10 to 1e10.")
                                         .arg(fields[i].name, fields[i].edit->text()));
                fields[i].edit->setFocus();
                return;
            }
        }
        const double xmin = values[0], xmax = values[1], y1 = values[2], y2 = values[3];
        TMyPlot *plot = window->plots[size_t(selected)];
        plot->zoomActive = false;
        const int *f = plot->frameRect;
        plot->SetupFrame(f[0], f[1], f[2], f[3], 2, xmin, xmax, std::min(y1, y2), std::max(y1, y2),
                         plot->logY, false, plot->logX);
    }
    done(1);
}

void TSetAxisDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        done(0);
    else if (event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier))
        CmOk();
    else
        QDialog::keyPressEvent(event);
}

void TSetAxisDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    done(0);
}
