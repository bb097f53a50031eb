/*
 * Edits one block's matrix either directly or through its cumulative matrix. An edit or a change
 * of view leads to Recompute, which derives the matrix of the other grid and then the envelope
 * from the global one. A change of units only converts what is there. Some actions write to the
 * block at once, so the constructor keeps copies of its state for CmCancel, while CmOk stores the
 * result and recalculates the chain. The slots that compute or convert do nothing until the
 * constructor sets ready.
 */
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/matrix_messages.h"
#include "dialogs/blocks/matrices/tmatrix_single_beam_dlg.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/transfer_map.h"
#include "widgets/get_main_window.h"
#include "widgets/list_windows.h"

#include "ui_tmatrix_global2_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Six letters and the closing zero, indexed by coordinate 0 to 5.
const char ListingLetters[7] = "XTYFLD";

// Kinds whose matrix the dialog shows but does not let the user edit.
bool IsReadOnlyKind(const BLOCK *block, const BLOCK_Optic *optic)
{
    // Without an optical block there are no maps an edit could be stored in.
    if (!optic) return true;
    switch (block->kind) {
    case BLOCK::Rotate:
    case BLOCK::Shift:
    case BLOCK::RfBuncher:
        return true;
    case BLOCK::RfSeparator:
        return optic->ConstructionMode == 1;
    case BLOCK::Drift:
        return block->driftType == 1 || block->driftType == 4;
    default:
        return false;
    }
}

QString ListingNumber(double v)
{
    // Both forms are 14 characters wide, so zeros keep the columns aligned: 3 + 1 + 10 for the
    // zero, 2 + 12 for a number such as +1.2345e+00.
    return v == 0 ? QString("   0          ") : QString::asprintf("  %+-12.4e", v);
}

QString Dashes()
{
    return QString(87, '-') + "\n";
}

// Sets a radio button without running the dialog's slots.
void Check(QRadioButton *button, bool &ready)
{
    // The former value is put back rather than true, so a call made while ready is false does not
    // switch the slots on early.
    const bool was = ready;
    ready = false;
    button->setChecked(true);
    ready = was;
}

} // namespace

