#include "files/globals.h"

int32_t InitLevel = 0;
int32_t DistributionPointCount = 64;

void SetDistributionPointCount(int32_t count)
{
    if (count < 1) return;
    DistributionPointCount = count;
    // The blocks' and the start-up stages' work distributions are rebuilt here
    // once they exist.
}

QString RootFolder;
QString WorkDir;
QString IniFilePath;
QString FilesFolder;
QString CalibrationFolder;
QString MassExcessFile;
QString IsomerDatabaseFile;

Cproj *Projectile = nullptr;
Creglage *SettingFragment = nullptr;
Creglage *CurrentFragment = nullptr;

double CoefStraggK1 = 0.217;
double CoefStraggK2 = 1.12;
double StragglingDecrease = 1.5;

ResolutionRecord *ResolutionSettings = nullptr;
