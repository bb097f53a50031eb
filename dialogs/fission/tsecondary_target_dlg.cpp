/*
 * Edits the secondary-reaction settings held in ProductionMaterialSettings: the range of nuclei,
 * the method, the number of points, the tertiary switch and a rate threshold. The range is kept as
 * two corner nuclei, from which ShowCorners derives the low and high Z and N that CmOk later
 * stores. The preset buttons and the nucleus chooser change the form and the corners, while the
 * settings themselves wait for CmOk. The main window is signalled only when the reaction
 * material's index is above 1.
 */
#include "dialogs/fission/tsecondary_target_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "dialogs/fission/tsectarstat_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/chain_queries.h"
#include "reactions/secondary_reaction_settings.h"
#include "views/main_window_link.h"

#include "ui_tsecondary_target_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The option-file group "SecTarget".
constexpr unsigned SecTargetGroupBit = 27;

// Indices 0 and 1 give false. The result decides both whether the statistics button is enabled and
// whether OK asks for a new calculation.
bool ReactionMaterialAfterStripper()
{
    return ReactionMaterialIndex(nullptr) > 1;
}

// Without a projectile BeamZ gives 1 and BeamN gives 0, a proton, so the range limits below can
// still be computed.
int BeamZ()
{
    return Projectile ? Projectile->Z : 1;
}
int BeamN()
{
    return Projectile ? Projectile->N : 0;
}

} // namespace

void SetupSecondaryTargetForm(QDialog &dialog)
{
    Ui::TSecondaryTargetDlg form;
    form.setupUi(&dialog);
}

TSecondaryTargetDlg::TSecondaryTargetDlg(QWidget *parent) : QDialog(parent), form(new Ui::TSecondaryTargetDlg)
{
    const ProductionMaterialRecord &s = ProductionMaterialSettings;
    const int Zb = BeamZ(), Nb = BeamN();
    // The stored limits may be in either order, so the smaller and larger of each pair are sorted
    // out first. The upper end is cut to the beam; a lower end that is not below the beam falls
    // back to 1 for Z or 0 for N. For a beam of Z 36, limits 10 and 60 give 10 to 36, but 40 and
    // 60 give 1 to 36.
    const int lowZ = std::min(s.Dr_z0, s.Dr_z1), lowN = std::min(s.Dr_n0, s.Dr_n1);
    const int z1 = lowZ < Zb ? lowZ : 1;
    const int n1 = lowN < Nb ? lowN : 0;
    const int z2 = std::min(Zb, std::max(s.Dr_z0, s.Dr_z1));
    const int n2 = std::min(Nb, std::max(s.Dr_n0, s.Dr_n1));
    corner[0].Set(z1, n1, z1);
    corner[1].Set(z2, n2, z2);

    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    // Radio buttons under one parent would exclude one another across all three questions;
    // separate groups keep the choices independent. The groups are children of the dialog and are
    // freed with it.
    auto group = [this](std::initializer_list<QRadioButton *> buttons) {
        auto *g = new QButtonGroup(this);
        int id = 0;
        for (QRadioButton *b : buttons) g->addButton(b, id++);
        g->setExclusive(true);
    };
    group({form->rB_ST_NP_16, form->rB_ST_NP_8});
    group({form->rB_ST_TERTIARY_YES, form->rB_ST_TERTIARY_NO});
    group({form->rB_ST_METHOD_DISTR, form->rB_ST_METHOD_GAUSS, form->rB_ST_METHOD_DISPERSION});
    QRadioButton *methods[3] = {form->rB_ST_METHOD_DISTR, form->rB_ST_METHOD_GAUSS, form->rB_ST_METHOD_DISPERSION};
    // The array order is the stored method number, the same 0, 1, 2 that CmOk writes back. A
    // number outside this range checks nothing here.
    if (s.method >= 0 && s.method <= 2) methods[s.method]->setChecked(true);
    for (QRadioButton *r : methods) connect(r, &QRadioButton::clicked, this, &TSecondaryTargetDlg::CmShowNP);

    connect(form->pbOk, &QPushButton::clicked, this, &TSecondaryTargetDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TSecondaryTargetDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TSecondaryTargetDlg::CmHelp);
    connect(form->pB_ST_STATISTICS_BUTTON, &QPushButton::clicked, this, &TSecondaryTargetDlg::CmSecondTargetStat);
    connect(form->pB_ST_ACCURATE_BTN, &QPushButton::clicked, this, &TSecondaryTargetDlg::CmSetAccurate);
    connect(form->pB_ST_FAST_BTN, &QPushButton::clicked, this, &TSecondaryTargetDlg::CmSetFast);
    connect(form->pB_ST_BUTTON1, &QPushButton::clicked, this, &TSecondaryTargetDlg::CmCorner1);
    connect(form->pB_ST_BUTTON2, &QPushButton::clicked, this, &TSecondaryTargetDlg::CmCorner2);
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()));

    form->pB_ST_STATISTICS_BUTTON->setEnabled(ReactionMaterialAfterStripper());
    (s.NP2 == 16 ? form->rB_ST_NP_16 : form->rB_ST_NP_8)->setChecked(true);
    (s.tertiary == 1 ? form->rB_ST_TERTIARY_YES : form->rB_ST_TERTIARY_NO)->setChecked(true);
    form->edit_ST_THRESHOLD->setText(numberZero(s.threshold, 'g', 3));
    form->cbDefault->setChecked(false);

    // Must precede ShowCorners, which returns at once while ready is false and would leave the
    // limits that CmOk stores uncomputed.
    ready = true;
    ShowCorners();
    UpdateDimensionEnabled();
}