TMatrixGlobal2Dlg::TMatrixGlobal2Dlg(QWidget *parent, BLOCK *b, BEAM *bv)
    : MatrixViewDialog(parent), block(b), optic(dynamic_cast<BLOCK_Optic *>(b)), beam(bv),
      form(new Ui::TMatrixGlobal2Dlg)
{
    // Without a caller's beam, start keeps the values BEAM's constructor gives it.
    if (beam) start.Assign(*beam);
    start.ChangeUnits(0, 1, 0);
    envelope.Unit = 0;

    OPTICAL_MATRIX own, cumulative;
    if (optic) {
        BlockMatrixFeature &maps = optic->Maps;
        // The working flags and the saved ones start equal; from here on only the working ones
        // change.
        second = savedSecondFlag = maps.SecondOrder != 0;
        higher = savedHigherFlag = maps.HighOrder != 0;
        // Saved as they are, before any change of units, so that Cancel puts
        // back exactly what was there.
        savedOwn.Assign(maps.Own);
        for (int i = 0; i < 6; ++i) savedSecond[i].Assign(maps.OwnSecond[i]);
        savedTerms = maps.Terms;
        hadLink = optic->MatrixFile != nullptr;
        if (hadLink) savedLink = QByteArray(optic->MatrixFile);
        maps.ChangeUnits(0);
        own.Assign(maps.Own);
        cumulative.Assign(maps.Cumulative);
        // With no earlier matrix block, previous keeps its constructed value, and the block's own
        // matrix is then also the global one.
        if (BlockMatrixFeature *prev = block->PrevMatrixFeature()) {
            prev->ChangeUnits(0);
            previous.Assign(prev->Cumulative);
        }
    }
    readOnly = IsReadOnlyKind(block, optic);

    local = NewOpticGrid(own);
    local->SetTitle("Block (Local)");
    global = NewOpticGrid(cumulative);
    global->SetTitle("Global");
    global->importAllowed = false;
    for (OpticMatrixBaseWidget *grid : {local, global}) {
        grid->readOnly = readOnly;
        grid->editTracking = false;
        grid->SetEditable(!readOnly);
    }

    // The placeholders and the beam labels exist only after setupUi, so laying the grids over them
    // and looking up the labels must come later.
    form->setupUi(this);
    LayOver(local, form->widget_matrix_base1);
    LayOver(global, form->widget_matrix_base2);
    if (block && block->name)
        setWindowTitle(QString("Optical matrix - %1").arg(QString::fromLocal8Bit(block->name)));
    for (int i = 0; i < 6; ++i) beamLabels[i] = findChild<QLabel *>(QString("beam%1").arg(i + 1));
    form->label_blockType->setText(block && block->longKindName ? QString::fromLocal8Bit(block->longKindName)
                                                                : QString());

    connect(form->pbOk, &QPushButton::clicked, this, &TMatrixGlobal2Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMatrixGlobal2Dlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TMatrixGlobal2Dlg::CmHelp);
    connect(form->rb_mm, &QRadioButton::clicked, this, &TMatrixGlobal2Dlg::CmRBdim);
    connect(form->rb_cm, &QRadioButton::clicked, this, &TMatrixGlobal2Dlg::CmRBdim);
    connect(form->rb_local, &QRadioButton::clicked, this, &TMatrixGlobal2Dlg::RB_mat);
    connect(form->rb_global, &QRadioButton::clicked, this, &TMatrixGlobal2Dlg::RB_mat);
    connect(form->rb_non, &QRadioButton::clicked, this, &TMatrixGlobal2Dlg::RB_Second);
    connect(form->rb_exist, &QRadioButton::clicked, this, &TMatrixGlobal2Dlg::RB_Second);
    connect(form->pbSpectrometerScheme, &QPushButton::clicked, this, &TMatrixGlobal2Dlg::CmGlobal);
    connect(form->cbDRELK, &QCheckBox::clicked, this, &TMatrixGlobal2Dlg::CmKillLink);
    connect(form->pb_highOrderMatrix, &QPushButton::clicked, this, &TMatrixGlobal2Dlg::CmHighOrderView);
    // The slot is found by its name, so the main window's class need not be known here, and the
    // test avoids connecting to a slot that does not exist. Being queued, the slot runs only when
    // control is back in the event loop, after CmOk has returned.
    if (QMainWindow *main = GetMainWindow())
        if (main->metaObject()->indexOfSlot("ClearCalculation()") >= 0)
            connect(this, SIGNAL(sendClearCalculation()), main, SLOT(ClearCalculation()),
                    Qt::QueuedConnection);

    form->rb_local->setChecked(true);
    (second ? form->rb_exist : form->rb_non)->setChecked(true);
    form->rb_mm->setChecked(true);
    form->pb_highOrderMatrix->setVisible(second);
    // The box must match the link before CmKillLink runs, because that slot drops the link when it
    // finds the box unchecked.
    form->cbDRELK->setChecked(hadLink);
    CmKillLink();
    // Must come before ApplyView: Recompute, ShowEnvelope and RB_Second return at once while ready
    // is false, and the dialog would open without an envelope.
    ready = true;
    ApplyView();
}

TMatrixGlobal2Dlg::~TMatrixGlobal2Dlg()
{
    delete form;
}

BEAM TMatrixGlobal2Dlg::BeamInUnits() const
{
    // Works on a copy so that start stays in mm, which CmGlobal relies on.
    BEAM b(start);
    b.ChangeUnits(units, 1, 0);
    return b;
}

void TMatrixGlobal2Dlg::ApplyView()
{
    int wanted = form->rb_local->isChecked() ? 0 : 1;
    if (wanted == 1) {
        bool invertible = false;
        // Local is found from global by multiplying with the inverse of the previous matrix, so
        // the global view is refused when that inverse does not exist. The test runs on a copy and
        // leaves previous as it is.
        OPTICAL_MATRIX p(previous);
        p.Inverse(&invertible);
        if (!invertible) {
            QMessageBox::warning(this, "Global matrix",
                                 "The global matrix of the block before this one is singular:\n"
                                 "the block's matrix cannot follow an edited global matrix.");
            // The button goes back to local as well, since the next call reads the view from it.
            Check(form->rb_local, ready);
            wanted = 0;
        }
    }
    view = wanted;
    OpticMatrixBaseWidget *edited = view == 0 ? local : global;
    OpticMatrixBaseWidget *other = view == 0 ? global : local;
    // Just one grid tracks edits at a time; the other is filled by Recompute.
    edited->editTracking = true;
    edited->SetEditable(true);
    other->editTracking = false;
    other->SetEditable(false);
    Recompute();
    RB_Second();
}

