/*
 * Edits the transport settings of a dipole block and computes its own matrices from them, working
 * directly on the block. The constructor keeps a copy of settings, matrices and order flags;
 * Calculate stores the cells, computes the matrices, opens a text listing and enables OK; OK
 * stores the cells again and updates the maps, while Cancel and the close button write the copy
 * back. The listing functions need no dialog and can format the matrices of any block given to
 * them.
 */
#include "dialogs/blocks/tdipole_transport_dlg.h"
#include "files/setting_ranges.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "optics/block_dipole.h"
#include "widgets/dialog_keys.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include "ui_tdipole_transport_dlg.h"

#include <QCloseEvent>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QMessageBox>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Each setting beside the block's field that holds it.
template <class T> struct Pair
{
    // Member pointers of one type T on both sides, so a row pairing a real setting with an integer
    // field does not compile.
    T DipoleTransportSettings::*setting;
    T BLOCK_D::*field;
};
// The tables drive both directions, Of and StoreIn. A setting added to the dialog needs a row here
// as well, or Cancel will not bring its old value back.
const Pair<double> RealPairs[] = {{&DipoleTransportSettings::GapVert, &BLOCK_D::HalfGap},
                                  {&DipoleTransportSettings::K1, &BLOCK_D::K1},
                                  {&DipoleTransportSettings::K2, &BLOCK_D::K2},
                                  {&DipoleTransportSettings::EntranceCurvature, &BLOCK_D::EntranceCurvature},
                                  {&DipoleTransportSettings::Beta1angle, &BLOCK_D::EntranceAngle},
                                  {&DipoleTransportSettings::Code4_N, &BLOCK_D::FieldIndex},
                                  {&DipoleTransportSettings::Code4_B, &BLOCK_D::SecondIndex},
                                  {&DipoleTransportSettings::ExitCurvature, &BLOCK_D::ExitCurvature},
                                  {&DipoleTransportSettings::Beta2angle, &BLOCK_D::ExitAngle}};
const Pair<int32_t> FlagPairs[] = {{&DipoleTransportSettings::Calculate2Order, &BLOCK_D::SecondOrderOn},
                                   {&DipoleTransportSettings::UseFringeField, &BLOCK_D::EntranceFringe},
                                   {&DipoleTransportSettings::UseExitFringeF, &BLOCK_D::ExitFringe}};

} // namespace

DipoleTransportSettings DipoleTransportSettings::Of(const BLOCK_D &b)
{
    DipoleTransportSettings s;
    for (const auto &p : RealPairs) s.*p.setting = b.*p.field;
    for (const auto &p : FlagPairs) s.*p.setting = b.*p.field;
    return s;
}

// The exact reverse of Of: storing an unchanged copy puts each listed field back to the value it
// had when the copy was made.
void DipoleTransportSettings::StoreIn(BLOCK_D &b) const
{
    for (const auto &p : RealPairs) b.*p.field = this->*p.setting;
    for (const auto &p : FlagPairs) b.*p.field = this->*p.setting;
}

const char TransportDashes[] =
    "---------------------------------------------------------------------------------------------\n";
// The array size counts the 93 dashes, the line feed and the terminating zero, hence 95.
static_assert(sizeof(TransportDashes) == 93 + 2, "93 dashes and a line feed");

namespace {

// One matrix cell: exact 0 (and, where oneIsExact, exact 1) as a digit,
// otherwise the value in exponent form.
void AppendCell(QByteArray &line, double value, bool oneIsExact)
{
    // The comparison is exact, so a tiny remainder such as 1e-20 still appears in exponent form
    // and is not mistaken for a true zero.
    if (value == 0) {
        line += "   0         ";
    } else if (oneIsExact && value == 1) {
        line += "   1         ";
    } else {
        char cell[64];
        // The value is left-justified in 11 characters after two blanks: 1.5 becomes
        // "+1.5000e+00". With the blanks that makes 13 characters, the width of the digit cells
        // above, so the columns line up.
        std::snprintf(cell, sizeof cell, "  %+-11.4e", value);
        line += cell;
    }
}

} // namespace

// Writes the row heads and leaves each cell to the callback, which gets zero-based row and column
// numbers while the heads count from 1: row 0 starts with "1 [X]:". The callback must pad its own
// text, since nothing is added between cells.
void AppendFirstOrderRows(QByteArray &text, const std::function<QByteArray(int, int)> &cell)
{
    static const char Letters[] = "XTYFLD";
    char head[64];
    for (int i = 0; i < 6; ++i) {
        std::snprintf(head, sizeof head, "  %d [%c]:  ", i + 1, Letters[i]);
        QByteArray line(head);
        for (int j = 0; j < 6; ++j) line += cell(i, j);
        text += line + "\n";
    }
}

