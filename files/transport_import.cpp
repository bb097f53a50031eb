// Import of an input deck of the TRANSPORT beam-optics code: the BEAM entry
// becomes the primary beam and its emittance, the drifts, bends,
// quadrupoles, sextupoles, pole faces, beam rotations and fit constraints a
// new block chain after the stripper.
//
// Deck units: lengths m, half-widths cm and mrad, momentum spread per cent,
// momentum GeV/c, fields kG (pole tip for quadrupoles and sextupoles),
// apertures cm, pole-face angles degrees.
#include "core/distributions/paths.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/file_commands.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_rotate_shift_fit.h"
#include "transmission/result_table.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace {
constexpr double Missing = -777;
constexpr int MaxLine = 999;

bool ReadDeckLine(QIODevice &file, QByteArray &line)
{
    if (file.atEnd()) return false;
    line = file.readLine(MaxLine + 1);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

// The label of an entry: between double quotes, else single quotes, else
// slashes. The label's span is replaced by one token so that it keeps its
// place among the values.
QByteArray TakeLabel(QByteArray &entry)
{
    for (char quote : {'"', '\'', '/'}) {
        const int open = entry.indexOf(quote);
        const int close = open < 0 ? -1 : entry.indexOf(quote, open + 1);
        if (close < 0) continue;
        const QByteArray label = entry.mid(open + 1, close - open - 1).left(19);
        entry.replace(open, close - open + 1, " L ");
        return label;
    }
    return {};
}

// Reads the entries of one data line into the deck.
void ReadEntries(const QByteArray &line, TransportDeck &deck, int &element)
{
    int at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at >= line.size()) return;
        const char c = line[at];
        const bool starts = (c >= '0' && c <= '9') || (c == '-' && line.mid(at + 1, 2) == "10");
        if (!starts) return;
        const int end = line.indexOf(';', at);
        if (end < 0) return;
        QByteArray text = line.mid(at, end - at);
        at = end + 1;

        TransportEntry entry;
        entry.label = TakeLabel(text);
        std::fill(std::begin(entry.values), std::end(entry.values), Missing);
        int n = 0;
        for (const QByteArray &token : text.simplified().split(' ')) {
            if (token.isEmpty() || n >= 9) continue;
            bool ok = false;
            const double v = token.toDouble(&ok);
            entry.values[n++] = ok && std::isfinite(v) ? v : Missing;
        }
        entry.count = n;
        const int code = entry.Code();
        if (code >= 0 || code == -10) ++element;
        entry.element = element;
        deck.entries.push_back(entry);
    }
}

bool Given(double v)
{
    return v != Missing;
}

void SlitsOff(BLOCK *b)
{
    b->ApertureX.Slits.Use = 0;
    b->ApertureY.Slits.Use = 0;
}

QByteArray BlockName(const TransportEntry &e)
{
    return e.label.isEmpty() ? QString::asprintf("_%03d", e.element).toLatin1() : e.label;
}

void SetThicknessZero(BLOCK *b)
{
    if (b) static_cast<BLOCK_Compound *>(b)->SetThicknessValue(0);
}
} // namespace

int TransportEntry::Code() const
{
    const double v = values[0];
    return std::isfinite(v) && std::fabs(v) < 1e6 ? int(v) : -777;
}

bool TransportEntry::Inactive() const
{
    return Code() == -10;
}

int ReadTransportDeck(QIODevice &file, TransportDeck &deck)
{
    deck = TransportDeck();
    QByteArray line;
    if (!ReadDeckLine(file, line)) return -1;
    deck.title = line;
    bool header = false;
    do {
        const QByteArray trimmed = line.trimmed();
        header = trimmed.startsWith('0');
    } while (!header && ReadDeckLine(file, line));
    if (!header) return -2;
    int element = 2;
    while (ReadDeckLine(file, line) && !line.contains("SENT")) ReadEntries(line, deck, element);
    return 1;
}

