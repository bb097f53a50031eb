#include "plots/t_af_plot_dlg.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/abrasion_fission_settings.h"

#include "plots/plot_dialog_support.h"

#include "ui_t_af_plot_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

int AFPlotRegionMemory = 3;

T_AF_PlotDlg::T_AF_PlotDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::T_AF_PlotDlg)
{
    form->setupUi(this);
    PlotDialogFrame(this);
    PlaceBasePanel(form->widget_accept2);

    const char *const buttonNames[5] = {"rB_FISS_Plot_Low", "rB_FISS_Plot_Middle", "rB_FISS_Plot_High",
                                        "rB_FISS_Plot_Both", "rB_FISS_Plot_All"};
    const char *const labelNames[3] = {"label_FISS_Plot_Static_Low", "label_FISS_Plot_Static_Middle",
                                       "label_FISS_Plot_Static_High"};
    for (int i = 0; i < 5; ++i) {
        regionButtons[i] = findChild<QRadioButton *>(buttonNames[i]);
        connect(regionButtons[i], &QRadioButton::clicked, this, &T_AF_PlotDlg::CmRB_ExEn);
    }
    for (int i = 0; i < 3; ++i) classLabels[i] = findChild<QLabel *>(labelNames[i]);
    connect(form->pbOk, &QPushButton::clicked, this, &T_AF_PlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &T_AF_PlotDlg::CmCancel);
    connect(form->rB_AFPLOT_Final, &QRadioButton::clicked, this, &T_AF_PlotDlg::ValidRB_Final);
    connect(form->rB_AFPLOT_Init, &QRadioButton::clicked, this, &T_AF_PlotDlg::ValidRB_Final);
    form->cmb_Plot_CS_CB->hide();

    if (AFPlotRegionMemory < 0 || AFPlotRegionMemory > 4) AFPlotRegionMemory = 3;
    const int enabledBits = OptionsRecord ? OptionsRecord->HML : 7;
    for (int i = 0; i < 3; ++i) {
        const AF_FissileNucleus *nucleus = AbrasionFission ? AbrasionFission->classNucleus[i] : nullptr;
        if (nucleus) {
            const QString name = QString::fromLatin1(nucleus->GetName(10));
            classLabels[i]->setText(
                QString::asprintf("<font size=3><b>%s*</b></font> &nbsp; &nbsp; E<sub>x</sub> = "
                                  "%.0f MeV  &nbsp; &nbsp;   CS =%.0f mb",
                                  name.toUtf8().constData(), nucleus->meanExcitation, nucleus->weight));
        }
        if (!nucleus || nucleus->weight < 0 || !((enabledBits >> i) & 1)) {
            regionButtons[i]->setEnabled(false);
            if (AFPlotRegionMemory == i) AFPlotRegionMemory = 3;
        }
    }
    region = AFPlotRegionMemory;
    for (int i = 0; i < 5; ++i) regionButtons[i]->setChecked(i == region);
    (limits->initial == 0 ? form->rB_AFPLOT_Final : form->rB_AFPLOT_Init)->setChecked(true);
    ready = true;
    UpdateAllButton();
}

T_AF_PlotDlg::~T_AF_PlotDlg()
{
    delete form;
}

void T_AF_PlotDlg::CmRB_ExEn()
{
    if (!ready) return;
    for (int i = 0; i < 5; ++i)
        if (regionButtons[i]->isChecked()) {
            region = i;
            return;
        }
}

void T_AF_PlotDlg::ValidRB_Final() {}

void T_AF_PlotDlg::UpdateAllButton()
{
    if (!ready) return;
    const bool summary = choice->kindX >= 5 && choice->kindX <= 8;
    const bool oneRow = PlotDimension == 0 && limits->first == limits->last;
    if (summary || oneRow) {
        regionButtons[4]->setEnabled(true);
        return;
    }
    regionButtons[4]->setEnabled(false);
    if (region == 4) {
        regionButtons[4]->setChecked(false);
        region = 3;
        regionButtons[3]->setChecked(true);
    }
}

void T_AF_PlotDlg::GetEditMin()
{
    TPlotCS2baseDlg::GetEditMin();
    UpdateAllButton();
}

void T_AF_PlotDlg::GetEditMax()
{
    TPlotCS2baseDlg::GetEditMax();
    UpdateAllButton();
}

void T_AF_PlotDlg::RBdim()
{
    TPlotCS2baseDlg::RBdim();
    UpdateAllButton();
}

void T_AF_PlotDlg::CmRB()
{
    TPlotCS2baseDlg::CmRB();
    UpdateAllButton(); // a summary type offers "All" whatever the rows
}

void T_AF_PlotDlg::CmOk()
{
    limits->initial = form->rB_AFPLOT_Final->isChecked() ? 0 : 1;
    AFPlotRegionMemory = region;
    limits->subChoice = region;
    TPlotCS2baseDlg::CmOk();
}

void T_AF_PlotDlg::CmCancel()
{
    reject();
}
