/*
 * Extends the base plot dialog with a choice of region and of initial or final state. The base
 * handles the axis and limit controls; the overrides here call it first and then work out again
 * whether all regions may be offered together. Results go into the shared limits record on OK,
 * just before the base's own CmOk.
 */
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
#include <QResizeEvent>
#include <QString>

// Region last accepted with OK; cancelling the dialog leaves it as it was.
int AFPlotRegionMemory = 3;

T_AF_PlotDlg::T_AF_PlotDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::T_AF_PlotDlg)
{
    // The form must be set up first, since the steps below use its widgets.
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept2);

    region = SetUpRegionButtons(this, regionButtons);
    for (QRadioButton *b : regionButtons) connect(b, &QRadioButton::clicked, this, &T_AF_PlotDlg::CmRB_ExEn);
    connect(form->pbOk, &QPushButton::clicked, this, &T_AF_PlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &T_AF_PlotDlg::CmCancel);
    connect(form->rB_AFPLOT_Final, &QRadioButton::clicked, this, &T_AF_PlotDlg::ValidRB_Final);
    connect(form->rB_AFPLOT_Init, &QRadioButton::clicked, this, &T_AF_PlotDlg::ValidRB_Final);
    form->cmb_Plot_CS_CB->hide();

    (limits->initial == 0 ? form->rB_AFPLOT_Final : form->rB_AFPLOT_Init)->setChecked(true);
    ready = true;
}

T_AF_PlotDlg::~T_AF_PlotDlg()
{
    delete form;
}

void T_AF_PlotDlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS2baseDlg::resizeEvent(event);
}

void T_AF_PlotDlg::CmRB_ExEn()
{
    if (ready) region = CheckedRegion(regionButtons, region);
}

void T_AF_PlotDlg::ValidRB_Final() {}

// The flag is true for kindX 5 to 8, or when PlotDimension is 0 and the limits hold a single
// value. With kindX 2 and dimension 0, limits 40 to 40 pass and 40 to 45 do not. Before ready is
// set the call does nothing.
void T_AF_PlotDlg::UpdateAllButton()
{
    if (!ready) return;
    const bool summary = choice->kindX >= 5 && choice->kindX <= 8;
    OfferAllRegions(regionButtons, region, summary || (PlotDimension == 0 && limits->first == limits->last));
}

// The base runs first so that the test sees the limits it leaves behind.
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
}

// This dialog's own fields are stored before the base's CmOk, so limits is complete when that
// runs.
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
