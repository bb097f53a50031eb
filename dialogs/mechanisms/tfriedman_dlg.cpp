/*
 * Applies the user's choices to the global options at once and shows what they give for the
 * settings fragment. The constructor notes the present values, fills the widgets and only then
 * raises ready; the editing slots do nothing before that. Each of them then writes its value into
 * OptionsRecord or ConvolutionExcitationSettings and ends in Recalculate, which reads these
 * globals and not the widgets. Cancel writes the noted values back, so they have to be taken
 * before the first slot can run.
 */
#include "dialogs/mechanisms/tfriedman_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/reaction_line.h"
#include "files/option_file.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/prefragment_model.h"
#include "reactions/reaction_settings.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/platform.h"

#include "ui_tfriedman_dlg.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// The option group "Friedman".
constexpr unsigned FriedmanGroup = 8;

QString Shown(double x)
{
    return numberZero(x, 'f', 1, 10);
}

} // namespace

TFriedmanDlg::TFriedmanDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TFriedmanDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    auto *validator = new QDoubleValidator(0, 100, 4, form->edit_FRI_G);
    validator->setNotation(QDoubleValidator::StandardNotation);
    // The C locale makes the point the decimal sign, which is how ValidG reads the text.
    validator->setLocale(QLocale::c());
    form->edit_FRI_G->setValidator(validator);

    radios[0] = form->rB_FRI_QGG_RB;
    radios[1] = form->rB_FRI_SURFACE_RB;
    radios[2] = form->rB_FRI_TOTAL_RB;
    connect(form->pbOk, &QPushButton::clicked, this, &TFriedmanDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TFriedmanDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TFriedmanDlg::CmHelp);
    connect(form->cB_FRI_CB_APF, &QCheckBox::clicked, this, &TFriedmanDlg::CmApf);
    connect(form->cB_FRI_CB_CORRECT, &QCheckBox::clicked, this, &TFriedmanDlg::CmCoulomb);
    connect(form->edit_FRI_G, &QLineEdit::textChanged, this, &TFriedmanDlg::ValidG);
    for (QRadioButton *r : radios) connect(r, &QRadioButton::clicked, this, &TFriedmanDlg::RB);
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));

    form->label_MECHANISM_REACTION->setText(MechanismReactionLine("%s(%.1f MeV/u) + ", " -> "));
    if (!OptionsRecord) { // nothing to edit before the options exist
        form->groupBox_2->setEnabled(false);
        form->pbOk->setEnabled(false);
        // ready stays false on this way out, so the editing slots and Cancel do not touch the
        // missing options.
        return;
    }
    const OptionsRecordType &o = *OptionsRecord;
    savedApf = o.Apf;
    savedCoulomb = o.Coulomb_Friedman;
    savedMode = o.FriedmanMode;
    savedG = ConvolutionExcitationSettings.G_Surface;

    form->cB_FRI_CB_CORRECT->setChecked(o.Coulomb_Friedman != 0);
    form->cB_FRI_CB_APF->setChecked(o.Apf != 0);
    // Setting the text fires textChanged and so ValidG, which returns because ready is still
    // false. Otherwise the value shown with three decimals would replace the stored one, 0.12345
    // becoming 0.123.
    form->edit_FRI_G->setText(numberZero(savedG, 'f', 3));
    // Only a mode of 0..2 checks a button: the group is made non-exclusive
    // for the time, so that no button stays checked from the form.
    for (int i = 0; i < 3; ++i) {
        radios[i]->setAutoExclusive(false);
        radios[i]->setChecked(o.FriedmanMode == i);
        radios[i]->setAutoExclusive(true);
    }
    form->cbDefault->setChecked(false);
    form->edit_FRI_G->setReadOnly(true);
    // Raised before ApplyMode, since Recalculate shows nothing while it is false.
    ready = true;
    ApplyMode();
}

TFriedmanDlg::~TFriedmanDlg()
{
    delete form;
}

// Needs OptionsRecord, so it is run only with ready raised. With no button checked, as for a
// stored mode of 5, the loop writes nothing and the stored mode stays.
void TFriedmanDlg::ApplyMode()
{
    for (int i = 0; i < 3; ++i)
        if (radios[i]->isChecked()) OptionsRecord->FriedmanMode = i;
    Recalculate();
}

