#include "dialogs/mechanisms/tapfauto_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "widgets/number_edits.h"

#include "ui_tapfauto_dlg.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr unsigned AutoModeOptionGroup = 4;

} // namespace

TApfAutoDlg::TApfAutoDlg(QWidget *parent, double Ax) : QDialog(parent), form(new Ui::TApfAutoDlg), Ax(Ax)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    for (QLineEdit *edit : {form->edit_B_EFF_A0, form->edit_B_EFF_A1, form->edit_B_EFF_A2}) {
        auto *validator = new QDoubleValidator(Ranges::TunnellingCoefficient.low,
                                               Ranges::TunnellingCoefficient.high, 6, edit);
        validator->setLocale(QLocale::c());
        edit->setValidator(validator);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TApfAutoDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TApfAutoDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TApfAutoDlg::CmHelp);
    for (QLineEdit *edit : {form->edit_B_EFF_A0, form->edit_B_EFF_A1, form->edit_B_EFF_A2})
        connect(edit, &QLineEdit::textChanged, this, &TApfAutoDlg::ValidEff);

    saved[0] = tun_a0;
    saved[1] = tun_a1;
    saved[2] = tun_a2;
    form->edit_B_EFF_A0->setText(numberZero(tun_a0, 'f', 5, 10));
    form->edit_B_EFF_A1->setText(numberZero(tun_a1, 'f', 5, 10));
    form->edit_B_EFF_A2->setText(numberZero(tun_a2, 'f', 5, 10));
    form->edit_B_EFF_UNBOUND->setText(QString::number(Auto_A_Bound));
    form->edit_AUTO_STATE_PAIRING->setText(QString::number(A_Pairing));
    form->cbDefault->setChecked(false);
    ready = true;
    ShowRadiusCorrection();
}

TApfAutoDlg::~TApfAutoDlg()
{
    delete form;
}

void TApfAutoDlg::ShowRadiusCorrection()
{
    form->label_B_EFF_DR->setText(numberZero(EvaporationRadiusTerm(Ax), 'f', 3, 10));
}

void TApfAutoDlg::ValidEff()
{
    if (!ready) return;
    // A text that is no number (empty, a lone sign) counts as 0 while it
    // stands; a number beyond the cells' range, which the validator lets
    // stand while it is typed, leaves the coefficient as it was.
    const NumberRange &r = Ranges::TunnellingCoefficient;
    TakeEditNumber(form->edit_B_EFF_A0, r, tun_a0);
    TakeEditNumber(form->edit_B_EFF_A1, r, tun_a1);
    TakeEditNumber(form->edit_B_EFF_A2, r, tun_a2);
    ShowRadiusCorrection();
}

void TApfAutoDlg::CmOk()
{
    // A coefficient cell left holding a number beyond the cells' range has not
    // been taken (the option file could not read it back): OK names it, the
    // value in force stays, and the window closes as usual.
    const NumberRange &r = Ranges::TunnellingCoefficient;
    WarnCellsBeyondRange(this, {{form->edit_B_EFF_A0, r, "a0 (fm)"},
                                {form->edit_B_EFF_A1, r, "a1 (fm)"},
                                {form->edit_B_EFF_A2, r, "a2 (fm)"}});
    accept();
    // The masks let through one to three digits: 0..999, empty 0.
    Auto_A_Bound = form->edit_B_EFF_UNBOUND->text().trimmed().toInt();
    A_Pairing = form->edit_AUTO_STATE_PAIRING->text().trimmed().toInt();
    if (form->cbDefault->isChecked()) MarkOptionsChanged(AutoModeOptionGroup);
}

void TApfAutoDlg::CmCancel()
{
    reject();
    tun_a0 = saved[0];
    tun_a1 = saved[1];
    tun_a2 = saved[2];
}

void TApfAutoDlg::CmHelp()
{
    OpenWebSitePage("4_18/wavo_4_18.html#g221");
}
