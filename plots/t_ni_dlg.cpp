/*
 * Lets the user pick a show mode and a number of isotopes, both held by the caller and reached
 * through pointers that must stay valid while the dialog exists. The constructor loads the widgets
 * from the two values and then calls UpdateChoices. A click on a radio reaches the same method
 * through CmRB, and CmOk takes the final isotope number from the combo box.
 */
#include "plots/t_ni_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"

#include "ui_t_ni_dlg.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

T_NI_Dlg::T_NI_Dlg(QWidget *parent, int *modeIn, int *isotopesIn)
    : QDialog(parent), form(new Ui::T_NI_Dlg), mode(modeIn), isotopes(isotopesIn)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pbOk, &QPushButton::clicked, this, &T_NI_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &T_NI_Dlg::CmCancel);
    for (QRadioButton *r :
         {form->rB_NI_MODE_FINAL, form->rB_NI_MODE_ALL, form->rB_NI_SHOWNI_ALL, form->rB_NI_SHOWNI_USER})
        connect(r, &QRadioButton::clicked, this, &T_NI_Dlg::CmRB);
    (*mode == 0 ? form->rB_NI_MODE_FINAL : form->rB_NI_MODE_ALL)->setChecked(true);
    (*isotopes == 0 ? form->rB_NI_SHOWNI_ALL : form->rB_NI_SHOWNI_USER)->setChecked(true);
    form->label_NI_REGL->setText(SettingFragment ? QString::fromLatin1(SettingFragment->GetName(10))
                                                 : QString());
    form->cmb_NI->addItem(tr("All"));
    for (int i = 1; i <= 19; ++i) form->cmb_NI->addItem(QString::number(i));
    // The combo index is itself the isotope number: index 0 is "All" and index 7 is "7", so items
    // must stay in this order. A value outside 0 to 19, such as 25, selects "All".
    form->cmb_NI->setCurrentIndex(*isotopes >= 0 && *isotopes <= 19 ? *isotopes : 0);
    ready = true;
    UpdateChoices();
}

T_NI_Dlg::~T_NI_Dlg()
{
    delete form;
}

void T_NI_Dlg::CmRB()
{
    if (ready) UpdateChoices();
}

void T_NI_Dlg::UpdateChoices()
{
    ready = false;
    const bool final = form->rB_NI_MODE_FINAL->isChecked();
    *mode = final ? 0 : 1;
    form->cmb_NI->setEnabled(final);
    form->rB_NI_SHOWNI_ALL->setEnabled(final);
    form->rB_NI_SHOWNI_USER->setEnabled(final);
    // With intermediate results the number is pinned to one and its controls are disabled, so CmOk
    // reads index 1 here.
    if (!final) {
        *isotopes = 1;
        form->rB_NI_SHOWNI_USER->setChecked(true);
        form->cmb_NI->setCurrentIndex(1);
    } else if (form->rB_NI_SHOWNI_ALL->isChecked()) {
        *isotopes = 0;
        form->cmb_NI->setCurrentIndex(0);
        form->cmb_NI->setEnabled(false);
    }
    ready = true;
}

void T_NI_Dlg::CmOk()
{
    *isotopes = form->cmb_NI->currentIndex();
    done(1);
}

void T_NI_Dlg::CmCancel()
{
    reject();
}
