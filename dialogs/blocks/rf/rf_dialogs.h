// The editors of the RF buncher, the delay block and the
// fitting-constraint block. Modal; accepted result 1.
#pragma once

#include "dialogs/blocks/block_editor.h"
#include "dialogs/blocks/rf/tkicker_dlg.h"

namespace Ui {
class TBuncherDlg;
class TDelayDlg;
class TFitDlg;
} // namespace Ui

class TBuncherDlg : public BlockEditor<Ui::TBuncherDlg>
{
    Q_OBJECT
public:
    TBuncherDlg(QWidget *parent, BLOCK *block);
    ~TBuncherDlg() override;
};

class TDelayDlg : public BlockEditor<Ui::TDelayDlg>
{
    Q_OBJECT
public:
    TDelayDlg(QWidget *parent, BLOCK *block);
    ~TDelayDlg() override;
};

class TFitDlg : public BlockEditor<Ui::TFitDlg>
{
    Q_OBJECT
public:
    TFitDlg(QWidget *parent, BLOCK *block);
    ~TFitDlg() override;
};