void TMatrixGlobal2Dlg::Recompute()
{
    if (!ready) return;
    OPTICAL_MATRIX m(previous);
    // The previous matrix is kept as it was at opening, so a copy is brought to the grids' units
    // before the two are multiplied.
    m.ChangeUnits(units, 1, 0);
    if (view == 0) {
        // For plain drifts the X-T elements add up: 2 in the local matrix and 3 in the previous
        // one give 5 in the global one. If the user then sets the global element to 7, the other
        // branch gives 7 - 3 = 4 for the local one.
        global->matrix->Assign(local->matrix->Multiply(m));
        // With second order on, the edit goes into the block at once because UpdateSecondOrder
        // works on the block's maps. This is one reason why cancelling needs savedOwn.
        if (second && optic) {
            optic->Maps.Own.Assign(*local->matrix);
            optic->Maps.UpdateSecondOrder();
        }
    } else {
        OPTICAL_MATRIX inverse;
        inverse.Assign(m.Inverse());
        local->matrix->Assign(global->matrix->Multiply(inverse));
    }
    OpticMatrixBaseWidget *other = view == 0 ? global : local;
    other->Refresh(false);
    other->CellChanged();
    // The envelope comes from the global matrix whichever grid is edited, as it carries the start
    // beam through the whole chain up to this block.
    envelope.SetQuadraticProduct(*global->matrix, BeamInUnits());
    // Marks the unit the values were computed in, because ApplyUnits converts the envelope in
    // place instead of computing it again.
    envelope.Unit = units;
    ShowEnvelope();
}

void TMatrixGlobal2Dlg::ApplyUnits()
{
    // The mm button alone decides; when it is not checked the unit is cm.
    units = form->rb_mm->isChecked() ? 0 : 1;
    local->SetUnits(units);
    global->SetUnits(units);
    envelope.ChangeUnits(units, 1, 0);
    ShowEnvelope();
}

void TMatrixGlobal2Dlg::ShowEnvelope()
{
    if (!ready) return;
    for (int i = 0; i < 6; ++i)
        if (beamLabels[i]) beamLabels[i]->setText(EnvelopeText(envelope[i]));
}

void TMatrixGlobal2Dlg::ShowLink()
{
    // A null pointer and an empty name both count as no link, and the box and the label are then
    // hidden.
    const bool linked = optic && optic->MatrixFile && *optic->MatrixFile;
    form->cbDRELK->setChecked(linked);
    form->cbDRELK->setVisible(linked);
    form->label_DRELKfilename->setText(linked ? FileNameOfPath(QString::fromLocal8Bit(optic->MatrixFile), 1)
                                             : QString());
    form->label_DRELKfilename->setVisible(linked);
}

void TMatrixGlobal2Dlg::LinkMatrixFile(const QString &name)
{
    if (!optic) return;
    QByteArray text = name.toLocal8Bit();
    // An empty name is handed on as null, the same value CmKillLink uses to drop the link.
    optic->SetMatrixFile(text.isEmpty() ? nullptr : text.data());
    ShowLink();
}

void TMatrixGlobal2Dlg::CmRBdim()
{
    if (ready) ApplyUnits();
}

void TMatrixGlobal2Dlg::RB_mat()
{
    if (ready) ApplyView();
}

void TMatrixGlobal2Dlg::matCellChangedSlot()
{
    if (ready) Recompute();
}

