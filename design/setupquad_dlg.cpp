/*
 * Shows the blocks from FastOpticsBlocks as table rows and edits the selected one in a panel.
 * Edits go straight into the block as they are made, with no copy to fall back on. The name,
 * length, Z-q and block editor paths set modified, and the next ShowSelectedBlock then asks the
 * main window to renew the blocks; slit, acceptance, shape and fit edits set unannounced, and the
 * renewal waits for a later request or the closing of the dialog. The flag ready is off while the
 * code fills widgets, and typing or a skip index protects the edit in use.
 */
#include "design/setupquad_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/options_record.h"
#include "design/block_table.h"
#include "dialogs/blocks/lenses/tmultipole_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_edit_flags.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/chosen_block.h"
#include "optics/fast_optics_table.h"
#include "views/main_window_link.h"
#include "views/tshowblock.h"

#include "ui_setupquad_dlg.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QModelIndex>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalMapper>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The column weights: width = weight x table width / 833 (1 + their sum).
constexpr int ColumnWeights[14] = {90, 50, 45, 55, 52, 65, 60, 70, 75, 50, 70, 80, 45, 25};
// Columns marked true share the spare width, so the weights decide only for the fixed ones: 2, 3,
// 9, 10 and 13.
constexpr bool ColumnStretches[14] = {true, true, false, false, true, true, true,
                                      true, true, false, false, true, true, false};

// A typed number, or false when the text is none (yet). Such text stores
// nothing and the block keeps its value, rather than taking 0: every value
// typed into a dialog is checked where it enters, and a message at each
// keystroke of these live edits would stop the typing.
bool TypedNumber(const QLineEdit *edit, double &value)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    // The C locale reads a decimal point whatever the system's language. Text such as "inf" or
    // "nan" converts without error, so isfinite has to turn it away.
    value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value);
}

// For these kinds ShowSelectedBlock greys the six use boxes and the buttons for slits and optics.
bool NoAcceptanceKind(const BLOCK *b)
{
    return b->kind == BLOCK::Rotate || b->kind == BLOCK::Shift || b->kind == BLOCK::Delay || b->kind == BLOCK::Fit;
}
} // namespace

