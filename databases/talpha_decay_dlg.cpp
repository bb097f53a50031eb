/*
 * Calculates alpha-decay half-lives for the working nucleus and lets the user pick the model the
 * program uses. NucleusChanged does the work: it gets the Q values, judges the nucleus bound,
 * unbound or decaying through the barrier, and fills the cells from that verdict. A click on a
 * model runs CmRB, which writes the choice straight into the options and refreshes. The model held
 * at opening is kept in savedModel, so CmCancel can put it back.
 */
#include "databases/talpha_decay_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "databases/radioactivity_common.h"
#include "files/ini_settings.h"
#include "plots/analysis_windows.h"

#include "ui_talpha_decay_dlg.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

namespace {
constexpr double Missing = -777;

// Returns a reference, so callers read and write the setting itself; without an options record the
// choice lives in the local static.
int &AlphaModel()
{
    static int none = 0;
    return OptionsRecord ? OptionsRecord->AlphaDecayModel : none;
}

QString Exponent(double v)
{
    return v > 0 ? numberZero(v, 'e', 1) : QString(" ");
}
} // namespace

TAlphaDecayDlg::TAlphaDecayDlg(QWidget *parent, int mode)
    : d_CN0_base_Dlg(parent, RadioactivityStartNucleus(), RadioactivityModeCell(mode), "Alpha decay"),
      form(new Ui::TAlphaDecayDlg)
{
    resultField = -1;
    result = &resultField;
    savedModel = AlphaModel();
    setObjectName("TAlphaDecayDlg"); // the base form named the window after itself
    form->setupUi(this);
    setWindowTitle("Alpha decay");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // From mode 10 on the dialog is run modally by a caller, and freeing it here would take it
    // from that caller.
    if (mode <= 9) FreeWhenFinished(this);
    PlaceBaseFrameOver(form->widget_cn);

    models = new QButtonGroup(this);
    models->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        auto *radio = findChild<QRadioButton *>(QString("rB_Alpha_%1").arg(i));
        // The button's id is the model number, which CmRB and the opening selection rely on. The
        // clicked signal is used because setChecked does not emit it, so selecting the saved model
        // does not run CmRB.
        models->addButton(radio, i);
        connect(radio, &QRadioButton::clicked, this, &TAlphaDecayDlg::CmRB);
    }
    // Cells 0 to 3 belong to the four models, cell 4 to the data base's half-life.
    for (int i = 0; i < 5; ++i) values[i] = findChild<QLabel *>(QString("label_PRA_T1%1").arg(i));
    boundLabel = new QLabel("bound", this);
    boundLabel->setStyleSheet("background-color: rgb(210, 255, 229)");
    unboundLabel = new QLabel("unbound", this);
    unboundLabel->setStyleSheet("background-color: rgb(248, 218, 214)");
    for (QLabel *l : {boundLabel, unboundLabel}) {
        l->setAlignment(Qt::AlignCenter);
        l->hide();
    }

    connect(form->pB_PRA_Plot, &QPushButton::clicked, this, &TAlphaDecayDlg::CmPlotAlpha);
    connect(form->pbOk, &QPushButton::clicked, this, &TAlphaDecayDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TAlphaDecayDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TAlphaDecayDlg::CmLink);
    form->cbDefault->setChecked(false);

    form->label_SCN_ISO_Mass_Formula->setText(MassSourceText());
    if (QAbstractButton *b = models->button(savedModel)) b->setChecked(true);

    // Raised only now, because NucleusChanged uses the value cells and verdict labels made above.
    ready = true;
    ValidNucleus(false);
    CmRB();
}

TAlphaDecayDlg::~TAlphaDecayDlg()
{
    delete form;
}

