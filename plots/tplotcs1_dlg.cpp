/*
 * Adds the closing buttons, and in one dialog a number cell, to the shared type panel, and offers
 * a modal function that runs the dialog with the cell on a given chain. The base constructor fills
 * the choice record first; the derived form is then set up and the panel is laid over its
 * placeholder. On acceptance the base remembers type and quantity before the dialog closes. The
 * chain function passes its start values through the same globals that the constructors read.
 */
#include "plots/tplotcs1_dlg.h"

#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "plots/plot_dialog_support.h"
#include "plots/tplotcs2base_dlg.h"

#include "ui_tplotcs0_dlg.h"
#include "ui_tplotcs0base_dlg.h"
#include "ui_tplotcs1_dlg.h"

#include <QResizeEvent>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

TPlotCS1Dlg::TPlotCS1Dlg(QWidget *parent, ChartAxisRange *choice, int *value, bool hide)
    : TPlotCS0baseDlg(parent, choice), form(new Ui::TPlotCS1Dlg), value(value)
{
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept0);

    int start = LastLowerLimit;
    // The value goes to the caller here because GetEditMin still returns early when the cell is
    // filled below; an untouched dialog would otherwise hand nothing back.
    if (start == -777) start = SettingFragment->Z;
    *value = start;
    // This range only serves until CmRB, at the end of the constructor, sets the one of the
    // current plot type.
    form->edit_PLOT_CS_EDIT_MIN->setValidator(new QIntValidator(1, 330, form->edit_PLOT_CS_EDIT_MIN));
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS1Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS1Dlg::CmCancel);
    connect(form->edit_PLOT_CS_EDIT_MIN, &QLineEdit::textChanged, this, &TPlotCS1Dlg::GetEditMin);
    form->edit_PLOT_CS_EDIT_MIN->setText(QString::number(start));

    // From here on the slots act. CmRB has to follow, since only with ready set does it give the
    // cell its label and range.
    ready = true;
    if (hide) base->gB_PLOT_CS_GB_FUNCTION->hide();
    CmRB();
}

TPlotCS1Dlg::~TPlotCS1Dlg()
{
    delete form;
}

void TPlotCS1Dlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS0baseDlg::resizeEvent(event);
}

void TPlotCS1Dlg::CmRB()
{
    // The base step comes first because it moves the clicked button into kindX, which picks the
    // label and range below.
    TPlotCS0baseDlg::CmRB();
    if (!ready) return;
    const int type = choice->kindX;
    // validator() returns a const pointer, so the cast is needed to change the range in place.
    if (auto *v = qobject_cast<QIntValidator *>(const_cast<QValidator *>(form->edit_PLOT_CS_EDIT_MIN->validator())))
        v->setRange(PlotTypeLimitRanges[type][0], PlotTypeLimitRanges[type][1]);
    form->label_PLOT_CS_STATIC_MIN->setText(QString(PlotTypeLimitNames[type]) + "  =");
}

void TPlotCS1Dlg::GetEditMin()
{
    if (!ready) return;
    bool ok = false;
    const int v = form->edit_PLOT_CS_EDIT_MIN->text().trimmed().toInt(&ok);
    *value = ok ? v : 0;
}

void TPlotCS1Dlg::CmOk()
{
    // The validator lets a value of another plot type's range stay in the
    // cell when the type changes (and 0 while typing): it is named, and the
    // dialog stays open. An empty cell stands for 0.
    const QString text = form->edit_PLOT_CS_EDIT_MIN->text().trimmed();
    const int type = choice->kindX, low = PlotTypeLimitRanges[type][0], high = PlotTypeLimitRanges[type][1];
    bool ok = true;
    const int typed = text.isEmpty() ? 0 : text.toInt(&ok);
    // A value of -5 typed for N-Z (-100 to 330) is refused after a switch to type 0 (1 to 330). An
    // empty cell skips the check and leaves 0 in *value, even where the range starts at 1.
    if (!text.isEmpty() && (!ok || typed < low || typed > high)) {
        Gui().ShowMessage(MessageKind::Warning,
                          QString("%1 = \"%2\" is not a whole number from %3 to %4.")
                              .arg(PlotTypeLimitNames[type], text)
                              .arg(low)
                              .arg(high),
                          QString());
        return;
    }
    TPlotCS0baseDlg::CmOk();
    // Only an accepted value is remembered; the early return above leaves all the globals as they
    // were.
    LastLowerLimit = *value;
    accept();
}

void TPlotCS1Dlg::CmCancel()
{
    TPlotCS0baseDlg::CmCancel();
    reject();
}

TPlotCS0Dlg::TPlotCS0Dlg(QWidget *parent, ChartAxisRange *choice)
    : TPlotCS0baseDlg(parent, choice), form(new Ui::TPlotCS0Dlg)
{
    form->setupUi(this);
    PlotDialogFrame(this);
    StackBasePanel(form->widget_accept0);
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS0Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS0Dlg::CmCancel);
}

TPlotCS0Dlg::~TPlotCS0Dlg()
{
    delete form;
}

void TPlotCS0Dlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS0baseDlg::resizeEvent(event);
}

void TPlotCS0Dlg::CmOk()
{
    TPlotCS0baseDlg::CmOk();
    accept();
}

void TPlotCS0Dlg::CmCancel()
{
    TPlotCS0baseDlg::CmCancel();
    reject();
}

bool ChooseChainOfNuclei(int &kind, int &value)
{
    // The dialog's constructor reads its start from these globals, so they are lent to it and
    // saved for Cancel. LastFunctionOf needs no copy, because only the accepted path writes it.
    const int savedType = LastPlotType, savedLower = LastLowerLimit;
    // A kind outside 0 to 4 opens as type 0; a kind of 7, for instance, becomes 0.
    LastPlotType = kind >= 0 && kind < TPlotCS0baseDlg::TypeCount ? kind : 0;
    LastLowerLimit = value;
    ChartAxisRange choice;
    int chosen = value;
    TPlotCS1Dlg chooser(nullptr, &choice, &chosen, true);
    if (chooser.exec() != QDialog::Accepted) {
        LastPlotType = savedType;
        LastLowerLimit = savedLower;
        return false;
    }
    kind = choice.kindX;
    value = chosen;
    // CmOk has already stored the value as the lower limit. With the upper one equal to it, a
    // dialog with two limits next opens on this single chain.
    LastUpperLimit = chosen;
    return true;
}
