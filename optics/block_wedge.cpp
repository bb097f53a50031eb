/*
 * Gives the thickness of a degrader at a position across the beam, from a flat layer, a constant
 * slope or a tabulated profile, and keeps such profiles as text files. LoadProfileFile reads a
 * table into a fresh DegraderProfile, ScaleToThickness turns its slopes into micrometres, and
 * GetThickness interpolates them and converts to mg/cm2. The three tables of a profile share one
 * grid and depend on the material's thickness, so SetThickness changes the material first and then
 * rescales the active profile. The dialog class saves copies of the profiles and derives the
 * allowed wedge angles from the slits nearby.
 */
#include "optics/block_wedge.h"

#include "core/value_checks.h"

#include "core/distributions/distribution.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "optics/block_apertures.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int LineBufferSize = 200; // lines of the profile file are read with at most 199 characters
const char *const SeparatorLine =
    "========================== curved degrader ===============================";
const char *const ColumnLine = " N\tX(mm)\tThick(um)\tH(mm)\tTan(reduced)";

// Opens path unless a file is given; closes only what it opened.
class FileGuard
{
public:
    FILE *file;
    bool own;
    // With a given file the path is not opened, and the caller remains responsible for closing.
    FileGuard(const QString &path, FILE *given, const char *mode)
        : file(given ? given : std::fopen(QFile::encodeName(path).constData(), mode)), own(!given)
    {
    }
    ~FileGuard()
    {
        if (own && file) std::fclose(file);
    }
};

// The old text is freed before the new one is copied, so text must not point into stored. An empty
// text or one that starts with a line break leaves a null pointer, the single form of "no name"
// that LoadProfileFile tests for.
void ReplaceText(char *&stored, const char *text)
{
    delete[] stored;
    stored = nullptr;
    if (text && *text && *text != '\n') stored = NewTextCopy(text, true);
}

} // namespace

// ---------------------------------------------------------------------------
// ProfilePolynom

void ProfilePolynom::Assign(const ProfilePolynom &other)
{
    std::copy(std::begin(other.coef), std::end(other.coef), std::begin(coef));
    order = other.order;
}

// ---------------------------------------------------------------------------
// DegraderProfile

DegraderProfile::~DegraderProfile() = default;

// Leaves Custom and the numeric fields as they are. With the vector empty, HeaderLine returns null
// for every index.
void DegraderProfile::Clear()
{
    Height.reset();
    Thickness.reset();
    Tangent.reset();
    HeaderLines.clear();
}

void DegraderProfile::Create(int n, double lower, double width, bool clearFirst)
{
    // Read passes false because it has already stored the header lines that Clear would delete.
    if (clearFirst) Clear();
    if (n <= 0) n = DistributionPointCount;
    // The minimum of 0.005 keeps the first grid point left of X = 0. A lower bound of 50 and a
    // width of 100 give a grid from -50 to 50 mm with n + 1 points.
    LowerBound = std::max(0.005, lower);
    Width = std::max(0.01, width);
    const double a = -LowerBound, b = Width - LowerBound;
    Height = std::make_unique<distribution>(a, b, n);
    Thickness = std::make_unique<distribution>(a, b, n);
    Tangent = std::make_unique<distribution>(a, b, n);
}

int DegraderProfile::SetRange(double lower, double width)
{
    if (!Height && !Thickness && !Tangent) return 0;
    // Same minima as in Create. Values stay with their index, so the shape is stretched or
    // squeezed: on a grid from -50 to 50 mm, lower 25 and width 50 move the value at -50 mm to -25
    // mm.
    LowerBound = std::max(0.005, lower);
    Width = std::max(0.01, width);
    for (distribution *d : {Height.get(), Thickness.get(), Tangent.get()})
        if (d) d->SetRange(-LowerBound, Width - LowerBound);
    return 1;
}

