#include "dialogs/mechanisms/tmechanism_dlg.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "widgets/beam_summary.h"
#include "widgets/get_main_window.h"

#include "ui_tmechanism_dlg.h"

#include <QCheckBox>
#include <QMainWindow>

namespace {
// Projectile fragmentation .. ISOL; the production in additional blocks is
// chosen with those blocks.
constexpr int OfferedMechanisms = 9;
} // namespace

TMechanismDlg::TMechanismDlg(QWidget *parent) : QDialog(parent), form(new Ui::TMechanismDlg)
{
    form->setupUi(this);
    for (int m = 0; m < OfferedMechanisms; ++m) {
        const QString name = QString(MechanismSummaryName(m)).replace("&rarr;", "->");
        form->comboMechanism->addItem(name);
        auto *box = new QCheckBox(name, form->groupAdditional);
        box->setObjectName(QString("checkMechanism%1").arg(m));
        box->setChecked(IsInReactionSet(m));
        form->layoutAdditional->addWidget(box);
        members.push_back(box);
    }
    const int current = OptionsRecord ? OptionsRecord->Reaction : 0;
    opened = forced = current;
    if (current >= 0 && current < OfferedMechanisms) {
        form->comboMechanism->setCurrentIndex(current);
        members[size_t(current)]->setChecked(true);
        members[size_t(current)]->setEnabled(false);
    }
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

uint32_t TMechanismDlg::ChosenSet() const
{
    uint32_t set = ReactionSet & ~((1u << members.size()) - 1); // members not offered here stay
    for (size_t m = 0; m < members.size(); ++m)
        if (members[m]->isChecked()) set |= 1u << m;
    if (Choice() >= 0) set |= 1u << Choice();
    return set;
}

void TMechanismDlg::Preview(int mechanism)
{
    if (mechanism < 0) return;
    // The chosen mechanism is always computed; the one it replaces is no
    // longer, unless it was a further member already.
    if (forced >= 0 && forced < int(members.size()) && forced != mechanism)
        members[size_t(forced)]->setChecked(forced != opened && IsInReactionSet(forced));
    for (size_t m = 0; m < members.size(); ++m) members[m]->setEnabled(int(m) != mechanism);
    members[size_t(mechanism)]->setChecked(true);
    forced = mechanism;
    DisplayedMechanism = mechanism;
    SummaryRefreshPending = 1;
}

void TMechanismDlg::accept()
{
    const int chosen = Choice();
    const uint32_t set = ChosenSet();
    if (OptionsRecord && chosen >= 0 && (chosen != OptionsRecord->Reaction || set != ReactionSet)) {
        OptionsRecord->Reaction = chosen;
        ReactionSet = set;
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
