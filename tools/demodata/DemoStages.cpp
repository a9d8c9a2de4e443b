/*
 * Turns each stage layout text in a folder into an encoded stage file in the file map and counts
 * it in the report. Only regular files named as two digit runs joined by an underscore with a
 * ".txt" ending are read, and the first layout that fails to parse stops the whole run.
 */
#include <fstream>
#include <iterator>
#include <regex>

#include "demodata/DemoData.h"
#include "demodata/StageLayout.h"

namespace demodata {

std::filesystem::path DefaultStageDir() { return KALISO_DEMO_STAGE_DIR; }

bool AddStages(const std::filesystem::path& folder, FileMap& files, stDemoDataReport& report) {
    // An empty folder argument means the build's default stage directory.
    const std::filesystem::path dir = folder.empty() ? DefaultStageDir() : folder;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
        report.m_Error = "cannot read the stage layouts in " + dir.string() + ": " + ec.message();
        return false;
    }
    // regex_match must cover the whole name, so "01_2.txt" becomes "stage/01_2.dsm" with its
    // leading zero kept, while "1_2.txt.bak" and "a_2.txt" are skipped.
    static const std::regex name(R"((\d+)_(\d+)\.txt)");
    for (const auto& entry : it) {
        const std::string file = entry.path().filename().string();
        std::smatch m;
        if (!entry.is_regular_file() || !std::regex_match(file, m, name)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CStageModel model;
        // On a parse failure the parser's message is left in the report, and stages already added
        // stay in the map.
        if (!stagelayout::ParseLayout(text, entry.path().string(), model, report.m_Error)) return false;
        files["stage/" + m[1].str() + "_" + m[2].str() + ".dsm"] = stagelayout::EncodeStage(model);
        ++report.m_Stages;
    }
    return true;
}

}  // namespace demodata
