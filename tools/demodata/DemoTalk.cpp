// The talk scenes' data: the scripts kept as sources in tools/demodata/talk (stored with the
// UTF-8 byte-order mark the engine asks for), three characters with their setting files and
// pictures (boxes with the character's name and face number), a picture the scripts show, and
// a voice for every line the scripts voice.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "demodata/DemoData.h"
#include "demodata/Paint.h"

namespace demodata {

namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";

// One image element of a setting file. A new-format picture is a body with a face sheet; an
// old-format one a sheet of whole pictures.
struct stDemoCharaImage {
    const char* m_Name;
    int m_Faces;
    int m_PerRow;
    int m_FaceStart;  // -1: none written, the faces run on from the previous image
};

struct stDemoChara {
    const char* m_Name;  // as registered by regData.lua; also the voice file stem
    const char* m_Folder;
    std::vector<stDemoCharaImage> m_New;
    std::vector<stDemoCharaImage> m_Old;  // empty: no old_setting.xml
    int m_HeightSpace;
};

// Kaliso has both files, and her old file repeats the name of her new picture (which the game
// skips); Aqua's second picture names its first face.
const std::vector<stDemoChara>& DemoCharas() {
    static const std::vector<stDemoChara> charas = {
        {"Kaliso", "talk/chara/kaliso/", {{"kaliso", 6, 3, -1}}, {{"kaliso", 4, 2, -1}, {"kaliso_old", 2, 2, -1}}, 0},
        {"Marin", "talk/chara/marin/", {{"marin", 4, 2, -1}}, {}, 20},
        {"Aqua", "talk/chara/aqua/", {{"aqua", 3, 3, -1}, {"aqua_coat", 3, 3, 3}}, {}, 0},
    };
    return charas;
}

constexpr int kWidth = 360, kHeight = 560, kCenterX = 180;
constexpr int kFaceX = 120, kFaceY = 60, kFaceW = 120, kFaceH = 120;

std::string Attr(const char* name, int value) { return std::string(" ") + name + "=\"" + std::to_string(value) + "\""; }

std::string SettingXml(const std::vector<stDemoCharaImage>& images, bool newFormat, int heightSpace) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<talk>\n";
    for (const stDemoCharaImage& image : images) {
        xml += std::string("  <image name=\"") + image.m_Name + "\" ext=\"png\"" + Attr("width", kWidth) +
               Attr("height", kHeight) + Attr("center_x", kCenterX) + Attr("side_face_num", image.m_PerRow) +
               Attr("face_num", image.m_Faces);
        if (image.m_FaceStart >= 0) xml += Attr("face_start_num", image.m_FaceStart);
        if (newFormat) {
            xml += Attr("face_x", kFaceX) + Attr("face_y", kFaceY) + Attr("face_width", kFaceW) + Attr("face_height", kFaceH);
            if (heightSpace) xml += Attr("height_space", heightSpace);
        }
        xml += "/>\n";
    }
    return xml + "</talk>\n";
}

stColour Lighter(stColour c) {
    return {static_cast<uint8_t>((c.r + 255) / 2), static_cast<uint8_t>((c.g + 255) / 2), static_cast<uint8_t>((c.b + 255) / 2), 255};
}

encode::stRgbaImage PaintBody(cFontFace& face, const std::string& chara, const std::string& image) {
    const stColour fill = KeyColour(chara);
    encode::stRgbaImage canvas = MakeCanvas(kWidth, kHeight, fill);
    OutlineRect(canvas, 0, 0, kWidth, kHeight, TextColourOn(fill));
    // The face goes over the box at (kFaceX, kFaceY); the name sits below it.
    DrawLabel(face, canvas, 10, kFaceY + kFaceH + 20, kWidth - 20, 80, chara, chara, TextColourOn(fill), 28);
    DrawLabel(face, canvas, 10, kHeight - 70, kWidth - 20, 60, image, image, TextColourOn(fill), 16);
    return canvas;
}

