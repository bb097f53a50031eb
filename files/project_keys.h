// Key schema of project (".wpp") and configuration (".wcn") files.
//
// Every setting those files carry is described once, as a key entry: the key
// text, a value type code, the variable holding the value, a printf format,
// a unit and a comment. Before a file is written or read, the tables that
// apply are bound to the live objects and collected into one list of
// sections; the writer formats every entry by its type code and the reader
// converts every matching line by the same code, so what is saved comes back.
#pragma once

#include "core/nuclei/nucleus_text.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class BLOCK;
struct NumberRange;

// The value type codes (see FormatKeyValue and ReadKeyValue for the forms).
namespace KeyType {
enum : int32_t {
    TiltAngle = -2,  // a material: tilt angle
    Formula = -1,    // a material: formula and density
    Text = 0,        // a text of limited capacity
    Integer = 1,     // int32, trimmed
    Real = 2,        // double, trimmed
    Nucleus = 3,     // Celement
    Intensity = 4,   // Cproj: intensity in its current unit
    Choice = 6,      // KeyChoice
    KeyOnly = 7,     // the key text alone
    Ingredient = 10, // one ingredient of a material (format: its number)
    Thickness = 11,  // a material's thickness record
    EnergyResolution = 12,
    ThicknessDefect = 13,
    Calibration = 14, // PhysValue
    Rigidity = 16,    // optical block: Brho through the block
    Short = 17,       // int16
    SlitPair = 18,    // SlitInterval
    SlitSwitches = 19,
    MatrixRow = 20, // six doubles
    BlockName = 21,
    BlockLength = 22,
    CalibrationFile = 23,
    Switch8 = 24,   // uint8_t
    Available = 25, // block enabled flag
    ChargeZmQ = 26, // int32 Z - Q of a block
    DriftMode = 27, // drift sub-type
    Resolutions = 32,
    Fragment = 33, // Creglage
    ProfileMode = 34,
    WedgeAngle = 36,
    ProfileFile = 37,
    CalculateFor = 38,
    RotationAngle = 39,
    GasPressure = 40,
    GasDensity = 41,
    GasMode = 42,
    MassFormulaDigit = 43,
    MassBaseDigit = 44,
    MassVariantDigit = 45,
    CrossSectionFile = 46,
    MainIngredient = 47,
    ShowLength = 48,
    FissileNucleus = 49,
    CurvedInside = 50,
    CurvedPresent = 51,
    CurvedBody = 52,
    OnBeam = 54,
    RfPhase = 55,
    RfGap = 56,
    RfMode = 57,
    RfField = 58,
    RfVoltage = 59,
    ProdTarget = 60,
    EfficiencyFileName = 61,
    SecondOrder = 62,
    HighOrderCount = 63,
    HighOrderLine = 64,
    CustomFile = 65,
    CustomInside = 66,
    CustomPresent = 67,
    CustomBody = 68,
    ChargeStateUse = 70,
    MatrixFile = 71,
    Integer72 = 72, // int32, not trimmed
    TransitTime = 73,
    DiffCSCount = 74,
    McGate = 75,
    McGateComponent = 76,
    SectionMethod = 77,
    FieldFit = 78,
    MolarMass = 79,
    Finger = 80,
};
}

struct KeyEntry
{
    const char *key = nullptr;
    int32_t type = 0;
    void *variable = nullptr;
    const char *format = nullptr; // for ingredients the ingredient number "0".."4"
    const char *unit = nullptr;
    const char *comment = nullptr;
    void (*afterRead)() = nullptr;
    // Texts (code 0): capacity including the terminating zero; the variable
    // is a char array when charBuffer is set, else a QString.
    int32_t capacity = 0;
    bool charBuffer = false;
    QByteArray line; // high-order line text (code 64)
    // The range of a number (of the first number of a record); null: the
    // type's range, else KeyRange of the key's name.
    const NumberRange *range = nullptr;
};

struct KeySection
{
    QString name;
    int32_t role = 0; // 0 project only, 1 also configuration, 5 curved profile, 6 custom shape
    std::vector<KeyEntry> entries;
};

// The run-time section list and its companions.
extern std::vector<KeySection> KeySections;
extern int CurrentKeySection;
extern int CrossSectionsSectionIndex; // -1 when absent
extern int CalculationsSectionIndex;  // -1 when absent
extern int ConfigurationMode;         // 1 while a configuration file is written or read
extern const char *KeyAccessWord;     // "Read" or "Write"

// Header cells of "general".
extern QString CurrentProjectPath; // at most 199 characters
extern QString ProjectDateText;
extern QString ProjectTimeText;
// The letters of the blocks of a project, as long as a line of a file holds
// (a TRANSPORT import's bound of elements and the blocks before them fit).
constexpr int LongestBlockStructure = 4095;
extern QString BlockStructureText; // at most LongestBlockStructure characters
extern int32_t NumberOfBlocks;
extern int32_t UserDiffCSCount;
// Pending mass method digits (formula, base table, variant) read from a project.
extern int32_t PendingMassMethod[3];

// mode 0: the 24 project-wide sections; 1 "general" only; 2 the six
// reaction-model sections.
void BindProjectKeyTables(int mode);
// The sections of one block; from: the block the ordinals are counted from
// (null: the stored ordinal); mode 1 writing, 0 reading.
void BindBlockKeyTables(BLOCK *block, const BLOCK *from, int mode);
void AddHighOrderLineSection(BLOCK *block, int n);
void ReleaseKeySections();

// One key line in the writer's layout: 1 line ready, 5 curved and 6 custom
// profile body, negative: nothing to write.
int FormatKeyLine(const KeyEntry &entry, QByteArray &line);
// Converts value (already cut at ";" and trimmed at its start) by the entry's
// type code and stores it; version is the file's version number.
void ReadKeyValue(KeyEntry &entry, const char *value, int version);
// The same for a value a block held before it was replaced (written by
// this program from the block itself): every number is taken if it is
// finite, whatever the key's range, so the block keeps what it held.
void RestoreKeyValue(KeyEntry &entry, const char *value, int version);

// An entry of a key table.
KeyEntry MakeKeyEntry(const char *key, int32_t type, void *variable, const char *format = nullptr,
                      const char *unit = nullptr, const char *comment = nullptr);
// "Line%04d": the key of the n-th high-order line.
const char *HighOrderLineKey(int n);


// "%c%d_" of a block.
QString BlockSectionPrefix(const BLOCK *block, const BLOCK *from);