SetupQuad_dlg::SetupQuad_dlg(QWidget *parent) : QDialog(parent), form(new Ui::SetupQuad_dlg)
{
    // The handlers test ready, so signals sent while the form is being built store nothing.
    ready = false;
    modified = false;
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // The validator does not replace the range test in CmLength, because textChanged also fires
    // for unfinished input and for text set by the code.
    form->edit_SETUP_BLOCK_LENGTH_EDIT->setValidator(
        new QDoubleValidator(0, 1000, 4, form->edit_SETUP_BLOCK_LENGTH_EDIT));

    // The order fixes the index that FastOpticsValue and StoreFastOpticsValue are given: 0 to 3
    // are the slits, 4 to 7 the limits, 8 and 9 the acceptances. Within the first eight, an even
    // index is a minimum and the odd one after it the maximum.
    const char *names[10] = {"edit_QUAD_XS_MIN", "edit_QUAD_XS_MAX", "edit_QUAD_YS_MIN", "edit_QUAD_YS_MAX",
                             "edit_QUAD_XL_MIN", "edit_QUAD_XL_MAX", "edit_QUAD_YL_MIN", "edit_QUAD_YL_MAX",
                             "edit_QUAD_X_ACC",  "edit_QUAD_Y_ACC"};
    slitMapper = new QSignalMapper(this);
    for (int i = 0; i < 10; ++i) {
        slitEdits[i] = findChild<QLineEdit *>(names[i]);
        // The argumentless map() is chosen, so the text is dropped and the mapper passes on only
        // the index of the edit.
        connect(slitEdits[i], &QLineEdit::textChanged, slitMapper, QOverload<>::of(&QSignalMapper::map));
        slitMapper->setMapping(slitEdits[i], i);
    }
    connect(slitMapper, &QSignalMapper::mappedInt, this, &SetupQuad_dlg::CmSlitsChanged);
    connect(form->pbOk, &QPushButton::clicked, this, &SetupQuad_dlg::CmOk);
    connect(form->pbHelp, &QPushButton::clicked, this, &SetupQuad_dlg::CmHelp);
    connect(form->table, &QTableWidget::itemSelectionChanged, this, &SetupQuad_dlg::slotSelection);
    connect(form->cB_SETUP_LET_CALL, &QCheckBox::clicked, this, &SetupQuad_dlg::CmCBcall);
    connect(form->pB_SETUP_EDIT, &QPushButton::clicked, this, &SetupQuad_dlg::CmEditBlock);
    connect(form->pB_QBLOCKSET_OPTIC, &QPushButton::clicked, this, &SetupQuad_dlg::CmSetOptics);
    connect(form->pB_QSETTINGS_SLITS, &QPushButton::clicked, this, &SetupQuad_dlg::CmSetSlits);
    connect(form->pB_QSETUP_QUAD, &QPushButton::clicked, this, &SetupQuad_dlg::CmEditQuad);
    connect(form->pB_QUADSETUP_ELEMENT_PLOT, &QPushButton::clicked, this, &SetupQuad_dlg::CmMatrixPlot);
    connect(form->pB_QUADSETUP_BEAM_PLOT, &QPushButton::clicked, this, &SetupQuad_dlg::CmBeamPlot);
    connect(form->pB_QUADSETUP_ELEMENT_VIEW, &QPushButton::clicked, this, &SetupQuad_dlg::CmMartixView);
    connect(form->edit_SETUP_EDIT_BLOCK_NAME, &QLineEdit::textChanged, this, &SetupQuad_dlg::CmName);
    connect(form->edit_SETUP_BLOCK_LENGTH_EDIT, &QLineEdit::textChanged, this, &SetupQuad_dlg::CmLength);
    connect(form->edit_SETUP_ZMQ, &QLineEdit::textChanged, this, &SetupQuad_dlg::CmZmQ);
    // The boxes and radio buttons use clicked, which setChecked does not send, so
    // ShowSelectedBlock can set them without starting these handlers.
    connect(form->cB_QUAD_AA_CB_H, &QCheckBox::clicked, this, &SetupQuad_dlg::CmCB_AA_H);
    connect(form->cB_QUAD_AA_CB_V, &QCheckBox::clicked, this, &SetupQuad_dlg::CmCB_AA_V);
    connect(form->cB_QUAD_APP_CB_H, &QCheckBox::clicked, this, &SetupQuad_dlg::CmCB_APP_H);
    connect(form->cB_QUAD_APP_CB_V, &QCheckBox::clicked, this, &SetupQuad_dlg::CmCB_APP_V);
    connect(form->cB_QUAD_SLIT_CB_H, &QCheckBox::clicked, this, &SetupQuad_dlg::CmCB_SLIT_H);
    connect(form->cB_QUAD_SLIT_CB_V, &QCheckBox::clicked, this, &SetupQuad_dlg::CmCB_SLIT_V);
    for (QRadioButton *b : {form->rB_QUAD_AA_RB_RECT, form->rB_QUAD_AA_RB_ELL})
        connect(b, &QRadioButton::clicked, this, &SetupQuad_dlg::CmRB_AA);
    for (QRadioButton *b : {form->rB_QUAD_APP_RB_RECT, form->rB_QUAD_APP_RB_ELL})
        connect(b, &QRadioButton::clicked, this, &SetupQuad_dlg::CmRB_App);
    for (QRadioButton *b : {form->rB_QUAD_SLIT_RB_RECT, form->rB_QUAD_SLIT_RB_ELL})
        connect(b, &QRadioButton::clicked, this, &SetupQuad_dlg::CmRB_Slits);
    connect(form->cB_QUAD_CHECK_FIT, &QCheckBox::clicked, this, &SetupQuad_dlg::CmFitBox);
    connect(form->cB_QUAD_CHECK_FIT_S, &QCheckBox::clicked, this, &SetupQuad_dlg::CmFitBox);
    // Each request returns after the main window has answered it.
    ConnectToMainWindow(this, SIGNAL(sendRenewBlocks()), SLOT(CmRenewBlocks()), Qt::DirectConnection);
    ConnectToMainWindow(this, SIGNAL(sendBlockEditSignal()), SLOT(BlockEditSlot()), Qt::DirectConnection);
    ConnectToMainWindow(this, SIGNAL(sendCmMatrixFile()), SLOT(CmMatrixFile()), Qt::DirectConnection);
    ConnectToMainWindow(this, SIGNAL(sendMatrixEnvelope()), SLOT(CmMatrixEnvelope()), Qt::DirectConnection);
    ConnectToMainWindow(this, SIGNAL(sendBeamSigmaPlot1()), SLOT(CmBeamSigmaPlot1()), Qt::DirectConnection);

    QTableWidget *table = form->table;
    SetUpBlockTable(table, true, false);
    table->horizontalHeader()->setHighlightSections(false);
    // Before the dialog is laid out the table has no width of its own yet:
    // its minimum width (the form's) stands for it.
    const int width = std::max(table->width(), table->minimumWidth());
    for (int c = 0; c < 14; ++c) {
        table->horizontalHeader()->setSectionResizeMode(c, ColumnStretches[c] ? QHeaderView::Stretch
                                                                                : QHeaderView::Fixed);
        // Integer division cuts each width down: at a table width of 1000 the first column gets 90
        // x 1000 / 833 = 108. As the weights add up to 832, the sum stays below the table width.
        table->setColumnWidth(c, ColumnWeights[c] * width / 833);
    }
    currentRow = 0;
    FillTable();
    if (ready) SelectCurrentRow();
}

