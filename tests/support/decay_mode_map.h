// The installed decay-mode map (table2016.iso, made from NUBASE2016) for the
// lifetime of this object: the nuclei a calculation may take are those of the
// chart. The map, its file name and WorkDir are restored on destruction.
#pragma once

#include "core/nucleardata/chart_maps.h"
#include "core/state/globals.h"

#include <QFileInfo>
#include <QString>

#include <cstring>
#include <vector>

class InstalledDecayModeMap
{
public:
    InstalledDecayModeMap()
        : savedMap(DecayModeMap, DecayModeMap + ChartMapSize), savedFile(TableIso25File),
          savedWorkDir(WorkDir)
    {
        WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
        TableIso25File = "table2016.iso";
        loaded = LoadDecayModeMap() == 1;
        WorkDir = savedWorkDir;
    }
    ~InstalledDecayModeMap()
    {
        std::memcpy(DecayModeMap, savedMap.data(), ChartMapSize);
        TableIso25File = savedFile;
        WorkDir = savedWorkDir;
    }
    InstalledDecayModeMap(const InstalledDecayModeMap &) = delete;
    InstalledDecayModeMap &operator=(const InstalledDecayModeMap &) = delete;
    bool loaded = false;

private:
    std::vector<char> savedMap;
    QString savedFile, savedWorkDir;
};
