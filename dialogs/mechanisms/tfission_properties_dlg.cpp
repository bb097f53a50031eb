/*
 * Edits the fission settings in two ways. The six shell cells are written to the options as they
 * are typed, through CmShells, so that the potential plot can show them, and CmCancel copies the
 * shells back from a backup. The other settings are read by ApplySettings when CmOk runs, which
 * compares them with the stored ones and signals the main window if one of them differs. The flags
 * shellError and valueError decide whether OK may close the dialog.
 */
#include "dialogs/mechanisms/tfission_properties_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/options_record.h"
#include "dialogs/fission/coulomb_fission_plots.h"
#include "dialogs/mechanisms/tfission_cs_suppression_dlg.h"
#include "files/option_file.h"
#include "plot/tgraph.h"
#include "reactions/fission_model_checks.h"
#include "views/main_window_link.h"
#include "widgets/number_edits.h"
#include "widgets/platform.h"

#include "ui_tfission_properties_dlg.h"

#include <QCheckBox>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <initializer_list>
#include <memory>

namespace {

// The option group "Fission".
constexpr unsigned FissionGroup = 15;
// What the cells of the width, the deformations and the tip distance take,
// as the option file and the project read them.
const double CellLow = FissionRanges::Property.low, CellTop = FissionRanges::Property.high;

OptionsRecordType &Options()
{
    // Static, so that without a record every call works on the same object and values written by
    // one method are seen by the next.
    static OptionsRecordType detached; // only when no options record exists
    return OptionsRecord ? *OptionsRecord : detached;
}

// Returns a reference into the options, so writing through it changes the stored shell at once.
FissionShell &Shell(int k)
{
    return k == 0 ? Options().FissionShell0 : Options().FissionShell1;
}

// Doubles differ when unequal or when either is not a number.
bool Differs(double a, double b)
{
    return !(a == b);
}

} // namespace

TFissionPropertiesDlg::TFissionPropertiesDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TFissionPropertiesDlg)
{
    backup[0].SetDefaults();
    backup[1].SetDefaults();
    InitAppResources();
    form->setupUi(this);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    for (int k = 0; k < 2; ++k) {
        // Widget names count rows from 1 and the arrays from 0: edit_PHYS_STRENGTH2 becomes
        // shellCells[1][1]. The columns are position, strength and curvature, the order CmShells
        // and PutShellTexts depend on.
        const QString row = QString::number(k + 1);
        QLineEdit *position = findChild<QLineEdit *>("edit_PHYS_POSITION" + row);
        QLineEdit *strength = findChild<QLineEdit *>("edit_PHYS_STRENGTH" + row);
        QLineEdit *curvature = findChild<QLineEdit *>("edit_PHYS_CURVATURE" + row);
        shellCells[k][0] = position;
        shellCells[k][1] = strength;
        shellCells[k][2] = curvature;
        // Connected before the cells are filled, so the setText calls below already reach
        // CmShells. It ignores them while ready is false; otherwise a row with empty cells would
        // be handed to the shell check.
        for (QLineEdit *cell : shellCells[k]) connect(cell, SIGNAL(textChanged(const QString &)), this, SLOT(CmShells()));
        const FissionShell &shell = Shell(k);
        // The position cells take three digits (mask "999" in the form), not
        // two: the shell check allows positions up to 500 and option and
        // project files may hold 126. Two digits would show 126 as "12", and
        // as every keystroke in any shell cell writes all valid cells back,
        // editing the strength or curvature would silently store N = 12.
        position->setText(QString::number(shell.N));
        // Wider than the limits named in the warning of ApplySettings: -60 can be typed here
        // although dU must lie above -50. StoreShellValues makes the decision, not the validator.
        SetNumberValidator(strength, -100, 10, 5);
        strength->setText(numberZero(shell.dU, 'f', 3));
        SetNumberValidator(curvature, 0, 100, 5);
        curvature->setText(numberZero(shell.C, 'f', 3));
    }
    // The f cell shares the wide range of the others, so 0.5 can be typed; FissionFAccepted
    // applies the narrower limit on OK.
    for (QLineEdit *edit : {form->edit_FISSION_EDIT_F, form->edit_FISPROP_PARAM_D, form->edit_FISPROP_BETA1,
                            form->edit_FISPROP_BETA2, form->edit_FISSION_EDIT_EX_SIGMA})
        SetNumberValidator(edit, CellLow, CellTop, 5);

    connect(form->pbOk, SIGNAL(clicked()), this, SLOT(CmOk()));
    connect(form->pbCancel, SIGNAL(clicked()), this, SLOT(CmCancel()));
    connect(form->pbHelp, SIGNAL(clicked()), this, SLOT(CmHelp()));
    connect(form->pbHelp2, SIGNAL(clicked()), this, SLOT(CmHelp2()));
    connect(form->pB_FISS_POTENTIAL_PLOT, SIGNAL(clicked()), this, SLOT(CmPlotPotential()));
    connect(form->pB_FISS_PUT_ORIGINAL, SIGNAL(clicked()), this, SLOT(CmPutOriginal()));
    connect(form->pB_FISS_PUT_ORIGINAL2, SIGNAL(clicked()), this, SLOT(CmPutOriginal2()));
    connect(form->pB_MECH_CS_SUPRESSION, SIGNAL(clicked()), this, SLOT(CM_FisCS_Suppression()));
    connect(form->rB_FISSION_RB_DISS_ENERGY, SIGNAL(clicked()), this, SLOT(CmEEmode()));
    connect(form->rB_FISSION_RB_QGROUND, SIGNAL(clicked()), this, SLOT(CmEEmode()));
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()));

    const OptionsRecordType &o = Options();
    // A stored code without a matching button checks nothing here.
    if (o.FisAngDistShape == 0) form->rB_FISSION_RB_ISO->setChecked(true);
    if (o.FisAngDistShape == 1) form->rB_FISSION_RB_ANI->setChecked(true);
    // The order of the buttons is the stored code and must agree with the list given to pick in
    // ApplySettings.
    QRadioButton *cuts[3] = {form->rB_FISSION_RB_DONTUSE, form->rB_FISSION_RB_MK, form->rB_FISSION_RB_ALL};
    for (int i = 0; i < 3; ++i)
        if (o.FisMomCutForAngDist == i) cuts[i]->setChecked(true);
    if (o.FisTXEmethod == 0) form->rB_FISSION_RB_DISS_ENERGY->setChecked(true);
    if (o.FisTXEmethod == 1) form->rB_FISSION_RB_QGROUND->setChecked(true);
    if (o.FisBetaFit == 0) form->rB_FISPRO_BETA_RB_MANUAL->setChecked(true);
    if (o.FisBetaFit == 1) form->rB_FISPRO_BETA_RB_FIT->setChecked(true);
    // A stored anisotropic shape is kept, but it cannot be chosen here.
    form->rB_FISSION_RB_ANI->setEnabled(false);

    form->edit_FISSION_EDIT_F->setText(numberZero(o.Fis_f, 'f', 5));
    form->edit_FISSION_EDIT_EX_SIGMA->setText(numberZero(o.FisEXsigma, 'f', 5));
    form->edit_FISPROP_BETA1->setText(numberZero(o.FisBeta1, 'f', 4));
    form->edit_FISPROP_BETA2->setText(numberZero(o.FisBeta2, 'f', 4));
    form->edit_FISPROP_PARAM_D->setText(numberZero(o.FisTKE_d, 'f', 4));
    form->cB_FISSION_CHECK_CORRECTIONS->setChecked(o.FisOddEvenCorrections != 0);
    form->cB_FISSION_POSTSCISSION->setChecked(o.FisPostScissionEvaporation != 0);

    // Copied before ready is set, and so before a typed value can reach the options.
    backup[0].Copy(o.FissionShell0);
    backup[1].Copy(o.FissionShell1);
    ready = true;
    shellError = false;
    // The f cell can be edited only with the QGROUND method; CmEEmode repeats this when the method
    // changes.
    form->edit_FISSION_EDIT_F->setEnabled(form->rB_FISSION_RB_QGROUND->isChecked());
}

