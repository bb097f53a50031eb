/*
 * Runs the dialog that sets calculated cross sections against a systematics, on top of the
 * plot-type base. The constructor narrows the base to row types 0 to 4, presets the corrections
 * from the shared memory and fills the method list for the mechanism. A method goes into the
 * record as soon as it is selected, the corrections on OK.
 */
#include "plots/tplotcs_systematics_dlg.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/plot_type_records.h"
#include "plots/plot_dialog_support.h"
#include "plots/tplotcs2qg_dlg.h"

#include "ui_tplotcs2base_dlg.h"
#include "ui_tplotcs_systematics_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStringList>
#include <QWidget>

#include <algorithm>

TPlotCS_SystematicsDlg::TPlotCS_SystematicsDlg(QWidget *parent, ChartAxisRange *choice,
                                               SystematicsVsCSLimits *limits, int mechanism)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TPlotCS_SystematicsDlg), record(limits),
      mechanism(mechanism)
{
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept2);
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS_SystematicsDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS_SystematicsDlg::CmCancel);

    // Curves of rows only: no sums, no chart. A sum remembered from another
    // dialog gives way to the isotopes.
    for (int i = 5; i < PlotTypeCount; ++i) typeButtons[i]->hide();
    // click() is used because, unlike setChecked(), it emits clicked, so the slots tied to the
    // button run as for a user's choice.
    if (choice->kindX >= 5) typeButtons[0]->click();
    base->gB_PLOT_CS_GB_DIMENSION->setEnabled(false);
    base->pB_SET_2CHART->hide();

    PresetOddEvenCorrections(form->cB_QG_SNCORRECTIONS, form->cB_QG_SPCORRECTIONS, limits->systematics);

    // The methods of the mechanism, without "All methods".
    limits->option = 0;
    // Mechanisms other than 0 and 1 are passed on as -1.
    QStringList methods = CrossSectionPlotMethods(mechanism == 0 || mechanism == 1 ? mechanism : -1);
    // The size test keeps a list of one entry from being emptied.
    if (methods.size() >= 2 && methods.last() == "All methods") methods.removeLast();
    methodCount = methods.size();
    form->cmb_PLOT_CS_CB->addItems(methods);
    // The method set in the options is the starting choice for mechanism 0 only; others start at
    // 0. A stored index beyond the list is pulled back: 6 with four methods becomes 3.
    if (mechanism == 0 && OptionsRecord) limits->option = std::clamp(int(OptionsRecord->CrossSection), 0, methodCount - 1);
    form->cmb_PLOT_CS_CB->setCurrentIndex(limits->option);
    form->cmb_PLOT_CS_CB->setEnabled(methodCount >= 2);
    // Connected after the list is filled and set, so CmComboBox answers only to later changes.
    connect(form->cmb_PLOT_CS_CB, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TPlotCS_SystematicsDlg::CmComboBox);
}

TPlotCS_SystematicsDlg::~TPlotCS_SystematicsDlg()
{
    delete form;
}

void TPlotCS_SystematicsDlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS2baseDlg::resizeEvent(event);
}

void TPlotCS_SystematicsDlg::CmComboBox(int index)
{
    // Qt reports -1 when nothing is selected; the record then keeps its last method.
    if (index >= 0) record->option = index;
}

void TPlotCS_SystematicsDlg::CmOk()
{
    StoreOddEvenCorrections(form->cB_QG_SNCORRECTIONS, form->cB_QG_SPCORRECTIONS, record->neutronCorrections,
                            record->protonCorrections);
    TPlotCS2baseDlg::CmOk();
}

void TPlotCS_SystematicsDlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
