// The few services the engine asks of the user interface: a message box, a
// yes/no question, keeping the window alive during long loops and handing an
// address or a document to the system's handler. The engine
// never includes GUI code; the program installs a Qt implementation at start,
// and without one (tests, batch use) messages go to the debug stream and
// questions take their default answer.
#pragma once

#include <QString>
#include <QUrl>

enum class MessageKind { Information, Warning, Critical };

class GuiServices
{
public:
    virtual ~GuiServices() = default;
    // Shows a message; informative is the secondary text (may be empty).
    virtual void ShowMessage(MessageKind kind, const QString &text, const QString &informative);
    // Asks a yes/no question; answers defaultYes when nobody can be asked.
    virtual bool AskYesNo(const QString &text, bool defaultYes);
    // Lets pending window events run for at most maxMs milliseconds.
    virtual void ProcessEvents(int maxMs);
    // Opens a web address or a local document with the system's default
    // handler; the default services only write the address to the debug stream.
    // Whether the system could open it is not reported.
    virtual void OpenUrl(const QUrl &url);
};

// The installed services (a default, console-only one when none is installed).
GuiServices &Gui();
// Installs services owned by the caller; nullptr restores the default.
void InstallGuiServices(GuiServices *services);