void DegraderProfile::Assign(const DegraderProfile &other)
{
    // Without this test a self-assignment would delete the tables in Clear before they are copied.
    if (&other == this) return;
    Clear();
    auto copy = [](const std::unique_ptr<distribution> &d) {
        return d ? std::make_unique<distribution>(*d) : nullptr;
    };
    Height = copy(other.Height);
    Thickness = copy(other.Thickness);
    Tangent = copy(other.Tangent);
    Custom = other.Custom;
    HeaderLines = other.HeaderLines;
    TotalThickness = other.TotalThickness;
    LowerBound = other.LowerBound;
    Width = other.Width;
    MaxHeight = other.MaxHeight;
    SlopeAngle = other.SlopeAngle;
}

void DegraderProfile::StoreHeaderLine(int index, const char *text)
{
    if (index < 0 || index >= HeaderLineCount) return;
    if (HeaderLines.empty()) HeaderLines.resize(HeaderLineCount);
    HeaderLines[index].reset();
    // A null text leaves the entry without a value, and Lines then skips it.
    if (!text) return;
    std::string line(text);
    if (line.size() > 1 && line.back() == '\n') line.pop_back();
    HeaderLines[index] = std::move(line);
}

void DegraderProfile::SetComment(int index, const char *text)
{
    if (index <= 6 && text) StoreHeaderLine(index, text);
}

// The pointer belongs to the record and is valid only until that line is stored again or the lines
// are cleared.
const char *DegraderProfile::HeaderLine(int index) const
{
    if (index < 0 || index >= int(HeaderLines.size()) || !HeaderLines[index]) return nullptr;
    return HeaderLines[index]->c_str();
}

// Rebuilds the thickness from Tangent on each call, so repeated calls do not accumulate and
// thickness values read from a file are overwritten. Without a tangent table the thickness table
// is not touched, and the slope angle and maximum height are 0.
void DegraderProfile::ScaleToThickness(double T)
{
    TotalThickness = std::fabs(T);
    SlopeAngle = 0;
    MaxHeight = 0;
    if (!Tangent) return;
    if (Height) MaxHeight = Height->MaxValue();
    if (!Thickness) return;
    distribution &t = *Thickness;
    for (int i = 0; i <= t.n; ++i) {
        // The path through a surface of slope t grows by 1 / cos(atan t): a tangent of 0.75 gives
        // a cosine of 0.8 and a relative thickness of 1.25. A cosine near 0 is replaced by a large
        // finite value.
        const double s = std::cos(std::atan(Tangent->values[i]));
        t.values[i] = std::max(0.0, std::fabs(s) > 1e-10 ? 1.0 / s : 1e10);
    }
    const double c0 = t.Interpolate(0.0, 3, false);
    // Normalizes at X = 0. For T = 100 and a relative thickness of 1.25 there, the factor is 80,
    // so a point with tangent 0 becomes 80 micrometres.
    const double factor = TotalThickness / std::max(1e-7, c0);
    for (int i = 0; i <= t.n; ++i) t.values[i] = std::max(0.0, t.values[i] * factor);
    t.ResetStatistics();
    // A curved profile reports its thinnest point as the total, a custom shape keeps T. The
    // statistics are reset first because the values were changed in place.
    if (Custom == 0) TotalThickness = t.MinValue();
    LowerBound = -t.first;
    Width = std::max(0.01, t.last - t.first);
    // Slope from the two neighbours of the point nearest X = 0, or from one side at the end of the
    // grid. Micrometres are divided by 1000 to match the mm of X: 90 and 110 micrometres at -1 and
    // 1 mm give 0.02 / 2 = 0.01, about 10 mrad.
    const int k = t.NearestIndex(0.0);
    const int d = std::max(0, k - 1), e = std::min(k + 1, t.n);
    SlopeAngle = 1000.0 * std::atan((t.values[e] - t.values[d]) / 1000.0 /
                                    std::max(0.01, t.Abscissa(e) - t.Abscissa(d)));
}

