/*
 * Lets the user pick what a fission kinematics plot shows and stores the choice in the caller's
 * PlotLimits. The shared base owns the quantity and fragment buttons, while three derived dialogs
 * add an excitation region, an excitation energy or nothing. A derived constructor builds its
 * form, hands it to StackBasePanel and SetUpQuantities, restores the stored choices, and sets
 * ready last, because the guarded handlers ignore calls until then. On OK the choices go into the
 * limits first and then control passes to TPlotCS2baseDlg::CmOk.
 */
#include "plots/tke_plot_dlgs.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/text_tokens.h"
#include "plots/plot_dialog_support.h"
#include "plots/t_af_plot_dlg.h"
#include "reactions/fission_drivers.h"
#include "transmission/analysis/fission_kinematics.h"
#include "widgets/number_edits.h"
#include "widgets/tmygauge.h"

#include "ui_t_af_plot_tke_dlg.h"
#include "ui_tfission_plot_tke_dlg.h"
#include "ui_tfusfission_tke_plot_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QString>

#include <algorithm>

// ---- the common part ----

TkePlotBaseDlg::TkePlotBaseDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits)
    : TPlotCS2baseDlg(parent, choice, limits)
{
    // Stays false while a derived constructor fills its form; the three of them set it to true
    // together with ready near their end.
    updating = false;
}

// The buttons are looked up by object name, so one routine serves three unrelated Ui classes. It
// must run after setupUi: before that findChild returns null, and the pointers are used at once. A
// new form needs all nine quantity names and the two fragment names spelled exactly like this.
void TkePlotBaseDlg::SetUpQuantities(const QString &conjugated)
{
    const char *const names[9] = {"rB_CS2_TKE_RB",    "rB_CS2_V_RB",      "rB_CS2_TXE_RB",
                                  "rB_CS2_DA_RB",     "rB_CS2_DN_RB",     "rB_CS2_DZ_RB",
                                  "rB_CS2_DA_OUT_RB", "rB_CS2_DN_OUT_RB", "rB_CS2_DZ_OUT_RB"};
    quantityGroup = new QButtonGroup(this);
    quantityGroup->setExclusive(true);
    for (int q = 0; q < 9; ++q) {
        quantityButtons[q] = findChild<QRadioButton *>(names[q]);
        // The group id equals the value of PlotLimits::quantity, so checkedId() can be stored
        // without a translation table.
        quantityGroup->addButton(quantityButtons[q], q);
        // clicked comes from the user and not from setChecked, so restoring a choice in code does
        // not relabel anything; the constructors call ValidRB_TKE_DN themselves for that.
        connect(quantityButtons[q], &QRadioButton::clicked, this, &TkePlotBaseDlg::ValidRB_TKE_DN);
    }
    oneButton = findChild<QRadioButton *>("rB_CS2_ONE_RB");
    bothButton = findChild<QRadioButton *>("rB_CS2_BOTH_RB");
    // The form's own wording is kept because ValidRB_TKE_DN overwrites it for the velocity and
    // must be able to put it back.
    bothText = bothButton->text();
    conjugatedText = conjugated;
    // Keeps the array access below inside its nine entries: a stored 9 or -1 becomes 0, and the
    // caller's limits are changed right here, before any OK.
    if (limits->quantity < 0 || limits->quantity > 8) limits->quantity = 0;
    quantityButtons[limits->quantity]->setChecked(true);
    TypeButton(5)->hide(); // the N/Z ratio has no kinematics
}

// Puts the stored quantity and fragment mode on the buttons. SetUpQuantities checks only the
// quantity, so the dialogs that call this rely on it for the fragment pair, where any nonzero mode
// selects the second button.
void TkePlotBaseDlg::CheckQuantityAndMode()
{
    if (limits->quantity >= 0 && limits->quantity <= 8) quantityButtons[limits->quantity]->setChecked(true);
    (limits->fragmentMode == 0 ? oneButton : bothButton)->setChecked(true);
}

void TkePlotBaseDlg::ValidRB_TKE_DN()
{
    if (!ready) return;
    // checkedId() is -1 when nothing is checked; max turns that into quantity 0 and keeps the name
    // lookup in range.
    const int q = std::max(0, quantityGroup->checkedId());
    const char *const rows[3] = {"Z", "A", "N"};
    for (int i = 0; i < 3; ++i)
        TypeButton(6 + i)->setText(QString::asprintf("<%s>;  %s=const", TkeQuantityShortNames[q], rows[i]));
    // Quantity 1 is the velocity, the one case with its own wording; any other choice brings the
    // form's text back.
    bothButton->setText(q == 1 ? conjugatedText : bothText);
}

// Drops label updates that arrive before the constructor is done. UpdateExcitationMode calls the
// base version by name and so does not pass through this test.
void TkePlotBaseDlg::UpdateLimitLabels()
{
    if (ready) TPlotCS2baseDlg::UpdateLimitLabels();
}

