/*
 * Keeps the user's choice of channel, value, absolute or ratio, and denominator in
 * RememberedDecayAnalysis, outside the dialog, and mirrors it in radio buttons. A click slot
 * stores the index of the checked button there; the channel slot then runs Refresh, which applies
 * the channel's limits and sets the buttons again, while the other three only rebuild the mode
 * text. Refresh ends in UpdateModeText, so the text matches the choice when CmOk copies both to
 * the caller. The flag ready holds back the slots and the text until the constructor has filled
 * the button arrays.
 */
#include "dialogs/mechanisms/tdecay_channel_analysis_dlg.h"

#include "core/distributions/run_control.h"
#include "reactions/reaction_settings.h"
#include "widgets/platform.h"

#include "ui_tdecay_channel_analysis_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <iterator>

namespace {

// field := the code of the first checked button; unchanged when none is checked.
template <int N> void TakeChecked(QRadioButton *const (&buttons)[N], int32_t &field)
{
    // The position in the array is the stored code, so the arrays must list their buttons in code
    // order: with the third channel button checked, field becomes 2.
    for (int i = 0; i < N; ++i)
        if (buttons[i]->isChecked()) {
            field = i;
            return;
        }
}

} // namespace

TDecayChannelAnalysisDlg::TDecayChannelAnalysisDlg(QWidget *parent, DecayAnalysisMode *mode, QString *modeText)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TDecayChannelAnalysisDlg), answer(mode), answerText(modeText)
{
    InitAppResources();
    form->setupUi(this);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // Reordering this list changes which code each button stores, and Refresh would check a
    // different button for the same code.
    QRadioButton *const channels[AnalysisChannelCount] = {
        form->rB_EA_RB_1N, form->rB_EA_RB_2N, form->rB_EA_RB_1P, form->rB_EA_RB_2P, form->rB_EA_RB_A,  form->rB_EA_RB_D,
        form->rB_EA_RB_T,  form->rB_EA_RB_3HE, form->rB_EA_RB_FI, form->rB_EA_RB_BR, form->rB_EA_RB_IN};
    std::copy(std::begin(channels), std::end(channels), channelButtons);
    QRadioButton *const values[4] = {form->rB_EA_VRB1, form->rB_EA_VRB2, form->rB_EA_VRB3, form->rB_EA_VRB4};
    std::copy(std::begin(values), std::end(values), valueButtons);
    ratioButtons[0] = form->rB_EA_MRB1;
    ratioButtons[1] = form->rB_EA_MRB2;
    QRadioButton *const denominators[4] = {form->rB_EA_RRB1, form->rB_EA_RRB2, form->rB_EA_RRB3, form->rB_EA_RRB4};
    std::copy(std::begin(denominators), std::end(denominators), denominatorButtons);
    for (QRadioButton *b : channelButtons) connect(b, SIGNAL(clicked()), this, SLOT(CmCRB()));
    for (QRadioButton *b : valueButtons) connect(b, SIGNAL(clicked()), this, SLOT(CmVRB()));
    for (QRadioButton *b : ratioButtons) connect(b, SIGNAL(clicked()), this, SLOT(CmMRB()));
    for (QRadioButton *b : denominatorButtons) connect(b, SIGNAL(clicked()), this, SLOT(CmRRB()));
    connect(form->pbOk, SIGNAL(clicked()), this, SLOT(CmOk()));
    connect(form->pbCancel, SIGNAL(clicked()), this, SLOT(CmCancel()));
    connect(form->pbHelp, SIGNAL(clicked()), this, SLOT(CmHelp()));

    // Runs before Refresh, so that the buttons are checked from the choice as this call leaves it.
    FallBackToOpenChannel(RememberedDecayAnalysis, ChannelSwitches);
    // Only the channels below AnalysisChannelInitial depend on a switch; the remaining buttons
    // keep the state the form gives them.
    for (int i = 0; i < AnalysisChannelInitial; ++i) channelButtons[i]->setEnabled(ChannelSwitches[i] > 0);
    // Must precede Refresh: UpdateModeText returns at once while ready is false, and the status
    // label and text would stay unset.
    ready = true;
    Refresh();
}

TDecayChannelAnalysisDlg::~TDecayChannelAnalysisDlg()
{
    delete form;
}

void TDecayChannelAnalysisDlg::Refresh()
{
    // The old state is put back before UpdateModeText is called, as that method does nothing while
    // ready is false.
    const bool wasReady = ready;
    ready = false;
    DecayAnalysisMode &m = RememberedDecayAnalysis;
    ApplyChannelLimits(m);
    for (int v = 0; v < 4; ++v) valueButtons[v]->setEnabled(AnalysisValueAllowed(m.channel, v));
    denominatorButtons[AnalysisDenominatorParent]->setEnabled(
        AnalysisDenominatorAllowed(m.channel, AnalysisDenominatorParent));
    // Checking one button of an exclusive group unchecks the others.
    if (m.channel >= 0 && m.channel < AnalysisChannelCount) channelButtons[m.channel]->setChecked(true);
    // A code outside the array checks no button, and the bounds test also keeps it from indexing
    // past the end.
    if (m.value >= 0 && m.value < 4) valueButtons[m.value]->setChecked(true);
    if (m.ratio == 0 || m.ratio == 1) ratioButtons[m.ratio]->setChecked(true);
    if (m.denominator >= 0 && m.denominator < 4) denominatorButtons[m.denominator]->setChecked(true);
    ready = wasReady;
    UpdateModeText();
}

void TDecayChannelAnalysisDlg::UpdateModeText()
{
    if (!ready) return;
    const bool ratio = RememberedDecayAnalysis.ratio == 1;
    form->gB_EA_RATIO_GB->setVisible(ratio);
    for (QRadioButton *b : denominatorButtons) b->setVisible(ratio);
    // Kept in a member so that CmOk hands back the same string the label shows.
    text = DecayAnalysisModeText(RememberedDecayAnalysis);
    form->label_EVAP_ANALYSIS_STATUS->setText(text);
}

void TDecayChannelAnalysisDlg::CmCRB()
{
    if (!ready) return;
    // A new channel can change which values and denominators are allowed, so this slot needs the
    // full Refresh and not just the text.
    TakeChecked(channelButtons, RememberedDecayAnalysis.channel);
    Refresh();
}

void TDecayChannelAnalysisDlg::CmVRB()
{
    if (!ready) return;
    TakeChecked(valueButtons, RememberedDecayAnalysis.value);
    UpdateModeText();
}

void TDecayChannelAnalysisDlg::CmMRB()
{
    if (!ready) return;
    TakeChecked(ratioButtons, RememberedDecayAnalysis.ratio);
    UpdateModeText();
}

void TDecayChannelAnalysisDlg::CmRRB()
{
    if (!ready) return;
    TakeChecked(denominatorButtons, RememberedDecayAnalysis.denominator);
    UpdateModeText();
}

// The caller must pass a valid answer pointer, as it is written without a test; only answerText
// may be null.
void TDecayChannelAnalysisDlg::CmOk()
{
    *answer = RememberedDecayAnalysis;
    if (answerText) *answerText = text;
    accept();
}

// Leaves the caller's choice and text as they were before the dialog opened.
void TDecayChannelAnalysisDlg::CmCancel()
{
    reject();
}

void TDecayChannelAnalysisDlg::CmHelp()
{
    OpenWebSitePage("paper/decay_analysis_fragment.pdf");
}
