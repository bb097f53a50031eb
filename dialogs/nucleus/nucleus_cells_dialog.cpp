/*
 * Runs the cells in which a nucleus is typed, stepped with arrows or picked on the chart, for
 * several dialog variants. Each edit goes into the private copy working, the cells that depend on
 * it are rewritten, and ValidNucleus then sets statusCode and calls NucleusChanged or
 * NucleusError. Two switches keep this from feeding back on itself: cellsOn silences the text
 * slots while code writes cells, and validationOn holds off nested checks. Attach has to run
 * before anything else touches the cells, and the caller's nucleus is written only when
 * ApplyNucleus runs.
 */
#include "dialogs/nucleus/nucleus_cells_dialog.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "widgets/dialog_keys.h"
#include "widgets/get_main_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr int MaxZ = 200; // the element tables end here
constexpr int MaxN = 500; // the chart of nuclides ends here
constexpr int MaxA = 700;

// A message box without parent or title, with an OK button only.
void Message(QMessageBox::Icon icon, const char *text)
{
    QMessageBox box(icon, QString(), QString::fromLatin1(text), QMessageBox::Ok);
    box.exec();
}

} // namespace

// The mode is read from *result before the body resets it to -1; CmOk later writes 1 there and
// Nuclides_clicked 2. Both nucleus and result are dereferenced here, so neither may be null, and
// they must outlive the dialog's use of them.
NucleusCellsDialog::NucleusCellsDialog(QWidget *parent, Celement *nucleus, int *result, Variant variant)
    : QDialog(parent), working(new Celement(*nucleus)), mode(*result), parentWidget(parent), result(result),
      callerNucleus(nucleus), variant(variant)
{
    *result = -1;
}

NucleusCellsDialog::~NucleusCellsDialog()
{
    delete working;
}

// The form's widgets must exist by now. Call it once per dialog, since a second call would connect
// the slots twice and make one arrow click step two units.
void NucleusCellsDialog::Attach(const NucleusCellWidgets &widgets, const char *title)
{
    cells = widgets;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    if (title) setWindowTitle(QString::fromUtf8(title));

    // The Stacked and Ion bases let their parent re-emit the pick request.
    if (parentWidget && variant != Variant::Side &&
        parentWidget->metaObject()->indexOfSignal("Send_ChooseFromIsoTable()") >= 0)
        connect(this, SIGNAL(Send_ChooseFromIsoTable()), parentWidget, SIGNAL(Send_ChooseFromIsoTable()));
    // By name: a stand-in main window may lack them.
    if (QMainWindow *window = GetMainWindow()) {
        if (window->metaObject()->indexOfSlot("CM_ChooseFromIsoTable()") >= 0)
            connect(this, SIGNAL(Send_ChooseFromIsoTable()), window, SLOT(CM_ChooseFromIsoTable()));
        if (window->metaObject()->indexOfSlot("slotMainLocateAff()") >= 0)
            connect(this, SIGNAL(sendLocateAff()), window, SLOT(slotMainLocateAff()));
    }

    connect(cells.NM, &QPushButton::clicked, this, &NucleusCellsDialog::NM_clicked);
    connect(cells.NP, &QPushButton::clicked, this, &NucleusCellsDialog::NP_clicked);
    connect(cells.ZM, &QPushButton::clicked, this, &NucleusCellsDialog::ZM_clicked);
    connect(cells.ZP, &QPushButton::clicked, this, &NucleusCellsDialog::ZP_clicked);
    connect(cells.nuclides, &QPushButton::clicked, this, &NucleusCellsDialog::Nuclides_clicked);
    connect(cells.A, &QLineEdit::textChanged, this, &NucleusCellsDialog::lineEdit_A_textChanged);
    connect(cells.El, &QLineEdit::textChanged, this, &NucleusCellsDialog::lineEdit_El_textChanged);
    connect(cells.Z, &QLineEdit::textChanged, this, &NucleusCellsDialog::lineEdit_Z_textChanged);
    // The charge cell is optional, so each write to it is guarded by a null test.
    if (cells.Q) connect(cells.Q, &QLineEdit::textChanged, this, &NucleusCellsDialog::lineEdit_Q_textChanged);

    if (mode > 9) {
        if (variant == Variant::Side)
            cells.nuclides->hide();
        else
            cells.nuclides->setEnabled(false);
    }
    cells.nuclides->setFixedHeight(40);
    // Lowering the minimum after fixing the height leaves a range of 38 to 40 pixels.
    cells.nuclides->setMinimumHeight(38);

    cellsOn = true;
    validationOn = true;
    // Fills the cells without a check, so neither hook runs during Attach.
    ShowNucleus(false);
}

