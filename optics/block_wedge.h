// The wedge (kind 2): a degrader whose thickness varies across one
// transverse plane, so that fragments that the dispersive optics before it
// spread over that plane by momentum lose different amounts of energy.
//
// Profile modes: 0 a wedge with a constant slope angle, 1 homogeneous, 2 a
// curved profile, 3 a custom shape. The two profiles are tabulated on one
// grid in a DegraderProfile record, which is also the text of the ".degra"
// (curved) and ".custom" (custom shape) profile files.
//
// Thicknesses: the nominal thickness is the material's thickness in mg/cm2
// along the tilted path (Ctarget unit 3); profiles hold micrometres along the
// tilted path (unit 2); positions are in mm.
#pragma once

#include "optics/block_apertures.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class distribution;

// Polynomial of a custom shape: coef[k] multiplies X^k (X in mm; units mm,
// 1, 1/mm, 1/mm^2, 1/mm^3). The custom-shape dialog fits and evaluates it.
class ProfilePolynom
{
public:
    double coef[5] = {0, 0, 0, 0, 0}; // "coef0" .. "coef4", "%.7e"
    int32_t order = 3;                // "Porder": 1..4

    void Assign(const ProfilePolynom &other);
};

class DegraderProfile
{
public:
    static constexpr int HeaderLineCount = 7;

    // Comment lines 0..6 of the file; empty until the first line is stored,
    // then seven entries (an absent line has no value). Lines have no length
    // limit.
    std::vector<std::optional<std::string>> HeaderLines;
    std::unique_ptr<distribution> Height;    // height H of the surface (mm) against X (mm)
    std::unique_ptr<distribution> Thickness; // thickness (micrometres along the tilted path) against X
    std::unique_ptr<distribution> Tangent;   // reduced slope of the surface against X
    double TotalThickness = 0;               // micrometres: the thickness the profile is normalized to
    double LowerBound = 0; // mm: distance from the first grid point to X = 0 (at least 0.005)
    double Width = 0;      // mm: full width of the grid (at least 0.01)
    double MaxHeight = 0;  // mm
    double SlopeAngle = 0; // mrad: slope of the thickness at X = 0
    int32_t Custom = 0;    // 0 curved profile, 1 custom shape

    explicit DegraderProfile(int custom = 0) : Custom(custom) {}
    DegraderProfile(const DegraderProfile &) = delete;
    DegraderProfile &operator=(const DegraderProfile &) = delete;
    ~DegraderProfile();

    void InitCustom() { Custom = 1; }
    // Deletes the three distributions and every header line.
    void Clear();
    // The three distributions with n intervals (0: the global point count)
    // over [-lower bound, width - lower bound], all values 0.
    void Create(int n, double lower, double width, bool clearFirst);
    // New range for the three distributions (values kept); 0 without them.
    int SetRange(double lower, double width);
    // Deep copy.
    void Assign(const DegraderProfile &other);
    // Stores line index 0..6 without one trailing newline (kept when the
    // text is a lone character).
    void StoreHeaderLine(int index, const char *text);
    // The same for an index up to 6 and a text; nothing otherwise.
    void SetComment(int index, const char *text);
    // The stored line, or null.
    const char *HeaderLine(int index) const;

    // Shape from the reduced tangent, thickness = T cos(atan t(0)) / cos(atan
    // t(X)), so that the thickness at X = 0 is T (micrometres); then the
    // derived numbers (total thickness, bounds, maximum height, slope angle).
    void ScaleToThickness(double T);

    // The profile file. Write: 1, or -1 when the path cannot be opened
    // (reported). With an open file it writes there and leaves it open.
    int Write(const QString &path, FILE *file = nullptr) const;
    // The same lines, without the "; " before the header lines.
    QString ToText() const;
    // Reads a profile file (values not normalized). 1 read; -1 cannot open,
    // -2 not a profile file (both reported), -3 empty, -4 header cut short,
    // -6 no column line, -8 point count outside 16..1024, -7 a lower bound,
    // width, height or total thickness that is no number of at least 0,
    // -100 a point index outside 0..n, -10-k the file ends before every
    // point 0..n was read (also inside a point line), -200-k, -300-k,
    // -400-k line k lacks its X, thickness or height (or it is no finite
    // number), -500-k its tangent is no number.
    int Read(const QString &path, FILE *file = nullptr);
    // What a code of Read below -2 means, for a message.
    static QString ErrorText(int code);

private:
    std::string Lines(const char *headerPrefix) const;
};

class BLOCK_Wedge : public BLOCK_Compound_CS, public ClassCalculateForBlock
{
public:
    enum ProfileModes { WedgeMode = 0, HomogeneousMode = 1, CurvedMode = 2, CustomMode = 3 };
    static const char *const ProfileModeNames[4];

