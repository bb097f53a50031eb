// The few services the engine asks of the user interface: a message box, a
// yes/no question, keeping the window alive during long loops and handing an
// address or a document to the system's handler. The engine
// never includes GUI code; the program installs a Qt implementation at start,
// and without one (tests, batch use) messages go to the debug stream and
// questions take their default answer.
#pragma once

#include <QString>
#include <QUrl>

class Celement;
class QObject;
struct ChargeStateSetRecord;

// A progress gauge of a long calculation: a window with a title, a label and
// a bar over a range, and a Cancel button.
class ProgressGauge
{
public:
    virtual ~ProgressGauge() = default;
    // Shows the gauge, moved by (dx, dy) from its usual place.
    virtual void Start(const QString &title, const QString &label, int minimum, int maximum, int dx,
                       int dy) = 0;
    virtual void SetValue(int value) = 0;
    // True once the user pressed Cancel.
    virtual bool Cancelled() const = 0;
    virtual void Stop() = 0;
    // The text above the bar; ignored by gauges without one.
    virtual void SetLabelText(const QString &) {}
    // Lets pending window events run and copies the cancel state into
    // StopFlag; true once cancelled.
    virtual bool CheckCancel() { return Cancelled(); }
};

enum class MessageKind { Information, Warning, Critical };

// The answer of a titled question (Yes, No or, when offered, Cancel).
enum class QuestionAnswer { Yes, No, Cancel };

class GuiServices
{
public:
    virtual ~GuiServices() = default;
    // Shows a message; informative is the secondary text (may be empty).
    virtual void ShowMessage(MessageKind kind, const QString &text, const QString &informative);
    // Shows a message box with a title and one OK button over the parent
    // window (a QWidget; null: no parent).
    virtual void ShowTitledMessage(MessageKind kind, const QString &title, const QString &text, QObject *parent);
    // Asks a yes/no question; answers defaultYes when nobody can be asked.
    virtual bool AskYesNo(const QString &text, bool defaultYes);
    // Asks a question with a window title and the buttons Yes and No, plus
    // Cancel with withCancel; answers defaultAnswer when nobody can be asked.
    virtual QuestionAnswer AskQuestion(const QString &title, const QString &text, bool withCancel,
                                       QuestionAnswer defaultAnswer);
    // Lets pending window events run for at most maxMs milliseconds.
    virtual void ProcessEvents(int maxMs);
    // Opens a web address or a local document with the system's default
    // handler; the default services only write the address to the debug stream.
    // Whether the system could open it is not reported.
    virtual void OpenUrl(const QUrl &url);
    // A new gauge owned by the caller; none (nullptr) without a window.
    virtual ProgressGauge *NewProgressGauge();
    // Shows a text in the main window's status bar (empty clears it); nothing without a window.
    virtual void ShowStatusText(const QString &text);
    // Shows the statistics of a charge-state run; nothing without a window.
    virtual void ShowChargeStateStatistics(const ChargeStateSetRecord &stats);
};

// The installed services (a default, console-only one when none is installed).
GuiServices &Gui();
// Installs services owned by the caller; nullptr restores the default.
void InstallGuiServices(GuiServices *services);

// The last-Z dialog of the evaporation cascades, installed by the GUI: asks
// down to which Z (lastZ, in and out) a cascade is computed before the cross
// section of the nucleus can be given. kind on entry names the model that
// asks (0 abrasion-ablation, 1 fusion residue); the dialog sets it to -1 when
// the user enters the nucleus's cross section by hand instead (and adds it to
// the user cross-section list). Returns false when the user rejects the
// calculation.
using LastZDialog = bool (*)(const Celement &nucleus, int &lastZ, int &kind);
// Installs the dialog (nullptr: none; the cascades then take the stored last Z
// as an unattended run does).
void InstallLastZDialog(LastZDialog dialog);
LastZDialog InstalledLastZDialog();