void TMatrixGlobal2Dlg::RB_Second()
{
    if (!ready) return;
    const bool on = form->rb_exist->isChecked();
    // Values are erased only on the change from on to off. ApplyView calls this too, and with
    // second order already off nothing is reset and no message appears.
    if (!on) {
        higher = false;
        if (second && optic) {
            optic->Maps.Reset();
            QMessageBox::information(this, "Attention: Now this block is 1<sup>st</sup> order!",
                                     "This block: Second and\nHigh order values have been erased.");
        }
    }
    // Set last, because the test above needs the state before the click.
    second = on;
    form->pb_highOrderMatrix->setVisible(second);
}

void TMatrixGlobal2Dlg::CmKillLink()
{
    // A checked box only brings the display in line with the block; an unchecked one removes the
    // link and hides box and label, so the user cannot tick it again.
    if (form->cbDRELK->isChecked()) {
        ShowLink();
        return;
    }
    if (optic) optic->SetMatrixFile(nullptr);
    form->label_DRELKfilename->hide();
    form->cbDRELK->hide();
}

void TMatrixGlobal2Dlg::CmLoadDrelk()
{
    if (!optic || readOnly) return;
    QString proposed = optic->MatrixFile ? QString::fromLocal8Bit(optic->MatrixFile) : QString("map.txt");
    // A stored link can be relative to the working directory, since that part is cut off when a
    // link is made below.
    MakeAbsolutePath(proposed, WorkDir);
    const QString name =
        QFileDialog::getOpenFileName(this, "Open", proposed, "DRELK log file (*.txt);;All files (*.*)");
    if (name.isEmpty()) return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::warning(this, "Can't open a DRELK file to read!", FileNameOfPath(name, 1));
        return;
    }
    // The listing is the block's own map: the local grid becomes the edited
    // one, or the global grid's recomputation would overwrite what was read.
    if (view != 0) {
        Check(form->rb_local, ready);
        ApplyView();
    }
    // Button, grids and envelope go to cm together, and the dialog stays in cm after the import.
    Check(form->rb_cm, ready);
    ApplyUnits();

    TransferMapCounts counts;
    OPTICAL_MATRIX first;
    // The first-order part lands in a separate matrix and reaches the block by way of the local
    // grid. The second-order matrices are written straight into the block, and only CmCancel takes
    // them back.
    ReadTransferMap(file, optic->Maps, first, optic->Maps.OwnSecond, counts);
    file.close();
    local->matrix->Assign(first);
    local->matrix->ChangeUnits(units, 1, 0);

    // A listing without terms, or with a faulty term line, is read all the
    // same but not offered as a link; a message names the file and the line,
    // as every value read from a file that is refused is named.
    if (counts.Lines == 0 || counts.Status != 1) {
        QMessageBox::information(
            this, "DRELK file",
            counts.Lines == 0 ? QString("No map term in\n%1").arg(name)
                              : QString("A term line without five numeric coefficients in\n%1\nline %2: %3")
                                    .arg(name)
                                    .arg(counts.BadLineNumber)
                                    .arg(QString::fromLatin1(counts.BadLine)));
    } else if (QMessageBox::question(this, "Link ?", "Do you want to keep\nthis link for following updates?",
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        QString stored = name;
        // With the working directory /data/run, the file /data/run/maps/a.txt is first cut to
        // /maps/a.txt and, without its leading slash, stored as maps/a.txt.
        if (!WorkDir.isEmpty() && stored.startsWith(WorkDir, Qt::CaseInsensitive)) {
            stored = stored.mid(WorkDir.size());
            while (stored.startsWith('/')) stored.remove(0, 1);
        }
        LinkMatrixFile(stored);
    }
    // Second-order terms in the listing switch second order on. The button is set before RB_Second
    // reads it, and second is then up to date for SetSecondOrder below. A listing without such
    // terms leaves the setting as it was.
    if (!second && counts.SecondOrder > 0) {
        Check(form->rb_exist, ready);
        RB_Second();
    }
    optic->Maps.SetSecondOrder(second);
    // Higher orders are switched on only together with second-order terms.
    if (counts.SecondOrder > 0 && counts.HighOrder > 0) {
        optic->Maps.SetHighOrder(true);
        higher = true;
    }
    local->Refresh(false);
    local->determinant->setText(local->DeterminantText(false));
    envelope.ChangeUnits(units, 1, 0);
    // The view is local here, so the global grid follows the imported matrix. With second order on
    // this also puts the matrix into the block; otherwise CmOk stores it.
    Recompute();
}

