// The settings dialogs of the fusion mechanisms and of the convolution and
// Friedman momentum-width models as their least form: titled, run modally
// with OK and Cancel. Their working contents come with those settings.
#pragma once

#include "widgets/least_dialog.h"

namespace Ui {
class FusionMechanism;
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

// The fusion model shared by the two fusion mechanisms; kind 0 opens it for
// the evaporation residues ("Fusion -> Residues"), 1 for fusion-fission
// ("Fusion -> Fission").
class FusionMechanism : public LeastDialog<Ui::FusionMechanism>
{
    Q_OBJECT
public:
    FusionMechanism(QWidget *parent, int kind);
    ~FusionMechanism() override;

    int Kind() const { return kind; }

private:
    int kind;
};