// Exact ones are printed as a digit here, so an undisturbed diagonal stands out from computed
// values.
void AppendFirstOrderRows(QByteArray &text, const OPTICAL_MATRIX &R)
{
    AppendFirstOrderRows(text, [&R](int i, int j) {
        QByteArray cell;
        AppendCell(cell, R(i, j), true);
        return cell;
    });
}

// T must point to six matrices. For each of them only the elements with j up to i are printed, so
// the rows grow from one to six cells, 21 in all, and what lies above the diagonal is not listed.
void AppendSecondOrderRows(QByteArray &text, const OPTICAL_MATRIX *T)
{
    char head[64];
    for (int k = 0; k < 6; ++k) {
        for (int i = 0; i < 6; ++i) {
            std::snprintf(head, sizeof head, "  %d   %d:  ", k + 1, i + 1);
            QByteArray line(head);
            for (int j = 0; j <= i; ++j) AppendCell(line, T[k](i, j), false);
            text += line + "\n";
        }
        // Separates the six groups; the last one gets no line after it.
        if (k < 5) text += TransportDashes;
    }
}

// Prints what the block's maps hold at the moment and computes nothing, so the matrices must be up
// to date before the call. The caller decides whether the second-order part appears. The title
// goes through UTF-8 both ways, which keeps characters outside ASCII intact.
QString DipoleTransportListing(const QString &title, const BLOCK_D &block, bool secondOrder)
{
    const BlockMatrixFeature &maps = block.Maps;
    QByteArray text = title.toUtf8() + " \n";
    text += TransportDashes;
    text += " \n" + QByteArray(59, ' ') + "transport format [cm-mrad]\n \n" + QByteArray(24, ' ') +
            "* TRANSFORM 1 *\n \n";
    AppendFirstOrderRows(text, maps.Own);
    text += " \n";
    text += TransportDashes;
    text += " \n";
    if (secondOrder) {
        text += QByteArray(24, ' ') + "* TRANSFORM 2 *\n \n";
        AppendSecondOrderRows(text, maps.OwnSecond);
    }
    return QString::fromUtf8(text);
}

// The settings and the first-order matrix are copied in the initializer list, before anything can
// change them: even the CmShow call at the end of this constructor writes the two fringe flags
// into the block.
TDipoleTransportDlg::TDipoleTransportDlg(QWidget *parent, BLOCK_D *block)
    : QDialog(parent), block(block), saved(DipoleTransportSettings::Of(*block)), savedOwn(block->Maps.Own),
      ui(new Ui::TDipoleTransportDlg)
{
    InitAppResources();
    for (int i = 0; i < 6; ++i) savedSecond[i] = block->Maps.OwnSecond[i];
    savedSecondFlag = block->Maps.SecondOrder;
    savedHighFlag = block->Maps.HighOrder;
    savedTerms = block->Maps.Terms;
    ui->setupUi(this);

    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setWindowTitle(QString::fromLocal8Bit(block->name));
    // These limits are wider than what ReadEdits accepts for the half-aperture and the face
    // angles, so passing the validator does not yet make a value acceptable.
    for (int i = 1; i <= 9; ++i)
        if (auto *edit = findChild<QLineEdit *>(QString("edit_TRANS_DIP_E%1").arg(i)))
            edit->setValidator(new QDoubleValidator(-1000000, 1000000, 4, edit));

    connect(ui->pbOk, &QPushButton::clicked, this, &TDipoleTransportDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TDipoleTransportDlg::CmCancel);
    connect(ui->pbHelp, &QPushButton::clicked, this, &TDipoleTransportDlg::CmHelp);
    connect(ui->pB_TRANS_DIP_CALC, &QPushButton::clicked, this, &TDipoleTransportDlg::CmCalcul);
    connect(ui->cB_TRANS_USE_FACES, &QCheckBox::clicked, this, &TDipoleTransportDlg::CmShow);
    connect(ui->cB_TRANS_USE_FACE_EXIT, &QCheckBox::clicked, this, &TDipoleTransportDlg::CmShow);

    ui->cB_TRANS_DIP->setChecked(block->SecondOrderOn != 0);
    ui->cB_TRANS_USE_FACES->setChecked(block->EntranceFringe != 0);
    ui->cB_TRANS_USE_FACE_EXIT->setChecked(block->ExitFringe != 0);

    ui->edit_TRANS_DIP_E1->setText(numberZero(block->HalfGap, 'f', 4, 4));
    const double rest[] = {block->K1,         block->K2,          block->EntranceCurvature,
                           block->EntranceAngle, block->FieldIndex, block->SecondIndex,
                           block->ExitCurvature, block->ExitAngle};
    // Must keep the order of the values above: rest[i] goes into cell E(i + 2), so K1 lands in E2
    // and ExitAngle in E9.
    QLineEdit *edits[] = {ui->edit_TRANS_DIP_E2, ui->edit_TRANS_DIP_E3, ui->edit_TRANS_DIP_E4,
                          ui->edit_TRANS_DIP_E5, ui->edit_TRANS_DIP_E6, ui->edit_TRANS_DIP_E7,
                          ui->edit_TRANS_DIP_E8, ui->edit_TRANS_DIP_E9};
    for (int i = 0; i < 8; ++i) edits[i]->setText(numberZero(rest[i], 'g', 4, 0));

    // The factor is pi / 180, turning the angle into radians: a radius of 2 and an angle of 45
    // degrees give an arc of 1.571. The absolute value keeps the length positive for bends of
    // either sign.
    const double arc = std::fabs(0.017453292519943 * block->Radius * block->Angle);
    // Ten times the field, with the sign turned for a negative angle: a field of 0.5 gives 5 at 30
    // degrees and -5 at -30 degrees.
    const double kiloGauss = block->Angle < 0 ? -10 * block->Field : 10 * block->Field;
    ui->label_4_inform->setText(
        tr("%1   %2").arg(numberZero(arc, 'f', 3, 3), numberZero(kiloGauss, 'f', 3, 3)));

    // Stays disabled until a Calculate has succeeded in reading the cells, so that OK has matrices
    // made in this dialog to accept.
    ui->pbOk->setEnabled(false);
    CmShow();
}

