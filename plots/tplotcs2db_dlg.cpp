#include "plots/tplotcs2db_dlg.h"

#include "core/nucleardata/chart_maps.h"
#include "reactions/fission_barrier.h"

#include "ui_tplotcs2db_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

int DataSetPlotFirst[DataSetPlotModeCount] = {0, 0, 0, 0, 0};
int DataSetPlotSecond[DataSetPlotModeCount] = {2, 2, 1, 1, 1};
int DataSetPlotDifference[DataSetPlotModeCount] = {0, 0, 0, 0, 0};
int DataSetPlotExtra[DataSetPlotModeCount] = {1, 0, 0, 0, 0};
int DataSetPlotDecayFilter[DataSetPlotModeCount] = {0, 0, 0, 0, 0};

namespace {

void Select(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

} // namespace

TPlotCS2DB_Dlg::TPlotCS2DB_Dlg(QWidget *parent, int mode, ChartAxisRange *choice, ChartDataSetLimits *limits)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TPlotCS2DB_Dlg), records(limits),
      mode(std::clamp(mode, 0, DataSetPlotModeCount - 1))
{
    updating = false;
    form->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceBasePanel(form->widget_accept2);
    setWindowTitle("Choose a Plot Type");
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS2DB_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS2DB_Dlg::CmCancel);
    connect(form->rB_CS_DB_RB_DATA, &QRadioButton::clicked, this, &TPlotCS2DB_Dlg::RB_Set);
    connect(form->rB_CS_DB_RB_DIF, &QRadioButton::clicked, this, &TPlotCS2DB_Dlg::RB_Set);
    form->rB_CS_DB_RB_DATA->setText("plot one data set");
    form->rB_CS_DB_RB_DIF->setText("difference between\ndata sets");
    form->cB_PLOT_CS_SHOW_EXTRAPOLATE->setText("Empty");

    for (QComboBox *box : {form->cmb_CS_DB_COMBO1, form->cmb_CS_DB_COMBO2}) {
        if (this->mode == 1)
            for (int m = 0; m < FissionBarrierModelCount; ++m) box->addItem(BarrierModelTexts[m]);
        box->addItem("All methods");
    }
    Select(form->cmb_CS_DB_COMBO1, DataSetPlotFirst[this->mode]);
    Select(form->cmb_CS_DB_COMBO2, DataSetPlotSecond[this->mode]);
    const bool difference = DataSetPlotDifference[this->mode] == 1;
    form->rB_CS_DB_RB_DATA->setChecked(!difference);
    form->rB_CS_DB_RB_DIF->setChecked(difference);
    if (limits->extraOption == -777)
        form->cB_PLOT_CS_SHOW_EXTRAPOLATE->hide();
    else
        form->cB_PLOT_CS_SHOW_EXTRAPOLATE->setChecked(DataSetPlotExtra[this->mode] == 1);
    form->cmb_PLOTDB_DECAYMODE->addItem("All modes");
    for (int k = 0; k < DecayModeCount; ++k) form->cmb_PLOTDB_DECAYMODE->addItem(DecayModeNames[k]);
    Select(form->cmb_PLOTDB_DECAYMODE, DataSetPlotDecayFilter[this->mode]);
    // Only the five "=const" plot types draw data sets.
    for (int i = 5; i < PlotTypeCount; ++i) TypeButton(i)->hide();
    updating = true;
    ready = true;
    RB_Set();
}

TPlotCS2DB_Dlg::~TPlotCS2DB_Dlg()
{
    delete form;
}

void TPlotCS2DB_Dlg::RB_Set()
{
    if (!ready) return;
    const int difference = form->rB_CS_DB_RB_DATA->isChecked() ? 0 : 1;
    DataSetPlotDifference[mode] = difference;
    records->difference = difference;
    form->cmb_CS_DB_COMBO2->setVisible(difference == 1);
}

void TPlotCS2DB_Dlg::CmOk()
{
    records->firstSet = DataSetPlotFirst[mode] = form->cmb_CS_DB_COMBO1->currentIndex();
    records->secondSet = DataSetPlotSecond[mode] = form->cmb_CS_DB_COMBO2->currentIndex();
    records->decayFilter = DataSetPlotDecayFilter[mode] = form->cmb_PLOTDB_DECAYMODE->currentIndex();
    records->difference = DataSetPlotDifference[mode];
    if (records->extraOption != -777)
        records->extraOption = DataSetPlotExtra[mode] = form->cB_PLOT_CS_SHOW_EXTRAPOLATE->isChecked() ? 1 : 0;
    if (StoreChoice()) accept();
}

void TPlotCS2DB_Dlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
