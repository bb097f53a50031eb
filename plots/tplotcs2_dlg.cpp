/*
 * Adds a list of methods to the two-limit plot dialog and keeps the selected entry consistent with
 * the rows being drawn. Changes of limits, dimension or type run the base step first, so that the
 * record is current, and then move the list between its last entry and the default of the mode.
 * The list's own signal writes the entry into limits->option. During a fit the constructor does
 * the work of OK, and exec only reports it.
 */
#include "plots/tplotcs2_dlg.h"

#include "core/distributions/run_control.h"

#include "plots/plot_dialog_support.h"

#include "ui_tplotcs2_dlg.h"
#include "ui_tplotcs2base_dlg.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

TPlotCS2Dlg::TPlotCS2Dlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits, int mode)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TPlotCS2Dlg), mode(mode)
{
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept2);
    setWindowTitle("Choose a Cross-Section Plot Type");
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS2Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS2Dlg::CmCancel);
    connect(form->cmb_PLOT_CS_CB, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TPlotCS2Dlg::CmComboBox);

    const QStringList methods = CrossSectionPlotMethods(mode);
    methodCount = methods.size();
    form->cmb_PLOT_CS_CB->addItems(methods);
    if (mode == -777) {
        form->cmb_PLOT_CS_CB->hide();
        form->label_PLOT_CS2_STATIC_MESSAGE->hide();
    }
    // Filling the list has already selected entry 0 and, through CmComboBox, written option 0;
    // this moves both to the last entry.
    ShowMethod(methodCount - 1);
    limits->option = methodCount - 1;
    form->cmb_PLOT_CS_CB->setEnabled(methodCount >= 2);

    ready = true;
    // Run once with ready set, so that a remembered range of several rows leaves the last entry
    // for the default method.
    GetEditMax();
    RBdim();
    if (FitRunFlag) {
        CmOk();
        // The outcome is kept in a flag because QDialog::exec resets the result. If the limits are
        // refused, the flag stays false and exec opens the dialog as usual.
        acceptedAtOpening = result() == QDialog::Accepted;
    }
}

TPlotCS2Dlg::~TPlotCS2Dlg()
{
    delete form;
}

void TPlotCS2Dlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS2baseDlg::resizeEvent(event);
}

int TPlotCS2Dlg::exec()
{
    return acceptedAtOpening ? QDialog::Accepted : TPlotCS2baseDlg::exec();
}

void TPlotCS2Dlg::ShowMethod(int index)
{
    // An index outside the list, such as a default method that is not offered, leaves the
    // selection alone.
    if (index >= 0 && index < methodCount) form->cmb_PLOT_CS_CB->setCurrentIndex(index);
}

bool TPlotCS2Dlg::LastMethodChosen() const
{
    return form->cmb_PLOT_CS_CB->currentIndex() == methodCount - 1;
}

void TPlotCS2Dlg::CmComboBox(int index)
{
    if (index >= 0) limits->option = index;
}

void TPlotCS2Dlg::AfterLimitChange()
{
    if (!ready || choice->kindX > 4) return;
    // Limits 20 and 20 select the last entry; changing the upper one to 25 replaces it by the
    // default. A method other than the last stays selected while the limits differ.
    if (limits->first == limits->last)
        ShowMethod(methodCount - 1);
    else if (LastMethodChosen())
        ShowMethod(DefaultMethodByMode(mode));
}

void TPlotCS2Dlg::GetEditMin()
{
    TPlotCS2baseDlg::GetEditMin();
    AfterLimitChange();
}

void TPlotCS2Dlg::GetEditMax()
{
    TPlotCS2baseDlg::GetEditMax();
    AfterLimitChange();
}

void TPlotCS2Dlg::RBdim()
{
    TPlotCS2baseDlg::RBdim();
    if (!ready) return;
    // Going back to one dimension does not restore the earlier method.
    if (PlotDimension == 1 && limits->first != limits->last) ShowMethod(DefaultMethodByMode(mode));
}

void TPlotCS2Dlg::CmRB()
{
    TPlotCS2baseDlg::CmRB();
    if (!ready) return;
    // Types 5 to 8 are held to one dimension and the last entry, while types 0 to 4 give the
    // choice of dimension back.
    if (choice->kindX <= 4) {
        base->rB_PLOT_CS_RB_ONEDIM->setEnabled(true);
        base->rB_PLOT_CS_RB_TWODIM->setEnabled(true);
    } else {
        ready = false;
        base->rB_PLOT_CS_RB_ONEDIM->setChecked(true);
        base->rB_PLOT_CS_RB_TWODIM->setChecked(false);
        base->rB_PLOT_CS_RB_ONEDIM->setEnabled(false);
        base->rB_PLOT_CS_RB_TWODIM->setEnabled(false);
        ShowMethod(methodCount - 1);
        ready = true;
    }
    // Needed because checking a button from code sends no clicked signal; this call brings
    // PlotDimension in line with the buttons.
    RBdim();
}

void TPlotCS2Dlg::CmOk()
{
    if (!StoreChoice()) return;
    accept();
    // accept() only hides the dialog and sets its result, so the option can still be changed
    // before the caller sees it. With the last entry chosen and rows 20 to 25, the caller gets the
    // default method, while LastPlotOption already holds the last entry from StoreChoice.
    const bool oneRow = PlotDimension == 0 && limits->first == limits->last;
    if (LastMethodChosen() && choice->kindX <= 4 && !oneRow) {
        const int fallback = DefaultMethodByMode(mode);
        if (fallback >= 0 && fallback < methodCount) limits->option = fallback;
    }
}

void TPlotCS2Dlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
