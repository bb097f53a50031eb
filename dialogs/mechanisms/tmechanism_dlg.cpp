#include "dialogs/mechanisms/tmechanism_dlg.h"

#include "app/beam_summary.h"
#include "app/get_main_window.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "reactions/production_cs.h"

#include "ui_tmechanism_dlg.h"

#include <QMainWindow>

namespace {
// Projectile fragmentation .. ISOL; the production in additional blocks is
// chosen with those blocks.
constexpr int OfferedMechanisms = 9;
} // namespace

TMechanismDlg::TMechanismDlg(QWidget *parent) : QDialog(parent), form(new Ui::TMechanismDlg)
{
    form->setupUi(this);
    for (int m = 0; m < OfferedMechanisms; ++m)
        form->comboMechanism->addItem(QString(MechanismSummaryName(m)).replace("&rarr;", "->"));
    const int current = OptionsRecord ? OptionsRecord->Reaction : 0;
    if (current >= 0 && current < OfferedMechanisms) form->comboMechanism->setCurrentIndex(current);
    connect(form->comboMechanism, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TMechanismDlg::Preview);
    if (QMainWindow *window = GetMainWindow())
        connect(this, SIGNAL(sendNewSettings()), window, SLOT(CmNewSettings()));
    MechanismDialogOpen = true;
    DisplayedMechanism = current;
}

TMechanismDlg::~TMechanismDlg()
{
    MechanismDialogOpen = false;
    delete form;
}

int TMechanismDlg::Choice() const
{
    return form->comboMechanism->currentIndex();
}

void TMechanismDlg::Preview(int mechanism)
{
    if (mechanism < 0) return;
    DisplayedMechanism = mechanism;
    SummaryRefreshPending = 1;
}

void TMechanismDlg::accept()
{
    const int chosen = Choice();
    if (OptionsRecord && chosen >= 0 && chosen != OptionsRecord->Reaction) {
        OptionsRecord->Reaction = chosen;
        ProjectModified = true;
        MechanismDialogOpen = false;
        emit sendNewSettings();
    }
    QDialog::accept();
}

void TMechanismDlg::done(int result)
{
    MechanismDialogOpen = false;
    if (OptionsRecord) DisplayedMechanism = OptionsRecord->Reaction;
    SummaryRefreshPending = 1;
    QDialog::done(result);
}
