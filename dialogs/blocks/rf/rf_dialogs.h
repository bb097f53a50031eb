// The editors of the RF buncher and the fitting-constraint block. Modal; accepted result 1.
#pragma once

#include "dialogs/blocks/block_editor.h"
#include "dialogs/blocks/rf/tdelay_dlg.h"
#include "dialogs/blocks/rf/tkicker_dlg.h"

namespace Ui {
class TBuncherDlg;
class TFitDlg;
} // namespace Ui

class TBuncherDlg : public BlockEditor<Ui::TBuncherDlg>
{
    Q_OBJECT
public:
    TBuncherDlg(QWidget *parent, BLOCK *block);
    ~TBuncherDlg() override;
};

class TFitDlg : public BlockEditor<Ui::TFitDlg>
{
    Q_OBJECT
public:
    TFitDlg(QWidget *parent, BLOCK *block);
    ~TFitDlg() override;
};