std::string DegraderProfile::Lines(const char *headerPrefix) const
{
    std::string out;
    for (int i = 0; i < HeaderLineCount; ++i)
        if (const char *line = HeaderLine(i)) out.append(headerPrefix).append(line).append("\n");
    // These two lines start with a semicolon whatever the prefix, so Read skips them in its point
    // loop.
    out.append(";").append(SeparatorLine).append("\n");
    out.append(";").append(ColumnLine).append("\n");
    const distribution *t = Thickness.get();
    if (!t) return out;
    // A missing or shorter table gives 0, so each row still has its five columns.
    auto at = [](const std::unique_ptr<distribution> &d, int i) {
        return d && i <= d->n ? d->values[i] : 0.0;
    };
    // QString::asprintf formats independently of the C locale.
    for (int i = 0; i <= t->n; ++i)
        out.append(QString::asprintf("%d\t%.4f\t%.4f\t%.4f\t%.5g\n", i, t->Abscissa(i), t->values[i],
                                     at(Height, i), at(Tangent, i))
                       .toStdString());
    return out;
}

int DegraderProfile::Write(const QString &path, FILE *file) const
{
    FileGuard f(path, file, "w");
    if (!f.file) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Degrader Profile file",
                                QString("Can't open file for \"wedge\" block!\n%1").arg(path), nullptr);
        return -1;
    }
    // Read drops two characters from the front of each header line, which matches this prefix.
    const std::string text = Lines("; ");
    std::fputs(text.c_str(), f.file);
    return 1;
}

QString DegraderProfile::ToText() const
{
    return QString::fromStdString(Lines(""));
}

int DegraderProfile::Read(const QString &path, FILE *file)
{
    FileGuard f(path, file, "r");
    const char *title = "Degrader Profile file reading";
    if (!f.file) {
        Gui().ShowTitledMessage(MessageKind::Critical, title,
                                QString("Can't open file for \"wedge\" block!\n%1").arg(path), nullptr);
        return -1;
    }
    char line[LineBufferSize];
    if (!std::fgets(line, LineBufferSize, f.file)) return -3;
    if (line[0] != ';' || !std::strstr(line, "Version ")) {
        Gui().ShowTitledMessage(MessageKind::Critical, title,
                                QString("It is not curved profile file!!\n%1").arg(path), nullptr);
        return -2;
    }
    // Failures before this step leave the record as it was; later ones leave it cleared or partly
    // filled.
    Clear();
    auto store = [&](int index) { StoreHeaderLine(index, std::strlen(line) >= 2 ? line + 2 : ""); };
    store(0);
    for (int i = 1; i < HeaderLineCount; ++i) {
        if (!std::fgets(line, LineBufferSize, f.file)) return -4;
        store(i);
    }
    // HeaderLine cannot be null here, since the loop above stored a text, possibly empty, for each
    // index.
    if (HeaderLine(4)[0] != 'N') return -6;

    // Point count, lower bound, width, (a curved profile's) maximum height and
    // the total thickness: numbers of at least 0.
    int32_t n = -777;
    const char *p = ReadIntToken(n, HeaderLine(5));
    if (n < 16 || n > 1024) return -8;
    double lower = 0, width = 0, height = 0, total = 0;
    for (double *v : {&lower, &width, &height, &total}) {
        // A custom shape's line has no height field, so its total thickness follows the width
        // directly and MaxHeight becomes 0.
        if (v == &height && Custom != 0) continue;
        if (ReadNumberToken(p, *v, Ranges::NonNegative) != TokenNumber::Read) return -7;
    }
    MaxHeight = height;
    TotalThickness = total;
    Create(n, std::max(0.005, lower), std::max(0.01, width), false);

    // Every point 0..n once; a file that ends first (also inside a point
    // line without its final newline) is cut.
    std::vector<bool> seen(size_t(n) + 1, false);
    // points counts distinct indices, while k holds the last index read, or 0 before the first. A
    // repeated point overwrites its values without being counted, so it cannot hide a missing one.
    int points = 0, k = 0;
    while (points < n + 1) {
        if (!std::fgets(line, LineBufferSize, f.file)) return -10 - k;
        int index = 0;
        const char *q = line;
        if (line[0] == ';' || ReadIntegerToken(q, index) != TokenNumber::Read) continue;
        k = index;
        if (k < 0 || k > n) return -100;
        // A value that is no finite number counts as missing.
        double x = 0, t = 0, h = 0, tangent = 0;
        // X must be readable but is not stored: the position of a point follows from its index and
        // the grid.
        if (ReadNumberToken(q, x) != TokenNumber::Read) return -200 - k;
        if (ReadNumberToken(q, t) != TokenNumber::Read) return -300 - k;
        if (ReadNumberToken(q, h) != TokenNumber::Read) return -400 - k;
        const TokenNumber readTangent = ReadNumberToken(q, tangent);
        // Unlike the three values before it, the tangent fails only when it is refused. Any other
        // outcome is accepted, with 0 as the start value.
        if (readTangent == TokenNumber::Refused) return -500 - k;
        // A point line whose last value is not followed by its newline is
        // the end of a cut file, unless the file ends there.
        const size_t length = std::strlen(line);
        // With n = 16 there are 17 points, so only a line read after 16 distinct points may lack
        // its newline.
        if ((length == 0 || line[length - 1] != '\n') && points < n) return -10 - k;
        Thickness->values[k] = std::max(0.0, t);
        Height->values[k] = std::max(0.0, h);
        Tangent->values[k] = tangent;
        if (!seen[size_t(k)]) {
            seen[size_t(k)] = true;
            ++points;
        }
    }
    for (distribution *d : {Height.get(), Thickness.get(), Tangent.get()}) d->ResetStatistics();
    return 1;
}

