#include "core/gui_services.h"

#include <QCoreApplication>
#include <QDebug>

void GuiServices::ShowMessage(MessageKind kind, const QString &text, const QString &informative)
{
    const char *tag = kind == MessageKind::Critical  ? "Error"
                      : kind == MessageKind::Warning ? "Warning"
                                                     : "Info";
    if (informative.isEmpty())
        qDebug().noquote() << tag << ":" << text;
    else
        qDebug().noquote() << tag << ":" << text << "-" << informative;
}

void GuiServices::ShowTitledMessage(MessageKind kind, const QString &title, const QString &text, QObject *)
{
    // Goes through the virtual ShowMessage, so a subclass overriding only that one receives titled
    // messages too, as "title: text".
    ShowMessage(kind, title + ": " + text, QString());
}

bool GuiServices::AskYesNo(const QString &text, bool defaultYes)
{
    qDebug().noquote() << "Question:" << text << "->" << (defaultYes ? "Yes" : "No");
    return defaultYes;
}

QuestionAnswer GuiServices::AskQuestion(const QString &title, const QString &text, bool withCancel,
                                        QuestionAnswer defaultAnswer)
{
    // Indexed by the enum's value, so the order must match QuestionAnswer.
    const char *names[] = {"Yes", "No", "Cancel"};
    qDebug().noquote() << "Question:" << title << "-" << text << (withCancel ? "(Yes/No/Cancel)" : "(Yes/No)")
                       << "->" << names[int(defaultAnswer)];
    return defaultAnswer;
}

void GuiServices::ProcessEvents(int maxMs)
{
    // Without an application object there is no event loop to serve.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
}

void GuiServices::OpenUrl(const QUrl &url)
{
    qDebug().noquote() << "Open:" << url.toString();
}

ProgressGauge *GuiServices::NewProgressGauge()
{
    // Callers must test for null before using the gauge.
    return nullptr;
}

void GuiServices::ShowStatusText(const QString &) {}

void GuiServices::ShowChargeStateStatistics(const ChargeStateSetRecord &) {}

namespace {
GuiServices g_defaultServices;
GuiServices *g_services = &g_defaultServices;
LastZDialog g_lastZDialog = nullptr;
} // namespace

GuiServices &Gui()
{
    return *g_services;
}

void InstallGuiServices(GuiServices *services)
{
    // Never leaves g_services null, which Gui() dereferences unchecked; an installed object must
    // outlive its use here.
    g_services = services ? services : &g_defaultServices;
}

void InstallLastZDialog(LastZDialog dialog)
{
    g_lastZDialog = dialog;
}

LastZDialog InstalledLastZDialog()
{
    return g_lastZDialog;
}
