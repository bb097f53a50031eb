// Import of an input deck of the TRANSPORT beam-optics code: the BEAM entry
// becomes the primary beam and its emittance, the drifts, bends,
// quadrupoles, sextupoles, pole faces, beam rotations and fit constraints a
// new block chain after the stripper.
//
// Deck units: lengths m, half-widths cm and mrad, momentum spread per cent,
// momentum GeV/c, fields kG (pole tip for quadrupoles and sextupoles),
// apertures cm, pole-face angles degrees.
#include "core/distributions/paths.h"
#include "core/value_quotes.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "core/value_checks.h"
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
#include <iterator>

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

// A value token: a finite number; NaN for a token written as a number that
// is no finite one ("nan", "inf", "1e999"), which the import refuses;
// missing for a word (the label's place among them too).
double TokenValue(const QByteArray &token)
{
    char *end = nullptr;
    const double v = StrtodC(token.constData(), &end);
    if (end != token.constData() + token.size()) return Missing;
    return std::isfinite(v) ? WithoutZeroSign(v) : std::nan("");
}

// Reads the entries of one data line into the deck; false once the deck
// holds TransportMaxElements elements and another one follows.
bool ReadEntries(const QByteArray &line, int lineNumber, TransportDeck &deck, int &element)
{
    int at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at >= line.size()) return true;
        const char c = line[at];
        const bool starts = (c >= '0' && c <= '9') || (c == '-' && line.mid(at + 1, 2) == "10");
        if (!starts) return true;
        const int end = line.indexOf(';', at);
        if (end < 0) return true;
        QByteArray text = line.mid(at, end - at);
        at = end + 1;

        TransportEntry entry;
        entry.text = text.trimmed();
        entry.line = lineNumber;
        entry.label = TakeLabel(text);
        std::fill(std::begin(entry.values), std::end(entry.values), Missing);
        int n = 0;
        for (const QByteArray &token : text.simplified().split(' ')) {
            if (token.isEmpty() || n >= 9) continue;
            entry.values[n++] = TokenValue(token);
        }
        entry.count = n;
        const int code = entry.Code();
        if (code >= 0 || code == -10) {
            if (element - 2 >= TransportMaxElements) {
                deck.cut = true;
                return false;
            }
            ++element;
        }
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
    static_cast<BLOCK_Compound *>(b)->SetThicknessValue(0);
}

// One value of a card: its place after the code, its name with the deck's
// unit, its range, and whether the card needs it.
struct CardValue
{
    int slot;
    const char *name;
    NumberRange range;
    bool required;
};

const NumberRange HalfWidth{0, 1e4};
const NumberRange DeckLength{0, 1e4};         // m, as the beam line's lengths
const NumberRange BendLength{0, 1e4, true};   // a bend of no length bends nothing
const NumberRange DeckField{-1e3, 1e3};       // kG: 100 T is beyond any magnet
const NumberRange DeckAperture{0, 1e3, true}; // cm
const NumberRange DeckIndex{-1e3, 1e3};
const NumberRange DeckNumber{-1e6, 1e6};
// A proton of 1000 GeV/c has a kinetic energy below the 1e6 MeV/u the
// program takes.
const NumberRange DeckMomentum{0, 1000, true};

const CardValue BeamValues[] = {
    {1, "x half-width (cm)", HalfWidth, false},  {2, "theta half-width (mrad)", HalfWidth, false},
    {3, "y half-width (cm)", HalfWidth, false},  {4, "phi half-width (mrad)", HalfWidth, false},
    {5, "l half-width (cm)", HalfWidth, false},  {6, "momentum spread (%)", HalfWidth, false},
    {7, "momentum (GeV/c)", DeckMomentum, false}};
const CardValue FaceValues[] = {{1, "pole-face angle (degrees)", Ranges::TiltAngle, false}};
const CardValue DriftValues[] = {{1, "length (m)", DeckLength, true}};
const CardValue BendValues[] = {{1, "length (m)", BendLength, true},
                                {2, "field (kG)", DeckField, false},
                                {3, "field index", DeckIndex, false}};