// Success, and the codes -1 and -2 that Read reports itself, give an empty string.
QString DegraderProfile::ErrorText(int code)
{
    if (code == -3) return "The file is empty.";
    if (code == -4) return "The header is cut short.";
    if (code == -6) return "The header has no column line (\"NP X0 L ...\").";
    if (code == -7) return "The lower bound X0, the width L, the height h or the thickness E0 is no number of at least 0.";
    if (code == -8) return "The point count is not within 16 to 1024.";
    if (code == -100) return "A point index is not within 0 to the point count.";
    if (code <= -500) return QString("Point %1: its tangent is no number.").arg(-500 - code);
    if (code <= -400) return QString("Point %1: its height is missing or no number.").arg(-400 - code);
    if (code <= -300) return QString("Point %1: its thickness is missing or no number.").arg(-300 - code);
    if (code <= -200) return QString("Point %1: its X is missing or no number.").arg(-200 - code);
    if (code <= -10) return QString("The file ends before its last point (after point %1).").arg(-10 - code);
    return QString();
}

// ---------------------------------------------------------------------------
// BLOCK_Wedge

const char *const BLOCK_Wedge::ProfileModeNames[4] = {"Wedge degrader", "Homogeneous", "Curved profile",
                                                      "Custom shape"};

BLOCK_Wedge::BLOCK_Wedge(const char *name, int elementZ, BLOCK *after)
    : BLOCK_Compound_CS(Wedge, name, elementZ, after), ClassCalculateForBlock(this), Maps(this)
{
    SetThicknessError(0.1, false);
}

BLOCK_Wedge::~BLOCK_Wedge()
{
    delete[] ProfileFileName;
    delete[] CustomFileName;
}

double BLOCK_Wedge::ProfileThickness(const DegraderProfile *profile, double x, double c) const
{
    if (!profile || !profile->Thickness) return c;
    const double t = profile->Thickness->ValueExtrapolated(x, 3, false, false);
    if (t == 0) return 0;
    const double mg = MicronsToMg(t);
    return c < 0 && DirectionMode > 0 ? -mg : mg;
}

