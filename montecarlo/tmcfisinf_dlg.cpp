/*
 * Fills a window with the nuclei, excitation energies and kinematic limits of a break-up, taken
 * from a ReactionProductMap. The constructor reads the map once into text labels and keeps no
 * reference to it, so the map need not outlive the call. OK only closes the window.
 */
#include "montecarlo/tmcfisinf_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "reactions/reaction_product_map.h"
#include "widgets/platform.h"

#include "ui_tmcfisinf_dlg.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Below this a cross section shows the "zero" picture beside its value.
constexpr double ZeroCrossSection = 1e-80;

QString Fixed(double value)
{
    return numberZero(value, 'f', 1, 10);
}

QString Name(const Celement &nucleus)
{
    return QString::fromLatin1(nucleus.GetName(10, false, -1));
}

} // namespace

TMCFisInfDlg::TMCFisInfDlg(QWidget *parent, const ReactionProductMap &map)
    : QDialog(parent), form(new Ui::TMCFisInfDlg)
{
    form->setupUi(this);
    SetToolDialogFrame(this);
    connect(form->pbOk, &QPushButton::clicked, this, &TMCFisInfDlg::CmOk);

    // The two captions alone depend on this flag. The name beside them comes from map.Projectile()
    // and the energy from the summary in both cases.
    const bool ownFissile = map.fissile != nullptr;
    form->label_FISINF_BEAM_STATIC->setText(ownFissile ? "Fissile nucleus" : "Projectile");
    form->label_FISINF_STATIC->setText(ownFissile ? "Fissile nucleus energy =" : "Projectile energy =");
    const Celement *projectile = map.Projectile();
    form->label_PLOT_FIS_BEAM->setText(projectile ? Name(*projectile) : QString());
    form->label_PHISDLG_EX_beam->setText(Fixed(map.projectileExcitation));
    form->label_PLOT_FIS_FRAGMENT->setText(Name(map.primaryFragment));
    form->label_PHISDLG_EX3->setText(Fixed(map.fragmentExcitation));
    form->label_PLOT_FIS_RESID->setText(Name(map.partner));
    form->label_PHISDLG_EX4->setText(Fixed(map.partnerExcitation));
    form->label_PLOT_FIS_FRAGMENT_FINAL->setText(Name(map.fragment));
    const ProductMapSummary &limits = map.summary[0];
    form->label_PHISDLG_ANGLE->setText(Fixed(limits.maxAngle));
    form->label_PHISDLG_ENERGY_MAX->setText(Fixed(limits.maxEnergy));
    form->label_PHISDLG_ENERGY_MIN->setText(Fixed(limits.minEnergy));
    form->label_PHISDLG_ENERGY_BEAM->setText(Fixed(limits.projectileEnergy));
    form->label_PHISDLG_CS->setText(numberZero(map.productionCS, 'e', 2, 10));
    // A cross section of 0 or 1e-90 shows the picture, 1e-70 hides it.
    form->label_CS0_REF->setVisible(map.productionCS < ZeroCrossSection);
}

TMCFisInfDlg::~TMCFisInfDlg()
{
    // The Ui object has no parent to free it; the widgets it points to are children of the dialog
    // and go with it.
    delete form;
}

void TMCFisInfDlg::CmOk()
{
    accept();
}