const CardValue MultipoleValues[] = {{1, "length (m)", DeckLength, true},
                                     {2, "pole-tip field (kG)", DeckField, false},
                                     {3, "half-aperture (cm)", DeckAperture, false}};
const CardValue FitValues[] = {{1, "first index", DeckNumber, false},
                               {2, "second index", DeckNumber, false},
                               {3, "value", NumberRange{-1e30, 1e30}, false},
                               {4, "precision", NumberRange{0, 1e30}, false}};
const CardValue SpecialValues[] = {{1, "index", DeckNumber, false}, {2, "value", DeckNumber, false}};
const CardValue RotationValues[] = {{1, "angle (degrees)", Ranges::Finite, true}};

// The cards the import takes, with the values it checks, and whether a card
// makes something of the set-up (the beam or a block).
struct Card
{
    int code;
    const char *name;
    const CardValue *values;
    size_t count;
    bool makes;
};
const Card Cards[] = {
    {1, "BEAM", BeamValues, std::size(BeamValues), true},
    {2, "pole-face rotation", FaceValues, std::size(FaceValues), false},
    {3, "drift", DriftValues, std::size(DriftValues), true},
    {4, "bend", BendValues, std::size(BendValues), true},
    {5, "quadrupole", MultipoleValues, std::size(MultipoleValues), true},
    {10, "fitting constraint", FitValues, std::size(FitValues), true},
    {16, "special parameter", SpecialValues, std::size(SpecialValues), false},
    {18, "sextupole", MultipoleValues, std::size(MultipoleValues), true},
    {20, "beam rotation", RotationValues, std::size(RotationValues), true},
};

const Card *FindCard(int code)
{
    for (const Card &c : Cards)
        if (c.code == code) return &c;
    return nullptr;
}