double BLOCK_Wedge::GetThickness(double x, double y)
{
    // y counts only for a wedge in the Y plane. Without a y, such a wedge is evaluated at x.
    const bool yGiven = y != -777 && Plane == 1;
    if (DirectionMode == 1) {
        // Returns before x is mirrored, so a constant slope has the same sign in direct and
        // reverse.
        if (ProfileMode == WedgeMode) return SlopeThickness(yGiven ? y : x, WedgeAngleValue);
        x = -x;
    }
    if (yGiven) x = y;
    const double c = Thickness(3);
    switch (ProfileMode) {
    case CurvedMode:
        return ProfileThickness(HasCurvedProfile() ? CurvedProfile.get() : nullptr, x, c);
    case CustomMode:
        return ProfileThickness(HasCustomProfile() ? CustomProfile.get() : nullptr, x, c);
    case WedgeMode:
        return SlopeThickness(x, WedgeAngleValue);
    default:
        return c;
    }
}

void BLOCK_Wedge::SetThickness(double value, int unit)
{
    // The base class must store the value first, because Thickness(2) below reads it back in
    // micrometres. Only the active profile is rescaled, and SetProfileMode does not rescale, so a
    // profile made active later keeps its former scale until the next call.
    BLOCK_Compound_CS::SetThickness(value, unit);
    if (ProfileMode == CurvedMode && CurvedProfile) CurvedProfile->ScaleToThickness(Thickness(2));
    if (ProfileMode == CustomMode && CustomProfile) CustomProfile->ScaleToThickness(Thickness(2));
}

double BLOCK_Wedge::SlopeThickness(double x, double angle)
{
    if (angle == -777) angle = WedgeAngle();
    const double c = Thickness(3);
    // No material means no slope either.
    if (c == 0) return 0;
    // At 10 mrad, x = 5 mm and density 2.7 this adds 0.01 * 1350 = 13.5 mg/cm2. The sum is not
    // limited at 0, so it can turn negative far out on the thin side.
    return std::tan(angle / 1000.0) * MicronsToMg(1000.0 * x) + c;
}

double BLOCK_Wedge::WedgeAngle() const
{
    switch (ProfileMode) {
    case WedgeMode:
        return WedgeAngleValue;
    case CurvedMode:
        return HasCurvedProfile() ? CurvedProfile->SlopeAngle : 0;
    case CustomMode:
        return HasCustomProfile() ? CustomProfile->SlopeAngle : 0;
    default:
        return 0;
    }
}

void BLOCK_Wedge::SetProfileFileName(const char *text)
{
    ReplaceText(ProfileFileName, text);
}

void BLOCK_Wedge::SetCustomFileName(const char *text)
{
    ReplaceText(CustomFileName, text);
}

int BLOCK_Wedge::LoadProfileFile(bool custom)
{
    std::unique_ptr<DegraderProfile> &slot = custom ? CustomProfile : CurvedProfile;
    const char *name = custom ? CustomFileName : ProfileFileName;
    // Reads into a new record because a failed Read can leave one half filled. The slot receives
    // it only when complete.
    auto profile = std::make_unique<DegraderProfile>(custom ? 1 : 0);
    int code = -1;
    if (name) {
        QString path = QString::fromLocal8Bit(name);
        MakeAbsolutePath(path, DegraderFolder);
        code = profile->Read(path);
    }
    if (code != 1) {
        // Dropping the old profile and switching to homogeneous go together, so no mode is left
        // pointing at a removed record. Success does not change ProfileMode; choosing the mode is
        // up to the caller.
        slot.reset();
        ProfileMode = HomogeneousMode;
        return code;
    }
    profile->ScaleToThickness(Thickness(2));
    slot = std::move(profile);
    return code;
}

// ---------------------------------------------------------------------------
// BLOCK_Wedge_Dlg