SetupQuad_dlg::~SetupQuad_dlg()
{
    delete form;
}

// The list is fetched anew at each call, so a row stands for whatever block is at that position
// now. Null comes back when the row lies outside the table or the list, and callers have to test
// for it.
BLOCK *SetupQuad_dlg::BlockAtCurrentRow() const
{
    if (currentRow < 0 || currentRow >= form->table->rowCount()) return nullptr;
    const std::vector<BLOCK *> blocks = FastOpticsBlocks();
    return currentRow < int(blocks.size()) ? blocks[size_t(currentRow)] : nullptr;
}

// The inverse of BlockAtCurrentRow: the position in the same list, or -1 for null or a block that
// is not in it.
int SetupQuad_dlg::RowOfBlock(const BLOCK *block) const
{
    const std::vector<BLOCK *> blocks = FastOpticsBlocks();
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i] == block) return int(i);
    return -1;
}

void SetupQuad_dlg::FillTable()
{
    ready = false;
    form->table->setRowCount(0);
    int row = 0;
    for (BLOCK *b : FastOpticsBlocks()) AddRow(b, row++);
    // AddRow has moved currentRow to the last row. It returns to the top before ready goes on and
    // the selection is made.
    currentRow = 0;
    ready = true;
    SelectCurrentRow();
    ShowSelectedBlock(-1);
}

void SetupQuad_dlg::AddRow(BLOCK *block, int row)
{
    currentRow = row;
    // FillRow ignores rows beyond the table's count, so the row is inserted before it is filled.
    form->table->insertRow(row);
    FillRow(block);
}

QString SetupQuad_dlg::CellText(BLOCK *block, int column)
{
    return FastOpticsCellText(block, column);
}

void SetupQuad_dlg::FillRow(BLOCK *block)
{
    // Without a block the current row is meant, which is how FillAllRows walks the table.
    const int row = block ? RowOfBlock(block) : currentRow;
    if (!block) block = BlockAtCurrentRow();
    if (!block || row < 0 || row >= form->table->rowCount()) return;
    // Saved and restored, since FillTable calls this with ready off and must not find it switched
    // on halfway.
    const bool wasReady = ready;
    ready = false;
    QStringList texts{BlockTypeLabel(block)};
    for (int c = 1; c < 14; ++c) texts << CellText(block, c);
    FillBlockTableRow(form->table, row, block, texts, 4);
    ready = wasReady;
}

