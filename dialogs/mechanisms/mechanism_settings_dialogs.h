// The settings dialogs of the convolution and Friedman momentum-width models
// as their least form: titled, run modally with OK and Cancel. Their working
// contents come with those settings.
#pragma once

#include "widgets/least_dialog.h"

namespace Ui {
class TConvolutionDlg;
class TFriedmanDlg;
} // namespace Ui

// The convolution model of the parallel momentum distribution.
class TConvolutionDlg : public LeastDialog<Ui::TConvolutionDlg>
{
    Q_OBJECT
public:
    explicit TConvolutionDlg(QWidget *parent);
    ~TConvolutionDlg() override;
};

// The Friedman model of the parallel momentum width.
class TFriedmanDlg : public LeastDialog<Ui::TFriedmanDlg>
{
    Q_OBJECT
public:
    explicit TFriedmanDlg(QWidget *parent);
    ~TFriedmanDlg() override;
};