TSecondaryTargetDlg::~TSecondaryTargetDlg()
{
    delete form;
}

void TSecondaryTargetDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The height is set again after the base class has handled the event, so resizing can change
    // only the width of the two preset buttons.
    form->pB_ST_ACCURATE_BTN->setFixedHeight(40);
    form->pB_ST_FAST_BTN->setFixedHeight(40);
}

void TSecondaryTargetDlg::ShowCorners()
{
    if (!ready) return;
    form->pB_ST_BUTTON1->setText(QString::fromUtf8(corner[0].GetName(0)).trimmed());
    form->pB_ST_BUTTON2->setText(QString::fromUtf8(corner[1].GetName(0)).trimmed());
    // Z and N are sorted separately, so the corners may be any two opposite ones of the rectangle.
    // Corners with Z 36, N 20 and Z 10, N 50 give Z 10 to 36 and N 20 to 50. Every change of a
    // corner must come through here, because CmOk stores these four numbers and not the corners.
    minZ = std::min(corner[0].Z, corner[1].Z);
    maxZ = std::max(corner[0].Z, corner[1].Z);
    minN = std::min(corner[0].N, corner[1].N);
    maxN = std::max(corner[0].N, corner[1].N);
    form->label_ST_LOW_Z->setText(QString::number(minZ));
    form->label_ST_HIGH_Z->setText(QString::number(maxZ));
    form->label_ST_LOW_N->setText(QString::number(minN));
    form->label_ST_HIGH_N->setText(QString::number(maxN));
}

void TSecondaryTargetDlg::UpdateDimensionEnabled()
{
    // With the Gauss method the choice of 16 or 8 is locked but keeps its check mark, and CmOk
    // still stores it.
    const bool enabled = !form->rB_ST_METHOD_GAUSS->isChecked();
    form->rB_ST_NP_16->setEnabled(enabled);
    form->rB_ST_NP_8->setEnabled(enabled);
}

void TSecondaryTargetDlg::CmShowNP()
{
    if (ready) UpdateDimensionEnabled();
}

void TSecondaryTargetDlg::ChooseCorner(int k)
{
    // The chooser works on the program's current fragment; without one it
    // would be handed a null nucleus and crash, so the corner stays.
    if (!CurrentFragment) return;
    // k counts from 1, as the buttons do, while the array counts from 0. The reference lets the
    // result below go straight into the chosen corner.
    Celement &c = corner[k - 1];
    // Loads the corner into the current fragment so that the chooser opens on it. The chooser
    // works on that shared object, so the choice is read back from there, and only after a result
    // of 1.
    CurrentFragment->SetNucleus(c);
    int result = 10; // no pick on the chart
    auto chooser = std::make_unique<d_CN0_Dlg>(nullptr, CurrentFragment, &result, "Choose nucleus");
    if (chooser->exec() == 1) {
        c.Set(CurrentFragment->Z, CurrentFragment->N, CurrentFragment->Z);
        ShowCorners();
    }
}

