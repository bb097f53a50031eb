// The spectrum formats: headers of every text format from small files written
// by hand, data readers, and the writers compared with golden texts and read
// back.
#include "files/spectra/spectrum_files.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Exercises reading and writing of spectra in steps that build on each other. ReadSpectrumHeader
// fills a file's info, axes and header, and the same info and axes then go to ReadAsciiSpectrum1D
// or ReadAsciiSpectrum2D, so a data read needs a successful header read or axes set by hand. The
// writers' output is compared as exact text and partly sent back through that same path. Success
// is the code 777, while failures have codes of their own. Each test gets a fresh fixture, but
// several reads inside one test share its axes and header.
SpectrumFileInfo Info(const QString &path, int dimension, int format)
{
    SpectrumFileInfo info;
    info.path = path;
    info.dimension = dimension;
    info.format = format;
    return info;
}

// Copies exactly size characters, blanks included, and looks for no terminating zero, so
// fixed-length header fields can be compared whole. The array must hold at least size characters.
std::string Field(const char *field, int size)
{
    return std::string(field, size_t(size));
}

// Googletest builds a new object for every test, so nothing read in one test reaches the next. The
// temporary folder is removed with its files when the object is destroyed.
struct SpectrumFilesTest : ::testing::Test
{
    QTemporaryDir dir;
    MessageRecorder recorder;
    SpectrumAxes axes;
    SpectrumHeader header;
    // Returns the full path, so that the call can stand directly inside Info.
    QString Write(const char *name, const std::string &text)
    {
        const QString path = dir.filePath(name);
        WriteText(path, text);
        return path;
    }
};

// The 5 x 4 map has 20 channels, which is why the tests using this text allocate 20 values.
// Channel lines are appended straight after the dashes, and channel (x y) is element 5 y + x.
const std::string SpaHeader2D =
    "\"map\" (5 4)\n*** Sep 3 12:34:56 2005\n 1\n2 word\n(\"X\" \"Y\")\n" + std::string(44, '-') + "\n";

} // namespace

TEST_F(SpectrumFilesTest, BralAsciiHeaderGivesDimensionFormatTitlesAndDate)
{
    // One count: one-dimensional format 2; two counts: two-dimensional format 0.
    SpectrumFileInfo one =
        Info(Write("one.spa", "\"line\" (64)\n*** Sep 3 01:02:03 2005\n 1\n1 long\n(\"E\")\n" +
                                  std::string(44, '-') + "\n(-1) -1\n"),
             2, 0);
    // The info goes in with dimension 2 and format 0, both wrong for this file, so the checks
    // below pass only if the reader replaces them from the header.
    ASSERT_EQ(ReadSpectrumHeader(one, axes, header), 777);
    EXPECT_EQ(one.dimension, 1);
    EXPECT_EQ(one.format, 2);
    EXPECT_EQ(one.elementType, 1);
    EXPECT_EQ(one.formatCode, 112);
    EXPECT_EQ(one.elementSize, 4);
    EXPECT_EQ(axes.nx, 64);
    EXPECT_EQ(axes.ny, 1);
    // 64 channels are numbered 0 to 63, and the width of 1 is the distance between neighbouring
    // channel numbers: 63 / 63, not 63 / 64.
    EXPECT_EQ(axes.xmax, 63);
    EXPECT_EQ(one.xTitle, "E");
    EXPECT_DOUBLE_EQ(XBinWidth, 1);

    SpectrumFileInfo two =
        Info(Write("two.spa", "\"map\" (64 32)\n*** Sep 3 12:34:56 2005\n 1\n2 word\n(\"X\" \"Y\")\n" +
                                  std::string(44, '-') + "\n"),
             1, 2);
    // Axes and header still hold the first file's results, so this read must overwrite them: ny
    // goes from 1 to 32. The info again starts with the wrong dimension and format.
    ASSERT_EQ(ReadSpectrumHeader(two, axes, header), 777);
    EXPECT_EQ(two.dimension, 2);
    EXPECT_EQ(two.format, 0);
    EXPECT_EQ(two.formatCode, 200);
    EXPECT_EQ(axes.nx, 64);
    EXPECT_EQ(axes.ny, 32);
    EXPECT_EQ(axes.ymax, 31);
    EXPECT_EQ(two.name, "map");
    EXPECT_EQ(two.yTitle, "Y");
    // The day 3 gets its leading zero.
    EXPECT_EQ(Field(header.date, 11), "03-Sep-2005");
    EXPECT_EQ(Field(header.time, 8), "12:34:56");
    // The name is filled up with blanks: 3 letters and 13 blanks make the 16 characters.
    EXPECT_EQ(Field(header.name, 16), "map             ");
}

