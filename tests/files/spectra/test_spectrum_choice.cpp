// The choices of the peak-search window without widgets: format fields of
// each filter, the header read of a chosen file, output and result names,
// the search window fitted into a spectrum and the parameter cells.
#include "files/spectra/spectrum_choice.h"

#include "tests/support/text_files.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

const std::string Spa2D = "\"map\" (5 4)\n*** Sep 3 12:34:56 2005\n 1\n2 word\n(\"X\" \"Y\")\n" +
                          std::string(44, '-') + "\n(1 1) 7\n(-1 -1) -1\n";

} // namespace

TEST(SpectrumChoice, FormatFieldsOfEveryFilter)
{
    // Element type, binary flag, format code and element size by the window's format table.
    struct Case
    {
        int dimension, format, type, binary, code, size;
    };
    const Case cases[] = {
        {1, 0, 2, 0, 120, 4},  {1, 1, 2, 0, 121, 4},  {1, 2, 1, 0, 112, 4}, {1, 3, 1, 1, 1113, 4},
        {1, 4, 1, 1, 1114, 4}, {1, 5, 1, 0, 115, 4},  {2, 0, 0, 0, 200, 2}, {2, 1, 0, 1, 1201, 2},
        {2, 2, 2, 1, 1222, 4}, {2, 3, 0, 1, 1203, 2}, {2, 4, 0, 0, 204, 2}, {2, 5, 0, 0, 205, 2},
        {2, 6, 0, 0, 206, 2},
    };
    for (const Case &c : cases) {
        SpectrumFileInfo info;
        info.elementType = 3;
        SetSpectrumFormat(info, c.dimension, c.format);
        SCOPED_TRACE(SpectrumFilters(c.dimension)[c.format].toStdString());
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.dimension, c.dimension);
        EXPECT_EQ(info.elementType, c.type);
        EXPECT_EQ(info.binary, c.binary);
        EXPECT_EQ(info.formatCode, c.code);
        EXPECT_EQ(info.elementSize, c.size);
    }
    // "All files" keeps the element type; the size follows it.
    SpectrumFileInfo info;
    info.elementType = 3;
    SetSpectrumFormat(info, 2, 7);
    EXPECT_EQ(info.formatCode, 237);
    EXPECT_EQ(info.elementSize, 8);
    SetSpectrumFormat(info, 1, 6);
    EXPECT_EQ(info.formatCode, 136);
    EXPECT_EQ(SpectrumFilters1D.size(), 7);
    EXPECT_EQ(SpectrumFilters2D.size(), 8);
    EXPECT_EQ(SpectrumFilters1D.last(), "All files (*.*)");
    EXPECT_EQ(SpectrumFilters2D[1], "2D: BRAL binary (*.spc)");
    EXPECT_EQ(ElementTypeShortName(2), "F*4");
}

TEST(SpectrumChoice, EachLoadIsJudgedByItsOwnHeader)
{
    QTemporaryDir dir;
    WriteText(dir.filePath("map.dat"), Spa2D);
    WriteText(dir.filePath("line.txt"), "E counts\n10 1\n11 5\n12 2\n");
    WriteText(dir.filePath("macro.root"),
              "{\nTH1F *h = new TH1F(\"h1\",\"Energy\",100,0,50);\nh->SetBinContent(3,4);\n}\n");
    SpectrumAxes axes;
    SpectrumHeader header;

    // "All files" reads each file in its own format: a BRAL ASCII file as
    // one whatever dimension was chosen, a ROOT macro, a plain text file.
    struct Case
    {
        const char *file;
        int dimension, format, nx, ny;
        double xmax;
    };
    const Case cases[] = {
        {"map.dat", 2, 0, 5, 4, 4}, {"macro.root", 1, 5, 100, 1, 50}, {"line.txt", 1, 0, 3, 1, 12}};
    SpectrumFileInfo info;
    for (const Case &c : cases) {
        info.path = dir.filePath(c.file);
        SetSpectrumFormat(info, 1, 6);
        ASSERT_EQ(ReadChosenSpectrumHeader(info, axes, header), 777) << c.file;
        EXPECT_EQ(info.dimension, c.dimension) << c.file;
        EXPECT_EQ(info.format, c.format) << c.file;
        EXPECT_EQ(axes.nx, c.nx) << c.file;
        EXPECT_EQ(axes.ny, c.ny) << c.file;
        EXPECT_DOUBLE_EQ(axes.xmax, c.xmax) << c.file;
    }

    // After those successes a file that cannot be read fails, in its format
    // and as "All files", and so does a binary format.
    info.path = dir.filePath("absent.spa");
    SetSpectrumFormat(info, 2, 7);
    EXPECT_NE(ReadChosenSpectrumHeader(info, axes, header), 777);
    EXPECT_EQ(info.format, 7);
    SetSpectrumFormat(info, 2, 0);
    EXPECT_NE(ReadChosenSpectrumHeader(info, axes, header), 777);
    info.path = dir.filePath("map.dat");
    for (const auto &[dimension, format] : {std::pair{2, 2}, {2, 3}, {1, 4}}) {
        SetSpectrumFormat(info, dimension, format);
        EXPECT_NE(ReadChosenSpectrumHeader(info, axes, header), 777) << dimension << " " << format;
    }
}