TFissionPropertiesDlg::~TFissionPropertiesDlg()
{
    delete form;
}

// Hands both rows to the check after every edit. The error flag is worked out afresh each time, so
// correcting a bad cell clears it, and a bad row does not keep the other from being stored.
void TFissionPropertiesDlg::CmShells()
{
    if (!ready) return;
    shellError = false;
    for (int k = 0; k < 2; ++k)
        if (!StoreShellValues(EditNumber(shellCells[k][0]), EditNumber(shellCells[k][1]), EditNumber(shellCells[k][2]),
                              Shell(k)))
            shellError = true;
}

void TFissionPropertiesDlg::PutShellTexts(const char *const (&texts)[6])
{
    // Each setText fires textChanged. Without the pause, old and new numbers would be stored mixed
    // while the six cells are being replaced; a single CmShells afterwards stores the full set.
    ready = false;
    // Three texts per shell: i = 4 gives row 1, column 1, the strength of the second shell.
    for (int i = 0; i < 6; ++i) shellCells[i / 3][i % 3]->setText(texts[i]);
    ready = true;
    CmShells();
}

void TFissionPropertiesDlg::CmPutOriginal()
{
    // Position, strength and curvature of the first shell, then of the second. The set is stored
    // at once like typed values, and Cancel still undoes it.
    static const char *const set1[6] = {"82", "-2.5", "1.4", "90", "-5.5", "0.16"};
    PutShellTexts(set1);
}

void TFissionPropertiesDlg::CmPutOriginal2()
{
    static const char *const set2[6] = {"83", "-2.65", "0.7", "90", "-3.8", "0.15"};
    PutShellTexts(set2);
}

void TFissionPropertiesDlg::CmEEmode()
{
    if (ready) form->edit_FISSION_EDIT_F->setEnabled(form->rB_FISSION_RB_QGROUND->isChecked());
}

