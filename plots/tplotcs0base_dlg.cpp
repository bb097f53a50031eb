/*
 * Keeps two groups of radio buttons in step with the caller's record, which starts from the
 * globals of the last accepted choice. A click goes through CmRB or CmRBA into the record at once,
 * and a change of type also refreshes the quantity buttons. The flag updating means that the slots
 * may act: it is false during construction and while the code itself resets buttons. CmOk copies
 * the record back to the globals but closes nothing.
 */
#include "plots/tplotcs0base_dlg.h"

#include "plots/plot_dialog_support.h"
#include "plots/tplotcs2base_dlg.h"
#include "widgets/platform.h"

#include "ui_tplotcs0base_dlg.h"

#include <QFrame>
#include <QRadioButton>
#include <QString>

TPlotCS0baseDlg::TPlotCS0baseDlg(QWidget *parent, ChartAxisRange *choice)
    : QDialog(parent), base(new Ui::TPlotCS0baseDlg), panel(new QFrame(this)), choice(choice)
{
    InitAppResources();
    base->setupUi(panel);
    setWindowTitle("Choose a Plot Type");
    PlotDialogFrame(this);

    choice->kindX = LastPlotType;
    choice->kindY = LastFunctionOf;
    if (choice->kindX < 0 || choice->kindX >= TypeCount) choice->kindX = 0;
    if (choice->kindY < 0 || choice->kindY > 4) choice->kindY = 0;
    for (int i = 0; i < TypeCount; ++i) {
        // The form numbers its buttons from 1, the arrays and the record from 0, so type 0 is the
        // button ending in RB1. The buttons are found by name, so renaming one in the form breaks
        // this lookup.
        typeButtons[i] = panel->findChild<QRadioButton *>(QString("rB_PLOT_CS_RB%1").arg(i + 1));
        typeButtons[i]->setChecked(i == choice->kindX);
        connect(typeButtons[i], &QRadioButton::clicked, this, &TPlotCS0baseDlg::CmRB);
    }
    for (int i = 0; i < 5; ++i) {
        functionButtons[i] = panel->findChild<QRadioButton *>(QString("rB_PLOT_CS_FUNC_RB%1").arg(i + 1));
        functionButtons[i]->setChecked(i == choice->kindY);
        connect(functionButtons[i], &QRadioButton::clicked, this, &TPlotCS0baseDlg::CmRBA);
    }
    updating = true;
    UpdateFunctionButtons();
}

TPlotCS0baseDlg::~TPlotCS0baseDlg()
{
    // Only the struct of widget pointers is freed here; the panel is a child of the dialog and
    // goes with it.
    delete base;
}

void TPlotCS0baseDlg::StackBasePanel(QWidget *placeholder)
{
    basePlaceholder = placeholder;
    StackPanelOver(panel, placeholder);
}

void TPlotCS0baseDlg::FitBasePanel()
{
    FitPanelOver(panel, basePlaceholder);
}

void TPlotCS0baseDlg::UpdateFunctionButtons()
{
    // The earlier state is put back instead of a plain true, so the constructor and the slots can
    // both call this without changing who may act.
    const bool was = updating;
    updating = false;
    ShowQuantityButtons(functionButtons, choice->kindX, choice->kindY, false);
    updating = was;
}

void TPlotCS0baseDlg::CmRB()
{
    if (!updating) return;
    for (int i = 0; i < TypeCount; ++i)
        if (typeButtons[i]->isChecked()) {
            choice->kindX = i;
            break;
        }
    UpdateFunctionButtons();
}

void TPlotCS0baseDlg::CmRBA()
{
    if (!updating) return;
    for (int i = 0; i < 5; ++i)
        if (functionButtons[i]->isChecked()) {
            choice->kindY = i;
            return;
        }
}

void TPlotCS0baseDlg::CmOk()
{
    // A derived dialog has to call this before it accepts, otherwise the next opening starts from
    // the older choice.
    LastPlotType = choice->kindX;
    LastFunctionOf = choice->kindY;
}

void TPlotCS0baseDlg::CmCancel() {}
