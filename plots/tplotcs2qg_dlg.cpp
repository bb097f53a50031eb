/*
 * Keeps the odd-even correction choices that the systematics dialogs share, with the two helpers
 * that move them between memory, check boxes and record, and runs the Q_gg-type dialog. The
 * constructor presets the boxes according to limits->systematics; CmOk stores them and hands over
 * to the base, which handles rows and range.
 */
#include "plots/tplotcs2qg_dlg.h"

#include "plots/plot_dialog_support.h"

#include "ui_tplotcs2qg_dlg.h"

#include <QResizeEvent>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

OddEvenCorrectionSwitches OddEvenCorrectionChoice;

void PresetOddEvenCorrections(QCheckBox *neutron, QCheckBox *proton, int systematics)
{
    // Only the Q values have odd-even corrections.
    const bool withCorrections = systematics == 0 || systematics == 1;
    // A remembered 1 shows as checked only for systematics 0 and 1; with systematics 2 the box is
    // unchecked and disabled whatever the memory holds.
    neutron->setChecked(withCorrections && OddEvenCorrectionChoice.neutron == 1);
    proton->setChecked(withCorrections && OddEvenCorrectionChoice.proton == 1);
    neutron->setEnabled(withCorrections);
    proton->setEnabled(withCorrections);
}

void StoreOddEvenCorrections(const QCheckBox *neutron, const QCheckBox *proton, int32_t &neutronField,
                             int32_t &protonField)
{
    // Record and memory receive the same 0 or 1, so the next systematics dialog presets what this
    // plot used.
    neutronField = OddEvenCorrectionChoice.neutron = neutron->isChecked() ? 1 : 0;
    protonField = OddEvenCorrectionChoice.proton = proton->isChecked() ? 1 : 0;
}

TPlotCS2QgDlg::TPlotCS2QgDlg(QWidget *parent, ChartAxisRange *choice, SystematicsPlotLimits *limits)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TPlotCS2QgDlg), corrections(limits)
{
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept2);
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS2QgDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS2QgDlg::CmCancel);

    PresetOddEvenCorrections(form->cB_QG_SNCORRECTIONS, form->cB_QG_SPCORRECTIONS, limits->systematics);
    // Types 0 to 4 stay available; 5 to 8 are only disabled, so the panel keeps its full set of
    // buttons.
    for (int i = 5; i < PlotTypeCount; ++i) typeButtons[i]->setEnabled(false);
}

TPlotCS2QgDlg::~TPlotCS2QgDlg()
{
    delete form;
}

void TPlotCS2QgDlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS2baseDlg::resizeEvent(event);
}

void TPlotCS2QgDlg::CmOk()
{
    StoreOddEvenCorrections(form->cB_QG_SNCORRECTIONS, form->cB_QG_SPCORRECTIONS, corrections->neutronCorrections,
                            corrections->protonCorrections);
    TPlotCS2baseDlg::CmOk();
}

void TPlotCS2QgDlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
