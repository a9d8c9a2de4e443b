// Talk characters: registration from a character folder's setting files ("setting.xml", a body
// picture with faces laid over it; "old_setting.xml", whole pictures cut from one sheet), the
// registry by name, and the layout of a character's picture for a face at a position.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What a picture loader may answer (the back-end's record). The registry keeps no picture, only
// its path: the host takes each from its cache again when the character is shown, so that a
// registration holds nothing that the cache must keep, and a picture freed to make room comes
// back when it is next shown.
using TalkPicture = void*;

// The pictures a character covers faces first .. first + count - 1 with.
class ICharaGraphicData {
public:
    virtual ~ICharaGraphicData() = default;
    virtual int GetFirstFace() const = 0;
    virtual int GetFaceCount() const = 0;
    bool Covers(int face) const;
};

// A body picture ("_template") with one face cut from a face sheet ("_face") laid over it.
struct stNewFormatCharaGraphicData : ICharaGraphicData {
    std::string m_TemplatePath;
    int m_Width = 0;
    int m_Height = 0;
    int m_HeightSpace = 0;
    int m_FacesPerRow = 1;
    int m_CenterX = 0;
    int m_FaceCount = 0;
    int m_FaceStart = 0;
    std::string m_FaceSheetPath;
    int m_FaceX = 0;
    int m_FaceY = 0;
    int m_FaceWidth = 0;
    int m_FaceHeight = 0;

    int GetFirstFace() const override { return m_FaceStart; }
    int GetFaceCount() const override { return m_FaceCount; }
};

// Whole character pictures packed without gaps in one sheet.
struct stOldFormatCharaGraphicData : ICharaGraphicData {
    std::string m_PicturePath;
    int m_Width = 0;
    int m_Height = 0;
    int m_FacesPerRow = 1;
    int m_CenterX = 0;
    int m_FaceCount = 0;
    int m_FaceStart = 0;

    int GetFirstFace() const override { return m_FaceStart; }
    int GetFaceCount() const override { return m_FaceCount; }
};

enum eCharaFormat { CHARA_FORMAT_OLD = 0, CHARA_FORMAT_NEW = 1 };

struct stCharaEntry {
    std::string m_Name;
    std::string m_DisplayName;  // wrapped in <tume>...</tume>
    std::vector<std::shared_ptr<ICharaGraphicData>> m_Pictures;
    std::vector<int> m_Formats;  // eCharaFormat per picture
};

// A registration in progress: the entry, the picture names read so far (over both files) and
// the running face number.
struct stCharaReading {
    stCharaEntry m_Entry;
    std::unordered_set<std::string> m_Seen;
    int m_FaceCounter = 0;
    std::string m_Folder;  // ends in a separator unless empty
};

// Loads a picture by its data path through the picture cache, as registration does.
using CharaPictureLoader = std::function<void(const std::string& path)>;

// The file layer's view of a path from a script or a setting file: false for an absolute
// path, a drive prefix ("C:") or a ".." segment.
bool IsSafeTalkPath(const std::string& path);

// Reads the image elements of one parsed-in-place setting file (zero-terminated text; the
// buffer is changed) into the reading. False when the text is not well-formed XML (nothing
// of it is taken); a missing required attribute only ends this file.
bool ReadCharaSettingText(char* text, eCharaFormat format, stCharaReading& reading, const CharaPictureLoader& load);

using CharaRegistry = std::unordered_map<std::string, stCharaEntry>;

// Reads "setting.xml" then "old_setting.xml" from the folder through the file layer; the
// registry holds the entry under its name afterwards (replacing an earlier one) unless neither
// file opened, one was not well-formed or the folder is not a safe path. True when registered.
bool RegisterCharaFromFolder(CharaRegistry& registry, const std::string& name, const std::string& folder,
                             const std::string& displayName, const CharaPictureLoader& load);

struct lua_State;
// Sets the Lua global named like the character to its name, so scripts may write the name
// bare. A global that already holds something else is left as it is (logged); false then.
bool SetCharaGlobal(lua_State* L, const std::string& name);

// One picture of a character's layout: a rectangle of a picture (by its data path) drawn at a
// place.
struct stCharaPart {
    std::string m_Path;
    float m_X = 0, m_Y = 0;          // relative to the group for a two-layer picture
    float m_SrcX = 0, m_SrcY = 0, m_SrcW = 0, m_SrcH = 0;
};

// How a character's picture is built for one face: nothing (no picture covers the face), one
// picture at an absolute place, or a group at (m_X, m_Y) of the body then the face.
struct stCharaLayout {
    enum eKind { NONE, SINGLE, GROUP } m_Kind = NONE;
    float m_X = 0, m_Y = 0;
    std::vector<stCharaPart> m_Parts;
    bool m_Mirror = false;
};

// The layout of the entry's picture for a face at a position (0 and 1 left, 2 and 3 right)
// with its foot point at (footX, footY).
stCharaLayout LayoutCharaPicture(const stCharaEntry& entry, int face, int position, float footX, float footY,
                                 bool mirror);
