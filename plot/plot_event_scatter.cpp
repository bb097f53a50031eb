// The event scatter maps of the Monte-Carlo plots (identification, two-body
// kinematics, catcher places and Monte-Carlo transmission): the events'
// points are counted into a grid of 16-bit pixels. The run's loop generates
// the events one time slice at a time; the paint draws the pixels counted so
// far. The transmission map can write every event, or every accepted one, as
// a line of an output ray file.
#include "plot/mc_run.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "core/value_checks.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "transmission/isol_catcher.h"
#include "transmission/mc_identification_sampler.h"
#include "transmission/mc_ray_file.h"
#include "transmission/mc_transmission.h"
#include "transmission/mc_two_body.h"
#include "widgets/tmygauge.h"

#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <string>

namespace {

const char RaySeparators[4] = {'\t', ';', ',', ' '};

int FieldCount(const RayFileSettings &s)
{
    return std::clamp(s.Nfields, 0, 15);
}

int LocationCount(const RayFileSettings &s)
{
    return std::clamp(s.Nlocations, 0, 12);
}

char SeparatorOf(const RayFileSettings &s)
{
    return RaySeparators[std::clamp(s.Separator, 0, 3)];
}

void AppendFormatted(std::string &line, const char *format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    line += text;
}

// Shows an information box after the paint: a paint never runs an event
// loop of its own.
void InformLater(QObject *context, const QString &title, const QString &text)
{
    QTimer::singleShot(0, context, [title, text] { QMessageBox::information(nullptr, title, text); });
}

} // namespace

std::string RayFileHeader(const MCtransmission &source, const RayFileSettings &s)
{
    std::string text;
    const int F = FieldCount(s), L = LocationCount(s);
    const char separator = SeparatorOf(s);
    if (s.Header) {
        const char *lastBlock = source.lastBlock && source.lastBlock->name ? source.lastBlock->name : "";
        const char *fragment = source.ion ? source.ion->GetName(2) : "";
        const int reaction = source.ion ? source.ion->GetReaction() : -1;
        const char *mechanism =
            reaction >= 0 && reaction < ReactionCodeCount ? ReactionCodeNames.Descriptive[reaction] : "";
        const QString first =
            QString::asprintf("! Last block \"%s\", setting fragment: %s (%s); N_Locations=%d;  N_fields=%d; "
                              " N_Rays=%d;  Mode=%d\n",
                              lastBlock, fragment, mechanism, s.Nlocations, s.Nfields, s.Nrays, s.Mode);
        text += first.toStdString();
        for (int i = 0; i < L; ++i) {
            const BLOCK *block = s.blocks[i];
            text +=
                QString::asprintf("! location #%02d : %s\n", i + 1, block && block->name ? block->name : "")
                    .toStdString();
        }
    }
    text += "! ";
    if (s.Ncolumn) {
        text += "N ";
        text += separator;
    }
    for (int i = 0; i < L; ++i)
        for (int f = 0; f < F; ++f) {
            const int code = std::clamp(s.order[f], 0, RayFieldCount);
            text += QString::asprintf("%02d-%s", i + 1, RayFieldTitles[code]).toStdString();
            if (!(i == L - 1 && f == F - 1)) text += separator;
        }
    text += "\n";
    return text;
}

// The header and each event line are composed without a length limit: the
// tool allows lines longer than 2250 characters (12 locations of 15 fields
// take about 2400), and a line cut there would lose the last locations'
// values in the file.
std::string RayFileLine(const RayFileSettings &s, long long counter)
{
    std::string line;
    const int F = FieldCount(s), L = LocationCount(s);
    const char separator = SeparatorOf(s);
    const bool everyEvent = s.WriteRays == 1;
    if (s.Ncolumn) {
        line += std::to_string(counter);
        line += separator;
    }
    for (int i = 0; i < L; ++i) {
        const BLOCK *block = s.blocks[i];
        const bool reached = block && !(everyEvent && block->rayValues[0] == -777);
        for (int f = 0; f < F; ++f) {
            const int code = std::clamp(s.order[f], 0, RayFieldCount - 1);
            // A zero is written without its sign (a mode's turned 0 is no
            // "-0.000000e+00"): it reads back as +0.
            if (reached)
                AppendFormatted(line, "%.6e", WithoutZeroSign(block->rayValues[code]));
            else
                line += "--no--";
            if (!(i == L - 1 && f == F - 1)) line += separator;
        }
    }
    line += "\n";
    return line;
}