// Why the import cannot take the entry of the card: empty when it can.
QString CardRefusal(const TransportEntry &e, const Card &card)
{
    const double *a = e.values;
    for (const CardValue *v = card.values; v != card.values + card.count; ++v) {
        const double x = a[v->slot];
        if (!Given(x)) {
            if (v->required) return QString("its %1 is missing").arg(v->name);
            continue;
        }
        if (!v->range.Holds(x))
            return QString("its %1 %2 is not %3").arg(v->name).arg(x, 0, 'g', 10).arg(v->range.Expected(x));
    }
    // A rotation the chain can make: a quarter turn, a half turn or none.
    if (card.code == 20 && !(a[1] == -90 || a[1] == 0 || a[1] == 90 || a[1] == 180))
        return QString("its angle %1 is not -90, 0, 90 or 180 degrees").arg(a[1], 0, 'g', 10);
    return {};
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
    int lineNumber = 1;
    while (!line.trimmed().startsWith('0')) {
        if (!ReadDeckLine(file, line)) return -2;
        ++lineNumber;
    }
    int element = 2;
    while (ReadDeckLine(file, line)) {
        if (line.contains("SENT")) {
            deck.ended = true;
            break;
        }
        ++lineNumber;
        if (!line.trimmed().isEmpty()) {
            deck.last = line;
            deck.lastLine = lineNumber;
        }
        if (!ReadEntries(line, lineNumber, deck, element)) {
            // The cards past the bound are not read: the deck is not cut.
            deck.ended = true;
            break;
        }
    }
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
        Gui().ShowTitledMessage(MessageKind::Warning, "Coluldn't open!", FileNameOfPath(name, 1), nullptr);
        return;
    }
    TransportDeck deck;
    const int read = ReadTransportDeck(file, deck);
    file.close();
    if (read == -1) {
        Gui().ShowTitledMessage(MessageKind::Warning, "empty file", name, nullptr);
        return;
    }
    if (read < 0) {
        Gui().ShowTitledMessage(MessageKind::Warning, "It's not Transport file!", name, nullptr);
        return;
    }

    // A deck ends with its SENTINEL line: one without it was cut short (in
    // the middle of a card, perhaps) and is not taken at all.
    if (!deck.ended) {
        FileValueScope scope(name);
        RefuseFile(deck.last.isEmpty()
                       ? QString("the deck ends without its SENTINEL line and holds no card; the set-up "
                                 "stays as it was")
                       : QString("the deck ends without its SENTINEL line: it is cut short after line %1 "
                                 "\"%2\"; the set-up stays as it was")
                             .arg(deck.lastLine)
                             .arg(QuotedValue(deck.last.constData(), deck.last.size(), QuotedLineCharacters)));
        return;
    }

    // Every card is checked before anything changes: a card with a value
    // outside its range is left out and named, and a deck of which nothing
    // can be taken leaves the set-up as it was.
    std::vector<const TransportEntry *> cards;
    bool anything = false;
    {
        FileValueScope scope(name);
        for (const TransportEntry &e : deck.entries) {
            const int code = e.Inactive() ? 10 : e.Code();
            const Card *kind = FindCard(code);
            const QString why = kind ? CardRefusal(e, *kind) : QString();
            if (!why.isEmpty()) {
                const QString card =
                    e.label.isEmpty()
                        ? QString("element %1").arg(e.element)
                        : QString("element %1 \"%2\"").arg(e.element).arg(QuotedValue(e.label.constData(), e.label.size()));
                RefuseLine(e.line, e.text,
                           QString("the %1 card, %2: %3; the card is left out").arg(kind->name, card, why));
                continue;
            }
            cards.push_back(&e);
            anything = anything || (kind && kind->makes);
        }
        if (deck.cut)
            RefuseFile(QString("the deck holds more than %1 elements: the first %1 are imported, the rest "
                               "left out")
                           .arg(TransportMaxElements));
        if (!anything) RefuseFile("no beam or element of the deck could be read; the set-up stays as it was");
    }
    if (!anything) return;

    OptionsRecord->ChargeStateMode = 0;
    ClearResultTable();
    for (int i = 0; i < 6; ++i) (*BeamEmittance)[i] = 0;
    BeamEmittance->ResetLinks();
    while (LastBlock != StripperBlock) delete LastBlock;

    // Until a BEAM entry is read, magnets take the rigidity of the current beam.
    double brho = BrhoFromEnergy(Projectile->energy, Projectile->IonMass(Projectile->q), Projectile->q);
    double special[21] = {0};
    double entranceAngle = 0;
    int entranceElement = -1; // element number of the bend an entrance face waits for
    // An exit face belongs to the bend right before it only. Taken for any
    // dipole that ends the chain, a second face (the entrance of the next
    // bend, as in bend, face, face, bend) overwrote the first bend's exit
    // angle and the next bend lost its entrance face.
    bool previousWasBend = false;

    for (const TransportEntry *card : cards) {
        const TransportEntry &e = *card;
        const double *a = e.values; // a[1].. a[8] are the entry's values after the code
        const int code = e.Inactive() ? 10 : e.Code();
        const QByteArray label = BlockName(e);
        const bool bendBefore = previousWasBend;
        previousWasBend = false;
        switch (code) {
        case 1: { // BEAM
            Projectile->Set(1, 0, 0);
            SetThicknessZero(TargetBlock);
            SetThicknessZero(StripperBlock);
            SettingFragment->SetNucleus(*Projectile);
            OptionsRecord->Reaction = 0;
            const double factor[6] = {10, 1, 10, 1, 10, 1}; // cm to mm for x, y and l
            for (int i = 0; i < 6; ++i)
                if (a[i + 1] > 0) (*BeamEmittance)[i] = a[i + 1] * factor[i];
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
            if (bendBefore) {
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
            const double L = a[1]; // refused when missing or negative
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
            r->Angle = a[1]; // a quarter turn, a half turn or none: any other angle was refused
            r->CalcMatrix(false);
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