QString TMatrixGlobal2Dlg::HighOrderText() const
{
    const QString name = block && block->name ? QString::fromLocal8Bit(block->name) : QString();
    const QString title =
        QString("Block: \"%1\"    Matrices: \"%2\"").arg(name, view == 0 ? "LOCAL" : "GLOBAL");
    QString text = title + "\n\n";
    text += QString(59, ' ') + (units == 1 ? "transport format [cm-mrad]\n" : "transport format [mm-mrad]\n");
    text += "                        * TRANSFORM 1 *\n";
    // Reads the grid, not the block, so edits not yet accepted are listed too.
    const MATRIX &r = view == 0 ? *local->matrix : *global->matrix;
    for (int i = 0; i < 6; ++i) {
        text += QString::asprintf("  %d [%c]:  ", i + 1, ListingLetters[i]);
        for (int j = 0; j < 6; ++j) text += ListingNumber(r(i, j));
        text += "\n";
    }
    text += Dashes() + " " + "                        * TRANSFORM 2 *\n";
    for (int n = 0; n < 6; ++n) {
        OPTICAL_MATRIX t;
        t.SetZero();
        // Each matrix is copied before its units are changed, so viewing the listing leaves the
        // block alone. A block that is not optical gives zeros.
        if (optic) t.Assign(view == 0 ? optic->Maps.OwnSecond[n] : optic->Maps.CumulativeSecond[n]);
        t.ChangeUnits(units, 2, n);
        for (int i = 0; i < 6; ++i) {
            text += QString::asprintf("  %d   %d:  ", n + 1, i + 1);
            // Prints the lower triangle with its diagonal: one number in the first row, six in the
            // last, 21 for each n.
            for (int j = 0; j <= i; ++j) text += ListingNumber(t(i, j));
            text += "\n";
        }
        if (n < 5) text += Dashes();
    }
    // The terms of higher order are listed for the local view only.
    if (view == 0 && optic && optic->Maps.HighOrder) {
        text += Dashes();
        text += "                        * TRANSFORM 3 and higher *\n";
        text += "          N   Order  Parameter   DRELK        value\n";
        int k = 0;
        // The loop takes a copy of each term, as the change of units would otherwise alter the
        // block's own list.
        for (MapCoefficient term : optic->Maps.Terms) {
            term.ChangeUnits(units);
            QString factors;
            // Counts how often each coordinate occurs as a factor. A third-order term with output
            // 1 and factors 0, 0, 1 is printed as T / XXT with the code 2-210000: output number 2,
            // then X twice and T once.
            int counts[6] = {0, 0, 0, 0, 0, 0};
            for (int f = 0; f < term.Order && f < 6; ++f)
                if (term.Factors[f] >= 0 && term.Factors[f] < 6) {
                    factors += ListingLetters[term.Factors[f]];
                    ++counts[term.Factors[f]];
                }
            // An output outside 0 to 5 is printed as the first coordinate, which keeps the index
            // into the letters valid.
            const int output = term.Output >= 0 && term.Output < 6 ? term.Output : 0;
            QString code = QString::number(output + 1) + "-";
            for (int c : counts) code += QString::number(c);
            text +=
                QString::asprintf("          %-3d  %d     %c / ", ++k, term.Order, ListingLetters[output]);
            text += factors.leftJustified(6, ' ');
            text += QString("  %1   ").arg(code) + QString::asprintf("%+-12.4e", term.Coefficient) + "\n";
        }
    }
    return text;
}

