#include "plots/tplotcstrans_dlg.h"

#include "plots/plot_dialog_support.h"
#include "transmission/analysis/transmission_characteristics.h"

#include "ui_tplotcstrans_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QString>

#include <algorithm>

int TransmissionPlotColumn = 3;

TPlotCStransDlg::TPlotCStransDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TPlotCStransDlg)
{
    form->setupUi(this);
    PlotDialogFrame(this);
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCStransDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCStransDlg::CmCancel);

    form->label_PLOT_CS2_STATIC_MESSAGE->setText("transmission characteristic to draw a plot");
    const int columns = TransmissionColumnCount();
    for (int c = 0; c < columns; ++c)
        form->cmb_PLOT_CS_CB->addItem(QString::asprintf("%02d  ", c) + TransmissionColumnText(c));
    // A column remembered from a longer chain lies beyond this layout: the
    // box would show no choice and OK would plot a column nobody picked. The
    // last column stands for it.
    if (columns > 0) form->cmb_PLOT_CS_CB->setCurrentIndex(std::clamp(TransmissionPlotColumn, 0, columns - 1));

    // Only the single quantities; the sums make no sense for one column.
    static const char *const summed[3] = {"Z", "A", "N"};
    for (int i = 6; i < PlotTypeCount; ++i)
        typeButtons[i]->setText(QString("sum(value); %1=const").arg(summed[i - 6]));
    for (int i = 5; i < PlotTypeCount; ++i) typeButtons[i]->setEnabled(false);
    // Stacked once the type buttons carry their own texts, so that the
    // placeholder keeps the room of the wider panel.
    StackBasePanel(form->widget_accept2);
    // A summing type left checked by another dialog cannot be drawn here (the
    // plot takes the types 0 to 4 only and would draw N-2Z rows for it):
    // isotopes instead.
    if (choice->kindX > 4) typeButtons[0]->click();
}

TPlotCStransDlg::~TPlotCStransDlg()
{
    delete form;
}

void TPlotCStransDlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS2baseDlg::resizeEvent(event);
}

void TPlotCStransDlg::CmOk()
{
    const int column = form->cmb_PLOT_CS_CB->currentIndex();
    // Without a layout the box is empty (-1): no column to remember.
    if (column >= 0) TransmissionPlotColumn = limits->option = column;
    TPlotCS2baseDlg::CmOk();
}

void TPlotCStransDlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