    BlockMatrixFeature Maps;    // own map stored as "MatrixElement66"
    int32_t ProfilePurpose = 2; // "PhysProfileDesirable": 0 achromatic, 1 monochromatic, 2 user
    int32_t Plane = 0;          // "Direction": 0 X, 1 Y
    int32_t DirectionMode = 0;  // "DirectReverse": 0 direct, 1 reverse, 2 VEZI
    std::unique_ptr<DegraderProfile> CurvedProfile;
    std::unique_ptr<DegraderProfile> CustomProfile;
    ProfilePolynom Polynom;                // "Porder", "coef0".."coef4"
    int32_t ProfileMode = HomogeneousMode; // "ProfileMode"
    double WedgeAngleValue = 0;            // "Angle": mrad, slope of mode 0
    char *ProfileFileName = nullptr;       // "ProfileFileName"
    char *CustomFileName = nullptr;        // "CustomFileName"
    int32_t CurvedInternal = 1;            // "ExternalInternal": 1 stored in the project
    int32_t CustomInternal = 1;            // "CustExternalInter"

    // A homogeneous layer of element Z, 0 thick, thickness error 0.1 %.
    BLOCK_Wedge(const char *name, int elementZ, BLOCK *after);
    ~BLOCK_Wedge() override;

    BlockMatrixFeature *MatrixFeature() override { return &Maps; }

    // Thickness (mg/cm2 along the path) at x, y (mm); y = -777: no y given.
    double GetThickness(double x, double y) override;
    // Stores the material's thickness, then renormalizes the active profile.
    void SetThickness(double value, int unit) override;
    // Nominal thickness plus tan(angle/1000) times x mm of the material;
    // angle -777: the wedge angle.
    double SlopeThickness(double x, double angle);
    // mrad: the stored angle in mode 0, the active profile's slope in modes
    // 2 and 3, else 0.
    double WedgeAngle() const;
    void SetProfileMode(int mode) { ProfileMode = mode; }
    bool HasCurvedProfile() const { return CurvedProfile && CurvedProfile->Height; }
    bool HasCustomProfile() const { return CustomProfile && CustomProfile->Thickness; }
    // Stores a copy cut at the first line break; null or empty: no name.
    void SetProfileFileName(const char *text);
    void SetCustomFileName(const char *text);
    // Reads the curved profile (custom: the custom shape) from its file, a
    // relative name in the degrader folder, and normalizes it to the wedge's
    // thickness. A profile that cannot be read leaves the wedge homogeneous
    // without that record. Returns the reader's code (-1 without a name).
    int LoadProfileFile(bool custom);

    // mg/cm2 along the path of `microns` micrometres of the material along the path.
    double MicronsToMg(double microns) const { return microns * density / 10.0; }

private:
    double ProfileThickness(const DegraderProfile *profile, double x, double c) const;
};

// What the wedge dialog works on: copies of the wedge's settings and the
// limits of its wedge angle from the slits around it.
class BLOCK_Wedge_Dlg
{
public:
    double InitialAngle = 0; // the wedge angle at construction
    BLOCK_Wedge *Wedge = nullptr;
    BLOCK *prevSelecting = nullptr;
    BLOCK *nextSelecting = nullptr;
    BLOCK *OpticalBefore = nullptr;
    BLOCK *FurtherBlock = nullptr;
    int32_t ProfilePurpose = 2;
    int32_t Plane = 0;
    double Angle = 0;
    uint8_t curvedInternal = 1;
    uint8_t customInternal = 1;
    double slitLow = -1000;  // mm
    double slitHigh = 1000;  // mm
    double angleLow = 0;     // mrad
    double angleHigh = 0;    // mrad
    double energyBefore = 0; // MeV/u of the setting fragment
    double EnergyAfter = 0;
    double Dispersion = 0;
    // Answers of the wedge-angle calculation (mrad): the scan's achromatic
    // and monochromatic angles, the formulas' (-777: none), the angle in use.
    double achromaticAngle = 0;
    double monochromaticAngle = 0;
    double achromaticFormula = -777;
    double monochromaticFormula = -777;
    double currentAngle = 0;
    BLOCK *LastBlock = nullptr; // the end of the section the angle is calculated for
    std::unique_ptr<DegraderProfile> savedCurved;
    std::unique_ptr<DegraderProfile> savedCustom;
    ProfilePolynom savedPolynom;

    explicit BLOCK_Wedge_Dlg(BLOCK_Wedge *wedge);

    // mg/cm2: 0 for a material that is not positive; the nominal thickness
    // without a selecting block before the wedge or for angle 0; else the
    // slope thickness (angle -777: the wedge angle).
    double ThicknessAt(double x, double angle);
    // Slit opening around the wedge in its plane and the two wedge angles at
    // which the thickness changes by 90 % across the slit edge; returns the
    // setting fragment's energy after the wedge.
    double CalcLimits();
};
