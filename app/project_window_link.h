// What the project and configuration reader asks of the main window: the
// progress gauge of long chains, the scheme view hidden while the blocks are
// read, the Monte-Carlo nucleus dialog closed before, and the rebuild of
// everything that depends on the chain (result columns, charge-state
// stages, optics) once the new chain is read.
#pragma once

class MainWindow;
class ProjectWindowServices;

// The reader's services for this window; the caller owns them and installs
// them with InstallProjectWindowServices.
ProjectWindowServices *NewProjectWindowLink(MainWindow &window);
