// The editors of the Wien filter, rotation, shift and solenoid blocks (the
// drift block's is tdrift_dlg.h). Modal; accepted result 1.
#pragma once

#include "dialogs/blocks/block_editor.h"

namespace Ui {
class TWienDlg;
class TRotateDlg;
class TShiftDlg;
class TSolDlg;
} // namespace Ui

class TWienDlg : public BlockEditor<Ui::TWienDlg>
{
    Q_OBJECT
public:
    TWienDlg(QWidget *parent, BLOCK *block);
    ~TWienDlg() override;
};

class TRotateDlg : public BlockEditor<Ui::TRotateDlg>
{
    Q_OBJECT
public:
    TRotateDlg(QWidget *parent, BLOCK *block);
    ~TRotateDlg() override;
};

class TShiftDlg : public BlockEditor<Ui::TShiftDlg>
{
    Q_OBJECT
public:
    TShiftDlg(QWidget *parent, BLOCK *block);
    ~TShiftDlg() override;
};

class TSolDlg : public BlockEditor<Ui::TSolDlg>
{
    Q_OBJECT
public:
    TSolDlg(QWidget *parent, BLOCK *block);
    ~TSolDlg() override;
};