TEST_F(SpectrumFilesTest, BralAsciiHeaderFailures)
{
    // The dashed line is added to every case, so its absence cannot be what makes a header fail.
    const std::string dashes = std::string(44, '-') + "\n";
    struct Case
    {
        const char *text;
        int code;
    } cases[] = {
        {"map (64 32)\n", SpaNoName},
        {"\"map\" 64 32\n", SpaNoCounts},
        // Line 4 says two dimensions where line 1 has one count.
        {"\"m\" (64)\n*** Sep 3 12:34:56 2005\n 1\n2 float\n(\"X\")\n", SpaDimensionMismatch},
        {"\"m\" (64)\n*** Sep 3 12:34:56 2005\n 1\n1word\n(\"X\")\n", SpaNoBlankAfterDimension},
        {"\"m\" (64)\n*** Sep 3 12:34:56 2005\n 1\n1 int\n(\"X\")\n", SpaUnknownElementType},
        {"\"m\" (0)\n*** Sep 3 12:34:56 2005\n 1\n1 word\n(\"X\")\n", SpectrumTooFewChannels},
    };
    for (const Case &c : cases) {
        SpectrumFileInfo info = Info(Write("bad.spa", std::string(c.text) + dashes), 2, 0);
        EXPECT_EQ(ReadSpectrumHeader(info, axes, header), c.code) << c.text;
    }
    SpectrumFileInfo missing = Info(dir.filePath("none.spa"), 2, 0);
    EXPECT_EQ(ReadSpectrumHeader(missing, axes, header), SpectrumCannotOpen);
    // The header reader tells of these failures by its return code alone. The data readers and
    // writers also show titled messages, as the last test expects.
    EXPECT_TRUE(recorder.titled.isEmpty());
}

TEST_F(SpectrumFilesTest, CountsWriterMatchesGoldenAndReadsBack)
{
    // 5 x 4 channels; the first channel is filled, 32767 is the largest count.
    std::vector<uint16_t> counts(20, 0);
    counts[0] = 7;
    counts[3] = 32767;
    // Elements run along x first, so y * 5 + x is channel (x y): element 14 is (4 2) and element
    // 16 is (1 3).
    counts[2 * 5 + 4] = 1;
    counts[3 * 5 + 1] = 250;
    SpectrumFileInfo info = Info(dir.filePath("out.spa"), 2, 0);
    // These copies bring no terminating zero. The date takes 11 characters and the time 8, the
    // same lengths that the header test reads back.
    std::memcpy(header.name, "map", 3);
    std::memcpy(header.date, "03-Sep-2005", 11);
    std::memcpy(header.time, "12:34:56", 8);
    header.xTitle[0] = 'X';
    header.yTitle[0] = 'Y';
    header.nx = 5;
    header.ny = 4;
    // Without axes as the last argument the lines carry plain channel numbers.
    ASSERT_EQ(WriteAsciiSpectrumCounts(nullptr, info, counts.data(), header, nullptr), 777);
    // The writer takes the day from the header's date, with its leading zero.
    std::string golden = SpaHeader2D;
    golden.replace(golden.find("Sep 3"), 5, "Sep 03");
    // Only the 4 filled channels of 20 get a line, in element order, and the line with -1 closes
    // the list.
    EXPECT_EQ(ReadText(info.path), golden + "(0 0) 7\n(3 0) 32767\n(4 2) 1\n(1 3) 250\n(-1 -1) -1\n");

    SpectrumFileInfo in = Info(info.path, 2, 0);
    ASSERT_EQ(ReadSpectrumHeader(in, axes, header), 777);
    // The 99 is a marker: the 16 channels without a line in the file must come back as 0, so the
    // reader has to clear the array itself.
    std::vector<uint16_t> back(20, 99);
    ASSERT_EQ(ReadAsciiSpectrum2D(nullptr, in, back.data(), axes), 777);
    EXPECT_EQ(back, counts);
}

