// The editor of the fitting-constraint block. Modal; accepted result 1.
#pragma once

#include "dialogs/blocks/block_editor.h"
#include "dialogs/blocks/rf/tbuncher_dlg.h"
#include "dialogs/blocks/rf/tdelay_dlg.h"
#include "dialogs/blocks/rf/tkicker_dlg.h"

namespace Ui {
class TFitDlg;
} // namespace Ui

class TFitDlg : public BlockEditor<Ui::TFitDlg>
{
    Q_OBJECT
public:
    TFitDlg(QWidget *parent, BLOCK *block);
    ~TFitDlg() override;
};