// Cells of w x h, perRow to a row; with a grid, a one-pixel line before every cell.
encode::stRgbaImage PaintCells(cFontFace& face, const std::string& chara, int first, int count, int perRow, int w, int h,
                               bool grid) {
    const int rows = (count + perRow - 1) / perRow;
    const int gap = grid ? 1 : 0;
    const stColour fill = Lighter(KeyColour(chara));
    encode::stRgbaImage canvas = MakeCanvas((w + gap) * perRow + gap, (h + gap) * rows + gap, {32, 32, 32, 255});
    for (int k = 0; k < count; ++k) {
        const int x = (w + gap) * (k % perRow) + gap, y = (h + gap) * (k / perRow) + gap;
        FillRect(canvas, x, y, w, h, fill);
        OutlineRect(canvas, x, y, w, h, KeyColour(chara));
        const std::string label = chara + "\nface " + std::to_string(first + k);
        DrawLabel(face, canvas, x + 4, y + 4, w - 8, h - 8, label, std::to_string(first + k), TextColourOn(fill), 22);
    }
    return canvas;
}

void AddChara(cFontFace& face, const stDemoChara& chara, FileMap& files) {
    const std::string folder = chara.m_Folder;
    files[folder + "setting.xml"] = SettingXml(chara.m_New, true, chara.m_HeightSpace);
    if (!chara.m_Old.empty()) files[folder + "old_setting.xml"] = SettingXml(chara.m_Old, false, 0);
    // Face numbers as the game counts them: on from the previous picture unless one is named,
    // over both files; a repeated name is skipped.
    std::vector<std::string> seen;
    int counter = 0;
    auto paint = [&](const stDemoCharaImage& image, bool newFormat) {
        if (std::find(seen.begin(), seen.end(), image.m_Name) != seen.end()) return;
        seen.push_back(image.m_Name);
        const int first = image.m_FaceStart >= 0 ? image.m_FaceStart : counter;
        counter = first + image.m_Faces;
        const std::string stem = folder + image.m_Name;
        if (newFormat) {
            files[stem + "_template.png"] = encode::EncodePng(PaintBody(face, chara.m_Name, image.m_Name));
            files[stem + "_face.png"] =
                encode::EncodePng(PaintCells(face, chara.m_Name, first, image.m_Faces, image.m_PerRow, kFaceW, kFaceH, true));
        } else {
            files[stem + ".png"] =
                encode::EncodePng(PaintCells(face, chara.m_Name, first, image.m_Faces, image.m_PerRow, kWidth, kHeight, false));
        }
    };
    for (const stDemoCharaImage& image : chara.m_New) paint(image, true);
    for (const stDemoCharaImage& image : chara.m_Old) paint(image, false);
}

bool ReadText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

}  // namespace

std::filesystem::path DefaultTalkDir() { return KALISO_DEMO_TALK_DIR; }