TEST_F(SpectrumFilesTest, TextSpectrumWritersMatchGoldenAndReadBack)
{
    // Channel numbers as coordinates: 4 x 3 channels from (10, 20).
    std::vector<uint16_t> counts(12, 0);
    counts[0] = 3;
    counts[5] = 40;
    counts[11] = 32767;
    // The writer gets its own axes, so the fixture's axes are filled by the read back alone and
    // the checks on them prove what the file holds.
    SpectrumAxes grid;
    grid.nx = 4;
    grid.ny = 3;
    grid.xmin = 10;
    grid.xmax = 13;
    grid.ymin = 20;
    grid.ymax = 22;
    const std::string head =
        "4 3 0 - header: dimension x,y \n10.000000 13.000000 0 - header: x-axis (min,max)\n"
        "20.000000 22.000000 0 - header: y-axis (min,max)\n";
    SpectrumFileInfo info = Info(dir.filePath("out.txt"), 2, 4);
    ASSERT_EQ(WriteAsciiSpectrumCounts(nullptr, info, counts.data(), header, &grid), 777);
    // Coordinates are the minimum plus the channel number, as the step is (13 - 10) / (4 - 1) = 1.
    // Element 5 = 1 * 4 + 1 is channel (1, 1), written as 11 21. This format has no closing line.
    EXPECT_EQ(ReadText(info.path), head + "10 20 3\n11 21 40\n13 22 32767\n");

    SpectrumFileInfo in = Info(info.path, 2, 4);
    ASSERT_EQ(ReadSpectrumHeader(in, axes, header), 777);
    EXPECT_EQ(axes.nx, 4);
    EXPECT_EQ(axes.ny, 3);
    EXPECT_EQ(axes.xmin, 10);
    EXPECT_EQ(axes.ymax, 22);
    std::vector<uint16_t> back(12, 99);
    ASSERT_EQ(ReadAsciiSpectrum2D(nullptr, in, back.data(), axes), 777);
    EXPECT_EQ(back, counts);

    // The values writer leaves out values <= 0; the counts writer only 0.
    const std::vector<float> values = {0, -2, 1.5f, 0, 0, 0, 0, 0, 0, 0, 0, 1e-3f};
    SpectrumFileInfo v = Info(dir.filePath("values.dat"), 2, 5);
    // Element 2 lies at x = 10 + 2, y = 20 and gives the first line. The -2 in element 1 gets
    // none.
    ASSERT_EQ(WriteAsciiSpectrumValues(nullptr, v, values.data(), header, &grid), 777);
    EXPECT_EQ(ReadText(v.path), head + "12 20 1.5\n13 22 0.001\n");
}

TEST_F(SpectrumFilesTest, LargeNegativeAndWordCountsAreHeldInSixteenBits)
{
    SpectrumFileInfo info =
        Info(Write("big.spa", SpaHeader2D + "(0 0) 40000\n(1 0) -5\n(2 0) many\n(3 0) 12\n"
                                            "(-1 -1) -1\n"),
             2, 0);
    ASSERT_EQ(ReadSpectrumHeader(info, axes, header), 777);
    std::vector<uint16_t> values(20, 99);
    ASSERT_EQ(ReadAsciiSpectrum2D(nullptr, info, values.data(), axes), 777);
    // Counts stop at 32767, the largest signed 16-bit number, although the array is unsigned and
    // could hold 40000.
    EXPECT_EQ(values[0], 32767);
    EXPECT_EQ(values[1], 0);
    // A word in place of the count leaves the channel at 0 and does not end the reading: the next
    // line still gives its 12.
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 12);
}

