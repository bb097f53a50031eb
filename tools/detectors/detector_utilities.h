// The utilities for detectors not built yet (the gamma detection, the
// energy-loss calculator, the rigidity analyser, the angle on target, the
// reaction characteristics and the LAB to CM reaction have their own files),
// as their least windows,
// titled with their subject: the modal ones with OK and Cancel, the others
// opened without waiting (show() or the window-modal open()) and freeing
// themselves when closed. Their working contents come with the utilities.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TMSP144Dlg;
class TCalibratDlg;
class TRadLengthDlg;
} // namespace Ui

// The MSP-144 magnetic spectrometer utility.
class TMSP144Dlg : public LeastModelessDialog<Ui::TMSP144Dlg>
{
    Q_OBJECT
public:
    explicit TMSP144Dlg(QWidget *parent);
    ~TMSP144Dlg() override;
};

// Calibration with the primary beam's charge states; run modally.
class TCalibratDlg : public LeastDialog<Ui::TCalibratDlg>
{
    Q_OBJECT
public:
    explicit TCalibratDlg(QWidget *parent);
    ~TCalibratDlg() override;
};

// Radiation length of a material; run modally.
class TRadLengthDlg : public LeastDialog<Ui::TRadLengthDlg>
{
    Q_OBJECT
public:
    explicit TRadLengthDlg(QWidget *parent);
    ~TRadLengthDlg() override;
};