void TFriedmanDlg::Recalculate()
{
    if (!ready || !SettingFragment || !Projectile) return;
    const OptionsRecordType &o = *OptionsRecord;
    // Starts as a copy of the settings fragment. With the prefragment option on, FindPrefragment
    // is handed it to work on, and the name and Q value read afterwards are taken as the
    // prefragment's.
    Celement nucleus(*SettingFragment);
    const bool prefragment = o.Apf != 0;
    for (QLabel *l : {form->label_FRI_APF_ELEMENT_L, form->label_FRI_APF_ELEMENT, form->label_FRI_APF_MASS_L,
                      form->label_FRI_APF_MASS})
        l->setVisible(prefragment);
    int A = SettingFragment->A;
    if (prefragment && MainPrefragmentModel) {
        const double mass = MainPrefragmentModel->FindPrefragment(*SettingFragment, nucleus);
        form->label_FRI_APF_ELEMENT->setText(QString::fromLatin1(nucleus.GetName(10)));
        form->label_FRI_APF_MASS->setText(Shown(mass));
        // The cast drops the fraction: a prefragment mass of 57.8 gives A = 57 for the surface
        // energy.
        A = int(mass);
    }
    double qgg = nucleus.FragmentationQValue();
    double surface =
        MainPrefragmentModel ? MainPrefragmentModel->MeanExcitation(A, false, false, true, false) : 0;
    // When the fragment is the projectile itself nothing was removed, so both energies and their
    // sum are shown as zero.
    if (SettingFragment->IsSameNucleus(*Projectile)) qgg = surface = 0;
    form->label_FRI_QGG->setText(Shown(qgg));
    form->label_FRI_SURFACE->setText(Shown(surface));
    form->label_FRI_TOTAL->setText(Shown(qgg + surface));
    // The width is asked for the settings fragment itself, even when the energies above are those
    // of the prefragment.
    form->label_FRI_STAT_MOM->setText(Shown(ParallelMomentumWidth(*SettingFragment, 2, true, false)));
}

void TFriedmanDlg::RB()
{
    if (ready) ApplyMode();
}

void TFriedmanDlg::CmApf()
{
    if (!ready) return;
    OptionsRecord->Apf = form->cB_FRI_CB_APF->isChecked() ? 1 : 0;
    Recalculate();
}

void TFriedmanDlg::CmCoulomb()
{
    if (!ready) return;
    OptionsRecord->Coulomb_Friedman = form->cB_FRI_CB_CORRECT->isChecked() ? 1 : 0;
    Recalculate();
}

void TFriedmanDlg::ValidG()
{
    if (!ready) return;
    bool ok = false;
    const double g = QLocale::c().toDouble(form->edit_FRI_G->text().trimmed(), &ok);
    // Text that is no finite number counts as 0: an emptied cell gives 0, "0.95" gives 0.95.
    ConvolutionExcitationSettings.G_Surface = ok && std::isfinite(g) ? g : 0;
    Recalculate();
}

void TFriedmanDlg::CmOk()
{
    // The options already hold the edits, so OK has nothing to copy and only closes and reports.
    accept();
    emit sendClearCalculation();
    if (form->cbDefault->isChecked()) MarkOptionsChanged(FriedmanGroup);
}

void TFriedmanDlg::CmCancel()
{
    if (ready) { // the values of opening were taken
        OptionsRecord->Apf = savedApf;
        OptionsRecord->Coulomb_Friedman = savedCoulomb;
        ConvolutionExcitationSettings.G_Surface = savedG;
        OptionsRecord->FriedmanMode = savedMode;
    }
    reject();
}

void TFriedmanDlg::CmHelp()
{
    OpenWebSitePage("paper/Euroschool2013/2_Production.pdf#page=38");
}

// Esc rejects without the restore of Cancel, as the close button does.
void TFriedmanDlg::keyPressEvent(QKeyEvent *event)
{
    // A key the helper does not use goes on to QDialog, so the usual dialog keys keep working.
    if (!RouteDialogKey(
            event, [this] { CmOk(); }, [this] { reject(); }))
        QDialog::keyPressEvent(event);
}