TEST_F(SpectrumFilesTest, RootOneDimensionalMacro)
{
    std::string text = "{\nTH1F *h = new TH1F(\"h1\",\"Energy\",100,0,50);\n";
    text += "h->SetBinContent(0,9);\nh->SetBinContent(1,5);\nh->SetBinContent(100,7.5);\n"
            "h->SetBinContent(101,9);\n}\n";
    SpectrumFileInfo info = Info(Write("h.root", text), 1, 5);
    ASSERT_EQ(ReadSpectrumHeader(info, axes, header), 777);
    EXPECT_EQ(info.name, "h1");
    EXPECT_EQ(info.xTitle, "Energy");
    EXPECT_EQ(axes.nx, 100);
    // Here the limits are the outer edges of the bins, so the width is 50 / 100. The formats that
    // list channel coordinates divide by one less than the number of channels.
    EXPECT_DOUBLE_EQ(XBinWidth, 0.5);
    std::vector<float> x(100), y(100);
    ASSERT_EQ(ReadAsciiSpectrum1D(nullptr, info, x.data(), y.data(), axes), 777);
    // Bin centres; bins 0 and 101 lie outside.
    EXPECT_FLOAT_EQ(x[0], 0.25f);
    // The centre of element k is (k + 0.5) * 0.5, so element 1 gives 0.75 and element 99 gives
    // 49.75.
    EXPECT_FLOAT_EQ(x[1], 0.75f);
    EXPECT_FLOAT_EQ(x[99], 49.75f);
    // Bins count from 1 and elements from 0, so bin 1 goes to y[0] and bin 100 to y[99].
    EXPECT_EQ(y[0], 5);
    EXPECT_EQ(y[99], 7.5f);
    float sum = 0;
    for (float v : y) sum += v;
    // 5 + 7.5: the sum shows that neither 9 from the outside bins was put into some other channel.
    EXPECT_EQ(sum, 12.5f);

    // Each declaration breaks at one point, and equal edges count as reversed. The last one is
    // valid and shows that TH1D is accepted like TH1F.
    struct Case
    {
        const char *text;
        int code;
    } cases[] = {
        {"TH1F *h;\n", RootNoDeclaration},
        {"new TH1F(h1,\"t\",10,0,1)\n", RootNoTitle},
        {"new TH1F(\"h1\",\"t\")\n", RootNoCount},
        {"new TH1F(\"h1\",\"t\",10)\n", RootNoLimit},
        {"new TH1F(\"h1\",\"t\",10,5,5)\n", RootEdgesReversed},
        {"new TH1F(\"h1\",\"t\",1,0,5)\n", SpectrumTooFewChannels},
        {"new TH1D(\"h1\",\"t\",10,0,5)\n", 777},
    };
    for (const Case &c : cases) {
        SpectrumFileInfo bad = Info(Write("bad.root", c.text), 1, 5);
        EXPECT_EQ(ReadSpectrumHeader(bad, axes, header), c.code) << c.text;
    }
}

TEST_F(SpectrumFilesTest, RootTwoDimensionalMacro)
{
    // nx 10: global bin g = binx + 12 biny.
    const std::string text =
        "TH2F *h2 = new TH2F(\"h2\",\"dE:TOF\",10,0,20,5,-5,5);\n"
        "h2->SetBinContent(13,4);\nh2->SetBinContent(0,9);\nh2->SetBinContent(11,9);\n"
        "h2->SetBinContent(26,50000);\nh2->SetBinContent(70,-3);\nh2->SetBinContent(71,6.9);\n";
    SpectrumFileInfo info = Info(Write("h2.root", text), 2, 6);
    ASSERT_EQ(ReadSpectrumHeader(info, axes, header), 777);
    // The title is split at the colon, with the y title first.
    EXPECT_EQ(info.yTitle, "dE");
    EXPECT_EQ(info.xTitle, "TOF");
    EXPECT_EQ(axes.nx, 10);
    EXPECT_EQ(axes.ny, 5);
    EXPECT_DOUBLE_EQ(XBinWidth, 2);
    EXPECT_DOUBLE_EQ(YBinWidth, 2);
    std::vector<uint16_t> v(50, 99);
    ASSERT_EQ(ReadAsciiSpectrum2D(nullptr, info, v.data(), axes), 777);
    // Bin 13 = (1, 1) is channel (0, 0); bins 0 and 11 lie outside; bin 26 =
    // (2, 2) holds 50000 as 32000; bin 70 = (10, 5) has a negative content
    // (empty); bin 71 = (11, 5) lies in the overflow column.
    EXPECT_EQ(v[0], 4);
    // Bin (2, 2) is channel (1, 1), element 1 * 10 + 1 = 11. The upper limit of this format is
    // 32000, not the 32767 of the BRAL text format.
    EXPECT_EQ(v[11], 32000);
    EXPECT_EQ(v[49], 0);
    long filled = 0;
    for (uint16_t c : v) filled += c != 0;
    // Only elements 0 and 11 are filled, so the 6.9 of the overflow column has not slipped into a
    // neighbouring row.
    EXPECT_EQ(filled, 2);
}