// Moves the cells and buttons into the options. A shell error stops it before anything is written,
// while a bad number is named and skipped and the remaining settings are still stored.
void TFissionPropertiesDlg::ApplySettings()
{
    if (shellError) {
        QMessageBox::warning(this, "Check \"shell\" cells!", "1<N<500\n-50<dU<0\n0<C<30");
        return;
    }
    OptionsRecordType &o = Options();
    bool changed = false;
    const double f = EditNumber(form->edit_FISSION_EDIT_F);
    // Starts the flag afresh on each attempt; the loop below can only raise it.
    valueError = !FissionFAccepted(f);
    if (valueError) {
        QMessageBox::warning(this, "Check \"f\"-cell!", "parameter should be\n\r0 < \"f\" <= 0.2");
    } else {
        // The comparison has to come before the assignment, or a change would go unnoticed.
        changed = changed || Differs(o.Fis_f, f);
        o.Fis_f = f;
    }
    // The validators stop a minus sign but not every number above their top:
    // such a number is named and the value in force stays, since the option
    // file and the project read these values within the cells' range only.
    struct Cell
    {
        QLineEdit *edit;
        double *field;
        const char *name;
    };
    const Cell cells[4] = {{form->edit_FISSION_EDIT_EX_SIGMA, &o.FisEXsigma, "St.Dev"},
                           {form->edit_FISPROP_BETA1, &o.FisBeta1, "light beta"},
                           {form->edit_FISPROP_BETA2, &o.FisBeta2, "heavy beta"},
                           {form->edit_FISPROP_PARAM_D, &o.FisTKE_d, "d (TKE)"}};
    for (const Cell &c : cells) {
        double x = 0;
        // An emptied cell is not reported: x keeps its starting value and 0 is stored. A number
        // such as 150 is refused and leaves its field alone.
        if (!EditNumberInRange(c.edit, CellLow, CellTop, &x) && !c.edit->text().trimmed().isEmpty()) {
            QMessageBox::warning(this, QString("Check \"%1\"-cell!").arg(c.name),
                                 "parameter should be\n0 <= value <= 100");
            valueError = true;
            continue;
        }
        changed = changed || Differs(*c.field, x);
        *c.field = x;
    }
    // Stores the position of the first checked button as the code. If none is checked, both the
    // field and changed stay as they are, so an unknown stored code survives.
    auto pick = [&changed](int32_t &field, std::initializer_list<QRadioButton *> buttons) {
        int i = 0;
        for (QRadioButton *b : buttons) {
            if (b->isChecked()) {
                changed = changed || field != i;
                field = i;
                return;
            }
            ++i;
        }
    };
    pick(o.FisAngDistShape, {form->rB_FISSION_RB_ISO, form->rB_FISSION_RB_ANI});
    pick(o.FisTXEmethod, {form->rB_FISSION_RB_DISS_ENERGY, form->rB_FISSION_RB_QGROUND});
    pick(o.FisBetaFit, {form->rB_FISPRO_BETA_RB_MANUAL, form->rB_FISPRO_BETA_RB_FIT});
    pick(o.FisMomCutForAngDist, {form->rB_FISSION_RB_DONTUSE, form->rB_FISSION_RB_MK, form->rB_FISSION_RB_ALL});
    const int32_t corrections = form->cB_FISSION_CHECK_CORRECTIONS->isChecked() ? 1 : 0;
    const int32_t postScission = form->cB_FISSION_POSTSCISSION->isChecked() ? 1 : 0;
    changed = changed || o.FisOddEvenCorrections != corrections || o.FisPostScissionEvaporation != postScission;
    o.FisOddEvenCorrections = corrections;
    o.FisPostScissionEvaporation = postScission;
    // Does not depend on changed: the user can mark unchanged settings as defaults too.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(FissionGroup);
    if (changed) {
        emit sendRedrawSetup();
        emit sendClearCalculation();
    }
}

void TFissionPropertiesDlg::CmOk()
{
    ApplySettings();
    // With either flag set the dialog stays open so that the named cell can be corrected.
    if (!shellError && !valueError) accept();
}

// The shells need restoring because CmShells writes them while the user types.
void TFissionPropertiesDlg::CmCancel()
{
    Options().FissionShell0.Copy(backup[0]);
    Options().FissionShell1.Copy(backup[1]);
    reject();
}

void TFissionPropertiesDlg::CmHelp()
{
    OpenWebSitePage("7_1/wavo++_7_1.pdf#page=26");
}

void TFissionPropertiesDlg::CmHelp2()
{
    OpenWebSitePage("10_1/11_0_87_DeformationAtScission.pdf");
}

void TFissionPropertiesDlg::CmPlotPotential()
{
    // The plot reads the shells from the options record: the valid cells as typed.
    PlotFissionBarrierPotential();
}

void TFissionPropertiesDlg::CM_FisCS_Suppression()
{
    // The inner dialog has no signals of its own, so this one reports the change for it, and only
    // when exec returns 1, the code of an accepted dialog.
    auto dialog = std::make_unique<TFissionCS_SuppressionDlg>(nullptr);
    if (dialog->exec() == 1) {
        emit sendRedrawSetup();
        emit sendClearCalculation();
    }
}
