// The stripper-foil settings file ".foil": a Qt ini file of eight groups
// holding one foil window's beam, foil material and beam spot and the whole
// FoilSettings record.
#pragma once

class FoilLifetimeModel;
class QString;
class QStringList;

// Reads the file into the model's Beam (intensity in pnA), Foil, FoilNucleus
// and Spot and into FoilSettings. A missing key keeps the current value,
// except the material, whose missing keys take the material reader's
// built-in defaults. A value that is not a number in its range is named in
// problems and the current value stays. A file that is empty, cannot be
// read or has no "Target" group (the last group written: also a file cut
// short) changes nothing: false, with the reason in problems.
bool ReadFoilSettingsFile(const QString &path, FoilLifetimeModel &model, QStringList *problems);
// Writes every input; false when the file could not be written completely
// (an existing file is then left as it was).
bool WriteFoilSettingsFile(const QString &path, const FoilLifetimeModel &model);