void SetupQuad_dlg::FillAllRows()
{
    // FillRow works on currentRow here, so the user's row is remembered and put back. The final
    // selection reaches ShowSelectedBlock, and that is where a pending modified flag turns into a
    // renewal; the edit handlers rely on this.
    const int kept = currentRow;
    for (int i = 0; i < form->table->rowCount(); ++i) {
        currentRow = i;
        FillRow();
    }
    currentRow = kept;
    if (ready) SelectCurrentRow();
}

void SetupQuad_dlg::SelectCurrentRow()
{
    if (currentRow >= 0 && currentRow < form->table->rowCount()) form->table->selectRow(currentRow);
    // Needed when the row was already selected, as no selection signal comes then. If
    // slotSelection has just run, modified is cleared already and no second renewal goes out.
    ShowSelectedBlock(-1);
}

// Ticked, the block makes its own name and the edit only shows it; unticked, the edit's text
// becomes the name. Callers switch ready off first, because setText would otherwise start CmName.
void SetupQuad_dlg::ApplyNameMode()
{
    BLOCK *block = BlockAtCurrentRow();
    if (!block) return;
    if (form->cB_SETUP_LET_CALL->isChecked()) {
        form->edit_SETUP_EDIT_BLOCK_NAME->setReadOnly(true);
        block->SetName(nullptr, false);
        form->edit_SETUP_EDIT_BLOCK_NAME->setText(QString::fromUtf8(block->name ? block->name : ""));
    } else {
        form->edit_SETUP_EDIT_BLOCK_NAME->setReadOnly(false);
        block->SetName(form->edit_SETUP_EDIT_BLOCK_NAME->text().toUtf8().constData(), true);
    }
}

