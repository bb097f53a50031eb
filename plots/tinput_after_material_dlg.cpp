/*
 * Asks after which piece of matter the charge distribution is to be plotted. One walk along the
 * block chain serves both for filling the list and for turning the chosen row back into a block
 * pointer, so row numbers and blocks agree as long as the chain is unchanged.
 */
#include "plots/tinput_after_material_dlg.h"

#include "ui_tinput_after_material_dlg.h"

#include "optics/block.h"
#include "widgets/platform.h"

#include <QComboBox>
#include <QIcon>
#include <QPushButton>
#include <QString>

namespace {

// The target, then the enabled matter blocks after it, in chain order.
template <typename Visit> void ForEachMatterBlock(Visit visit)
{
    // The target is visited whatever its category or state. A visitor returning false ends the
    // walk.
    if (!visit(TargetBlock)) return;
    for (BLOCK *b = BLOCK::NextEnabled(TargetBlock); b; b = BLOCK::NextEnabled(b))
        if (b->category == 1 && !visit(b)) return;
}

} // namespace

TInputAfterMaterialDlg::TInputAfterMaterialDlg(QWidget *parent, BLOCK **block)
    : QDialog(parent), form(new Ui::TInputAfterMaterialDlg), block(block), combo(nullptr)
{
    InitAppResources();
    form->setupUi(this);
    combo = form->cmb_MATERIAL_NUMBER;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setWindowTitle("Charge Distribution plot AFTER:");
    connect(form->pbOk, &QPushButton::clicked, this, &TInputAfterMaterialDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TInputAfterMaterialDlg::CmCancel);
    ForEachMatterBlock([this](BLOCK *b) {
        combo->addItem(QString::fromLatin1(b->name));
        return true;
    });
    combo->setCurrentIndex(0);
}

TInputAfterMaterialDlg::~TInputAfterMaterialDlg()
{
    delete form;
}

void TInputAfterMaterialDlg::CmOk()
{
    const int chosen = combo->currentIndex();
    int i = 0;
    BLOCK *found = TargetBlock;
    ForEachMatterBlock([&](BLOCK *b) {
        // Counts visits up to the chosen row: for row 2, two blocks are passed and the third is
        // taken. If no row matches, found remains the target.
        if (i++ != chosen) return true;
        found = b;
        return false;
    });
    *block = found;
    accept();
}

void TInputAfterMaterialDlg::CmCancel()
{
    reject();
}