void TSecondaryTargetDlg::CmCorner1()
{
    ChooseCorner(1);
}

void TSecondaryTargetDlg::CmCorner2()
{
    ChooseCorner(2);
}

void TSecondaryTargetDlg::CmSetAccurate()
{
    form->rB_ST_NP_16->setChecked(true);
    form->rB_ST_TERTIARY_YES->setChecked(true);
    form->rB_ST_METHOD_DISTR->setChecked(true);
    // Spans the widest range the constructor would offer, from Z 1, N 0 up to the beam itself.
    corner[0].Set(1, 0, 1);
    corner[1].Set(BeamZ(), BeamN(), BeamZ());
    ShowCorners();
    // Checking a radio from code does not emit clicked, so CmShowNP does not run and the lock on
    // the point choice must be updated by hand.
    if (ready) UpdateDimensionEnabled();
}

void TSecondaryTargetDlg::CmSetFast()
{
    // Unlike the accurate preset, this one leaves the corners alone, so a range already chosen is
    // kept.
    form->rB_ST_NP_8->setChecked(true);
    form->rB_ST_TERTIARY_NO->setChecked(true);
    form->rB_ST_METHOD_GAUSS->setChecked(true);
    if (ready) UpdateDimensionEnabled();
}

void TSecondaryTargetDlg::CmOk()
{
    // Read as typed, a text without a number would become a threshold of 0
    // and keep every parent-daughter link however small, and a negative one
    // would too, without a word: such a text is named, the value in force
    // stays and the dialog stays open with nothing written (the range is the
    // one the project file checks).
    bool ok = false;
    const double threshold = QLocale::c().toDouble(form->edit_ST_THRESHOLD->text().trimmed(), &ok);
    if (!ok || !Ranges::NonNegative.Holds(threshold)) {
        QMessageBox::information(this, "\"WAVO++\" -  Attention!",
                             QString("Rate threshold for the parent-daughter link: \"%1\" is not a number of 0 or "
                                     "more (pps).")
                                 .arg(form->edit_ST_THRESHOLD->text()));
        return;
    }
    ProductionMaterialRecord &s = ProductionMaterialSettings;
    // Both switches have just two outcomes: a stored NP2 other than 16 was shown as 8 and is
    // written as 8, and a tertiary value other than 1 becomes 0.
    s.NP2 = form->rB_ST_NP_16->isChecked() ? 16 : 8;
    s.tertiary = form->rB_ST_TERTIARY_YES->isChecked() ? 1 : 0;
    // When no method is checked, no branch runs and the stored method stays.
    if (form->rB_ST_METHOD_DISTR->isChecked()) s.method = 0;
    else if (form->rB_ST_METHOD_GAUSS->isChecked()) s.method = 1;
    else if (form->rB_ST_METHOD_DISPERSION->isChecked()) s.method = 2;
    s.threshold = threshold;
    // The maxima go first, Z before N, then the minima; the values are those of the last
    // ShowCorners call.
    s.SetDaughterLimits(maxZ, maxN, minZ, minN);
    accept();
    // The settings are stored in either case; only the request to clear and redraw depends on the
    // material's index.
    if (ReactionMaterialAfterStripper()) {
        emit sendClearCalculation();
        emit sendRedrawSetup();
    }
    // Independent of the test above: the option group is marked whenever the box is checked, which
    // the constructor leaves unchecked at each opening.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(SecTargetGroupBit);
}

void TSecondaryTargetDlg::CmCancel()
{
    reject();
}

void TSecondaryTargetDlg::CmHelp()
{
    OpenWebSitePage("8_0/secondary_targets.pdf");
}

void TSecondaryTargetDlg::CmSecondTargetStat()
{
    // The statistics dialog is handed nothing from this form, whose pending choices reach the
    // shared settings only through CmOk. Its result is not used.
    auto statistics = std::make_unique<TSecTarStatDlg>(nullptr);
    statistics->exec();
}
