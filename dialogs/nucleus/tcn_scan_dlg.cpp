/*
 * Collects a rigidity range in Tm, a fragment handled by the base dialog, and a rectangle of
 * nuclei spanned by two corners. The constructor copies the caller's six settings into a private
 * array, and the buttons and check boxes work on that copy. CmOk writes range, settings and chart
 * rectangle back after every check has passed, so Cancel leaves them as they were. The cellsOn
 * flag holds back ShowCorners and ShowHide until the widgets exist.
 */
#include "dialogs/nucleus/tcn_scan_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "design/topttarget_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "dialogs/nucleus/scan_chooser_support.h"
#include "files/global_state.h"

#include "ui_tcn_scan_dlg.h"

#include <QDoubleValidator>

#include <algorithm>

TCNscanDlg::TCNscanDlg(QWidget *parent, Creglage *fragment, int *result, double *rangeMin, double *rangeMax,
                       int *areaSettings)
    : d_CN2_base_Dlg(parent, fragment, result, "Brho scanning"), rangeMin(rangeMin), rangeMax(rangeMax),
      areaSettings(areaSettings), form(new Ui::TCNscanDlg)
{
    // With a null areaSettings the array keeps its zeros, so both corners start at Z = 0, N = 0
    // and both switches start off.
    if (areaSettings) std::copy(areaSettings, areaSettings + 6, settings);
    corner1.Set(settings[0], settings[1], -1);
    corner2.Set(settings[2], settings[3], -1);
    cellsOn = false;
    form->setupUi(this);
    backgroundBox = form->cB_SCAN_BG_CB;
    primaryBox = form->cB_SCAN_PRIMARY_CB;
    cornerButton1 = form->pB_SCAN_BUT1;
    cornerButton2 = form->pB_SCAN_BUT2;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceContainerOver(form->widget_cn);
    // Standard notation keeps exponents such as 1e1 out. A validator still lets an unfinished text
    // stand in the cell, which is why CmOk reads both cells again.
    for (QLineEdit *e : {form->edit_SCAN_MIN, form->edit_SCAN_MAX}) {
        auto *v = new QDoubleValidator(0, 100, 4, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(v);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TCNscanDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TCNscanDlg::CmCancel);
    connect(cornerButton1, &QPushButton::clicked, this, &TCNscanDlg::CmCorner1);
    connect(cornerButton2, &QPushButton::clicked, this, &TCNscanDlg::CmCorner2);
    connect(backgroundBox, &QCheckBox::clicked, this, &TCNscanDlg::ShowHide);
    connect(form->pB_CN_TARGET_OPTIONS, &QPushButton::clicked, this, &TCNscanDlg::CmTargetOptimization);
    form->edit_SCAN_MIN->setText(numberZero(rangeMin ? *rangeMin : 1.0, 'f', 3));
    form->edit_SCAN_MAX->setText(numberZero(rangeMax ? *rangeMax : 5.0, 'f', 3));
    backgroundBox->setChecked(settings[4] > 0);
    primaryBox->setChecked(settings[5] > 0);
    // ShowCorners returns at once while this is false, so it must be set before the two calls that
    // fill the labels.
    cellsOn = true;
    ShowCorners();
    EnableCornerWidgets();
}

TCNscanDlg::~TCNscanDlg()
{
    delete form;
}

void TCNscanDlg::resizeEvent(QResizeEvent *event)
{
    PlaceOver(container, form->widget_cn);
    d_CN2_base_Dlg::resizeEvent(event);
}

void TCNscanDlg::EnableCornerWidgets()
{
    // The background switch goes into settings at each click, while the primary-beam switch is
    // read only in CmOk. Switching off greys the corner buttons but keeps the chosen corners.
    settings[4] = backgroundBox->isChecked() ? 1 : 0;
    const bool on = settings[4] != 0;
    cornerButton1->setEnabled(on);
    cornerButton2->setEnabled(on);
    primaryBox->setEnabled(on);
}

void TCNscanDlg::ShowHide()
{
    if (cellsOn) EnableCornerWidgets();
}

void TCNscanDlg::ShowCorners()
{
    if (!cellsOn) return;
    cornerButton1->setText(QString::fromLatin1(corner1.GetName(0)));
    cornerButton2->setText(QString::fromLatin1(corner2.GetName(0)));
    // The settings keep the corners as chosen, while the limits are sorted for Z and N separately.
    // Corners (Z 20, N 28) and (Z 10, N 30) give Z 10 to 20 and N 28 to 30, so either corner may
    // be picked first.
    settings[0] = corner1.Z;
    settings[1] = corner1.N;
    settings[2] = corner2.Z;
    settings[3] = corner2.N;
    zMin = std::min(corner1.Z, corner2.Z);
    zMax = std::max(corner1.Z, corner2.Z);
    nMin = std::min(corner1.N, corner2.N);
    nMax = std::max(corner1.N, corner2.N);
    form->label_SCAN_ZMIN->setText(QString::number(zMin));
    form->label_SCAN_NMIN->setText(QString::number(nMin));
    form->label_SCAN_ZMAX->setText(QString::number(zMax));
    form->label_SCAN_NMAX->setText(QString::number(nMax));
}

void TCNscanDlg::ChooseCorner(int k)
{
    Celement &corner = k == 1 ? corner1 : corner2;
    if (CurrentFragment) {
        // The chooser works on CurrentFragment, so the corner is loaded into it first. Only the
        // Celement part is copied back, and only after OK.
        CurrentFragment->SetNucleus(corner);
        int mode = 10;
        d_CN0_Dlg chooser(nullptr, CurrentFragment, &mode, "Choose nucleus");
        if (chooser.exec() == QDialog::Accepted) {
            static_cast<Celement &>(corner) = static_cast<const Celement &>(*CurrentFragment);
            ShowCorners();
        }
    }
    activateWindow();
    setFocus();
}

void TCNscanDlg::CmCorner1()
{
    ChooseCorner(1);
}

void TCNscanDlg::CmCorner2()
{
    ChooseCorner(2);
}

void TCNscanDlg::CmTargetOptimization()
{
    TOptTargetDlg options(nullptr);
    options.exec();
}

void TCNscanDlg::CmCancel()
{
    reject();
}

void TCNscanDlg::CmOk()
{
    // The range first: a cell that is not a number from 0 to 100 is named
    // and nothing is written.
    double range[2] = {0, 0};
    if (!ReadRangeCells(this, form->edit_SCAN_MIN, form->edit_SCAN_MAX, "Brho min", "Brho max", 100, "Tm", range))
        return;
    d_CN2_base_Dlg::CmOk();
    // If the base has not accepted the fragment, the method ends here, before the caller's range
    // and settings are touched.
    if (!accepted) return;
    if (rangeMin) *rangeMin = range[0];
    if (rangeMax) *rangeMax = range[1];
    settings[5] = primaryBox->isChecked() ? 1 : 0;
    if (areaSettings) std::copy(settings, settings + 6, areaSettings);
    // With the background switch off, the chart rectangle set earlier stays in force.
    if (settings[4]) {
        if (PreviousAreaHighest) PreviousAreaHighest->Set(zMax, nMax, -1);
        if (PreviousAreaLowest) PreviousAreaLowest->Set(zMin, nMin, -1);
    }
    accept();
}