// The skip argument is the index of the slit, limit or acceptance edit to leave untouched, or -1
// to rewrite all ten.
void SetupQuad_dlg::ShowSelectedBlock(int skip)
{
    BLOCK *block = BlockAtCurrentRow();
    if (!ready || !block) return;
    ready = false;
    // The cast is not checked at run time, so FastOpticsBlocks must deliver only blocks derived
    // from BLOCK_Optic.
    auto *optic = static_cast<BLOCK_Optic *>(block);
    // The edit being typed in keeps the user's text: rewritten from the
    // block, a partly typed "7." would become "7" at once, so that 7.5 could
    // never be typed.
    auto put = [this](QLineEdit *edit, const QString &text) {
        if (edit != typing) edit->setText(text);
    };
    form->label_SETUP_BLOCK_TYPE_STATIC->setText(QString::fromLatin1(block->longKindName));
    put(form->edit_SETUP_EDIT_BLOCK_NAME, QString::fromUtf8(block->name ? block->name : ""));
    form->label_SETUP_LENGTH_AFTER_BLOCK->setText(numberZero(block->DistanceToExit(), 'f', 4));
    put(form->edit_SETUP_BLOCK_LENGTH_EDIT, numberZero(block->GetLength(false), 'f', 5));
    form->edit_SETUP_BLOCK_LENGTH_EDIT->setReadOnly(!block->CanHaveQuadrupoles());
    // Set before ApplyNameMode, which reads this box to choose the naming. While the name is being
    // typed that call is left out, as CmName has stored the name already.
    form->cB_SETUP_LET_CALL->setChecked(!block->userNamed);
    if (typing != form->edit_SETUP_EDIT_BLOCK_NAME) ApplyNameMode();

    const bool selecting = block->IsSelecting();
    form->label_SETUP_ZMQ_STATIC->setVisible(selecting);
    form->edit_SETUP_ZMQ->setVisible(selecting);
    if (selecting) {
        put(form->edit_SETUP_ZMQ, QString::number(block->electrons));
        // As with the length, the cell may show a value that cannot be edited: typing needs an
        // options record with a non-zero ChargeStateMode.
        form->edit_SETUP_ZMQ->setReadOnly(!(OptionsRecord && OptionsRecord->ChargeStateMode != 0));
    }

    const bool multipole = IsFastMultipole(block);
    const bool equad = IsFastElectrostaticQuad(block);
    const bool fit = block->kind == BLOCK::Fit;
    form->pB_QSETUP_QUAD->setEnabled(multipole);
    form->cB_QUAD_CHECK_FIT->setVisible(multipole || equad || fit);
    form->cB_QUAD_CHECK_FIT_S->setVisible(multipole);
    form->label_FIT_STAT_Q->setVisible(multipole);
    form->label_FIT_STAT_S->setVisible(multipole);
    // One box serves two purposes: it shows the first vary flag of a multipole or electrostatic
    // quad, and Active for a fit block.
    if (multipole || equad) form->cB_QUAD_CHECK_FIT->setChecked(optic->VaryFlags(0) != 0);
    if (fit) form->cB_QUAD_CHECK_FIT->setChecked(static_cast<BLOCK_Fit *>(block)->Active != 0);
    if (multipole) form->cB_QUAD_CHECK_FIT_S->setChecked(optic->VaryFlags(1) != 0);

    // Comes before the edits and shape buttons are filled, so that they show the block as this
    // call leaves it.
    KeepShapesConsistent(block);

    const SlitInterval &x = block->ApertureX.Slits, &y = block->ApertureY.Slits;
    // The minimum and maximum of a pair share one switch, so on[4] and on[5] both come from
    // x.UseApp.
    const bool on[10] = {bool(x.Use),    bool(x.Use),    bool(y.Use),    bool(y.Use),
                         bool(x.UseApp), bool(x.UseApp), bool(y.UseApp), bool(y.UseApp),
                         bool(block->ApertureX.AcceptanceOn), bool(block->ApertureY.AcceptanceOn)};
    for (int i = 0; i < 10; ++i) {
        if (i == skip) continue;
        // The limits always show; the slits and acceptances only while used.
        const bool always = i >= 4 && i < 8;
        // An edit out of use gets a blank, which TypedNumber would read as 0. With ready off
        // CmSlitsChanged ignores it and the block keeps its value.
        slitEdits[i]->setText(on[i] || always ? numberZero(FastOpticsValue(block, i), 'f', 1) : " ");
        slitEdits[i]->setEnabled(on[i]);
    }

    QCheckBox *boxes[6] = {form->cB_QUAD_AA_CB_H,  form->cB_QUAD_AA_CB_V,   form->cB_QUAD_APP_CB_H,
                           form->cB_QUAD_APP_CB_V, form->cB_QUAD_SLIT_CB_H, form->cB_QUAD_SLIT_CB_V};
    // One entry of each pair is enough here: on[4] is the horizontal limits and on[6] the vertical
    // ones.
    const bool flags[6] = {on[8], on[9], on[4], on[6], on[0], on[2]};
    const bool editable = !NoAcceptanceKind(block);
    for (int i = 0; i < 6; ++i) {
        boxes[i]->setChecked(flags[i]);
        boxes[i]->setEnabled(editable);
    }
    form->pB_QSETTINGS_SLITS->setEnabled(editable);
    form->pB_QBLOCKSET_OPTIC->setEnabled(editable);

    // In all three shape fields 0 checks the RECT button and 1 the ELL button.
    form->rB_QUAD_AA_RB_RECT->setChecked(optic->AcceptanceShape == 0);
    form->rB_QUAD_AA_RB_ELL->setChecked(optic->AcceptanceShape == 1);
    form->rB_QUAD_APP_RB_RECT->setChecked(block->ApertureShape.ApertureShape == 0);
    form->rB_QUAD_APP_RB_ELL->setChecked(block->ApertureShape.ApertureShape == 1);
    form->rB_QUAD_SLIT_RB_RECT->setChecked(block->ApertureShape.SlitsShape == 0);
    form->rB_QUAD_SLIT_RB_ELL->setChecked(block->ApertureShape.SlitsShape == 1);

    // The request goes out while ready is still off, so a slot that selects rows or calls back
    // into the handlers changes nothing here. It covers the edits counted by unannounced as well,
    // and both flags are cleared.
    if (modified) {
        emit sendRenewBlocks();
        modified = false;
        unannounced = false;
    }
    ready = true;
}

