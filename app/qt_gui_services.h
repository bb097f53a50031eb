// Qt implementation of the engine's GUI services (message boxes, questions,
// event processing), installed by main before any calculation runs.
#pragma once

#include "core/gui_services.h"

class QtGuiServices : public GuiServices
{
public:
    void ShowMessage(MessageKind kind, const QString &text, const QString &informative) override;
    void ShowTitledMessage(MessageKind kind, const QString &title, const QString &text, QObject *parent) override;
    bool AskYesNo(const QString &text, bool defaultYes) override;
    QuestionAnswer AskQuestion(const QString &title, const QString &text, bool withCancel,
                               QuestionAnswer defaultAnswer) override;
    void OpenUrl(const QUrl &url) override;
    // A hidden TMyGauge without a parent.
    ProgressGauge *NewProgressGauge() override;
    // The statistics window, without a parent, opened without waiting and
    // deleted when it is closed.
    void ShowChargeStateStatistics(const ChargeStateSetRecord &stats) override;
};
