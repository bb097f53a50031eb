// The choice of what the decay-channel analysis of the evaporation
// calculator plots for every nucleus of its cascade: a channel, a value of
// it, absolute or as a ratio, and the ratio's denominator (see
// reactions/decay_analysis_mode.h). The buttons change the remembered choice
// at once, so a cancelled choice still shows at the next opening; "Plot"
// hands the choice and its mode text back to the caller.
#pragma once

#include "reactions/decay_analysis_mode.h"

#include <QDialog>

class QLabel;
class QRadioButton;
namespace Ui {
class TDecayChannelAnalysisDlg;
}

class TDecayChannelAnalysisDlg : public QDialog
{
    Q_OBJECT
public:
    // mode receives the choice at OK; modeText, when not null, its text.
    TDecayChannelAnalysisDlg(QWidget *parent, DecayAnalysisMode *mode, QString *modeText);
    ~TDecayChannelAnalysisDlg() override;

public slots:
    void CmCRB();
    void CmVRB();
    void CmMRB();
    void CmRRB();
    void CmOk();
    void CmCancel();
    void CmHelp();

private:
    void Refresh();
    void UpdateModeText();

    Ui::TDecayChannelAnalysisDlg *form;
    bool ready = false;
    DecayAnalysisMode *answer;
    QString *answerText;
    QString text;
    QRadioButton *channelButtons[AnalysisChannelCount];
    QRadioButton *valueButtons[4];
    QRadioButton *ratioButtons[2];
    QRadioButton *denominatorButtons[4];
};
