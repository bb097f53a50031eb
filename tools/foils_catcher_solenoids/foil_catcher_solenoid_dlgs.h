// The stripper-foil lifetime utility as its least window: titled, opened
// without waiting, freeing itself when closed. Its working contents come with
// the utility.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TFoilLifeTimeDlg;
} // namespace Ui

class TFoilLifeTimeDlg : public LeastModelessDialog<Ui::TFoilLifeTimeDlg>
{
    Q_OBJECT
public:
    explicit TFoilLifeTimeDlg(QWidget *parent);
    ~TFoilLifeTimeDlg() override;
};
