// The CATCHER utility's set-up files (".isol", Qt ini format): groups
// "geometry", "target", "catcher", "projectile", "fragment",
// "beam_emittance", "options", "materials" and "Material_01" to
// "Material_06". Lengths in mm, energy in MeV/u, intensity in pnA.
#pragma once

#include <QString>

class IsolCatcherSetup;

// Reads the file of path (made absolute against the files folder in place)
// into setup. A key that is absent keeps the current value, except the layer
// switches of "materials" (absent: off) and the material groups (absent: the
// material reader's defaults). A number that is not finite or lies outside
// its range is refused with a message naming it, and the value stays.
// Returns false, touching nothing, when path names no existing file, and
// (with a warning naming the file) when the file is empty or lacks the
// "target" or "catcher" group (the last ones written: also a file cut short). An
// excitation file that cannot be loaded is dropped; its code (negative) goes
// to excitationCode, 0 when there was nothing to report.
bool ReadIsolCatcherFile(IsolCatcherSetup &setup, QString &path, int &excitationCode);
// Writes every group; false when the file could not be written.
bool WriteIsolCatcherFile(const IsolCatcherSetup &setup, const QString &path);