int NucleusCellsDialog::CellA() const
{
    return cells.A->text().trimmed().toInt();
}

void NucleusCellsDialog::ShowSymbol()
{
    // Beyond Z 200 no element has a symbol; the cell stays empty.
    cells.El->setText(working->Z >= 0 && working->Z <= MaxZ ? QString::fromLatin1(working->GetName(7))
                                                            : QString());
}

void NucleusCellsDialog::ShowNucleus(bool validate)
{
    // setText calls the textChanged slots at once; with cellsOn off they return instead of parsing
    // half-written cells back into working.
    cellsOn = false;
    cells.A->setText(QString::number(working->A));
    cells.Z->setText(QString::number(working->Z));
    ShowSymbol();
    if (cells.Q) cells.Q->setText(QString::number(working->q));
    cellsOn = true;
    if (validate) ValidNucleus(false);
}

void NucleusCellsDialog::SetChargeCell(int q)
{
    const bool wasOn = cellsOn;
    cellsOn = false;
    // The charge can't exceed Z: 30 for Z 28 becomes 28. There is no lower limit here;
    // ValidNucleus refuses a charge of 0 or less.
    q = std::min(q, working->Z);
    working->q = q;
    if (cells.Q) cells.Q->setText(QString::number(q));
    cellsOn = wasOn;
}

void NucleusCellsDialog::ZP_clicked()
{
    // N is kept, so A moves with Z: Z 28 and N 30 become Z 29 and A 59. At the limit the nucleus
    // stays, yet the cells are still rewritten and checked.
    if (working->Z < MaxZ) working->Set(working->Z + 1, working->N, 0);
    if (cells.Q) SetChargeCell(working->q);
    ShowNucleus(true);
}

void NucleusCellsDialog::ZM_clicked()
{
    if (working->Z > 1) working->Set(working->Z - 1, working->N, 0);
    if (cells.Q) SetChargeCell(working->q);
    ShowNucleus(true);
}

void NucleusCellsDialog::NP_clicked()
{
    if (working->N < MaxN) working->Set(working->Z, working->N + 1, 0);
    ShowNucleus(true);
}

void NucleusCellsDialog::NM_clicked()
{
    if (working->N > 0) working->Set(working->Z, working->N - 1, 0);
    ShowNucleus(true);
}

void NucleusCellsDialog::lineEdit_A_textChanged(const QString &text)
{
    if (!cellsOn) return;
    int a = text.trimmed().toInt();
    // An empty or non-numeric cell converts to 0 and lands here as well.
    if (a < 1) {
        cellsOn = false;
        cells.A->setText("1");
        cellsOn = true;
        a = 1;
    }
    // Z stays fixed and N takes the difference: A 58 with Z 28 gives N 30. The comparison below
    // reports a typed A that the nucleus did not take over.
    working->Set(working->Z, a - working->Z, working->q);
    ValidNucleus(a != working->A);
}

void NucleusCellsDialog::lineEdit_El_textChanged(const QString &text)
{
    if (!cellsOn) return;
    // The symbol alone, padded to two characters: a name without a mass.
    QByteArray symbol = text.left(2).toLatin1();
    if (symbol.size() < 2) symbol.append(QByteArray(2 - symbol.size(), ' '));
    Celement parsed;
    parsed.SetFromText(symbol.data());
    const int a = CellA();
    working->Set(parsed.Z, a - parsed.Z, 0);
    // Rewriting the Z cell must not start lineEdit_Z_textChanged, which would overwrite the symbol
    // while it is being typed.
    cellsOn = false;
    cells.Z->setText(QString::number(working->Z));
    cellsOn = true;
    if (cells.Q) SetChargeCell(working->Z);
    ValidNucleus(a != working->A);
}

void NucleusCellsDialog::lineEdit_Z_textChanged(const QString &text)
{
    if (!cellsOn) return;
    const int z = text.trimmed().toInt();
    const int a = CellA();
    working->Set(z, a - z, 0);
    cellsOn = false;
    ShowSymbol();
    cellsOn = true;
    // A changed element starts fully stripped, whatever charge the cell held before.
    if (cells.Q) SetChargeCell(working->Z);
    ValidNucleus(a != working->A);
}

// A typed charge is also capped at Z: 40 for Z 28 counts as 28.
void NucleusCellsDialog::lineEdit_Q_textChanged(const QString &text)
{
    if (!cellsOn) return;
    // 0 or an empty cell means a charge of 1, not a fully stripped ion; the
    // cell keeps what was typed.
    working->q = std::min(std::max(text.trimmed().toInt(), 1), working->Z);
    ValidNucleus(false);
}

