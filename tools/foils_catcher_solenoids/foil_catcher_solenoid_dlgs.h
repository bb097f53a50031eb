// The ISOL catcher utility as its least window: titled, opened without
// waiting, freeing itself when closed. Its working contents come with the
// utility.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TIsolCatcherDlg;
} // namespace Ui

class TIsolCatcherDlg : public LeastModelessDialog<Ui::TIsolCatcherDlg>
{
    Q_OBJECT
public:
    explicit TIsolCatcherDlg(QWidget *parent);
    ~TIsolCatcherDlg() override;
};