TEST(SpectrumChoice, OutputAndResultNamesNeverNameTheInput)
{
    struct Case
    {
        const char *input, *output, *result;
    };
    const Case cases[] = {
        {"spectra/run12.spa", "spectra/run12_b.spa", "spectra/run12.bir"},
        {"spectra/run12", "spectra/run12_b", "spectra/run12.bir"},
        {"/data.d/run12", "/data.d/run12_b", "/data.d/run12.bir"},
        {"/data/.run12", "/data/.run12_b", "/data/.run12.bir"},
        {"/data/a.b.root", "/data/a.b_b.root", "/data/a.b.bir"},
        {"/data/old.bir", "/data/old_b.bir", "/data/old_b.bir"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SearchOutputPath(c.input), c.output);
        EXPECT_EQ(SearchResultPath(c.input), c.result);
        EXPECT_NE(SearchOutputPath(c.input), c.input);
        EXPECT_NE(SearchResultPath(c.input), c.input);
    }
}

TEST(SpectrumChoice, SearchWindowFitsIntoTheFile)
{
    struct Case
    {
        double low, high, fileLow, fileHigh, wantLow, wantHigh;
    };
    const Case cases[] = {
        {-10000, 10000, 0, 255, 0, 255}, // the defaults take the whole file
        {10, 20, 0, 255, 10, 20},        // inside: kept
        {300, 400, 0, 255, 0, 255},      // above the file: low back to the file's, high clipped
        {-50, -20, 0, 255, 0, 255},      // below the file: high to the file's
        {100, 50, 0, 255, 0, 50},        // reversed inside: low to the file's
        {-10000, 10000, 0, 0, 0, 0},     // a one-dimensional file's Y limits
    };
    for (const Case &c : cases) {
        double low = c.low, high = c.high;
        FitSearchWindow(low, high, c.fileLow, c.fileHigh);
        EXPECT_DOUBLE_EQ(low, c.wantLow) << c.low << " " << c.high;
        EXPECT_DOUBLE_EQ(high, c.wantHigh) << c.low << " " << c.high;
    }
}

namespace {

// Cell texts of a record that passes on a file of X 0..255 and Y 0..127.
void PassingTexts(QString (&t)[SearchCellCount])
{
    const char *const texts[SearchCellCount] = {"10", "200", "3",    "5", "100", "2", "4",
                                                "25", "0.8", "0.01", "2", "0.3", "3", "2.3"};
    for (int k = 0; k < SearchCellCount; ++k) t[k] = texts[k];
}

} // namespace

TEST(SpectrumChoice, ParameterCells)
{
    SpectrumAxes file;
    file.xmin = 0;
    file.xmax = 255;
    file.ymin = 0;
    file.ymax = 127;
    struct Case
    {
        int cell;
        const char *text;
        bool passes;
    };
    const Case cases[] = {
        {CellXmin, "-0.0001", false},  {CellXmin, "0", true},         {CellXmin, "200", true},
        {CellXmax, "255.00255", true}, {CellXmax, "255.0051", false}, {CellXmax, "9", false},
        {CellXsigma, "0", false},      {CellXsigma, "1000", true},    {CellXsigma, "1000.5", false},
        {CellYmin, "0", true},         {CellYmin, "-0.01", false},    {CellYmax, "127.0012", true},
        {CellYmax, "127.003", false},  {CellYsigma, "x", false},      {CellMinbipeak, "0", false},
        {CellMinbipeak, "1", true},    {CellMinbipeak, "1.5", false}, {CellLevel, "0", false},
        {CellLevel, "nan", false},     {CellLevel, "inf", false},     {CellSigave, "-1", false},
        {CellPiklev, "0.001", true},   {CellBiStep, "0", false},      {CellSiglevel, "0", true},
        {CellSiglevel, "1", true},     {CellSiglevel, "1.01", false}, {CellStepave, "2.5", false},
        {CellStepave, "2", true},      {CellCoefsi, "0", false},
    };
    for (const Case &c : cases) {
        QString texts[SearchCellCount];
        PassingTexts(texts);
        texts[c.cell] = c.text;
        BiSearchSettingsRecord s;
        const int failed = StoreSearchCells(texts, file, s);
        EXPECT_EQ(failed, c.passes ? -1 : c.cell) << SearchCellRuleOf(c.cell).name << " = " << c.text;
    }
    EXPECT_STREQ(SearchCellRuleOf(CellStepave).name, "stepave");

    // A failure at level: the cells before it are stored, the later fields keep their values.
    QString texts[SearchCellCount];
    PassingTexts(texts);
    texts[CellLevel] = "0";
    BiSearchSettingsRecord s, before;
    ASSERT_EQ(StoreSearchCells(texts, file, s), CellLevel);
    for (int cell = 0; cell < SearchCellCount; ++cell)
        EXPECT_DOUBLE_EQ(SearchCellField(cell, s), cell < CellLevel ? SearchCellValue(cell, texts[cell])
                                                                    : SearchCellField(cell, before))
            << SearchCellRuleOf(cell).name;

    // A one-dimensional file (Y limits 0 and 0) passes Y cells of 0.
    SpectrumAxes line = file;
    line.ymin = line.ymax = 0;
    PassingTexts(texts);
    texts[CellYmin] = texts[CellYmax] = "0";
    EXPECT_EQ(StoreSearchCells(texts, line, s), -1);
}
