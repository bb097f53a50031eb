/*
 * Fills a combo box with the names found on a walk along the beam line and turns the chosen entry
 * back into a block pointer when the dialog is accepted. Entry 0 stands for no block and entry k
 * for element k-1 of the list, so the constructor and CmOk depend on the same walk giving the same
 * order. The choice outlives the dialog in a global index.
 */
#include "plots/toptimal_plot_dlg.h"

#include "optics/block.h"
#include "plots/plot_dialog_support.h"

#include "ui_toptimal_plot_dlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <algorithm>
#include <vector>

int KeepValueIndex = 0;

namespace {

// The enabled selecting blocks after the stripper, in beam order.
std::vector<BLOCK *> SelectingBlocks()
{
    // Without a stripper block the walk does not start and the list is empty, which leaves the
    // combo with its first entry alone.
    std::vector<BLOCK *> blocks;
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b))
        if (b->enabled && b->IsSelecting()) blocks.push_back(b);
    return blocks;
}

} // namespace

TOptimalPlotDlg::TOptimalPlotDlg(QWidget *parent, BLOCK **blockOut, int *modeOut)
    : QDialog(parent), form(new Ui::TOptimalPlotDlg), block(blockOut), mode(modeOut)
{
    SetUpPlotDialog(this, form);
    connect(form->pbOk, &QPushButton::clicked, this, &TOptimalPlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TOptimalPlotDlg::CmCancel);
    form->rB_OPTIPLOT_RB_THICK->setChecked(true);
    form->rB_OPTIPLOT_RB_ANGLE->setChecked(false);
    form->cmb_OPTIPLOT_COMBO->addItem("no keep value");
    const std::vector<BLOCK *> blocks = SelectingBlocks();
    for (const BLOCK *b : blocks)
        form->cmb_OPTIPLOT_COMBO->addItem(QString::fromLocal8Bit(b->name));
    // The remembered index may come from a longer chain: with 2 blocks now and a remembered 4, the
    // last block (entry 2) is shown.
    form->cmb_OPTIPLOT_COMBO->setCurrentIndex(std::min(int(blocks.size()), KeepValueIndex));
}

TOptimalPlotDlg::~TOptimalPlotDlg()
{
    delete form;
}

void TOptimalPlotDlg::CmOk()
{
    KeepValueIndex = form->cmb_OPTIPLOT_COMBO->currentIndex();
    *mode = form->rB_OPTIPLOT_RB_THICK->isChecked() ? 0 : 1;
    // The list is built again instead of being kept from the opening. Entry 2 gives blocks[1],
    // while entry 0 or an index past the end gives a null pointer.
    const std::vector<BLOCK *> blocks = SelectingBlocks();
    *block = KeepValueIndex > 0 && KeepValueIndex <= int(blocks.size()) ? blocks[size_t(KeepValueIndex - 1)] : nullptr;
    accept();
}

void TOptimalPlotDlg::CmCancel()
{
    reject();
}
