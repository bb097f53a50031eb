/*
 * Shows and edits the stored cross section of one nucleus for a chosen reaction, next to the
 * values the production models give. A new nucleus or reaction leads to NucleusChanged, which
 * fills the model rows and then calls ShowUserCrossSection for the stored entry, the counts and
 * the button states. The edit buttons change the shared UserCrossSections list directly and finish
 * through ListChanged, so there is nothing to confirm at the end. Open windows are counted in a
 * static counter, and Release must run once for each of them to reset the global dialog state.
 */
#include "dialogs/nucleus/tcs_dlg.h"

#include "ui_tcs_dlg.h"

#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/t_difcs_file_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "reactions/two_body_reaction.h"
#include "widgets/get_main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>
#include <memory>

int TCSDlg::openCount = 0;

namespace {

// These codes are also positions in the reaction combo box, which is filled from 0 to Isol in code
// order.
constexpr int TwoBody = 7;
constexpr int Isol = 8;

// The base reads the mode from it at construction: 0 keeps the Nuclides
// button.
int *ModeWord()
{
    // The base receives a pointer, so the word has to outlive this call. It is set to 0 for each
    // new dialog, so that nothing an earlier one left in it carries over.
    static int word;
    word = 0;
    return &word;
}

int OptionsMechanism()
{
    return OptionsRecord ? OptionsRecord->Reaction : 0;
}

const Compound *TargetMaterial()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}

} // namespace

TCSDlg::TCSDlg(QWidget *parent, Celement *nucleus)
    : d_CN0_base_Dlg(parent, nucleus, ModeWord(), "Cross Sections"), form(new Ui::TCSDlg)
{
    const int mechanism = OptionsMechanism();
    LastZAskMode = mechanism == Isol ? 0 : 2;
    // The range check guards the name table: a code outside it gives a title without a mechanism
    // name.
    const char *mechanismText =
        mechanism >= 0 && mechanism < ReactionCodeCount ? ReactionCodeNames.Descriptive[mechanism] : "";
    const QString title = QString(mechanism == Isol ? "Coefficients: " : "Cross sections: ") + mechanismText;

    form->setupUi(this);
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceBaseFrameOver(form->widget_cn);
    // The labels are found by object name, and findChild gives null for a name the form lacks. The
    // form must therefore hold all three series, numbered 0 to 5, because the rows are used later
    // without a check.
    for (int i = 0; i < 6; ++i) {
        rowLabel[i] = findChild<QLabel *>(QString("label_CN_CS_static%1").arg(i));
        valueLabel[i] = findChild<QLabel *>(QString("label_CN_CS_FIT%1").arg(i));
        unitLabel[i] = findChild<QLabel *>(QString("label_CN_CS_MB%1").arg(i));
    }
    auto *validator = new QDoubleValidator(0, 1e20, 4, form->edit_CN_CS_READ);
    form->edit_CN_CS_READ->setValidator(validator);

    // The counter and the holding flag are raised together; Release takes both back.
    ++openCount;
    holding = true;
    CrossSectionDialogOpen = 1;

    connect(form->pbOk, &QPushButton::clicked, this, &TCSDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TCSDlg::CmEnd);
    connect(form->pB_CN_CS_INPUT, &QPushButton::clicked, this, &TCSDlg::ButtonInput);
    connect(form->pB_CN_CS_INPUT_DIFF, &QPushButton::clicked, this, &TCSDlg::ButtonInputDiff);
    connect(form->pB_CS_DELETE, &QPushButton::clicked, this, &TCSDlg::ButtonDelete);
    connect(form->pB_CS_DELETE_ALL, &QPushButton::clicked, this, &TCSDlg::DeleteAll);
    connect(form->cmb_CS_REACTION_COMBO, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TCSDlg::CmComboReaction);
    // By name: a stand-in main window may lack the slot. (The base already
    // ties sendLocateAff to the chart.)
    if (QMainWindow *window = GetMainWindow())
        if (window->metaObject()->indexOfSlot("ClearCalculation()") >= 0)
            connect(this, SIGNAL(sendClearCalc()), window, SLOT(ClearCalculation()), Qt::QueuedConnection);

    // The combo box is already connected, and adding its first entry changes the index from -1 to
    // 0. Without this guard CmComboReaction would run during the filling and replace the reaction.
    cellsOn = false;
    validationOn = false;
    form->pbOk->hide();
    for (int code = 0; code <= Isol; ++code) form->cmb_CS_REACTION_COMBO->addItem(ReactionCodeNames.Descriptive[code]);
    // A secondary-target mechanism has no entry: the combo box shows
    // fragmentation, the dialog keeps the mechanism (no model rows).
    form->cmb_CS_REACTION_COMBO->setCurrentIndex(mechanism >= 0 && mechanism <= Isol ? mechanism : 0);
    // Set by hand, because the change handler is still held back and the combo box may show a
    // different code.
    selectedReaction = mechanism;

    const Compound *material = TargetMaterial();
    form->label_CN_CS_TARGET->setText(
        tr("%1 + %2")
            .arg(Projectile ? QString::fromLatin1(Projectile->GetName(10)) : QString(" "))
            .arg(material ? const_cast<Compound *>(material)->Label(0, true) : QString(" ")));
    form->label_CS_FROM_WHAT->setText(OptionsRecord && OptionsRecord->CrossSection_FitFile != 0 ? "FILE" : "FIT");
    form->edit_CN_CS_READ->setText(" ");
    ShowReactionRows();
    cellsOn = true;
    validationOn = true;
    ValidNucleus(false);
}

