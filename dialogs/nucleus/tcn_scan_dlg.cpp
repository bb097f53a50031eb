#include "dialogs/nucleus/tcn_scan_dlg.h"

#include "ui_tcn_scan_dlg.h"

TCNscanDlg::TCNscanDlg(QWidget *parent, Creglage *fragment, int *result, double *rangeMin, double *rangeMax,
                       int *areaSettings)
    : d_CN2_base_Dlg(parent, fragment, result, "Brho Scanning"), form(new Ui::TCNscanDlg), rangeMin(rangeMin),
      rangeMax(rangeMax), areaSettings(areaSettings)
{
    cellsOn = false;
    validationOn = false;
    form->setupUi(this);
    PlaceContainerOver(form->frame_cn);
    setWindowTitle("Brho Scanning");
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &TCNscanDlg::CmOk);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &TCNscanDlg::CmCancel);
    if (rangeMin) form->spinBrhoMin->setValue(*rangeMin);
    if (rangeMax) form->spinBrhoMax->setValue(*rangeMax);
    if (areaSettings) {
        form->spinZ1->setValue(areaSettings[0]);
        form->spinN1->setValue(areaSettings[1]);
        form->spinZ2->setValue(areaSettings[2]);
        form->spinN2->setValue(areaSettings[3]);
        form->checkBackground->setChecked(areaSettings[4] > 0);
        form->checkPrimary->setChecked(areaSettings[5] > 0);
    }
    connect(form->checkBackground, &QCheckBox::clicked, this, &TCNscanDlg::EnableCornerWidgets);
    EnableCornerWidgets();
    cellsOn = true;
    validationOn = true;
    ValidNucleus(false);
}

TCNscanDlg::~TCNscanDlg()
{
    delete form;
}

void TCNscanDlg::EnableCornerWidgets()
{
    const bool on = form->checkBackground->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(form->spinZ1), static_cast<QWidget *>(form->spinN1),
                       static_cast<QWidget *>(form->spinZ2), static_cast<QWidget *>(form->spinN2),
                       static_cast<QWidget *>(form->checkPrimary)})
        w->setEnabled(on);
}

void TCNscanDlg::CmCancel()
{
    reject();
}

void TCNscanDlg::CmOk()
{
    d_CN2_base_Dlg::CmOk();
    if (!accepted) return;
    if (rangeMin) *rangeMin = form->spinBrhoMin->value();
    if (rangeMax) *rangeMax = form->spinBrhoMax->value();
    if (areaSettings) {
        areaSettings[0] = form->spinZ1->value();
        areaSettings[1] = form->spinN1->value();
        areaSettings[2] = form->spinZ2->value();
        areaSettings[3] = form->spinN2->value();
        areaSettings[4] = form->checkBackground->isChecked() ? 1 : 0;
        areaSettings[5] = form->checkPrimary->isChecked() ? 1 : 0;
    }
    accept();
}
