// The editors of the RF kicker, the RF buncher, the delay block and the
// fitting-constraint block. Modal; accepted result 1.
#pragma once

#include "dialogs/blocks/block_editor.h"

namespace Ui {
class TKickerDlg;
class TBuncherDlg;
class TDelayDlg;
class TFitDlg;
} // namespace Ui

class TKickerDlg : public BlockEditor<Ui::TKickerDlg>
{
    Q_OBJECT
public:
    TKickerDlg(QWidget *parent, BLOCK *block);
    ~TKickerDlg() override;
};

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