namespace {

// One named region of a talk screen picture where the screen cuts it.
struct stTalkRegion {
    int m_X, m_Y, m_W, m_H;
    const char* m_Caption;
    stColour m_Colour;
};

void AddRegionPicture(cFontFace& face, FileMap& files, const char* path, int width, int height,
                      const std::vector<stTalkRegion>& regions) {
    encode::stRgbaImage picture = MakeCanvas(width, height, {0, 0, 0, 0});
    for (const stTalkRegion& r : regions) {
        FillRect(picture, r.m_X, r.m_Y, r.m_W, r.m_H, r.m_Colour);
        OutlineRect(picture, r.m_X, r.m_Y, r.m_W, r.m_H, {255, 255, 255, 255});
        DrawLabel(face, picture, r.m_X + 4, r.m_Y + 4, r.m_W - 8, std::min(r.m_H - 8, 40), r.m_Caption, "",
                  TextColourOn(r.m_Colour), 24);
    }
    files[path] = encode::EncodePng(picture);
}

// The talk screen's pictures: the message windows, the auto-mode mark, the backlog panel and
// its arrows, and the backgrounds the scripts may show, each region painted and named.
void AddTalkScreenPictures(cFontFace& face, FileMap& files) {
    AddRegionPicture(face, files, "talk/talksystem.png", 1280, 1705,
                     {{0, 0, 1280, 224, "talk/talksystem.png message window", {20, 30, 70, 200}},
                      {0, 1444, 1280, 261, "talk/talksystem.png ending window", {60, 20, 50, 200}}});
    AddRegionPicture(face, files, "talk/auto.png", 64, 55, {{0, 0, 64, 55, "AUTO", {200, 120, 20, 230}}});
    AddRegionPicture(face, files, "talk/backlog.png", 1285, 734,
                     {{5, 0, 1280, 677, "talk/backlog.png backlog", {10, 20, 40, 215}},
                      {0, 677, 84, 57, "older", {90, 140, 200, 255}},
                      {84, 677, 84, 57, "newer", {90, 200, 140, 255}}});
    const struct {
        const char* m_Path;
        stColour m_Colour;
    } backgrounds[] = {
        {"talk/bg/cutin01.png", {120, 40, 40, 255}}, {"talk/bg/cutin02.png", {40, 120, 40, 255}},
        {"talk/bg/ed03.png", {40, 40, 120, 255}},    {"talk/bg/bg01.png", {90, 110, 60, 255}},
        {"talk/bg/bg02.png", {60, 90, 120, 255}},    {"img/bg/BG_01_b.png", {110, 80, 120, 255}},
    };
    for (const auto& bg : backgrounds) {
        if (files.count(bg.m_Path)) continue;
        AddRegionPicture(face, files, bg.m_Path, 1280, 720, {{0, 0, 1280, 720, bg.m_Path, bg.m_Colour}});
    }
}

}  // namespace

std::vector<stTalkVoice> TalkVoicesOf(const std::string& script) {
    // messageWithVoice(Name, "text", n ...) and messageWithVoiceMulti("A;B", "text", n, ...):
    // the voice is the first speaker's.
    static const std::regex call(R"re(messageWithVoice(Multi)?\(\s*"?([A-Za-z_][A-Za-z0-9_]*)[^,]*,\s*"[^"]*"\s*,\s*(\d{1,6}))re");
    std::vector<stTalkVoice> voices;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), call); it != std::sregex_iterator(); ++it)
        voices.push_back({(*it)[2].str(), std::stoi((*it)[3].str())});
    return voices;
}

bool AddTalkData(cFontFace& face, FileMap& files, stDemoDataReport& report) {
    const std::filesystem::path dir = DefaultTalkDir();
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(dir / "script", ec);
    if (ec) {
        report.m_Error = "cannot read the talk scripts in " + (dir / "script").string() + ": " + ec.message();
        return false;
    }
    std::vector<stTalkVoice> voices;
    for (const auto& entry : it) {
        if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
        std::string text;
        if (!ReadText(entry.path(), text)) {
            report.m_Error = "cannot read the talk script " + entry.path().string();
            return false;
        }
        if (text.compare(0, 3, kBom) != 0) text = kBom + text;
        const std::string relative = std::filesystem::relative(entry.path(), dir).generic_string();
        for (const stTalkVoice& v : TalkVoicesOf(text)) voices.push_back(v);
        files["talk/" + relative] = std::move(text);
    }

    for (const stDemoChara& chara : DemoCharas()) AddChara(face, chara, files);

    const stColour board{70, 110, 160, 255};
    encode::stRgbaImage picture = MakeCanvas(400, 240, board);
    OutlineRect(picture, 0, 0, 400, 240, {255, 255, 255, 255});
    DrawLabel(face, picture, 20, 20, 360, 200, "talk/img/demo_board.png", "board", TextColourOn(board), 28);
    files["talk/img/demo_board.png"] = encode::EncodePng(picture);

    AddTalkScreenPictures(face, files);

    const auto& charas = DemoCharas();
    for (const stTalkVoice& v : voices) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", v.m_Number);
        const std::string path = "voice/" + v.m_Speaker + "_" + number + ".wav";
        if (files.count(path)) continue;
        const auto who = std::find_if(charas.begin(), charas.end(), [&](const stDemoChara& c) { return v.m_Speaker == c.m_Name; });
        files[path] = MakeVoice(static_cast<int>(who - charas.begin()), v.m_Number);
        ++report.m_Sounds;
    }
    return true;
}

}  // namespace demodata
