// The File menu's work: projects (".wpp") opened, saved and offered for
// saving; option files (".wopt") and configurations (".wcn", old ".wcf")
// loaded and saved; the blocks of another file appended; an input deck of
// the TRANSPORT beam-optics code imported; the spectrometer reversed.
//
// The commands run on a small shell that the main window implements (file
// dialogs, status bar, recent-files list, viewers, the comments editor and
// the windows to refresh or close); message boxes and questions go through
// Gui(). Files are replaced only after a complete write.
#pragma once

#include "core/gui_services.h"

#include <QByteArray>
#include <QString>
#include <vector>

class BLOCK;
class QIODevice;

// What the file commands need of the main window.
class FileCommandShell
{
public:
    virtual ~FileCommandShell() = default;
    // File dialogs: the chosen name, empty when cancelled.
    virtual QString OpenFileName(const QString &title, const QString &start, const QString &filter) = 0;
    virtual QString SaveFileName(const QString &title, const QString &start, const QString &filter) = 0;
    // The block after which appended blocks go (the append dialog); null
    // when the dialog is cancelled.
    virtual BLOCK *ChooseAppendBlock() = 0;
    // The comments editor on the text; true when accepted (text changed).
    virtual bool EditComments(QString &text) = 0;
    virtual void ShowStatus(const QString &text, int milliseconds) {}
    virtual void AddRecentFile(const QString &nativePath) {}
    virtual void UpdateWindowTitle() {}
    // A text-file viewer on the file, opened without blocking.
    virtual void ViewFile(const QString &path) {}
    // The same with the text open to editing, sized to the screen and
    // centred on it: the viewer of the project, configuration and option
    // files.
    virtual void ViewEditableFile(const QString &path) {}
    // A text viewer on the text, titled, opened without blocking.
    virtual void ViewText(const QString &title, const QString &text) {}
    // The chain changed: rebuild the views, retune, clear the results.
    virtual void RenewBlocks() {}
    // Erases the results and the cached reaction data, renews the blocks.
    virtual void ClearCalculation() {}
    // The next beam-table refresh reloads the beam from the set-up.
    virtual void MarkBeamTableReload() {}
    virtual void RefreshBeamTable() {}
    virtual void RefreshStatusBar() {}
    // Locates the current nucleus on the chart and repaints it.
    virtual void ActivateIsoTable() {}
    // Closes the Physical Calculator window when it is open.
    virtual void ClosePhysicalCalculator() {}
};

// The file state of the main window and its File-menu commands.
class FileCommands
{
public:
    explicit FileCommands(FileCommandShell &shell);

    QString ProjectFileName; // current project (empty or one character: none)
    bool NoName = true;      // the project has no file name of its own
    bool OpenedFromCommandLine = false;
    bool LoadDefaultConfiguration = false; // one-shot: the next configuration load takes the default
    bool FirstOptionLoad = false;          // one-shot: the next option load takes the default
    QString ConfigFileName;                // current configuration file
    QString OptionFileName;                // current option file
    QString ResultsFileName;               // last results report

    // ---- projects ----
    // Loads the project named by ProjectFileName; false where the file was
    // refused or could not be read (the set-up is then as it was).
    bool OpenProjectFile();
    // File->Open: asks to save changes, then a project file and opens it.
    void OpenFromDialog();
    // Open from the recent-files list, after the save-changes question.
    void OpenFromRecent(const QString &path);
    // The ready-made example project of the working folder.
    void OpenExample();
    void OpenProjectFromCommandLine(const QString &path);
    // Opens the project at path, its files' folder set to folder where one
    // is given; a refused file becomes neither the project's file nor its
    // folder (a Save would write the set-up over it).
    void OpenProjectAt(const QString &path, const QString &folder = {});
    // The save-as dialog: true when a name was chosen.
    bool AskProjectFileName();
    void SaveProjectFile();
    void SaveProjectAs();
    // Offers to save a modified project; No when nothing is to be saved.
    QuestionAnswer AskSaveChanges();
    // Reports a configuration (kind 0) or option (kind 1) file that is missing.
    void CheckReferencedFile(const QString &folder, const QString &name, int kind);
    void EditComments();
    // The viewer of a file; a project needs a name of its own first.
    void CmFileView(const QString &name, bool project = false);
    const QString &ProjectNameOrNoname();

    // ---- results report ----
    // Writes the calculation report of the kind (0 results, 1 transmission,
    // 2 times of flight and losses, 3 reactions) beside the project, in a
    // file named after it with the extension "res"; ResultsFileName is that
    // file, "ERROR" after a failed write, empty when the project was left
    // without a name. True when the report was written.
    bool MakeResultsFile(int kind);
    // Makes the report and opens its viewer.
    void ViewResultsFile(int kind);
    // The same as ViewResultsFile: the viewer offers the printing.
    void PrintResultsFile(int kind);
    // The viewer of the per-block debug characteristics of the last transport.
    void ShowDebugInformation();

    // ---- option files and configurations ----
    void LoadOptionsFile();
    void SaveOptionsFile();
    // Cancel when the save-changes question was cancelled, else No.
    QuestionAnswer OpenConfigurationCommand();
    void OpenConfigurationFile();
    void SaveConfiguration();

    // ---- append, import, reverse ----
    void AppendBlocks();
    void ImportTransportDeck();
    // Mode 0 this program's convention, 1 that of a map code (drifts mirrored
    // through their matrix).
    void ReverseConfiguration(int mode);
    // Mirrors one block; 1 when it changed and its matrix is up to date.
    static int ReverseBlock(BLOCK *block, int mode);

private:
    FileCommandShell &Shell;
    QString DialogFolder() const;
    QString ResolvedOr(const QString &name, const QString &folder) const;
};

// The report file of a project: everything after the last '.' of the file
// name (not of its folders) replaced by "res", or ".res" appended when the
// name has no '.' after its first character.
QString ResultsFileNameFor(const QString &projectFileName);

// The table of distribution characteristics that the transport of the last
// fragment left in the stripper and every enabled block after it.
QByteArray DebugInformationText();

// ---- the TRANSPORT input deck ----

// One entry of a deck: the element code (integer part of the first value),
// its values (up to nine, -777 when missing or no number; values[0] is the
// code itself), the label (at most 19 characters, empty when none) and the
// running element number.
// A token written as a number that is not a finite one ("nan", "inf",
// "1e999") is kept as NaN, so that the import refuses it rather than taking
// it for a missing value.
struct TransportEntry
{
    double values[9];
    int count = 0; // values read
    QByteArray label;
    int element = 0;
    int line = 0;    // line of the file (from 1)
    QByteArray text; // the entry as written, without its ';'
    int Code() const;
    bool Inactive() const; // written as -10
};

// The most elements a deck may hold; the reader stops after the entry that
// reaches the bound.
constexpr int TransportMaxElements = 2000;

struct TransportDeck
{
    QByteArray title;
    std::vector<TransportEntry> entries;
    bool cut = false; // entries after TransportMaxElements elements were left unread
    bool ended = false; // the "SENT" line that ends every deck was read
    int lastLine = 0;   // the number and text of the last line read
    QByteArray last;
};

// Reads a deck: the title line, the header up to a line whose first
// non-blank character is '0', then the entries up to a line containing
// "SENT" (at most TransportMaxElements elements; ended tells whether that
// line came). Returns 1, -1 for an empty file, -2 when no header end is found.
int ReadTransportDeck(QIODevice &file, TransportDeck &deck);
