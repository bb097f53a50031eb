#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"

#include "optics/block_optic.h"

#include "ui_tmatrix_global2_dlg.h"

TMatrixGlobal2Dlg::TMatrixGlobal2Dlg(QWidget *parent, BLOCK *block, BEAM *beam)
    : LeastDialog(parent), block(block), beam(beam)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (block && block->name && *block->name) setWindowTitle(QString::fromLocal8Bit(block->name));
    ShowLink();
}

TMatrixGlobal2Dlg::~TMatrixGlobal2Dlg() = default;

void TMatrixGlobal2Dlg::LinkMatrixFile(const QString &name)
{
    auto *optic = dynamic_cast<BLOCK_Optic *>(block);
    if (!optic) return;
    QByteArray text = name.toUtf8();
    optic->SetMatrixFile(text.isEmpty() ? nullptr : text.data());
    ShowLink();
}

void TMatrixGlobal2Dlg::ShowLink()
{
    auto *optic = dynamic_cast<BLOCK_Optic *>(block);
    const bool linked = optic && optic->MatrixFile && *optic->MatrixFile;
    form->labelMatrixFile->setText(linked ? "Linked to the map file\n" + QString::fromUtf8(optic->MatrixFile)
                                          : "Optical matrix of the block");
}
