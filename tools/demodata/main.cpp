// demodata: writes the demo data set (data.bin) into a folder, ready to sit beside kaliso2.
//
//   demodata OUTDIR [SRCDIR [FONT]]   SRCDIR: the game's sources, whose non-ASCII characters
//                                     the fonts then cover; FONT: the font file to rasterise
#include <cstdio>

#include "demodata/DemoData.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: demodata OUTDIR [SRCDIR [FONT]]\n");
        return 2;
    }
    demodata::stDemoDataOptions options;
    options.m_OutDir = argv[1];
    if (argc > 2) options.m_SourceDir = argv[2];
    if (argc > 3) options.m_FontFile = argv[3];
    demodata::stDemoDataReport report;
    if (!demodata::GenerateDemoData(options, report)) {
        std::fprintf(stderr, "demodata: %s\n", report.m_Error.c_str());
        return 1;
    }
    std::printf("demodata: %s: %d sheet images (%d frames), %d single images, %d chip sets, %d sounds, %d music tracks, "
                "%d fonts (%d pages, %d glyphs; %d characters without a glyph), %d stages, %zu bytes of files\n",
                (options.m_OutDir / demodata::DEMO_ARCHIVE).c_str(), report.m_SheetImages, report.m_Frames,
                report.m_SingleImages, report.m_ChipSets, report.m_Sounds, report.m_Tracks, report.m_Fonts, report.m_FontPages,
                report.m_Glyphs, report.m_MissingGlyphs, report.m_Stages, report.m_ArchiveBytes);
    return 0;
}