TCSDlg::~TCSDlg()
{
    // Covers a dialog destroyed without Quit or the close button. After either of those, holding
    // is already false and the call does nothing.
    Release();
    delete form;
}

void TCSDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceOver(baseFrame, form->widget_cn);
}

void TCSDlg::Release()
{
    // One window can come here several times, from CmEnd, closeEvent and the destructor, but
    // counts once. With two windows open the counter goes from 2 to 1 at the first end and the
    // global words stay; the second end brings it to 0 and resets them.
    if (!holding) return;
    holding = false;
    if (--openCount <= 0) {
        openCount = 0;
        CrossSectionDialogOpen = 0;
        LastZAskMode = 1;
    }
}

void TCSDlg::ShowReactionRows()
{
    // Codes without a case, such as 2 and the two-body 7, get no model rows. NucleusChanged then
    // skips the model calculation and shows only the stored entry.
    switch (selectedReaction) {
    case 0:
        rowCount = 6;
        for (int i = 0; i < 6; ++i) rowLabel[i]->setText(FragmentationModelNames[i]);
        break;
    case 1:
        rowCount = 1;
        rowLabel[0]->setText(FusionCodeName);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        rowCount = 1;
        rowLabel[0]->setText(ReactionCodeNames.Descriptive[selectedReaction]);
        break;
    case Isol:
        rowCount = 1;
        rowLabel[0]->setText("Coefficient");
        break;
    default:
        rowCount = 0;
        break;
    }
    // All six rows are visited, so that those left over from a longer list are hidden when the new
    // reaction has fewer.
    for (int i = 0; i < 6; ++i) {
        rowLabel[i]->setVisible(i < rowCount);
        valueLabel[i]->setVisible(i < rowCount);
        unitLabel[i]->setVisible(i < rowCount);
    }
    // This asks for the mechanism in the options, not the one chosen in the box: under ISOL the
    // units stay hidden for every reaction looked at. It must follow the loop above, which makes
    // the units visible again.
    if (OptionsMechanism() == Isol) {
        form->label_CN_CS_STATIC_SHOW_MB->hide();
        for (int i = 0; i < rowCount; ++i) unitLabel[i]->hide();
    }
}

void TCSDlg::NucleusChanged()
{
    if (!cellsOn) return;
    if (rowCount > 0 && OptionsRecord) {
        // CrossSection is not told the reaction in its arguments, so the selected code is put into
        // the options for the loop and the old one restored after it. A return added in between
        // would leave the whole program on the wrong reaction.
        const int saved = OptionsRecord->Reaction;
        OptionsRecord->Reaction = selectedReaction;
        std::unique_ptr<ProductionCS> local;
        ProductionCS *production = CrossSectionDispatcher;
        if (!production) {
            // A calculator of its own is made only when there is no shared dispatcher, and it is
            // freed at the end of this block.
            local = std::make_unique<ProductionCS>(this);
            production = local.get();
        }
        const Celement &nucleus = WorkingNucleus();
        for (int i = 0; i < rowCount; ++i) {
            if (Projectile && nucleus.IsSameNucleus(*Projectile)) {
                valueLabel[i]->setText("beam");
                continue;
            }
            const double x = production->CrossSection(nucleus.Z, nucleus.A, i, true);
            // Results of 1e-98 or less, and also a NaN, fail the comparison and are shown as
            // dashes.
            valueLabel[i]->setText(x > 1e-98 ? QString::asprintf("%.2e", x) : QString("---"));
        }
        OptionsRecord->Reaction = saved;
    }
    ShowUserCrossSection();
}