TEST_F(SpectrumFilesTest, OneDimensionalTextSpectrum)
{
    // A title and 9 channels; a blank line and a remark are no channels.
    std::string text = "Channel Events\n";
    for (int k = 0; k < 9; ++k) text += std::to_string(100 + 2 * k) + " " + std::to_string(k * k) + "\n";
    text += "\nend of data\n";
    SpectrumFileInfo info = Info(Write("line.txt", text), 1, 0);
    ASSERT_EQ(ReadSpectrumHeader(info, axes, header), 777);
    EXPECT_EQ(axes.nx, 9);
    EXPECT_EQ(axes.xmin, 100);
    EXPECT_EQ(axes.xmax, 116);
    // Nine coordinates enclose eight steps: (116 - 100) / 8 = 2.
    EXPECT_DOUBLE_EQ(XBinWidth, 2);
    std::vector<float> x(9), y(9);
    ASSERT_EQ(ReadAsciiSpectrum1D(nullptr, info, x.data(), y.data(), axes), 777);
    EXPECT_EQ(x[8], 116);
    EXPECT_EQ(y[8], 64);

    SpectrumFileInfo two = Info(Write("two.txt", "title\n5 1\n"), 1, 1);
    EXPECT_EQ(ReadSpectrumHeader(two, axes, header), SpectrumTooFewChannels);
    // Equal coordinates give no channel width.
    SpectrumFileInfo flat = Info(Write("flat.txt", "title\n5 1\n5 2\n5 3\n"), 1, 1);
    EXPECT_EQ(ReadSpectrumHeader(flat, axes, header), SpectrumTooFewChannels);
}

