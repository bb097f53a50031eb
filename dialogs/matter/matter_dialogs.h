// The editors of the matter blocks: the material editors of the target, the
// stripper, the material block and the Faraday cup (thick_dlg.h), and the
// wedge degrader's editor. Modal; accepted result 1.
#pragma once

#include "dialogs/blocks/block_editor.h"
#include "dialogs/matter/thick_dlg.h"

namespace Ui {
class TWedgeDlg;
} // namespace Ui

class TWedgeDlg : public BlockEditor<Ui::TWedgeDlg>
{
    Q_OBJECT
public:
    TWedgeDlg(QWidget *parent, BLOCK *block);
    ~TWedgeDlg() override;
};