TDipoleTransportDlg::~TDipoleTransportDlg()
{
    delete ui;
}

// Checks all nine cells before it writes any, so one bad cell leaves the whole block unchanged.
// With store false it only checks. On failure it names the cell, puts the focus there and returns
// false.
bool TDipoleTransportDlg::ReadEdits(bool store)
{
    struct Field
    {
        QLineEdit *edit;
        double *target;
        // The value must lie within +-bound, exclusive for the face angles: a
        // face turned by 90 degrees has an infinite tangent, and its matrix
        // would hold infinities.
        double bound;
        const char *what;
    };
    // The half-aperture is a length a project keeps (0 to 10 km).
    const Field fields[] = {
        {ui->edit_TRANS_DIP_E1, &block->HalfGap, Ranges::Length.high, "g/2, vertical half-aperture"},
        {ui->edit_TRANS_DIP_E2, &block->K1, 1e6, "K1, fringing-field integral"},
        {ui->edit_TRANS_DIP_E3, &block->K2, 1e6, "K2, second fringing-field integral"},
        {ui->edit_TRANS_DIP_E4, &block->EntranceCurvature, 1e6, "1/R1, curvature of the entrance face"},
        {ui->edit_TRANS_DIP_E5, &block->EntranceAngle, 90, "Beta1, rotation of the entrance face"},
        {ui->edit_TRANS_DIP_E6, &block->FieldIndex, 1e6, "n, field index"},
        {ui->edit_TRANS_DIP_E7, &block->SecondIndex, 1e6, "beta, second-order field index"},
        {ui->edit_TRANS_DIP_E8, &block->ExitCurvature, 1e6, "1/R2, curvature of the exit face"},
        {ui->edit_TRANS_DIP_E9, &block->ExitAngle, 90, "Beta2, rotation of the exit face"},
    };
    double values[9];
    for (int i = 0; i < 9; ++i) {
        const QString text = fields[i].edit->text().trimmed();
        bool number = text.isEmpty();
        values[i] = number ? 0 : text.toDouble(&number);
        const double bound = fields[i].bound;
        // The row is recognised by its target, because its range starts at 0 and is not symmetric
        // like the others.
        const bool gap = fields[i].target == &block->HalfGap;
        // A bound of 90 marks the two face angles and excludes the limit: 89.9 passes, 90 does
        // not. The other symmetric rows include theirs, so 1000000 is accepted.
        const bool inRange = bound == 90 ? std::fabs(values[i]) < bound
                             : gap       ? Ranges::Length.Holds(values[i])
                                         : std::fabs(values[i]) <= bound;
        if (!number || !std::isfinite(values[i]) || !inRange) {
            const QString range = bound == 90 ? "between -90 and 90 degrees"
                                  : gap       ? "from 0 to " + QString::number(Ranges::Length.high)
                                              : "from -1000000 to 1000000";
            QMessageBox::warning(this, "Wrong value!",
                                 QString("%1: \"%2\"\nThe value must be a number %3.")
                                     .arg(fields[i].what, fields[i].edit->text(), range));
            fields[i].edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    if (!store) return true;
    // Second order is taken from its check box only here; the two fringe flags are already in the
    // block through CmShow.
    block->SecondOrderOn = ui->cB_TRANS_DIP->isChecked() ? 1 : 0;
    for (int i = 0; i < 9; ++i) *fields[i].target = values[i];
    return true;
}

void TDipoleTransportDlg::CmRead()
{
    ReadEdits(true);
}

// Writes the fringe flags at once, without waiting for Calculate, and opens the cells they need.
// E1 to E3 serve both faces and stay open while either is on, E4 and E5 belong to the entrance, E8
// and E9 to the exit. Disabled cells keep their text, and ReadEdits still checks and stores them.
void TDipoleTransportDlg::CmShow()
{
    block->EntranceFringe = ui->cB_TRANS_USE_FACES->isChecked() ? 1 : 0;
    block->ExitFringe = ui->cB_TRANS_USE_FACE_EXIT->isChecked() ? 1 : 0;
    const bool entrance = block->EntranceFringe != 0, exit = block->ExitFringe != 0;
    for (QLineEdit *e : {ui->edit_TRANS_DIP_E1, ui->edit_TRANS_DIP_E2, ui->edit_TRANS_DIP_E3})
        e->setEnabled(entrance || exit);
    ui->edit_TRANS_DIP_E4->setEnabled(entrance);
    ui->edit_TRANS_DIP_E5->setEnabled(entrance);
    ui->edit_TRANS_DIP_E8->setEnabled(exit);
    ui->edit_TRANS_DIP_E9->setEnabled(exit);
}

// The cells must be stored first because the calculation takes its settings, the second-order flag
// included, from the block. A refused cell stops here, with the old matrices and the state of the
// OK button untouched.
void TDipoleTransportDlg::CmCalcul()
{
    if (!ReadEdits(true)) return;
    ui->pbOk->setEnabled(true);
    block->CalcDipoleMatrix(block->SecondOrderOn);
    const QString title = tr("Dipole Transport Calculations : %1").arg(QString::fromLocal8Bit(block->name));
    const QString text = DipoleTransportListing(title, *block, block->SecondOrderOn != 0);
    auto *listing = new TListWinString(nullptr, title, &text, 0);
    // Each Calculate opens one more window without a parent: a closed one
    // would otherwise stay in memory until the program ends.
    listing->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, so this dialog's slot finishes while the listing is still on screen.
    listing->open();
    lastListing = listing;
}

void TDipoleTransportDlg::CmOk()
{
    // The keypad's Enter reaches here too, also before a first Calculate:
    // the block would then keep matrices that no Calculate of these
    // settings made.
    if (!ui->pbOk->isEnabled() || !ReadEdits(false)) return;
    // Both a null pointer and an empty string mean that no file is linked.
    if (block->MatrixFile && *block->MatrixFile) {
        QMessageBox box(QMessageBox::Question, "Erase link and continue?",
                        "Matrix of this block is already linked to a VEZI file.\n Are you sure you want to "
                        "break this link \nand continue copy-process?",
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::NoButton);
        // Closing the question box counts as a refusal too: the link stays and the dialog remains
        // open.
        if (box.exec() != QMessageBox::Yes) return;
        block->SetMatrixFile(nullptr);
    }
    // Stores for real now that the link is gone. The maps are updated before accept, so whoever
    // opened the dialog finds them ready when it returns.
    ReadEdits(true);
    block->Maps.Update();
    accept();
}

void TDipoleTransportDlg::CmCancel()
{
    // Also takes back the fringe flags, which CmShow may have changed without any Calculate.
    saved.StoreIn(*block);
    block->Maps.Own.Assign(savedOwn);
    // The six second-order matrices belong together with the first-order one; restoring only some
    // would leave the block with a mix of old and new terms.
    for (int i = 0; i < 6; ++i) block->Maps.OwnSecond[i].Assign(savedSecond[i]);
    // A Calculate also switched the block's second-order maps on or off and
    // dropped its higher-order terms: without these the restored matrices
    // would be used with the cancelled Calculate's order.
    block->Maps.SecondOrder = savedSecondFlag;
    block->Maps.HighOrder = savedHighFlag;
    block->Maps.Terms = savedTerms;
    reject();
}

void TDipoleTransportDlg::CmHelp()
{
    OpenWebSitePage("doc/trans/trans2.pdf#page=15");
}

void TDipoleTransportDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape need this routing because QDialog's own Escape goes to reject and not to
    // CmCancel, which restores the block. Keys that RouteDialogKey does not take go on to QDialog.
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

// The close button is a Cancel: settings and own matrices come back.
void TDipoleTransportDlg::closeEvent(QCloseEvent *event)
{
    // The event itself is refused because CmCancel closes the dialog through reject, after it has
    // restored the block.
    event->ignore();
    CmCancel();
}