// Reads the buttons only when OK asks for it, so until then a click on a quantity or fragment
// button changes labels but not the limits.
void TkePlotBaseDlg::StoreQuantityAndMode()
{
    limits->fragmentMode = bothButton->isChecked() ? 1 : 0;
    limits->quantity = std::max(0, quantityGroup->checkedId());
}

void TkePlotBaseDlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS2baseDlg::resizeEvent(event);
}

// ---- abrasion-fission ----

T_AF_PlotTKEDlg::T_AF_PlotTKEDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits)
    : TkePlotBaseDlg(parent, choice, limits), form(new Ui::T_AF_PlotTKEDlg)
{
    // setupUi comes first: the placeholder widget and the radio buttons used by the next calls do
    // not exist before it.
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept2);
    SetUpQuantities("Conjugated\nfragment");
    connect(form->pbOk, &QPushButton::clicked, this, &T_AF_PlotTKEDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &T_AF_PlotTKEDlg::CmCancel);
    (limits->fragmentMode == 0 ? oneButton : bothButton)->setChecked(true);

    // Fills regionButtons and gives the starting region. The loop below dereferences the five
    // pointers, so it cannot move above this line.
    region = SetUpRegionButtons(this, regionButtons);
    for (QRadioButton *b : regionButtons)
        connect(b, &QRadioButton::clicked, this, &T_AF_PlotTKEDlg::CmRB_ExEn);
    // The subChoice the caller passed in is replaced here already, not only on OK.
    limits->subChoice = region;

    updating = true;
    // Must precede ValidRB_TKE_DN, which returns at once while ready is false and would leave the
    // form's default labels.
    ready = true;
    ValidRB_TKE_DN();
}

T_AF_PlotTKEDlg::~T_AF_PlotTKEDlg()
{
    // Frees only the Ui structure; the widgets it points to are children of the dialog and go with
    // it.
    delete form;
}

void T_AF_PlotTKEDlg::CmRB_ExEn()
{
    if (ready) region = CheckedRegion(regionButtons, region);
}

// Every class as its own family only for one row of curves or for the row
// averages.
void T_AF_PlotTKEDlg::UpdateAllRegionsButton()
{
    if (!ready) return;
    // Example: first = last = 30 with PlotDimension other than 1 gives true; 30 to 32 gives false,
    // unless kindX is above 4, which gives true whatever the limits are.
    OfferAllRegions(regionButtons, region,
                    (PlotDimension != 1 && limits->first == limits->last) || choice->kindX > 4);
}

// In this and the next two overrides the base runs first, so the test for the all-regions button
// sees the state the base leaves behind.
void T_AF_PlotTKEDlg::GetEditMin()
{
    TPlotCS2baseDlg::GetEditMin();
    UpdateAllRegionsButton();
}

void T_AF_PlotTKEDlg::GetEditMax()
{
    TPlotCS2baseDlg::GetEditMax();
    UpdateAllRegionsButton();
}

void T_AF_PlotTKEDlg::RBdim()
{
    TPlotCS2baseDlg::RBdim();
    UpdateAllRegionsButton();
}

void T_AF_PlotTKEDlg::CmRB()
{
    TPlotCS2baseDlg::CmRB();
}

void T_AF_PlotTKEDlg::CmOk()
{
    // The region is remembered for later dialogs only on OK; a cancelled dialog leaves
    // AFPlotRegionMemory as it was.
    AFPlotRegionMemory = region;
    limits->subChoice = region;
    StoreQuantityAndMode();
    TPlotCS2baseDlg::CmOk();
}

void T_AF_PlotTKEDlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}

// ---- Coulomb fission ----

TFissionPlotTKEDlg::TFissionPlotTKEDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits,
                                       PlotEnergyRange *range)
    : TkePlotBaseDlg(parent, choice, limits), form(new Ui::TFissionPlotTKEDlg), range(range),
      excitation(new distribution(2, 100, 20))
{
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept2);
    SetUpQuantities("Conjugated fragment");
    connect(form->pbOk, &QPushButton::clicked, this, &TFissionPlotTKEDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TFissionPlotTKEDlg::CmCancel);
    SetNumberValidator(form->edit_FISS_PLOT_ENERGY_MANUAL, 0, 1000);
    connect(form->rB_FISS_PLOT_TOTAL_RB, &QRadioButton::clicked, this, &TFissionPlotTKEDlg::ValidRB_CS);
    connect(form->rB_FISS_PLOT_DIFF_RB, &QRadioButton::clicked, this, &TFissionPlotTKEDlg::ValidRB_CS);
    connect(form->edit_FISS_PLOT_ENERGY_MANUAL, &QLineEdit::textChanged, this,
            &TFissionPlotTKEDlg::Valid_ExE_manual);

    TMyGauge gauge(this, "Coulomb fission", " ", 0, 100);
    // Runs before the labels and the energy cell are filled, since those show entries 3, 4 and 0
    // of the range handed over here.
    FillEMFissionSummary(nullptr, gauge, *excitation, *range);
    CheckQuantityAndMode();
    (limits->subChoice == 0 ? form->rB_FISS_PLOT_TOTAL_RB : form->rB_FISS_PLOT_DIFF_RB)->setChecked(true);
    form->label_FISS_PLOT_AVERAGE_EX->setText(numberZero((*range)[3], 'f', 2));
    form->label_FISS_PLOT_BARRIER->setText(numberZero((*range)[4], 'f', 2));
    // This setText emits textChanged, but Valid_ExE_manual ignores it because ready is still
    // false; the explicit call below reads the cell instead.
    form->edit_FISS_PLOT_ENERGY_MANUAL->setText(numberZero((*range)[0], 'f', 2));

    updating = true;
    ready = true;
    Valid_ExE_manual();
    UpdateExcitationMode();
    gauge.SetValue(100);
    QApplication::processEvents();
    gauge.Stop(true);
    ValidRB_TKE_DN();
}