void TAlphaDecayDlg::NucleusChanged()
{
    if (!ready) return;
    const Celement &n = WorkingNucleus();
    char text[DecayModeTextSize] = {};
    n.EnergeticDecayModes(text, SharedQValues);
    form->label_CN_ISO_Result_Database->setText(QString::fromLatin1(text));
    // Qa = 5 with Qb = -15 gives verdict 0, decay through the barrier; -2 with -22 gives 1, bound;
    // 30 with 4 gives -1, unbound.
    const double Qa = SharedQValues[4], Qb = SharedQValues[5];
    form->label_PRA_QA->setText(Qa == Missing ? QString(" ") : numberZero(Qa, 'f', 3));
    form->label_PRA_QACB->setText(Qb == Missing ? QString(" ") : numberZero(Qb, 'f', 3));
    // 1 alpha-bound, -1 unbound above the Coulomb barrier, 0 decay through it.
    const int verdict = Qb < 0 ? (Qa < 0 ? 1 : 0) : (Qa >= 0 ? -1 : 0);
    boundLabel->setVisible(verdict == 1);
    unboundLabel->setVisible(verdict == -1);
    PlaceVerdictLabels();
    // This local flag hides the button group of the same name until the method ends. Model
    // half-lives are worked out only for decay through the barrier and Z above 2.
    const bool models = verdict == 0 && n.Z > 2;
    for (int k = 0; k < 4; ++k) {
        values[k]->setVisible(models);
        if (models) values[k]->setText(Exponent(n.AlphaHalfLife(k)));
    }
    const double T = n.HalfLifeByModel(HalfLifeFromDataBase, false, nullptr);
    // The order of the tests matters: very long values read "stable" before the plain positive
    // case, and zero or a negative value reads "?".
    values[4]->setText(T > 9e19 ? QString("stable") : T > 0 ? numberZero(T, 'e', 1) : QString("?"));
    // The final cell copies the text of the chosen model's cell, so this must follow the loop that
    // fills those cells.
    const int model = AlphaModel();
    form->label_PRA_Model->setText(QString::number(model));
    if (verdict == 1)
        form->label_PRA_Final_Result->setText("stable");
    else if (verdict == -1)
        form->label_PRA_Final_Result->setText("a-unbound");
    else if (auto *current = findChild<QLabel *>(QString("label_PRA_T1%1").arg(model)))
        form->label_PRA_Final_Result->setText(current->text());
    else
        form->label_PRA_Final_Result->setText(" ");
}

void TAlphaDecayDlg::CmRB()
{
    if (!ready) return;
    for (int i = 0; i < 4; ++i)
        if (models->button(i)->isChecked()) {
            // Written through the reference into the options at once, so CmOk has nothing left to
            // apply. With no button checked the setting stays as it was.
            AlphaModel() = i;
            break;
        }
    NucleusChanged();
}

void TAlphaDecayDlg::CmOk()
{
    if (form->cbDefault->isChecked()) WriteIniSettings();
    accept();
}

void TAlphaDecayDlg::CmCancel()
{
    AlphaModel() = savedModel;
    reject();
}

void TAlphaDecayDlg::CmLink()
{
    OpenWebSitePage(HalfLifeHelpPage);
}

void TAlphaDecayDlg::CmPlotAlpha()
{
    PlotHalfLifeFormulas(false);
}

void TAlphaDecayDlg::resizeEvent(QResizeEvent *event)
{
    d_CN0_base_Dlg::resizeEvent(event);
    PlaceVerdictLabels();
}

void TAlphaDecayDlg::PlaceVerdictLabels()
{
    // Over the right end of the half-life group, at two thirds of its height.
    const QRect group(form->gB_PRA->mapTo(this, QPoint(0, 0)), form->gB_PRA->size());
    const int w = 80, h = 22;
    // For a group with right edge 400, top 100 and height 150, the label's corner is at 310, 189.
    // Both labels share the place, as at most one is shown, and are raised so that the group does
    // not cover them.
    const QRect place(group.right() - w - 10, group.top() + 2 * group.height() / 3 - h / 2, w, h);
    boundLabel->setGeometry(place);
    unboundLabel->setGeometry(place);
    boundLabel->raise();
    unboundLabel->raise();
}

void TAlphaDecayDlg::closeEvent(QCloseEvent *event)
{
    // The close is refused and turned into a cancel, which restores the model; reject then hides
    // the dialog and emits finished, on which FreeWhenFinished acts.
    event->ignore();
    CmCancel();
}
