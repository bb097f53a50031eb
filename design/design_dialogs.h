// The windows of spectrometer design, optics fitting and optimisation as
// their least form: each titled with its subject, the modal ones with OK and
// Cancel, the modeless ones with Close (they free themselves when closed).
// Their working contents come with the design and optimisation code.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TRangeOptimDlg;
} // namespace Ui

// Range optimiser of a gas cell; modeless.
class TRangeOptimDlg : public LeastModelessDialog<Ui::TRangeOptimDlg>
{
    Q_OBJECT
public:
    explicit TRangeOptimDlg(QWidget *parent);
    ~TRangeOptimDlg() override;
};