void TCSDlg::ShowUserCrossSection()
{
    const CrossSectionList *list = UserCrossSections;
    const int code = selectedReaction;
    // The first argument is -1 for the overall counts and the selected code for the labels ending
    // in THIS; the second picks the kind of entry counted.
    auto count = [&](int c, int mode) { return list->Count(c, mode); };
    form->label_CN_CS_NUMBER->setText(QString::number(count(-1, 0)));
    form->label_CN_CS_NUMBER_THIS->setText(QString::number(count(code, 0)));
    form->label_CN_CS_NUMBER_INT->setText(QString::number(count(-1, 1)));
    form->label_CN_CS_NUMBER_THIS_INT->setText(QString::number(count(code, 1)));
    form->label_CN_CS_NUMBER_DIFF->setText(QString::number(count(-1, 2)));
    form->label_CN_CS_NUMBER_THIS_DIFF->setText(QString::number(count(code, 2)));

    const int index = list->Find(WorkingNucleus(), code);
    QString fileText = "--";
    QString valueText;
    // Everything is allowed at first. Only an entry with a differential cross section locks the
    // direct input, since its value belongs to the attached data.
    bool inputAllowed = true, cellEditable = true, hasDiff = false;
    if (index < 0) {
        valueText = "absent";
        form->pB_CS_DELETE->setEnabled(false);
    } else {
        valueText = QString::asprintf("%.2e", list->CrossSectionAt(index));
        form->pB_CS_DELETE->setEnabled(true);
        if (DiffCS *diff = list->DiffCSAt(index)) {
            fileText = diff->fileName ? diff->FilePath(false) : QString("absent");
            hasDiff = true;
            inputAllowed = cellEditable = false;
        }
    }
    form->label_CN_CS_READ_DIFF->setText(fileText);
    form->label_CN_CS_READ_DIFF->setVisible(code == TwoBody);
    form->pB_CN_CS_INPUT->setEnabled(inputAllowed);
    // For the two-body reaction the button shows when there is no entry or the entry has
    // differential data. A plain typed value has to be deleted before such data can be attached.
    form->pB_CN_CS_INPUT_DIFF->setVisible(code == TwoBody && (index < 0 || hasDiff));
    form->edit_CN_CS_READ->setText(valueText);
    form->edit_CN_CS_READ->setEnabled(code != TwoBody || cellEditable);
}

void TCSDlg::ListChanged()
{
    ShowUserCrossSection();
    emit sendClearCalc();
    emit sendLocateAff();
}

void TCSDlg::ButtonInput()
{
    bool ok = false;
    double value = form->edit_CN_CS_READ->text().trimmed().toDouble(&ok);
    // Text that is no number, including the word "absent" shown for a missing entry, counts as 0,
    // and 0 is stored like any other value. A negative number leaves the list alone.
    if (!ok || !std::isfinite(value)) value = 0;
    if (value < 0) return;
    UserCrossSections->Set(WorkingNucleus(), value, 0, selectedReaction);
    ListChanged();
}

void TCSDlg::ButtonInputDiff()
{
    CrossSectionList *list = UserCrossSections;
    const Celement &nucleus = WorkingNucleus();
    const int index = list->Find(nucleus, selectedReaction);
    // The file dialog works on this copy, so cancelling it leaves the stored entry unchanged.
    DiffCS local;
    if (index >= 0)
        if (const DiffCS *diff = list->DiffCSAt(index)) local.CopyFrom(*diff);

    const Compound *material = TargetMaterial();
    const Celement target = material ? Celement(*material) : Celement();
    // The residue is what remains of beam plus target after the nucleus is taken away. A beam with
    // Z 20, N 28 on a target with Z 4, N 5 and a nucleus with Z 18, N 26 leaves Z 6, N 7.
    const int Zr = Projectile->Z + target.Z - nucleus.Z;
    const int Nr = Projectile->N + target.N - nucleus.N;
    // An impossible split, with a negative number or nothing left over, ends here before the
    // dialog opens and without any signal.
    if (Zr < 0 || Zr > 200 || Nr < 0 || Nr > 500 || (Zr == 0 && Nr == 0)) return;
    const Celement residue(Zr, Nr, Zr, false);

    TwoBodyReactionTable reaction(Projectile->energy, *Projectile, target, nucleus, residue, 0, 0, local.extra[0],
                                  local.extra[1], false);
    T_DifCSFileDlg dialog(this, &local, &reaction, 0);
    if (dialog.exec() == QDialog::Accepted) {
        // Accepting without a file name is the way to drop the entry; with one, the copy is
        // attached to the nucleus and reaction.
        if (local.fileName)
            list->AttachDiffCS(nucleus, selectedReaction, &local);
        else
            list->Remove(nucleus, selectedReaction);
    }
    ListChanged();
}

void TCSDlg::ButtonDelete()
{
    UserCrossSections->Remove(WorkingNucleus(), selectedReaction);
    ListChanged();
}

void TCSDlg::CmEnd()
{
    // reject() only hides the window and the object may live on, so the shared words are given
    // back here and not left to the destructor.
    Release();
    reject();
}

void TCSDlg::CmOk()
{
    accept();
}

void TCSDlg::DeleteAll()
{
    const auto answer = QMessageBox::question(this, "WAVO++ attention", "Do you want really to delete\nall cross sections?",
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes) return;
    UserCrossSections->Clear();
    ListChanged();
}

void TCSDlg::CmComboReaction()
{
    if (!cellsOn) return;
    selectedReaction = form->cmb_CS_REACTION_COMBO->currentIndex();
    // The rows come first, because NucleusChanged fills as many of them as rowCount says.
    ShowReactionRows();
    NucleusChanged();
}

void TCSDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CmCancel(); // the base's: nothing
        return;
    }
    // Qt::Key_Enter is the key of the numeric keypad. It is dropped because QDialog would answer
    // it by pressing the default button.
    if (event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void TCSDlg::closeEvent(QCloseEvent *event)
{
    Release();
    reject();
    // Accepted: an ignored close stops before the release of a window that
    // frees itself on closing (the one opened from the menu), so every
    // opening would leave a hidden dialog behind.
    event->accept();
}
