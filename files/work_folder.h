// The working folder and the default folders and file names.
//
// The program keeps its own files in its root folder (the folder of the
// executable) and the user's files in a working folder: "WAVOcute" in the
// user's Documents folder, or the root folder itself when the root copy of
// "wavopp.ini" says "Version/WorkInROOT" = 1. On a first run, and after an
// update of the program's major or minor version, the installation's data,
// configuration and example files are copied into the Documents folder.
#pragma once

#include <cstdint>
#include <vector>

// What CopyFilesToWorkFolder copies: files of the root folder that are always
// replaced, then folders (relative to the root and to the working folder) with
// their files. A folder without files is only created.
struct WorkFolderEntry
{
    const char *folder;
    std::vector<const char *> files;
};
extern const std::vector<const char *> WorkFolderRootFiles;
extern const std::vector<WorkFolderEntry> WorkFolderCopyTable;

// Decides the working folder, finds the ini file, fills the Documents working
// folder on a first run (replacing what is there) or after a program update
// (adding missing files, "wavopp.ini" replaced), makes the root-relative file
// names absolute and sets the default folders of the file dialogs. Returns
// the number of files copied, 0 when nothing was copied, and -1 when there is
// no Documents folder or it cannot be created: the root folder is then the
// working folder, with every folder and name set up against it.
int32_t InitMyDocDir();

// Copies the files of the copy table from the root folder into WorkFolder,
// creating the folders; with overwrite an existing target is replaced, else
// kept. The root files are always replaced. Returns the number of files copied
// (a missing source or a kept target is not counted).
int32_t CopyFilesToWorkFolder(bool overwrite);

// Clears the default folders, WorkDir and ProjectTitle (at shut-down).
void ReleaseDefaultFileNames();