TFissionPlotTKEDlg::~TFissionPlotTKEDlg()
{
    delete form;
}

void TFissionPlotTKEDlg::ValidRB_CS()
{
    if (ready) UpdateExcitationMode();
}

// Makes subChoice strictly 0 or 1 from the buttons and opens the energy cell only for the typed
// mode.
void TFissionPlotTKEDlg::UpdateExcitationMode()
{
    limits->subChoice = form->rB_FISS_PLOT_TOTAL_RB->isChecked() ? 0 : 1;
    form->rB_FISS_PLOT_DIFF_RB->setChecked(limits->subChoice == 1);
    form->edit_FISS_PLOT_ENERGY_MANUAL->setEnabled(limits->subChoice == 1);
    TPlotCS2baseDlg::UpdateLimitLabels();
}

// Every accepted change of the text goes straight into the caller's range, so CmOk can compare
// entry 0 with the barrier without reading the cell again.
void TFissionPlotTKEDlg::Valid_ExE_manual()
{
    if (!ready) return;
    (*range)[0] = EditNumber(form->edit_FISS_PLOT_ENERGY_MANUAL);
}

void TFissionPlotTKEDlg::CmOk()
{
    double typed = 0;
    // Checked only in the typed mode, where 1200 or an empty cell keeps the dialog open with
    // quantity and fragment mode not yet stored. The value in typed is not used further, as entry
    // 0 of the range already holds the energy.
    if (limits->subChoice == 1 && !EditNumberInRange(form->edit_FISS_PLOT_ENERGY_MANUAL, 0, 1000, &typed)) {
        // An empty cell would read as 0, which asks for the electromagnetic
        // excitation instead of the energy the user meant to type.
        QMessageBox::warning(this, "Check cells!", "Excitation energy: a number from 0 to 1000 MeV, please.",
                             QMessageBox::Ok);
        return;
    }
    StoreQuantityAndMode();
    // A typed energy at or below the barrier gives no fission: say so, and
    // plot all the same.
    if ((*range)[4] >= (*range)[0] && limits->subChoice == 1)
        QMessageBox::warning(this, "Check cells!", "Fission barrier > Excitation energy", QMessageBox::Ok);
    TPlotCS2baseDlg::CmOk();
}

void TFissionPlotTKEDlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}

// ---- fusion-fission ----

TFusFissionTKEPlotDlg::TFusFissionTKEPlotDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits,
                                             PlotEnergyRange *range)
    : TkePlotBaseDlg(parent, choice, limits), form(new Ui::TFusFissionTKEPlotDlg), range(range)
{
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept2);
    limits->subChoice = 0;
    SetUpQuantities("Conjugate fragment");
    connect(form->pbOk, &QPushButton::clicked, this, &TFusFissionTKEPlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TFusFissionTKEPlotDlg::CmCancel);

    TMyGauge gauge(this, "Fusion-Fission", " ", 0, 100);
    gauge.Start();
    gauge.SetValue(20);
    QApplication::processEvents();
    distribution2 places(1, 100, 2);
    FusionFissionAtTargetPoints(nullptr, 0, 3, &places);
    gauge.SetValue(70);
    // Besides the quantity this sets the fragment buttons, which SetUpQuantities leaves alone.
    CheckQuantityAndMode();

    updating = true;
    ready = true;
    ValidRB_TKE_DN();
}

TFusFissionTKEPlotDlg::~TFusFissionTKEPlotDlg()
{
    delete form;
}

void TFusFissionTKEPlotDlg::CmOk()
{
    // This mechanism has no excitation choice, so subChoice is held at 0 both on opening and on
    // OK.
    limits->subChoice = 0;
    StoreQuantityAndMode();
    TPlotCS2baseDlg::CmOk();
}

void TFusFissionTKEPlotDlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
