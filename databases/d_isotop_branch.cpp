/*
 * Shows how a nucleus's decay divides between two kinds, and stores an edited division.
 * ValidNucleus is the central step: it reads the chart code, settles whether there is no kind, one
 * or two, loads the shares and fills the cells. Typing in a share cell goes through Edited, which
 * recomputes the other cell and enables Save. Save divides by 100, so it relies on an edit having
 * put the shares in per cent. The ready flag keeps text set by the code from being taken for
 * typing.
 */
#include "databases/d_isotop_branch.h"

#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_branching.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/numerics/decay_network.h"
#include "core/state/globals.h"
#include "databases/radioactivity_common.h"
#include "widgets/list_windows.h"

#include "ui_d_isotop_branch.h"

#include <QComboBox>
#include <QCommandLinkButton>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace {

// A per-cent edit: 0 to 100 with up to 1000 decimals.
void SetPercentValidator(QLineEdit *edit)
{
    auto *v = new QDoubleValidator(0, 100, 1000, edit);
    v->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(v);
}

QString Percent(double v)
{
    return numberZero(v, 'f', 4, 10);
}

} // namespace

d_IsotopBranch::d_IsotopBranch(QWidget *parent, const Celement &nucleus)
    : d_CN0_base_Dlg(parent, OpeningNucleusCell(nucleus), RadioactivityModeCell(0), "Decay branching ratio"),
      form(new Ui::d_IsotopBranch)
{
    // The base was built on a mode cell that its callers share; from here it uses a field of this
    // window, so opening another window cannot change it.
    result = &resultField;
    SetUpDerivedForm(form, "d_IsotopBranch");
    SetPercentValidator(form->edit_decay1);
    SetPercentValidator(form->edit_decay2);
    form->combo_State->clear();
    // Items go in by code order, so a combo index is itself a chart code; ValidNucleus and
    // on_Btn_Change_clicked use it without a lookup.
    for (const char *name : DecayModeNames) form->combo_State->addItem(QString::fromLatin1(name));
    connect(form->pbCancel, &QPushButton::clicked, this, &d_IsotopBranch::CmCancel);
    ready = true;
    ValidNucleus(false);
}

d_IsotopBranch::~d_IsotopBranch()
{
    delete form;
}

void d_IsotopBranch::ValidNucleus(bool mismatch)
{
    if (!ready) return;
    // Texts set below emit textChanged; with ready down Edited ignores them, so a load neither
    // turns the shares into per cent nor enables Save.
    ready = false;
    d_CN0_base_Dlg::ValidNucleus(mismatch);
    const int code = StatusCode();
    form->combo_State->setCurrentIndex(code);
    if (code < 0) {
        // Cells that give no nucleus: no kinds to show, nothing to save.
        form->label_decay1->clear();
        form->edit_decay1->clear();
        form->edit_decay1->setReadOnly(true);
        form->label_decay2->hide();
        form->edit_decay2->hide();
        form->label_proc2->hide();
        branch1 = 1;
        branch2 = 0;
    } else {
        const int first = DecayModeTypes[code][0], second = DecayModeTypes[code][1];
        // A negative second kind marks a code with a single decay kind: it takes the whole 100 per
        // cent and its cell is locked.
        if (second < 0) {
            branch1 = 1;
            branch2 = 0;
            form->edit_decay1->setText("100");
            form->edit_decay1->setReadOnly(true);
            form->label_decay2->hide();
            form->edit_decay2->hide();
            form->label_proc2->hide();
        } else {
            // A first share of 0.25 leaves 0.75 for the second kind, and ShowBranches writes them
            // as 25 and 75 per cent.
            branch1 = FirstBranchShare(WorkingNucleus());
            branch2 = 1 - branch1;
            ShowBranches();
            form->label_decay2->setText(QString::fromLatin1(DecayKindNames[second]));
            form->label_decay2->show();
            form->edit_decay2->show();
            form->label_proc2->show();
            form->edit_decay1->setReadOnly(false);
        }
        form->label_decay1->setText(QString::fromLatin1(DecayKindNames[first]));
    }
    form->pushButton_Save->setEnabled(false);
    ready = true;
}

void d_IsotopBranch::ShowBranches()
{
    form->edit_decay1->setText(Percent(100 * branch1));
    form->edit_decay2->setText(Percent(100 * branch2));
}

void d_IsotopBranch::Edited(double &edited, double &other, QWidget *otherEdit, const QString &text)
{
    // Setting the other cell's text below comes back here through that cell's slot; the flag stops
    // that call from rewriting the cell being typed in.
    if (!ready) return;
    ready = false;
    form->pushButton_Save->setEnabled(true);
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    // Text that is no number, such as an emptied cell, counts as 0; 150 is cut to 100, and a typed
    // 30 leaves 70 for the other kind.
    if (!ok) v = 0;
    v = v > 100 ? 100 : (v > 0 ? v : 0);
    edited = v;
    other = 100 - v;
    static_cast<QLineEdit *>(otherEdit)->setText(Percent(other));
    ready = true;
}

void d_IsotopBranch::on_edit_decay1_textChanged(const QString &text)
{
    Edited(branch1, branch2, form->edit_decay2, text);
}

void d_IsotopBranch::on_edit_decay2_textChanged(const QString &text)
{
    Edited(branch2, branch1, form->edit_decay1, text);
}

void d_IsotopBranch::on_pushButton_Save_clicked()
{
    const Celement &n = WorkingNucleus();
    // Just the first share is stored, the second being its rest: a typed 30 goes in as 0.3.
    BranchingRatioTable->SetValue(n.A, n.Z, branch1 / 100, -777);
    // A failed write is said, or the user would take the branching for
    // saved; the value stays in memory.
    if (!BranchingRatioTable->SaveAll(BranchingRatioFile))
        Gui().ShowMessage(MessageKind::Warning, "The branching ratios could not be written.",
                          BranchingRatioFile + "\nThe new branching is kept until the program ends.");
    form->pushButton_Save->setEnabled(false);
}

void d_IsotopBranch::on_pushButton_Zwallet_clicked()
{
    const QString title = tr("Decay Branching Ratio");
    const QString text = BranchingWalletText(WorkingNucleus().Z, title);
    // Mode 0: the view takes the table as the plain text it is.
    auto *window = new TListWinString(nullptr, title, &text, 0);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->View()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    window->open();
    lastWallet = window;
    // An older wallet may close after a newer one opened, so the pointer is cleared only by the
    // window it names. With this as context, the connection ends if the dialog goes first.
    connect(window, &QObject::destroyed, this, [this, window] {
        if (lastWallet == window) lastWallet = nullptr;
    });
}

void d_IsotopBranch::on_Btn_Change_clicked()
{
    // Refused cells leave the combo without a choice (-1) while the working
    // nucleus may still lie on the chart (an A below Z gives N = 0): storing
    // -1 would put a character that is no code into its map cell and write
    // it to the map file.
    if (StatusCode() < 0) return;
    statusCode = form->combo_State->currentIndex();
    // The code is set before the map is written and the change announced, so both carry the new
    // one. The closing ValidNucleus loads the shares again, which drops an unsaved edit.
    working->SetDecayModeCode(statusCode);
    SaveDecayModeMapReported();
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    emit sendLocateAff();
    ValidNucleus(false);
}

void d_IsotopBranch::CmCancel()
{
    reject();
}
