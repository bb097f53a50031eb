#include "files/globals.h"

#include "optics/block.h"

int32_t InitLevel = 0;
int32_t DistributionPointCount = 64;

void SetDistributionPointCount(int32_t count)
{
    if (count < 1) return;
    DistributionPointCount = count;
    // Every block of the chain, enabled or not, remakes its distributions and
    // apertures with the new count. (The reaction models of stage 7 and the
    // secondary-reaction work of stage 8 are rebuilt here once they exist.)
    for (BLOCK *b = TargetBlock; b; b = b->next) b->Reset();
}

QString RootFolder;
QString WorkDir;
QString IniFilePath;
QString FilesFolder;
QString CalibrationFolder;
QString DegraderFolder;
QString DelayCalibrationFolder;
QString MassExcessFile;
QString IsomerDatabaseFile;

Cproj *Projectile = nullptr;
Creglage *SettingFragment = nullptr;
Creglage *CurrentFragment = nullptr;

double CoefStraggK1 = 0.217;
double CoefStraggK2 = 1.12;
double StragglingDecrease = 1.5;

ResolutionRecord *ResolutionSettings = nullptr;