void NucleusCellsDialog::ValidNucleus(bool mismatch)
{
    if (!validationOn) return;
    // The ion's base lets a hook's cell changes check again (nested).
    const bool nested = variant == Variant::Ion;
    // With the switch off, a hook that changes cells finds ValidNucleus returning at once. For the
    // Ion variant it stays on, so those hooks must settle by themselves; nothing here ends the
    // recursion.
    if (!nested) validationOn = false;
    statusCode = working->DecayModeCode();
    const int a = CellA();
    const Celement &w = *working;
    // Z 28 with A 58 and charge 28 passes; A 20 is refused because Z exceeds A. Comparing the A
    // cell with working catches text that never reached the nucleus.
    const bool refused =
        w.Z <= 0 || w.Z > MaxZ || w.q <= 0 || w.q > w.Z || w.Z > w.A || w.A > MaxA || mismatch || a != w.A;
    if (refused || statusCode < 0 || statusCode >= DecayModeCount) {
        cells.status->setText("error!");
        statusCode = -1;
        NucleusError();
    } else {
        cells.status->setText(QString::fromLatin1(DecayModeNames[statusCode]));
        NucleusChanged();
    }
    if (!nested) validationOn = true;
}

// Writes the choice to the caller first and then, if there is one, to the global CurrentFragment.
void NucleusCellsDialog::ApplyNucleus()
{
    *callerNucleus = *working;
    if (CurrentFragment) CurrentFragment->SetNucleus(*callerNucleus);
}

void NucleusCellsDialog::CmOk()
{
    // Reset on each call so that an earlier refusal doesn't linger. Only a statusCode of -1 stops
    // the method; a code of 0 warns, and the nucleus is applied all the same.
    accepted = true;
    if (statusCode == -1) {
        Message(QMessageBox::Critical, "Check cells!");
        accepted = false;
        return;
    }
    if (statusCode == 0) Message(QMessageBox::Warning, "This isotope doesn't exist!");
    ApplyNucleus();
    *result = 1;
    emit sendLocateAff();
}

void NucleusCellsDialog::Nuclides_clicked()
{
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    QWidget *w = parentWidget ? parentWidget : this;
    // A modal window would block input to the main window, so the dialog gives up its place and
    // leaves the pick to its caller through result 2.
    if (w->windowModality() != Qt::NonModal) {
        *result = 2;
        w->close();
        return;
    }
    w->hide();
    emit Send_ChooseFromIsoTable();
    // CurrentFragment carries the nucleus both ways. Directly connected slots have returned by the
    // time emit does, so a pick they made there can be read back now.
    if (CurrentFragment) *working = *CurrentFragment;
    ShowNucleus(true);
    w->show();
    w->activateWindow();
}

void NucleusCellsDialog::keyPressEvent(QKeyEvent *event)
{
    // The Stacked variant leaves its keys to QDialog; the others offer them to RouteDialogKey
    // first, and a key it handles goes no further.
    if (variant != Variant::Stacked && RouteDialogKey(
                                           event, [this] { CmOk(); }, [this] { CmCancel(); }))
        return;
    QDialog::keyPressEvent(event);
}

void NucleusCellsDialog::closeEvent(QCloseEvent *event)
{
    if (variant == Variant::Stacked) {
        QDialog::closeEvent(event);
        return;
    }
    // The close request itself is dropped, and CmCancel decides what happens to the window.
    event->ignore();
    CmCancel();
}

void NucleusCellsDialog::PlaceOver(QWidget *moving, QWidget *placeholder)
{
    if (!moving || !placeholder) return;
    // The placeholder's geometry is relative to its own parent, so that parent's offset is added:
    // (10, 20) inside a panel at (100, 50) becomes (110, 70). Qt's mapTo needs the moving widget's
    // parent to be that panel or one of its ancestors.
    const QPoint origin = placeholder->parentWidget()->mapTo(moving->parentWidget(), QPoint(0, 0));
    moving->setGeometry(placeholder->geometry().translated(origin));
}

void NucleusCellsDialog::PlaceBaseFrameOver(QWidget *placeholder)
{
    // Remembered because the frame isn't in the placeholder's layout; resizeEvent has to move it
    // again after each resize.
    baseFramePlaceholder = placeholder;
    placeholder->stackUnder(cells.frame);
    PlaceOver(cells.frame, placeholder);
}

void NucleusCellsDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceOver(cells.frame, baseFramePlaceholder);
}
