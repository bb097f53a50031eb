// The editors of the matter blocks: target and stripper, the target of a
// fusion compound, the wedge degrader and the material block (a Faraday cup
// in mode 1). Modal; accepted result 1.
#pragma once

#include "dialogs/blocks/block_editor.h"

namespace Ui {
class TTargetDlg;
class TTargetFusionDlg;
class TWedgeDlg;
class ThickMatBlockDlg;
} // namespace Ui

class TTargetDlg : public BlockEditor<Ui::TTargetDlg>
{
    Q_OBJECT
public:
    TTargetDlg(QWidget *parent, BLOCK *block, int flag);
    ~TTargetDlg() override;
};

class TTargetFusionDlg : public BlockEditor<Ui::TTargetFusionDlg>
{
    Q_OBJECT
public:
    TTargetFusionDlg(QWidget *parent, BLOCK *block, int mode);
    ~TTargetFusionDlg() override;
};

class TWedgeDlg : public BlockEditor<Ui::TWedgeDlg>
{
    Q_OBJECT
public:
    TWedgeDlg(QWidget *parent, BLOCK *block);
    ~TWedgeDlg() override;
};

class ThickMatBlockDlg : public BlockEditor<Ui::ThickMatBlockDlg>
{
    Q_OBJECT
public:
    // Mode 1 for a Faraday cup, 0 for a material block.
    ThickMatBlockDlg(QWidget *parent, BLOCK *block, int mode);
    ~ThickMatBlockDlg() override;
};
