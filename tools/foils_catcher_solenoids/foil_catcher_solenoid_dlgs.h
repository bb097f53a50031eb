// The ISOL catcher and stripper-foil lifetime utilities as
// their least windows: titled, opened without waiting, freeing themselves
// when closed. Their working contents come with the utilities.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TIsolCatcherDlg;
class TFoilLifeTimeDlg;
} // namespace Ui

class TIsolCatcherDlg : public LeastModelessDialog<Ui::TIsolCatcherDlg>
{
    Q_OBJECT
public:
    explicit TIsolCatcherDlg(QWidget *parent);
    ~TIsolCatcherDlg() override;
};

class TFoilLifeTimeDlg : public LeastModelessDialog<Ui::TFoilLifeTimeDlg>
{
    Q_OBJECT
public:
    explicit TFoilLifeTimeDlg(QWidget *parent);
    ~TFoilLifeTimeDlg() override;
};
