#include "plots/tplotcs2qg_dlg.h"

#include "plots/plot_dialog_support.h"

#include "ui_tplotcs2qg_dlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

int SystematicsNeutronCorrections = 0;
int SystematicsProtonCorrections = 0;

TPlotCS2QgDlg::TPlotCS2QgDlg(QWidget *parent, ChartAxisRange *choice, SystematicsPlotLimits *limits)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TPlotCS2QgDlg), corrections(limits)
{
    form->setupUi(this);
    PlotDialogFrame(this);
    PlaceBasePanel(form->widget_accept2);
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS2QgDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS2QgDlg::CmCancel);

    // Only the Q values have odd-even corrections.
    const bool withCorrections = limits->systematics == 0 || limits->systematics == 1;
    form->cB_QG_SNCORRECTIONS->setChecked(withCorrections && SystematicsNeutronCorrections == 1);
    form->cB_QG_SPCORRECTIONS->setChecked(withCorrections && SystematicsProtonCorrections == 1);
    form->cB_QG_SNCORRECTIONS->setEnabled(withCorrections);
    form->cB_QG_SPCORRECTIONS->setEnabled(withCorrections);
    for (int i = 5; i < PlotTypeCount; ++i) typeButtons[i]->setEnabled(false);
}

TPlotCS2QgDlg::~TPlotCS2QgDlg()
{
    delete form;
}

void TPlotCS2QgDlg::CmOk()
{
    corrections->neutronCorrections = SystematicsNeutronCorrections = form->cB_QG_SNCORRECTIONS->isChecked() ? 1 : 0;
    corrections->protonCorrections = SystematicsProtonCorrections = form->cB_QG_SPCORRECTIONS->isChecked() ? 1 : 0;
    TPlotCS2baseDlg::CmOk();
}

void TPlotCS2QgDlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