void TMatrixGlobal2Dlg::CmHighOrderView()
{
    if (!ready) return;
    const QString text = HighOrderText();
    auto *window = new TListWinString(nullptr, text.section('\n', 0, 0), &text, 1);
    // The window has no parent, so this attribute is what frees it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void TMatrixGlobal2Dlg::CmGlobal()
{
    // The spectrometer dialog converts the beam it is given to the unit of its matrix. With that
    // matrix in mm, start stays in mm.
    Check(form->rb_mm, ready);
    ApplyUnits();
    Recompute();
    // Used as it is when no optical block follows this one.
    OPTICAL_MATRIX shown(*global->matrix);
    if (optic) {
        // The block borrows the edited matrix so that the chain behind it is calculated with the
        // current edit. Once the modal dialog closes, its own matrix returns and the chain is
        // calculated again, so viewing accepts nothing.
        OPTICAL_MATRIX own(optic->Maps.Own);
        optic->Maps.Own.Assign(*local->matrix);
        RecalcBlockOptics();
        BLOCK *last = nullptr;
        // The chain's optics end at the first Faraday cup (RecalcBlockOptics
        // stops there): a block behind it keeps a cumulative matrix of an
        // earlier set-up, so the walk stops there too.
        for (BLOCK *b = BLOCK::NextEnabled(block); b; b = BLOCK::NextEnabled(b)) {
            if (b->kind == BLOCK::FaradayCup) break;
            if (b->IsOptical() && b->MatrixFeature()) last = b;
        }
        if (last) {
            BlockMatrixFeature *f = last->MatrixFeature();
            // The matrix is brought to mm before it is copied, for the sake of the start beam.
            f->ChangeUnits(0);
            shown.Assign(f->Cumulative);
        }
        TMatrixSingleBeamDlg spectrometer(nullptr, shown, start, 0, "Spectrometer matrix");
        spectrometer.exec();
        optic->Maps.Own.Assign(own);
        RecalcBlockOptics();
        return;
    }
    TMatrixSingleBeamDlg spectrometer(nullptr, shown, start, 0, "Spectrometer matrix");
    spectrometer.exec();
}

void TMatrixGlobal2Dlg::CmOk()
{
    // Both grids are checked before anything is stored; a refusal leaves the dialog open and the
    // block as it is.
    if (!GridHoldsNumbers(this, local) || !GridHoldsNumbers(this, global)) return;
    // Units and view are read from the buttons once more, so the local matrix stored below matches
    // the last edit, even one made in the global grid.
    ApplyUnits();
    ApplyView();
    if (optic) {
        // The flag is stored for read-only kinds as well; only their matrix is left out.
        optic->Maps.SetSecondOrder(second);
        // A block whose matrix the dialog only shows computes its own from its
        // settings, in the units that calculation uses: it takes nothing back.
        if (!readOnly) optic->Maps.Own.Assign(*local->matrix);
    }
    // The chain is recalculated after the block has its new values and before the main window is
    // told.
    RecalcBlockOptics();
    emit sendClearCalculation();
    accept();
}

void TMatrixGlobal2Dlg::CmCancel()
{
    // A block that is not optical was never changed here, so there is nothing to put back.
    if (optic) {
        BlockMatrixFeature &maps = optic->Maps;
        optic->SetMatrixFile(hadLink ? savedLink.data() : nullptr);
        maps.SecondOrder = savedSecondFlag ? 1 : 0;
        maps.HighOrder = savedHigherFlag ? 1 : 0;
        maps.Terms = savedTerms;
        for (int i = 0; i < 6; ++i) maps.OwnSecond[i].Assign(savedSecond[i]);
        maps.Own.Assign(savedOwn);
        // Runs after the last value is restored, so the whole chain is calculated from the state
        // at opening.
        RecalcBlockOptics();
    }
    reject();
}

void TMatrixGlobal2Dlg::CmHelp()
{
    OpenWebSitePage(HelpPage);
}

void TMatrixGlobal2Dlg::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape by calling reject directly, which would close the dialog without
    // restoring the block.
    if (event->key() == Qt::Key_Escape) {
        CmCancel();
        return;
    }
    // The keypad's Enter is swallowed here, as QDialog would press the default button; the main
    // Return key still reaches it.
    if (event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMatrixGlobal2Dlg::closeEvent(QCloseEvent *event)
{
    // The event is refused so that closing takes the same way as Cancel: CmCancel restores the
    // block and then ends the dialog.
    event->ignore();
    CmCancel();
}