void SetupQuad_dlg::slotSelection()
{
    if (!ready) return;
    // The call also fills the four selection bounds; only the top row decides which block the
    // panel shows.
    currentRow = TopSelectedRow(form->table, &selectionTop, &selectionLeft, &selectionBottom, &selectionRight);
    ShowSelectedBlock(-1);
}

void SetupQuad_dlg::CmSelection()
{
    if (ready) SelectCurrentRow();
}

void SetupQuad_dlg::CmCBcall()
{
    if (!ready || !BlockAtCurrentRow()) return;
    modified = true;
    ready = false; // the name edit is rewritten here
    ApplyNameMode();
    ready = true;
    // With ready on again, CmName stores the name by the new mode, refills the table and thereby
    // sends the renewal.
    CmName();
    form->table->setFocus();
}

void SetupQuad_dlg::CmName()
{
    BLOCK *block = BlockAtCurrentRow();
    if (!ready || !block) return;
    modified = true;
    if (form->cB_SETUP_LET_CALL->isChecked())
        block->SetName(nullptr, false);
    else
        block->SetName(form->edit_SETUP_EDIT_BLOCK_NAME->text().toUtf8().constData(), true);
    // Set only around the refill, during which ShowSelectedBlock leaves this edit alone. It must
    // return to null, or later selections would keep showing the old text.
    typing = form->edit_SETUP_EDIT_BLOCK_NAME;
    FillAllRows();
    typing = nullptr;
}

void SetupQuad_dlg::CmLength()
{
    BLOCK *block = BlockAtCurrentRow();
    double length = 0;
    if (!ready || !block || !TypedNumber(form->edit_SETUP_BLOCK_LENGTH_EDIT, length)) return;
    // Text that is no length keeps the block's own: stored as 0, an emptied
    // cell or a typing slip would shorten the block to nothing and renew the
    // whole spectrometer with it.
    if (length < 0 || length > 1000) return;
    modified = true;
    block->SetLength(length, false);
    typing = form->edit_SETUP_BLOCK_LENGTH_EDIT;
    // The refill ends in ShowSelectedBlock, which sends the renewal because modified is set.
    FillAllRows();
    typing = nullptr;
    // ShowSelectedBlock wrote this label before it sent the renewal, so the distance is read once
    // more now that the blocks have been renewed.
    form->label_SETUP_LENGTH_AFTER_BLOCK->setText(numberZero(block->DistanceToExit(), 'f', 3));
}

void SetupQuad_dlg::CmZmQ()
{
    BLOCK *block = BlockAtCurrentRow();
    double value = 0;
    if (!ready || !block || !TypedNumber(form->edit_SETUP_ZMQ, value)) return;
    // Text that is no Z-q keeps the block's own: stored as 0, a typing slip
    // would make the block select the fully stripped ion.
    if (value < 0 || value > 200) return;
    modified = true;
    // Decimals are let through by TypedNumber, so "2.7" stores 2 while the edit goes on showing
    // what was typed.
    block->electrons = int(value); // truncated toward zero
    typing = form->edit_SETUP_ZMQ;
    FillAllRows();
    typing = nullptr;
}

void SetupQuad_dlg::CmSlitsChanged(int index)
{
    BLOCK *block = BlockAtCurrentRow();
    double v = 0;
    if (!ready || !block || index < 0 || index > 9 || !TypedNumber(slitEdits[index], v)) return;
    // The return value is what the block now holds. If it equals the typed number, the edit is
    // skipped and typing can go on; if it differs, all ten edits are rewritten and the user sees
    // the stored figure.
    const double stored = StoreFastOpticsValue(block, index, v);
    // Not modified: a renewal at each keystroke is avoided, and closing the dialog sends it
    // instead.
    unannounced = true;
    // A corrected value replaces the typed one.
    ShowSelectedBlock(stored != v ? -1 : index);
}

