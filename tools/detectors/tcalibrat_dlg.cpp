/*
 * Answers two separate questions, each from its own charge cell: the beam energy and the target
 * thickness that fit the first block's rigidity. Every edit passes through ValidCharge, and either
 * a number or the allowed charge range goes to the labels beside it. The constructor starts both
 * cells with the same charge and calls both slots once ready is set, since they ignore the signals
 * sent before that.
 */
#include "tools/detectors/tcalibrat_dlg.h"

#include "ui_tcalibrat_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "transmission/tuning.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <cstdio>

const char TCalibratDlg::HelpPage[] = "doc/manual.pdf#nameddest=calibration_by_charge_states";

TCalibratDlg::TCalibratDlg(QWidget *parent) : QDialog(parent), form(new Ui::TCalibratDlg)
{
    // Done before q is read below, so the starting charge is the one the fragment has after taking
    // over the beam nucleus.
    if (CurrentFragment && Projectile) CurrentFragment->SetNucleus(*Projectile);
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pbCancel, &QPushButton::clicked, this, &TCalibratDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TCalibratDlg::CmHelp);
    connect(form->edit_CALIBR_ENERGY_Q, &QLineEdit::textChanged, this, &TCalibratDlg::ValidChargeBeam);
    connect(form->edit_CALIBR_TARGET_Q, &QLineEdit::textChanged, this, &TCalibratDlg::ValidChargeTarget);
    const int q = CurrentFragment ? CurrentFragment->q : Projectile ? Projectile->q : 1;
    char text[30];
    std::snprintf(text, sizeof text, "%02i", q);
    form->edit_CALIBR_ENERGY_Q->setText(QString::fromLatin1(text));
    form->edit_CALIBR_TARGET_Q->setText(QString::fromLatin1(text));
    ready = true;
    ValidChargeBeam();
    ValidChargeTarget();
}

TCalibratDlg::~TCalibratDlg() = default;

void TCalibratDlg::CmCancel()
{
    reject();
}

void TCalibratDlg::CmHelp()
{
    OpenWebSitePage(HelpPage);
}

int TCalibratDlg::ValidCharge(const QString &text) const
{
    bool ok = false;
    // The cells start with a padded charge such as 08. Base 10 reads it as 8, whereas base 0 would
    // take the leading zero for an octal prefix.
    const int q = text.trimmed().toInt(&ok, 10);
    // Without a beam Z is 0, the range 1..Z is empty and each charge is refused.
    const int Z = Projectile ? Projectile->Z : 0;
    return ok && q >= 1 && q <= Z ? q : 0;
}

void TCalibratDlg::ValidChargeBeam()
{
    if (!ready) return;
    const int q = ValidCharge(form->edit_CALIBR_ENERGY_Q->text());
    char text[30];
    if (q == 0)
        std::snprintf(text, sizeof text, "1<=q<=%d", Projectile ? Projectile->Z : 0);
    else
        std::snprintf(text, sizeof text, "%.3f", BeamEnergyFromFirstBrho(q));
    form->label_CALIBR_ENERGY->setText(QString::fromLatin1(text));
}

void TCalibratDlg::ValidChargeTarget()
{
    if (!ready) return;
    const int q = ValidCharge(form->edit_CALIBR_TARGET_Q->text());
    if (q == 0) {
        form->label_CALIBR_TARGET_MG->setText(QString("1<=q<=%1").arg(Projectile ? Projectile->Z : 0));
        form->label_CALIBR_TARGET_MKM->setText("Error");
        return;
    }
    const double d = TargetThicknessFromFirstBrho(q);
    // A thickness in mg/cm2 divided by a density in g/cm3 gives units of 10 micrometres, hence the
    // factor 10 below: 27 at density 2.7 becomes 100. Without a target material the density counts
    // as 1.
    const double rho = TargetBlock && TargetBlock->material ? TargetBlock->material->density : 1;
    form->label_CALIBR_TARGET_MG->setText(numberZero(d, 'f', 3));
    form->label_CALIBR_TARGET_MKM->setText(numberZero(d / rho * 10, 'f', 3));
}
