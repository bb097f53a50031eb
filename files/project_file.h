// Project (".wpp") and configuration (".wcn") files: the writer and the
// reader of the key schema (files/project_keys.h), the differential cross
// sections and the result rows kept in a project.
#pragma once

#include <QDateTime>
#include <QIODevice>
#include <QString>

class BLOCK;

// What the reader needs of the main window: the progress gauge, the scheme
// view, the Monte-Carlo nucleus dialog and the rebuild of everything that
// depends on the block chain. The default does nothing.
class ProjectWindowServices
{
public:
    virtual ~ProjectWindowServices() = default;
    virtual void CloseMonteCarloDialog() {}
    virtual void ShowGauge(const QString &title, int maximum) {}
    virtual void StepGauge(const QString &label, int value) {}
    virtual void HideGauge() {}
    virtual void ShowSchemeView(bool show) {}
    virtual void RenewBlocks() {}
};
ProjectWindowServices &ProjectWindow();
// Installs services owned by the caller; nullptr restores the default.
void InstallProjectWindowServices(ProjectWindowServices *services);

// The clock of the "Date" and "Time" header keys (tests fix it).
using ProjectClock = QDateTime (*)();
void SetProjectClock(ProjectClock clock); // null: the current date and time

// The version number of a version text "major.minor.revision":
// major * 100000 + minor * 1000 + revision; 0 when the text holds none.
int ProjectVersionNumber(const QByteArray &firstLine);

// mode 0 project, 1 configuration. Returns 1, or -1 when a write failed.
// window: the window of the command that writes; the writer shows nothing.
int WriteProjectFile(QObject *window, QIODevice &file, const QString &path, int mode);

// mode 0 project, 1 configuration; version of the file (ProjectVersionNumber
// of its first line); showProgress allows the gauge for long chains. 1 read;
// -2, nothing changed, when DeclaredBlocksProblem finds a fault.
int ReadProjectFile(QIODevice &file, int mode, int version, int showProgress);

// Deletes every block after the stripper; the Monte-Carlo gates that pointed
// at them point at the stripper until a chain gives them theirs again.
void ReleaseBlocksAfterStripper();

// Compares the blocks a project or configuration file declares (its
// NumberOfBlocks and block structure) with the block sections it holds:
// why they do not match (a file cut short), or empty when they do. The
// device's position is kept.
QString DeclaredBlocksProblem(QIODevice &file);
// Why a project (mode 0) or configuration (mode 1) file cannot be read
// whole: DeclaredBlocksProblem, a NUL byte (damage: the writer writes none),
// or a section every saved file of its kind holds is missing ("general",
// for projects "settings" and "target", and each block's "General"); empty
// when none. Mode 2: why the reaction models cannot be read from a project
// (a NUL byte, or one of their six sections missing). The device's position
// is kept.
QString ProjectFileProblem(QIODevice &file, int mode);
// Appends the blocks of a file after the block after: 1, or -1 when the file
// names no blocks (the chain is then unchanged).
int AppendBlocksFromFile(QIODevice &file, BLOCK *after, int version);
// Reads only the six reaction-model sections of a project file: 1; -1 when
// the file cannot be opened; -2, nothing changed and the user told why,
// when ProjectFileProblem (mode 2) finds a fault.
int ReadReactionModelFile(const QString &path);

// Section lookup in a file: 1 found (the file stands after its header), -1
// end of file, -2 a "[" line without "]".
int FindSection(QIODevice &file, const QString &name);
