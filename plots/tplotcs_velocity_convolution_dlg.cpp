/*
 * Runs the dialog that chooses which characteristic of the convolution method is plotted, and
 * remembers it for the run. The constructor lists the characteristics and limits the base to row
 * types 0 to 3. On OK the base's choice is stored first, and the characteristic goes to the memory
 * and the record only if that succeeds.
 */
#include "plots/tplotcs_velocity_convolution_dlg.h"

#include "transmission/convolution_scan.h"

#include "ui_tplotcs2base_dlg.h"
#include "ui_tplotcs_velocity_convolution_dlg.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

// Counts from 0, while the list shows numbers from 1: the value 0 is the entry "01".
int ConvolutionPlotCharacteristic = 0;

TPlotCS_VelocityConvolution_Dlg::TPlotCS_VelocityConvolution_Dlg(QWidget *parent, ChartAxisRange *choice,
                                                                 PlotLimits *limits)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TPlotCS_VelocityConvolution_Dlg)
{
    updating = false;
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setWindowTitle("Fragment momentum distribution :  <Convolution> method");
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS_VelocityConvolution_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS_VelocityConvolution_Dlg::CmCancel);

    // The entries keep the order of ConvolutionCharacteristicNames, so the list index can be
    // stored directly as the characteristic.
    for (int i = 0; i < ConvolutionCharacteristicCount; ++i)
        form->cmb_PLOT_CS_CB->addItem(
            QString::asprintf("%02d :   %s", i + 1, ConvolutionCharacteristicNames[i]));
    form->cmb_PLOT_CS_CB->setCurrentIndex(ConvolutionPlotCharacteristic);
    form->label_PLOT_CS2_STATIC_MESSAGE->setText("Convolution method characteristic to draw a plot");

    // Types 6, 7 and 8 are renamed although the loop below disables them, since their texts remain
    // visible.
    const char *sums[3] = {"Z", "A", "N"};
    for (int i = 0; i < 3; ++i)
        TypeButton(6 + i)->setText(QString::asprintf("sum(value); %s=const", sums[i]));
    for (int i = 4; i < PlotTypeCount; ++i) TypeButton(i)->setEnabled(false);
    // Stacked once the type buttons carry their own texts, so that the
    // placeholder keeps the room of the wider panel.
    StackBasePanel(form->widget_accept2);
    updating = true;
}

TPlotCS_VelocityConvolution_Dlg::~TPlotCS_VelocityConvolution_Dlg()
{
    delete form;
}

void TPlotCS_VelocityConvolution_Dlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS2baseDlg::resizeEvent(event);
}

void TPlotCS_VelocityConvolution_Dlg::CmOk()
{
    // A refused range returns here with the dialog open and the remembered characteristic
    // unchanged. The base's CmOk is not called, so accept() has to follow below.
    if (!StoreChoice()) return;
    ConvolutionPlotCharacteristic = form->cmb_PLOT_CS_CB->currentIndex();
    limits->option = ConvolutionPlotCharacteristic;
    accept();
}

void TPlotCS_VelocityConvolution_Dlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