// The common end of the use and fit boxes: it notes the pending renewal, refills the row and the
// panel, and gives the focus back to the table. The panel must follow because the switch decides
// which edits are enabled.
void SetupQuad_dlg::UseFlagChanged(BLOCK *block)
{
    unannounced = true;
    FillRow(block);
    ShowSelectedBlock(-1);
    form->table->setFocus();
}

void SetupQuad_dlg::CmCB_AA_H()
{
    // The six use boxes share this pattern: H writes to ApertureX and V to ApertureY, and nothing
    // happens while ready is off or no block is current.
    if (BLOCK *b = BlockAtCurrentRow(); ready && b) {
        b->ApertureX.AcceptanceOn = form->cB_QUAD_AA_CB_H->isChecked();
        UseFlagChanged(b);
    }
}

void SetupQuad_dlg::CmCB_AA_V()
{
    if (BLOCK *b = BlockAtCurrentRow(); ready && b) {
        b->ApertureY.AcceptanceOn = form->cB_QUAD_AA_CB_V->isChecked();
        UseFlagChanged(b);
    }
}

void SetupQuad_dlg::CmCB_APP_H()
{
    if (BLOCK *b = BlockAtCurrentRow(); ready && b) {
        // Switching the limits off disables their two edits, but the numbers stay visible.
        b->ApertureX.Slits.UseApp = form->cB_QUAD_APP_CB_H->isChecked();
        UseFlagChanged(b);
    }
}

void SetupQuad_dlg::CmCB_APP_V()
{
    if (BLOCK *b = BlockAtCurrentRow(); ready && b) {
        b->ApertureY.Slits.UseApp = form->cB_QUAD_APP_CB_V->isChecked();
        UseFlagChanged(b);
    }
}

void SetupQuad_dlg::CmCB_SLIT_H()
{
    if (BLOCK *b = BlockAtCurrentRow(); ready && b) {
        SlitInterval &s = b->ApertureX.Slits;
        s.Use = form->cB_QUAD_SLIT_CB_H->isChecked();
        if (!s.Use) s.Show = 0; // a slit out of use leaves the scheme too
        UseFlagChanged(b);
    }
}

void SetupQuad_dlg::CmCB_SLIT_V()
{
    if (BLOCK *b = BlockAtCurrentRow(); ready && b) {
        SlitInterval &s = b->ApertureY.Slits;
        s.Use = form->cB_QUAD_SLIT_CB_V->isChecked();
        // Ticking the box again does not bring Show back.
        if (!s.Use) s.Show = 0;
        UseFlagChanged(b);
    }
}

// The argument picks the shape: 0 for the acceptance, 1 for the aperture, anything else for the
// slits. Only the RECT button is read, since its partner is checked when it is not.
void SetupQuad_dlg::ShapeChanged(int which)
{
    BLOCK *b = BlockAtCurrentRow();
    if (!ready || !b) return;
    unannounced = true;
    switch (which) {
    case 0: static_cast<BLOCK_Optic *>(b)->AcceptanceShape = form->rB_QUAD_AA_RB_RECT->isChecked() ? 0 : 1; break;
    case 1: b->ApertureShape.ApertureShape = form->rB_QUAD_APP_RB_RECT->isChecked() ? 0 : 1; break;
    default: b->ApertureShape.SlitsShape = form->rB_QUAD_SLIT_RB_RECT->isChecked() ? 0 : 1; break;
    }
    ShowSelectedBlock(-1);
    // The rows are refilled after ShowSelectedBlock, so KeepShapesConsistent has already run on
    // the block. The other two shapes leave the table as it is.
    if (which == 2) FillAllRows();
    form->table->setFocus();
}

void SetupQuad_dlg::CmRB_AA()
{
    ShapeChanged(0);
}

void SetupQuad_dlg::CmRB_App()
{
    ShapeChanged(1);
}

void SetupQuad_dlg::CmRB_Slits()
{
    ShapeChanged(2);
}

void SetupQuad_dlg::CmFitBox()
{
    BLOCK *b = BlockAtCurrentRow();
    if (!ready || !b) return;
    // Both boxes are passed whichever was clicked, including the second one while it is hidden for
    // blocks that are not multipoles.
    SetFastFitFlags(b, form->cB_QUAD_CHECK_FIT->isChecked(), form->cB_QUAD_CHECK_FIT_S->isChecked());
    UseFlagChanged(b);
}