// A channel whose content is no finite number stays empty and is named in
// one warning; the channels after it are read (before, a NaN line cut a
// spectrum of 100 channels after 27).
TEST_F(SpectrumFilesTest, ContentsThatAreNoNumbersAreNamedAndTheRestRead)
{
    std::string text = "\"line\" (100)\n*** Sep 3 01:02:03 2005\n 1\n1 long\n(\"E\")\n" + std::string(44, '-') + "\n";
    for (int k = 0; k < 100; ++k) text += "(" + std::to_string(k) + ") " + (k == 27 ? "nan" : k == 60 ? "inf" : "1") + "\n";
    SpectrumFileInfo info = Info(Write("cut.spa", text), 2, 0);
    ASSERT_EQ(ReadSpectrumHeader(info, axes, header), 777);
    ASSERT_EQ(axes.nx, 100);
    // This recorder hides the fixture's one for the rest of the test.
    MessageRecorder recorder;
    std::vector<float> x(100), y(100);
    ASSERT_EQ(ReadAsciiSpectrum1D(nullptr, info, x.data(), y.data(), axes), 777);
    float sum = 0;
    for (float v : y) sum += v;
    EXPECT_EQ(sum, 98);
    EXPECT_EQ(y[27], 0);
    EXPECT_EQ(y[99], 1);
    ASSERT_EQ(recorder.messages.size(), 1);
    const QString m = recorder.messages[0];
    EXPECT_TRUE(m.startsWith("2 values of cut.spa were refused")) << m.toStdString();
    EXPECT_TRUE(m.contains("line 34 \"(27) nan\"")) << m.toStdString();
    EXPECT_TRUE(m.contains("line 67 \"(60) inf\"")) << m.toStdString();

    // The same in a ROOT macro and in a plain text spectrum.
    std::string root = "TH1F *h = new TH1F(\"h1\",\"E\",4,0,4);\nh->SetBinContent(1,5);\nh->SetBinContent(2,nan);\n"
                       "h->SetBinContent(3,7);\n";
    SpectrumFileInfo macro = Info(Write("h.root", root), 1, 5);
    ASSERT_EQ(ReadSpectrumHeader(macro, axes, header), 777);
    // Messages pile up in the recorder, so it is emptied before each further read. Otherwise the
    // expected count of 1 would include the earlier warning.
    recorder.messages.clear();
    std::vector<float> rx(4), ry(4);
    ASSERT_EQ(ReadAsciiSpectrum1D(nullptr, macro, rx.data(), ry.data(), axes), 777);
    EXPECT_EQ(ry[0], 5);
    EXPECT_EQ(ry[1], 0);
    EXPECT_EQ(ry[2], 7);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains("line 3")) << recorder.messages[0].toStdString();

    SpectrumFileInfo plain = Info(Write("plain.txt", "E N\n1 10\n2 nan\n3 30\n4 40\n"), 1, 0);
    ASSERT_EQ(ReadSpectrumHeader(plain, axes, header), 777);
    // In a plain list the number of channels comes from the lines themselves, so the nan line is
    // dropped and element 1 holds the 30 of the third line. The formats with a declared count keep
    // such a channel, with content 0.
    EXPECT_EQ(axes.nx, 3);
    recorder.messages.clear();
    std::vector<float> px(3), py(3);
    ASSERT_EQ(ReadAsciiSpectrum1D(nullptr, plain, px.data(), py.data(), axes), 777);
    EXPECT_EQ(py[1], 30);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains("line 3 \"2 nan\"")) << recorder.messages[0].toStdString();
}

// A line that names a channel but holds no content ends the reading; the
// values read before it stay.
TEST_F(SpectrumFilesTest, ALineWithoutItsContentEndsTheReading)
{
    const std::string root = "TH1F *h = new TH1F(\"h1\",\"E\",4,0,4);\nh->SetBinContent(1,5);\n"
                             "h->SetBinContent(2\nh->SetBinContent(3,7);\n";
    SpectrumFileInfo macro = Info(Write("h.root", root), 1, 5);
    ASSERT_EQ(ReadSpectrumHeader(macro, axes, header), 777);
    std::vector<float> rx(4), ry(4);
    // Stopping early still returns 777, so the code alone does not tell a caller that lines were
    // left unread.
    ASSERT_EQ(ReadAsciiSpectrum1D(nullptr, macro, rx.data(), ry.data(), axes), 777);
    EXPECT_EQ(ry[0], 5);
    EXPECT_EQ(ry[2], 0);

    SpectrumFileInfo map = Info(Write("m.spa", SpaHeader2D + "(0 0) 4\n(1 0)\n(2 0) 6\n(-1 -1) -1\n"), 2, 0);
    ASSERT_EQ(ReadSpectrumHeader(map, axes, header), 777);
    std::vector<uint16_t> values(20, 99);
    ASSERT_EQ(ReadAsciiSpectrum2D(nullptr, map, values.data(), axes), 777);
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[1], 0);
    // The 6 behind the broken line is not read, and the element holds 0, not the marker 99.
    EXPECT_EQ(values[2], 0);
}

