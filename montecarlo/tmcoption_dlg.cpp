/*
 * Shows the Monte-Carlo options held in the global OptionsRecord and writes them back on OK. The
 * constructor first adjusts a few record fields to what the chain and the mechanism allow, then
 * sets the controls from the record; CmOk reads the controls into the same fields. Boxes() is the
 * table both directions share for the plain check boxes, while the radio groups, the inverted
 * cross-section box and the two sigmas are handled one by one.
 */
#include "montecarlo/tmcoption_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "optics/chain_queries.h"
#include "widgets/platform.h"

#include "ui_tmcoption_dlg.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr unsigned McOptionsGroup = 28;
const char *const BoundsHelpPage = "doc/manual.pdf#mc_bounds";

// A sigma of the integer quantities as OK stores it: limited to
// 0.001..0.5, text that is no number gives 0.001.
double SigmaOf(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The validators of the fields let values up to 1 through, so the limits are applied here: 0.7
    // is stored as 0.5, 0.0004 as 0.001 and 0.05 as it is. A typed nan parses as a number and
    // would pass the comparison, so it needs its own test.
    if (!ok || std::isnan(v) || v < 0.001) return 0.001;
    return std::min(v, 0.5);
}

} // namespace

bool IsTwoBodyMechanism(int mechanism)
{
    return mechanism >= 2 && mechanism <= 7;
}

TMCoptionDlg::TMCoptionDlg(QWidget *parent, bool twoBodyKind, int isoMode)
    : QDialog(parent), twoBodyKind(twoBodyKind), isoMode(isoMode), form(new Ui::TMCoptionDlg)
{
    form->setupUi(this);
    SetToolDialogFrame(this);
    OptionsRecordType &o = *OptionsRecord;
    QRadioButton *orders[5];
    // The buttons are found by object name, rB_MO_O1 to rB_MO_O5. The form must keep these names,
    // since findChild gives null for a missing one and the pointers are used untested below.
    for (int k = 0; k < 5; ++k) orders[k] = findChild<QRadioButton *>(QString("rB_MO_O%1").arg(k + 1));
    for (QLineEdit *e : {form->edit_MC_OPT_XSIGMA, form->edit_MC_OPT_YSIGMA}) {
        // The line edit is the validator's parent and deletes it.
        auto *validator = new QDoubleValidator(0, 1, 4, e);
        validator->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(validator);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TMCoptionDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMCoptionDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TMCoptionDlg::CmHelp);
    connect(form->cB_MCO_REACTION_ANG, &QCheckBox::clicked, this, &TMCoptionDlg::CmAng);

    // Ties the momentum box to the angle box: the record is made equal before the boxes are
    // filled, and CmAng carries later clicks across.
    if (twoBodyKind) {
        o.reaction_mom = o.reaction_ang;
        form->cB_MCO_REACTION_MOM->setEnabled(false);
    }
    // With HighOrder 5 and a chain that reaches order 3, the record drops to 3, button 3 is
    // checked and buttons 4 and 5 are disabled.
    const int highest = MaxMatrixOrder();
    if (o.HighOrder > highest) o.HighOrder = highest;
    form->label_MO_HIGHEST->setText(QString::number(highest));
    for (int k = 0; k < 5; ++k) {
        orders[k]->setEnabled(k + 1 <= highest);
        orders[k]->setChecked(k + 1 == o.HighOrder);
    }

    // Cleared before the boxes are filled, so cB_MCO_LAT opens unchecked; as it is also disabled,
    // OK stores 0 again.
    o.strag_lat = 0;
    for (const BoxField &b : Boxes()) b.box->setChecked(o.*b.field != 0);
    form->cB_MCO_LAT->setEnabled(false);
    form->cB_MC_OPTION_CS->setChecked(o.CS_use == 0);
    (o.XY_orientation == 0 ? form->rB_MC_OPT_ORIENTATION_ABS : form->rB_MC_OPT_ORIENTATION_LOC)->setChecked(true);
    (o.dp_selection == 0 ? form->rB_MC_DP_VEZI : form->rB_MC_DP_TRANS)->setChecked(true);
    QRadioButton *signs[3] = {form->rB_MCOPT_ANG_SIGN, form->rB_MCOPT_ANG_ABSOLUTE,
                              form->rB_MCOPT_ANG_ABSOLUTE_ALL};
    if (o.MC_RadialSign >= 0 && o.MC_RadialSign <= 2) signs[o.MC_RadialSign]->setChecked(true);

    // A disabled box keeps the state set above, and CmOk writes that state back with the rest.
    if (isoMode == 0) {
        form->cB_MC_OPTION_CS->setEnabled(false);
    } else {
        form->cB_MCO_REACTION->setEnabled(false);
        form->cB_MCOPT_CHARGE->setEnabled(false);
    }
    form->cbDefault->setChecked(false);
    form->edit_MC_OPT_XSIGMA->setText(numberZero(o.AZQ_Xsigma, 'f', 4));
    form->edit_MC_OPT_YSIGMA->setText(numberZero(o.AZQ_Ysigma, 'f', 4));
    initialized = true;
}

