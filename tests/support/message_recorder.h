// The messages of the engine recorded instead of shown, for tests of what a
// reader or a command reports: each entry is "text|informative", a titled
// box "title|text" in titled. The recorder installs itself as the GUI
// services for its lifetime.
#pragma once

#include "core/gui_services.h"

#include <QStringList>

struct MessageRecorder : GuiServices
{
    QStringList messages;
    QStringList titled;
    MessageRecorder() { InstallGuiServices(this); }
    ~MessageRecorder() override { InstallGuiServices(nullptr); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;
    void ShowMessage(MessageKind, const QString &text, const QString &informative) override
    {
        messages << text + "|" + informative;
    }
    void ShowTitledMessage(MessageKind, const QString &title, const QString &text, QObject *) override
    {
        titled << title + "|" + text;
    }
};
