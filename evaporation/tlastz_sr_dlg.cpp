/*
 * Collects a range mode and a Z, and returns the answer by changing the caller's nucleus in place.
 * The immediate answer, both buttons and the timer all end in CmCalculate, which writes the
 * nucleus only after the value is accepted. A refused value keeps the question open, and
 * cancelling leaves the nucleus as it was.
 */
#include "evaporation/tlastz_sr_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "reactions/evaporation_calculator.h"
#include "ui_tlastz_sr_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

TLastZ_SR_Dlg::TLastZ_SR_Dlg(QWidget *parent, Celement *nucleus)
    : LastZQuestion(parent), form(new Ui::TLastZ_SR_Dlg), nucleus(nucleus)
{
    form->setupUi(this);
    connect(form->pbOk, &QPushButton::clicked, this, &TLastZ_SR_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TLastZ_SR_Dlg::CmCancel);
    connect(form->pB_LASTZ_CALCULATE, &QPushButton::clicked, this, &TLastZ_SR_Dlg::CmCalculate);
    for (QRadioButton *r : {form->rB_LASTZ_RB_ALL, form->rB_LASTZ_RB_CHOOSE, form->rB_LASTZ_RB_CHOOSE_LEFT})
        connect(r, &QRadioButton::clicked, this, &TLastZ_SR_Dlg::CmRB);

    SrMode = 1;
    int z = nucleus ? nucleus->Z : 1, n = nucleus ? nucleus->N : 0;
    if (Projectile) {
        // Z and N are capped separately: a nucleus with Z 30, N 40 and a projectile with Z 36, N
        // 34 offer 30 and 34.
        z = std::min(z, Projectile->Z);
        n = std::min(n, Projectile->N);
    }
    nLimit = n;
    form->rB_LASTZ_RB_CHOOSE->setChecked(true);
    form->edit_LASTZ_EDIT->setReadOnly(false);
    form->edit_LASTZ_EDIT->setText(QString::number(z));
    form->label_LASTZ_NEUTRONS->setText(QString::number(n));
    // Last, as it may answer at once using SrMode, nLimit and the edit.
    Start([this] { CmCalculate(); }, [this] { CmCancel(); },
          [this] {
              SrMode = 0;
              CmCalculate();
          });
}

TLastZ_SR_Dlg::~TLastZ_SR_Dlg()
{
    delete form;
}

void TLastZ_SR_Dlg::CmRB()
{
    if (!Ready) return;
    SrMode = form->rB_LASTZ_RB_ALL->isChecked() ? 0 : form->rB_LASTZ_RB_CHOOSE->isChecked() ? 1 : 2;
    form->edit_LASTZ_EDIT->setReadOnly(SrMode == 0);
}

void TLastZ_SR_Dlg::CmOk()
{
    CmCalculate();
}

void TLastZ_SR_Dlg::CmCalculate()
{
    if (!Ready) return;
    bool ok = false;
    double z = form->edit_LASTZ_EDIT->text().trimmed().toDouble(&ok);
    if (!ok) z = 0;
    // The calculation works on a copy, so a refusal cannot leave the caller's nucleus half
    // changed.
    Celement answer(nucleus ? *nucleus : Celement(1, 0));
    if (!LastZSecondaryCalculate(SrMode, z, nLimit, answer)) {
        IllegalValue();
        return;
    }
    if (nucleus) nucleus->Set(answer.Z, answer.N, -1);
    Answer(true);
}

void TLastZ_SR_Dlg::CmCancel()
{
    if (!Ready) return;
    LastZCancel();
    Answer(false);
}