namespace {

// Opens the output ray file of the first source and writes its header;
// false when it cannot be opened (the ray-file part of the run then ends).
bool OpenRayFile(TMyPlot &plot)
{
    MCtransmission &source = *plot.mcSources[0];
    if (!source.rayOutput) {
        source.writeRays = false;
        return true;
    }
    QString path = RayFileName;
    MakeAbsolutePath(path, WorkDir);
    const QString shortName = FileNameOfPath(path, 1);
    RayWriteErrors = 0;
    plot.rayLines = 0;
    plot.rayFile = std::fopen(path.toLocal8Bit().constData(), "w");
    if (!plot.rayFile) {
        InformLater(&plot, shortName, "Can't open rays file!");
        source.writeRays = false;
        emit plot.sendCmButtonMonteCarloStop();
        return false;
    }
    plot.rayGauge = std::make_unique<TMyGauge>(nullptr, shortName, " ", 0, 100);
    plot.rayGauge->raiseStopFlag = true;
    plot.rayGauge->SetLabel("Generating Ray file");
    plot.rayGauge->Start();
    const std::string header = RayFileHeader(source, *source.rayOutput);
    if (std::fputs(header.c_str(), plot.rayFile) < 0) ++RayWriteErrors;
    return true;
}

// Writes the line of the current event, numbered by the lines of the file;
// true when the file is complete (the run is then stopped with exactly the
// asked number of lines, whatever happened to the map's counters).
bool WriteRayLine(TMyPlot &plot)
{
    const RayFileSettings &s = *plot.mcSources[0]->rayOutput;
    const int N = std::max(1, s.Nrays);
    const long long counter = ++plot.rayLines;
    if (plot.rayGauge) plot.rayGauge->SetValue(static_cast<int>(counter * 100 / N));
    const std::string line = RayFileLine(s, counter);
    if (std::fputs(line.c_str(), plot.rayFile) < 0) ++RayWriteErrors;
    if (counter < N) return false;
    if (std::fflush(plot.rayFile) != 0) ++RayWriteErrors;
    if (RayWriteErrors > 0)
        InformLater(&plot, "Some lines lost!",
                    QString::asprintf(s.WriteRays == 1
                                          ? "%d errors have been counted\n during writing to disk!"
                                          : "%d errors have been counted\nduring writing to disk!",
                                      RayWriteErrors));
    plot.FinishRayFileRun(nullptr);
    return true;
}

} // namespace

void TMyPlot::GenerateScatterSlice()
{
    eventRate = 0;
    const int p = MapPixelSide();
    if (kind == 26) TwoBodyMcState = 1;
    MCtransmission *first = kind == 28 && !mcSources.empty() ? mcSources[0].get() : nullptr;
    if (first && first->writeRays && !rayGauge && !rayFile && !OpenRayFile(*this)) return;

    McTimeSlice slice;
    const QRectF inner = McInnerRect();
    if (PrepareMapGrid(p, false) == MapGrid::Empty) return;
    if (first && first->raysFromFile && first->raysFile && GeneratedTotal() == 0)
        std::rewind(first->raysFile);

    const bool rays = first && rayFile && first->rayOutput;
    const bool everyEvent = rays && first->rayOutput->WriteRays == 1;
    IdentificationEventSampler *sampler = owner ? owner->identSampler.get() : nullptr;
    while (runState != 1) {
        ++generatedCount;
        ++slice.events;
        double x = -777, y = -777, x2 = -777, y2 = -777;
        int code = -1, k = -1;
        switch (kind) {
        case 28: {
            if (everyEvent)
                for (BLOCK *block : first->rayOutput->blocks)
                    if (block) block->rayValues[0] = -777;
            k = ChooseMonteCarloSource();
            MCtransmission *source = k >= 0 ? mcSources[size_t(k)].get() : nullptr;
            if (source) code = source->TraceEvent(x, y);
            // The end of the input rays is no event: it writes no line.
            if (source && source->raysFromFile && MCtransmission::InputRaysEnded(code)) {
                --generatedCount;
                FinishRayFileRun(nullptr);
                return;
            }
            if (everyEvent && rayFile && WriteRayLine(*this)) return;
            break;
        }
        case 20:
            if (sampler) code = sampler->DrawEvent(x, y);
            break;
        case 26:
            if (twoBody) code = twoBody->GenerateEvent(x, y, x2, y2);
            break;
        case 27:
            if (catcher) code = catcher->TraceEvent(x, y);
            break;
        default:
            break;
        }
        if (code >= 0 && x != -777 && y != -777) {
            AddSourceEvent(k, x, y);
            CountPoint(x, y, inner, p);
            ++acceptedCount;
            if (rays && !everyEvent && rayFile && WriteRayLine(*this)) return;
        }
        if (kind == 26 && twoBody) {
            // The partner is accepted the same way as the fragment's point,
            // so an event with a negative code adds neither.
            if (code >= 0 && x2 != -777 && y2 != -777) {
                // A pair counts as one accepted event.
                if (code == 2) --acceptedCount;
                CountPoint(x2, y2, inner, p);
                ++acceptedCount;
            }
            if (twoBody->batch && GeneratedTotal() > TwoBodyMaxEvents) {
                TwoBodyMcState = -1;
                emit sendCmButtonMonteCarloStop();
                return;
            }
        }
        if (slice.Over(McBudgetScatter)) {
            EndMcSlice(McBudgetScatter, slice.events, slice.Elapsed());
            return;
        }
    }
}

void TMyPlot::PaintEventScatter(QPainter *painter)
{
    const int p = MapPixelSide();
    // A resized grid (or a restart asked for) starts the map again.
    if (PrepareMapGrid(p, false) == MapGrid::Empty) return;
    if (colourTablesExist) DrawCountScale(painter);
    PaintCountPixels(painter, McInnerRect(), p);
    DrawMcStatistics(painter);
    DrawCellLabels(painter);
}