void FileCommands::ImportTransportDeck()
{
    if (TransportFileName.isEmpty())
        TransportFileName = FilesFolder;
    else
        MakeAbsolutePath(TransportFileName, FilesFolder);
    const QString name =
        Shell.OpenFileName("Open", TransportFileName, "Transport Code files (*.*);;All files (*.*)");
    if (name.isEmpty()) return;
    TransportFileName = name;

    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Gui().ShowMessage(MessageKind::Warning, "Coluldn't open!", FileNameOfPath(name, 1));
        return;
    }
    TransportDeck deck;
    const int read = ReadTransportDeck(file, deck);
    file.close();
    if (read == -1) {
        Gui().ShowMessage(MessageKind::Warning, "empty file", name);
        return;
    }
    if (read < 0) {
        Gui().ShowMessage(MessageKind::Warning, "It's not Transport file!", name);
        return;
    }

    if (OptionsRecord) OptionsRecord->ChargeStateMode = 0;
    ClearResultTable();
    if (BeamEmittance) {
        for (int i = 0; i < 6; ++i) (*BeamEmittance)[i] = 0;
        BeamEmittance->ResetLinks();
    }
    while (StripperBlock && LastBlock != StripperBlock) delete LastBlock;

    // Until a BEAM entry is read, magnets take the rigidity of the current beam.
    double brho = Projectile
                      ? BrhoFromEnergy(Projectile->energy, Projectile->IonMass(Projectile->q), Projectile->q)
                      : 0;
    double special[21] = {0};
    double entranceAngle = 0;
    int entranceElement = -1; // element number of the bend an entrance face waits for
    bool previousWasBend = false;

    for (const TransportEntry &e : deck.entries) {
        const double *a = e.values; // a[1].. a[8] are the entry's values after the code
        const int code = e.Inactive() ? 10 : e.Code();
        const QByteArray label = BlockName(e);
        const bool bendBefore = previousWasBend;
        previousWasBend = false;
        switch (code) {
        case 1: { // BEAM
            if (!Projectile) break;
            Projectile->Set(1, 0, 0);
            SetThicknessZero(TargetBlock);
            SetThicknessZero(StripperBlock);
            if (SettingFragment) SettingFragment->SetNucleus(*Projectile);
            if (OptionsRecord) OptionsRecord->Reaction = 0;
            if (BeamEmittance) {
                const double factor[6] = {10, 1, 10, 1, 10, 1}; // cm to mm for x, y and l
                for (int i = 0; i < 6; ++i)
                    if (a[i + 1] > 0) (*BeamEmittance)[i] = a[i + 1] * factor[i];
            }
            if (a[7] > 0) Projectile->energy = Projectile->EnergyFromMomentum(a[7] * 1000);
            for (int i = 0; i < 6; ++i) BeamAxisOffset[i] = 0;
            brho = BrhoFromEnergy(Projectile->energy, Projectile->IonMass(Projectile->q), Projectile->q);
            auto *tuning = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "tuning", nullptr));
            tuning->SecondOrderOn = 0;
            tuning->QuadsBefore = tuning->QuadsAfter = 0;
            SlitsOff(tuning);
            tuning->SetLength(1e-5, true);
            tuning->Radius = 3.0;
            tuning->Angle = 0.0001;
            tuning->SetBrho(brho);
            break;
        }
        case 2: { // pole-face rotation
            if (!Given(a[1])) break;
            if (bendBefore && LastBlock && LastBlock->kind == BLOCK::Dipole) {
                auto *d = static_cast<BLOCK_D *>(LastBlock);
                d->ExitAngle = a[1];
                d->ExitFringe = 1;
                d->CalcDipoleMatrix(2);
            } else {
                entranceAngle = a[1];
                entranceElement = e.element + 1;
            }
            break;
        }
        case 3: { // drift
            BLOCK *d = MakeBlock(BLOCK::Drift, label.constData(), nullptr);
            if (a[1] > 0) d->SetLength(a[1], false);
            break;
        }
        case 4: { // bend
            auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, label.constData(), nullptr));
            d->SecondOrderOn = 1;
            d->QuadsBefore = d->QuadsAfter = 0;
            SlitsOff(d);
            d->SetConstructionMode(1);
            d->RemotePermission = 1;
            const double L = std::max(a[1], 0.0);
            const double B = Given(a[2]) ? a[2] : 0;
            d->SetLength(L, true);
            d->FieldIndex = Given(a[3]) ? a[3] : 0;
            double radius = brho / std::max(std::fabs(B), 1e-10) * 10; // kG -> T
            if (std::fabs(radius) < 1e-10) radius = 1e-10;
            d->Radius = radius;
            d->SetBrho(brho);
            d->Angle = L / radius * 57.2957795 * (B < 0 ? -1 : 1);
            if (e.element == entranceElement) {
                d->EntranceFringe = 1;
                d->EntranceAngle = entranceAngle;
            } else {
                d->EntranceFringe = 0;
            }
            d->EntranceCurvature = special[12];
            d->ExitCurvature = special[13];
            d->SecondIndex = special[1];
            d->HalfGap = special[5];
            d->K1 = special[7];
            d->K2 = special[8];
            d->ExitFringe = 0;
            d->CalcDipoleMatrix(2);
            previousWasBend = true;
            break;
        }
        case 5:    // quadrupole
        case 18: { // sextupole
            auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, label.constData(), nullptr));
            // The sub-type first: its matrix update rescales fields to the
            // chain's rigidity, and the deck's fields are taken as given.
            d->SetDriftKind(BLOCK_Drift::Multipole);
            if (a[1] > 0) {
                d->SetLength(a[1], true);
                d->EffectiveLength = a[1];
            }
            if (Given(a[2])) (code == 5 ? d->QuadField : d->SextField) = a[2];
            if (Given(a[3])) d->QuadRadius = d->SextRadius = a[3];
            d->SecondOrderOn = 1;
            d->CorrespondBrho = brho;
            if (code == 5) d->ShowLength = 2;
            break;
        }
        case 10: { // fitting constraint
            auto *f = static_cast<BLOCK_Fit *>(MakeBlock(BLOCK::Fit, label.constData(), nullptr));
            f->Active = e.Inactive() ? 0 : 1;
            // 10.0 "=", 10.1 ">", 10.2 "<"; other decimals keep "=".
            const int op = int((std::fabs(a[0]) - 10 + 0.001) * 10);
            f->Operator = op >= 0 && op <= 2 ? op : 0;
            if (Given(a[3])) f->Value = a[3];
            if (Given(a[4])) f->Precision = a[4];
            // Element indices outside the maps leave the block's own constraint.
            const int i = Given(a[1]) && std::fabs(a[1]) < 100 ? int(a[1]) : 0;
            const int j = Given(a[2]) && std::fabs(a[2]) < 100 ? int(a[2]) : 0;
            const auto inMap = [](int k) { return k >= 1 && k <= 6; };
            if (j >= 11) {
                if (inMap(std::abs(i)) && inMap(j / 10) && inMap(j % 10)) {
                    f->SetSecondOrderElement(std::abs(i) - 1, j / 10 - 1, j % 10 - 1);
                    f->Constraint = 43;
                }
            } else if (i < 0) {
                if (inMap(-i) && inMap(j)) f->Constraint = j - 6 * i - 7;
            } else if (i >= 1 && i <= 7) {
                f->Constraint = i + 35;
            }
            break;
        }
        case 16: // special parameter
            if (a[1] > 0 && a[1] < 21 && Given(a[2])) special[int(a[1])] = a[2];
            break;
        case 20: { // beam rotation
            auto *r = static_cast<BLOCK_Rotate *>(MakeBlock(BLOCK::Rotate, label.constData(), nullptr));
            if (a[1] == -90 || a[1] == 0 || a[1] == 90 || a[1] == 180) {
                r->Angle = a[1];
                r->CalcMatrix(false);
            }
            break;
        }
        default:
            break;
        }
    }
    OpticsRecalcPending = false;
    Shell.RenewBlocks();
    ProjectTitle = QString::fromUtf8(deck.title.left(199));
    SaveProjectAs();
}