TEST_F(SpectrumFilesTest, ScaledWriterRescalesByHand)
{
    // offset 0.9999, factor 32767 / (3 - 0.9999): (1 - .9999) f = 1.63 -> 1,
    // (2 - .9999) f = 16384.3 -> 16384, (3 - .9999) f = 32767.
    const double v[4] = {0, 1, 2, 3};
    const QString path = dir.filePath("scaled.spa");
    // The values form one row of four channels. Results are cut, not rounded, and the value 0
    // falls below the offset, giving about -16381, so it gets no line.
    ASSERT_EQ(WriteScaledSpectrum2D(path, 0, v, 4, 1, 0, 3, true), 777);
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("\n(1 0) 1\n(2 0) 16384\n(3 0) 32767\n(-1 -1) -1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("(0 0)"), std::string::npos);
}

TEST_F(SpectrumFilesTest, BinaryFormatsHaveNoReader)
{
    // BRAL binary answers 1 (no reader), GANIL and SURPHER the info's status.
    for (auto [dimension, format] : {std::pair{1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}}) {
        SpectrumFileInfo info = Info(Write("b.bin", "\"x\" (4 4)\n"), dimension, format);
        // An arbitrary value that must come back unchanged where the status is the answer.
        info.status = -5;
        const bool bral = dimension == 1 ? format == 3 : format == 1;
        EXPECT_EQ(ReadSpectrumHeader(info, axes, header), bral ? SpectrumBinaryNoReader : -5);
        // The text in the file names 4 x 4 channels, so an nx of 0 shows that the header was not
        // parsed.
        EXPECT_EQ(axes.nx, 0);
    }
    float row[4] = {};
    EXPECT_EQ(ReadBinarySpectrumRow(SpectrumFileInfo(), row, 4), 0);
    EXPECT_EQ(WriteBinarySpectrumRow(SpectrumFileInfo(), row, 4), 0);
}

TEST_F(SpectrumFilesTest, WriterAndReaderFailuresAreReportedAndOldFilesKept)
{
    std::vector<uint16_t> counts(400, 3);
    header.nx = header.ny = 20;
    SpectrumFileInfo info = Info(dir.filePath("old.spa"), 2, 0);
    WriteText(info.path, "old contents\n");
    QObject parent;
    {
        // 400 lines of at least 8 characters far exceed 100 bytes, so the write fails part of the
        // way through. The inner block ends the limit before further files are written.
        FileSizeLimit limit(100);
        EXPECT_EQ(WriteAsciiSpectrumCounts(&parent, info, counts.data(), header, nullptr), -2);
    }
    // A failed write must leave the previous file whole, so the new text may not go directly over
    // the old one.
    EXPECT_EQ(ReadText(info.path), "old contents\n");
    SpectrumFileInfo gone = Info(dir.filePath("no/such/x.spa"), 2, 0);
    EXPECT_EQ(WriteAsciiSpectrumCounts(nullptr, gone, counts.data(), header, nullptr), -2);
    SpectrumFileInfo grd = Info(dir.filePath("x.grd"), 2, 2);
    EXPECT_EQ(WriteAsciiSpectrumCounts(nullptr, grd, counts.data(), header, nullptr), -4);
    // Three writes failed but only two titled messages are expected, so callers have to go by the
    // return code.
    EXPECT_EQ(recorder.titled,
              QStringList({"\"WAVO++\" -  Attention!|Opening error!",
                           "\"WAVO++\" -  Attention!|Error spectr format for ASCII-writing!"}));
    recorder.titled.clear();

    // No header is read here, so the axes are set by hand to match the 16 values.
    axes.nx = axes.ny = 4;
    std::vector<uint16_t> v(16);
    EXPECT_EQ(ReadAsciiSpectrum2D(nullptr, gone, v.data(), axes), -2);
    EXPECT_EQ(ReadAsciiSpectrum2D(nullptr, grd, v.data(), axes), -4);
    float x[4], y[4];
    EXPECT_EQ(ReadAsciiSpectrum1D(nullptr, Info(gone.path, 1, 2), x, y, axes), -2);
    // A BRAL ASCII file without its dashed line.
    EXPECT_EQ(ReadAsciiSpectrum1D(nullptr, Info(Write("nodash.spa", "\"a\" (4)\n(1) 2\n"), 1, 2), x, y, axes),
              -4);
    // Four reads failed, with three titled messages in the order of the calls. The code -4 stands
    // both for a format without a text reader and for the absent dashed line.
    EXPECT_EQ(recorder.titled, QStringList({"\"WAVO++\" -  Attention!|Reading error!",
                                            "\"WAVO++\" -  Attention!|Error spectr format for ASCII-reading!",
                                            "\"WAVO++\" -  Attention!|Reading error!"}));
}