BLOCK_Wedge_Dlg::BLOCK_Wedge_Dlg(BLOCK_Wedge *wedge)
    : InitialAngle(wedge->WedgeAngle()), Wedge(wedge), prevSelecting(BLOCK::FindSelectingBack(wedge)),
      nextSelecting(BLOCK::FindSelectingForward(wedge, false)), OpticalBefore(BLOCK::FindOpticalBack(wedge)),
      ProfilePurpose(wedge->ProfilePurpose), Plane(wedge->Plane), Angle(wedge->WedgeAngleValue),
      curvedInternal(wedge->CurvedInternal == 1), customInternal(wedge->CustomInternal == 1)
{
    if (wedge->CurvedProfile) {
        savedCurved = std::make_unique<DegraderProfile>();
        savedCurved->Assign(*wedge->CurvedProfile);
    }
    if (wedge->CustomProfile) {
        savedCustom = std::make_unique<DegraderProfile>(1);
        savedCustom->Assign(*wedge->CustomProfile);
    }
    savedPolynom.Assign(wedge->Polynom);
    if (SettingFragment) {
        // A reference, so the charge set below goes into the shared setting fragment. It is set
        // before both energies are calculated, which receive this same fragment.
        Creglage &f = *SettingFragment;
        const int stage = prevSelecting ? prevSelecting->chargeStateIndex : 0;
        if (f.stageCharges && stage >= 0 && stage < f.stageCount) f.q = f.stageCharges[stage];
        if (BLOCK *before = BLOCK::PrevEnabled(wedge)) energyBefore = before->GetEnergyAfter(f, -1, false);
        EnergyAfter = wedge->GetEnergyAfter(f, -1, false);
    }
}

double BLOCK_Wedge_Dlg::ThicknessAt(double x, double angle)
{
    if (angle == -777) angle = Wedge->WedgeAngle();
    const double c = Wedge->Thickness(3);
    // Written as a negation so that a thickness that is not a number also gives 0.
    if (!(c > 0)) return 0;
    if (!prevSelecting || angle == 0) return c;
    return Wedge->SlopeThickness(x, angle);
}

double BLOCK_Wedge_Dlg::CalcLimits()
{
    slitLow = -1000;
    slitHigh = 1000;
    Dispersion = 0;
    if (auto *optic = dynamic_cast<BLOCK_Optic *>(BLOCK::FindOpticalBack(Wedge)))
        Dispersion = optic->Dispersion(Plane, true);
    auto narrow = [&](BLOCK *b) {
        // Keeps the intersection of the openings: slits of -30 to 30 and -20 to 40 mm leave -20 to
        // 30 mm. Blocks whose slits are not in use do not count.
        const SlitInterval &s = (Plane == 1 ? b->ApertureY : b->ApertureX).Slits;
        if (!s.Use) return;
        slitLow = std::max(slitLow, s.MinusEdge);
        slitHigh = std::min(slitHigh, s.PlusEdge);
    };
    // Backwards, the wedge included, up to the stripper or the first block with a length.
    for (BLOCK *b = Wedge; b; b = BLOCK::PrevEnabled(b)) {
        // Called before the stop test, so the slits of the block that ends the walk still count.
        narrow(b);
        if (b == StripperBlock || b->GetLength(false) > 0) break;
    }
    // Forwards up to, not including, the first block with a length.
    for (BLOCK *b = BLOCK::NextEnabled(Wedge); b && !(b->GetLength(false) > 0); b = BLOCK::NextEnabled(b))
        narrow(b);
    const double T = Wedge->Thickness(2);
    // Lets the thin side lose 90 % of the thickness at the slit edge. For 1000 micrometres and
    // edges at -30 and 50 mm the limits are about -0.9 / 50 = -18 mrad and 0.9 / 30 = 30 mrad. The
    // minimum of 0.01 mm avoids a division by zero for an edge at 0.
    angleLow = -1000.0 * std::atan(0.9 * T / 1000.0 / std::max(0.01, std::fabs(slitHigh)));
    angleHigh = 1000.0 * std::atan(0.9 * T / 1000.0 / std::max(0.01, std::fabs(slitLow)));
    EnergyAfter = SettingFragment ? Wedge->GetEnergyAfter(*SettingFragment, -1, false) : 0;
    return EnergyAfter;
}