void SetupQuad_dlg::CmEditBlock()
{
    BLOCK *block = BlockAtCurrentRow();
    if (!ready || !block) return;
    // The block is handed over in a global and the answer comes back in BlockEditAccepted, which
    // is ready when emit returns. A cancelled edit leaves the table and the flags alone.
    SelectedBlock = block;
    emit sendBlockEditSignal();
    if (BlockEditAccepted) {
        modified = true;
        BlockEditAccepted = false;
        // As modified is set, this refill also sends the renewal for the accepted edit.
        FillAllRows();
        ShowSelectedBlock(-1);
    }
}

// Linked by its name in setupUi, so the constructor has no connect call for it.
void SetupQuad_dlg::on_table_doubleClicked(const QModelIndex &)
{
    CmEditBlock();
}

void SetupQuad_dlg::CmEditQuad()
{
    BLOCK *block = BlockAtCurrentRow();
    // The kind is tested first because driftType and the cast to BLOCK_Drift below are meant for
    // drifts.
    if (!ready || !block || block->kind != BLOCK::Drift) return;
    if (!(block->driftType == BLOCK_Drift::Multipole || block->driftType == BLOCK_Drift::ElectrostaticQuad) ||
        block->GetLength(false) <= 0)
        return;
    TMultipoleDlg editor(nullptr, static_cast<BLOCK_Drift *>(block));
    if (editor.exec() == QDialog::Accepted) modified = true;
    // Runs after a cancel too, but then without a renewal, as modified was not set.
    FillAllRows();
    ShowSelectedBlock(-1);
    form->table->setFocus();
}

void SetupQuad_dlg::CmSetSlits()
{
    BLOCK *block = BlockAtCurrentRow();
    if (!block) return;
    TAccDlg acceptances(nullptr, block);
    if (acceptances.exec() == QDialog::Accepted) {
        // Like the slit edits in the panel, accepted acceptances wait for a later renewal instead
        // of starting one at once.
        unannounced = true;
        FillRow(block);
        ShowSelectedBlock(-1);
    }
    form->table->setFocus();
}

void SetupQuad_dlg::CmSetOptics()
{
    BLOCK *block = BlockAtCurrentRow();
    if (!block) return;
    TMatrixGlobal2Dlg matrix(nullptr, block, BeamEmittance);
    if (matrix.exec() == QDialog::Accepted) {
        FillRow(block);
        ShowSelectedBlock(-1);
    }
}

void SetupQuad_dlg::CmMatrixPlot()
{
    emit sendMatrixEnvelope();
    form->table->setFocus();
}

void SetupQuad_dlg::CmBeamPlot()
{
    emit sendBeamSigmaPlot1();
    form->table->setFocus();
}

void SetupQuad_dlg::CmMartixView()
{
    emit sendCmMatrixFile();
    form->table->setFocus();
}

void SetupQuad_dlg::CmOk()
{
    // Quit renews the blocks whatever the flags say, so nothing remains to be announced.
    unannounced = false;
    emit sendRenewBlocks();
    accept();
}

void SetupQuad_dlg::CmCancel()
{
    emit sendRenewBlocks();
    // The base class is called by name, because the override below could send the renewal a second
    // time.
    QDialog::reject();
}

// Esc and the title bar close without a word only when nothing is left to
// tell: after an acceptance, aperture, slit, shape or fit-flag edit (which
// only Quit would announce) they renew the blocks too, since otherwise the
// main window would go on showing results computed for the old settings.
void SetupQuad_dlg::reject()
{
    if (unannounced) emit sendRenewBlocks();
    unannounced = false;
    QDialog::reject();
}

void SetupQuad_dlg::CmHelp()
{
    // The document's path with "/" (a "\\" in a URL names no document).
    OpenWebSitePage("9_2/9_2_85/9_2_91_slits.pdf");
}
