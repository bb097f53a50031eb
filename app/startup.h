// The program's entry: application object, style, root folder, font and
// command line, then the main window's start-up, the event loop and the
// shut-down.
#pragma once

#include <QString>

// The first command-line argument with "/" separators (empty without one) and
// what it names: 0 no argument, 1 project ("wpp"), 2 configuration ("wcn"),
// 3 "motsec", 4 "motrace", 5 any other suffix or none.
extern QString CommandLineFile;
extern int CommandLineMode;

// The mode of an argument by its suffix (the text after the last '.', empty
// when there is none or the only '.' is the first character), compared
// without regard to case.
int CommandLineModeOf(const QString &argument);

// The application font's point size on a screen: one point less at a
// device-pixel ratio of 2 or more, else at a logical density of 120 dpi or
// more; one more point less at 144 dpi or more.
int ScreenFontSize(int size, double devicePixelRatio, double logicalDpi);

// Reads "font/size" and "font/table" into AppFontSize and ChartFontSize from
// the root copy of "wavopp.ini" when its "Version/WorkInROOT" is not 0, else
// from the copy in the Documents working folder.
void ReadFontSizes();

// The folder of the program file named by the path (its first command-line
// argument; the current folder when the path names no folder): absolute,
// clean, with "/" separators and one "/" at the end.
QString ProgramFolderOf(const QString &program);

// Everything before the main window: organisation name, style, style sheet,
// root folder (from the executable's path), font sizes and the application
// font, command line. Needs the application object.
void PrepareApplication(int argc, char **argv);

// Gives the fusion plot dialogs the residue chooser ("Residue") and the
// fusion-residue calculator, both run modally.
void InstallFusionPlotWindows();
// Gives the matter plot dialogs the projectile chooser ("Projectile") and the
// material editor ("Material"), both run modally.
void InstallMatterPlotWindows();
// The whole program; returns the exit code.
int RunProgram(int argc, char **argv);

// Qt 5.15's headless platform never removes the screens it announced, so
// they would outlive the application (and show as leaks): removes them as the
// other platforms do when they shut down. Nothing on other platforms.
void ReleaseOffscreenScreens();