// Member pointers tie each box to its field, so one row here serves both the filling in the
// constructor and the storing in CmOk.
std::vector<TMCoptionDlg::BoxField> TMCoptionDlg::Boxes() const
{
    using O = OptionsRecordType;
    return {{form->cB_MCO_ANG, &O::strag_ang},
            {form->cB_MCO_ENE, &O::strag_ene},
            {form->cB_MCO_LAT, &O::strag_lat},
            {form->cB_MCO_RESOLUTION, &O::MCresolution},
            {form->cB_MCO_SPATIAL_RESOLUTION, &O::XYresolution},
            {form->cB_MCO_DEFECT, &O::defect},
            {form->cB_MCOPT_CHARGE, &O::charge},
            {form->cB_MCO_REACTION, &O::loss_reaction},
            {form->cB_MC_OPT_ENVELOPE_SHOW, &O::Envelope_show},
            {form->cB_MC_OPTIONS_BOUND, &O::Use_bore},
            {form->cB_MCO_REACTION_ANG, &O::reaction_ang},
            {form->cB_MCO_REACTION_MOM, &O::reaction_mom},
            {form->cB_MC_OPTIONS_ANG_ACCEPT, &O::ang_acceptance},
            {form->cB_MCOPT_CYCLING_READING, &O::outside_cikl},
            {form->cB_MCOPT_OUTSIDE_SIGMA, &O::outside_sigma}};
}

TMCoptionDlg::~TMCoptionDlg()
{
    delete form;
}

void TMCoptionDlg::CmOk()
{
    OptionsRecordType &o = *OptionsRecord;
    // If no order button is checked, HighOrder keeps its value.
    for (int k = 1; k <= 5; ++k)
        if (findChild<QRadioButton *>(QString("rB_MO_O%1").arg(k))->isChecked()) {
            o.HighOrder = k;
            break;
        }
    for (const BoxField &b : Boxes()) o.*b.field = b.box->isChecked();
    // Checked stores 0, matching the CS_use == 0 test in the constructor.
    o.CS_use = form->cB_MC_OPTION_CS->isChecked() ? 0 : 1;
    o.outside_cikl = form->cB_MCOPT_CYCLING_READING->isChecked();
    o.outside_sigma = form->cB_MCOPT_OUTSIDE_SIGMA->isChecked();
    o.XY_orientation = form->rB_MC_OPT_ORIENTATION_ABS->isChecked() ? 0 : 1;
    o.dp_selection = form->rB_MC_DP_VEZI->isChecked() ? 0 : 1;
    const QRadioButton *signs[3] = {form->rB_MCOPT_ANG_SIGN, form->rB_MCOPT_ANG_ABSOLUTE,
                                    form->rB_MCOPT_ANG_ABSOLUTE_ALL};
    for (int i = 0; i < 3; ++i)
        if (signs[i]->isChecked()) {
            o.MC_RadialSign = i;
            break;
        }
    o.AZQ_Xsigma = SigmaOf(form->edit_MC_OPT_XSIGMA->text());
    o.AZQ_Ysigma = SigmaOf(form->edit_MC_OPT_YSIGMA->text());
    // The record is already updated at this point; the tick only decides whether the group is also
    // marked as changed.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(McOptionsGroup);
    accept();
}

void TMCoptionDlg::CmCancel()
{
    reject();
}

void TMCoptionDlg::CmHelp()
{
    OpenWebSitePage(BoundsHelpPage);
}

void TMCoptionDlg::CmAng()
{
    // The slot hangs on clicked, which setChecked does not emit, so it answers the user's clicks
    // and not the filling of the boxes.
    if (initialized && twoBodyKind) form->cB_MCO_REACTION_MOM->setChecked(form->cB_MCO_REACTION_ANG->isChecked());
}
