// Draw objects: the clock, committing normal effects at their end, persistent effects,
// deletion, the script accessors, the groups and the letter-by-letter message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/DrawObject.h"
#include "adv/TextLayout.h"
#include "adv/zemzemADVDrawLayer.h"
#include "support/RecordingTalkBackEnds.h"

namespace draw_object_test {

using namespace testsupport;

// Defaults give a 40x30 picture at (10, 20) in opaque white; the handle tells pictures apart in
// recordings.
std::shared_ptr<ImageDrawObject> Picture(float x = 10, float y = 20, uintptr_t handle = 1) {
    return MakeADVShared<ImageDrawObject>(CADVPoint(x, y), FakePicture(handle), CADVRect(0, 0, 40, 30), 0xFFFFFFFF,
                                          false);
}

// With no effect the end frame is 0, so the first step already reaches it; each step still counts,
// and the rectangle keeps the base position and size.
TEST(DrawObject, WithoutEffectsTheFirstStepSetsFinishedAndItStays) {
    auto o = Picture();
    EXPECT_EQ(o->m_EndFrame, 0u);
    o->Step(false);
    EXPECT_TRUE(o->m_Finished);
    o->Step(false);
    EXPECT_TRUE(o->m_Finished);
    EXPECT_EQ(o->GetCount(), 2u);
    EXPECT_EQ(o->m_Rect.x, 10);
    EXPECT_EQ(o->m_Rect.w, 40);
}

TEST(DrawObject, NormalEffectsRunThenCommitIntoTheBaseAndAreDropped) {
    auto o = Picture();
    DrawEffect e;
    e.Move(0, 3, 10, 0, 0);
    e.Alpha(0, 2, -100, 0);
    o->SetDrawEffect(e);
    EXPECT_EQ(o->m_EndFrame, 3u);
    std::vector<float> xs;
    // Four steps cover frames 0 to 3; before the end, x is 10 plus 10*frame/3 truncated.
    for (int i = 0; i < 4; ++i) {
        o->Step(false);
        xs.push_back(o->m_Rect.x);
    }
    // Frames 0..3; frame 3 is the end frame, where the list is applied in full and committed.
    EXPECT_EQ(xs, (std::vector<float>{10, 13, 16, 20}));
    // Committed: x 10 + 10 = 20 and alpha 255 - 100 = 155 are now the base, so the next step, with
    // no list left, still shows x 20.
    EXPECT_EQ(o->m_BasePosition.m_X, 20);
    EXPECT_EQ(o->GetAlpha(), 155);
    EXPECT_FALSE(o->m_Normal);
    EXPECT_FALSE(o->m_Finished);
    o->Step(false);
    EXPECT_EQ(o->m_Rect.x, 20);
}

// Both routes show the move's end on the first step though it starts at frame 5 and lasts 100: y
// 20 + 50 = 70, written into the base as well.
TEST(DrawObject, AJumpOrSetFinalShowsTheEndAtOnce) {
    for (bool viaFinal : {false, true}) {
        auto o = Picture();
        DrawEffect e;
        e.Move(5, 100, 0, 50, 0);
        o->SetDrawEffect(e);
        if (viaFinal) o->SetFinal();
        o->Step(!viaFinal);
        EXPECT_EQ(o->m_Rect.y, 70) << viaFinal;
        EXPECT_EQ(o->m_BasePosition.m_Y, 70) << viaFinal;
    }
}

TEST(DrawObject, PersistentEffectsRunForeverOnTopOfTheBase) {
    auto o = Picture(0, 0);
    DrawEffect e;
    e.MovePersistent(2, 1, 3, 0, 0);
    o->SetDrawEffect(e);
    for (int i = 0; i < 10; ++i) o->Step(false);
    // Frame 9: 7 frames after its start, 3 pixels each; never committed.
    EXPECT_EQ(o->m_Rect.x, 21);
    EXPECT_EQ(o->m_BasePosition.m_X, 0);
}

// Alpha ends at 5 and the move at 20; the end frame is the latest one, and the sort reorders the
// list e holds too, as the two share it.
TEST(DrawObject, SortsItsNormalListByEndFrame) {
    auto o = Picture();
    DrawEffect e;
    e.Move(0, 20, 1, 0, 0);
    e.Alpha(0, 5, -10, 0);
    o->SetDrawEffect(e);
    EXPECT_EQ(o->m_EndFrame, 20u);
    EXPECT_EQ(e.m_Normal->m_Effects.front()->m_End, 5u);  // the shared list itself is sorted
}

// Three steps reach frame 2; the added duration-0 move then applies at frame 3 beside x 10*3/10 =
// 3, so the clock did not restart.
TEST(DrawObject, AddDrawEffectAppendsAndKeepsTheClock) {
    auto o = Picture(0, 0);
    DrawEffect first;
    first.Move(0, 10, 10, 0, 0);
    o->SetDrawEffect(first);
    for (int i = 0; i < 3; ++i) o->Step(false);
    DrawEffect more;
    more.Move(0, 0, 0, 5, 0);
    o->AddDrawEffect(more);
    EXPECT_EQ(first.m_Normal->m_Effects.size(), 2u);  // appended to the shared list
    o->Step(false);
    EXPECT_EQ(o->m_Rect.x, 3);
    EXPECT_EQ(o->m_Rect.y, 5);
}

// Appending the list to itself leaves two entries, both duration-0 moves of 1, so the first step
// gives x 2.
TEST(DrawObject, AddingAnEffectToTheListItSharesDoublesItSafely) {
    auto o = Picture(0, 0);
    DrawEffect e;
    e.Move(0, 0, 1, 0, 0);
    o->SetDrawEffect(e);
    o->AddDrawEffect(e);
    EXPECT_EQ(e.m_Normal->m_Effects.size(), 2u);
    o->Step(false);
    EXPECT_EQ(o->m_Rect.x, 2);
}

// A count of 0 or below deletes at once; a count n deletes on the n-th step, 1 on the first and 3
// on the third.
TEST(DrawObject, SetDelete) {
    for (int n : {0, -3}) {
        auto o = Picture();
        o->SetDelete(n);
        EXPECT_TRUE(o->m_Deleted) << n;
    }
    auto o = Picture();
    o->SetDelete(1);
    EXPECT_FALSE(o->m_Deleted);
    o->Step(false);
    EXPECT_TRUE(o->m_Deleted);
    auto later = Picture();
    later->SetDelete(3);
    later->Step(false);
    later->Step(false);
    EXPECT_FALSE(later->m_Deleted);
    later->Step(false);
    EXPECT_TRUE(later->m_Deleted);
}

TEST(DrawObject, ScriptColourAccessors) {
    auto o = Picture();
    // 300 keeps only its low byte, 44 (0x2C), as the colour's top byte.
    o->SetAlpha(300);
    EXPECT_EQ(o->GetAlpha(), 44);
    EXPECT_EQ(o->GetColor(), 0x2CFFFFFFu);
    struct {
        const char* text;
        uint32_t colour;
    } cases[] = {
        {"0xFF00FF00", 0xFF00FF00u}, {"4278190080", 0xFF000000u}, {"010", 8u}, {"  0x10", 16u},
        {"-1", 0xFFFFFFFFu},  // negated modulo 2^32, as a 32-bit strtoul does
        {"0x100000000", 0xFFFFFFFFu}, {"99999999999999999999999", 0xFFFFFFFFu},  // saturated
        {"junk", 0u}, {"", 0u}, {"--5", 0u}, {"- 5", 0u},
    };
    // Each text replaces the whole colour: a text that does not parse gives 0 instead of keeping
    // the last value, leading spaces are skipped, and a leading 0 reads as octal, so 010 is 8.
    for (const auto& c : cases) {
        o->SetColorText(c.text);
        EXPECT_EQ(o->GetColor(), c.colour) << c.text;
    }
}

// Both entries last 0 frames: the first hides the text from frame 0, the second, due at 5, adds
// 255 back; step i shows frame i.
TEST(DrawObject, ARevealAtFrameFiveHidesTheObjectOnFramesZeroToFour) {
    auto o = MakeADVShared<TextDrawObject>(CADVPoint(0, 0), "a", 1);
    DrawEffect reveal;
    reveal.Alpha(0, 0, -255, 0);
    reveal.Alpha(5, 0, 255, 0);
    o->SetDrawEffect(reveal);
    std::vector<uint32_t> alphas;
    for (int frame = 0; frame < 7; ++frame) {
        o->Step(false);
        alphas.push_back(o->m_Colour >> 24);
    }
    EXPECT_EQ(alphas, (std::vector<uint32_t>{0, 0, 0, 0, 0, 255, 255}));
}

TEST(DrawObject, AGroupMovesItsChildrenAndSharesOneListAmongThem) {
    // Children are placed relative to the group, so the child at (3, 4) reports (103, 204).
    auto group = MakeADVShared<MultiDrawObject>(CADVPoint(100, 200));
    group->AddChild(Picture(1, 2, 1));
    group->AddChild(Picture(3, 4, 2));
    EXPECT_EQ(group->m_Children[1]->GetPosition().m_X, 103);
    EXPECT_EQ(group->m_Children[1]->GetPosition().m_Y, 204);
    DrawEffect e;
    e.Move(0, 10, 10, 0, 0);
    group->SetDrawEffect(e);
    // Every child gets the same list pointer, not a copy each.
    EXPECT_EQ(group->m_Children[0]->m_Normal, group->m_Children[1]->m_Normal);
    DrawEffect more;
    more.Alpha(0, 10, -10, 0);
    group->AddDrawEffect(more);
    // Kept: appended to the shared list once per child.
    EXPECT_EQ(e.m_Normal->m_Effects.size(), 3u);
    group->SetColor(0x80112233);
    EXPECT_EQ(group->m_Children[0]->GetColor(), 0x80112233u);
    // Children move with the group: offset (1, 2) from (110, 190) gives (111, 192).
    group->SetPosition(CADVPoint(110, 190));
    EXPECT_EQ(group->m_Children[0]->GetPosition().m_X, 111);
    EXPECT_EQ(group->m_Children[0]->GetPosition().m_Y, 192);
    // A group steps its children on their own clocks and keeps its own.
    group->Step(false);
    group->Step(false);
    EXPECT_EQ(group->GetCount(), 0u);
    EXPECT_EQ(group->m_Children[0]->GetCount(), 2u);
    std::vector<stRecordedTalkDraw> drawn;
    RecordingPictures pictures(drawn);
    RecordingFont font(drawn);
    group->Draw(pictures, font, group->m_Rect, 5, 0xFFFFFFFF, 0);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].m_Image, 1u);
    EXPECT_EQ(drawn[1].m_Image, 2u);
    EXPECT_EQ(drawn[1].m_Priority, 5);
    EXPECT_EQ(drawn[1].m_Rect.x, 114);  // 113 + the first frame's 1 pixel
}

// m_Drawn precedes m_Font, so the font's recording target exists when m_Font is built; tests may
// change m_Layout before Make, which passes it to Build.
class Message : public ::testing::Test {
protected:
    Message() { SetGameMessageLayout(m_Layout); }

    std::shared_ptr<SentStringDrawObject> Make(const std::string& text, int minimumTime = 0) {
        // Every message starts at (318, 504) and is clipped to the message rectangle copied into
        // m_Clip.
        auto m = MakeADVShared<SentStringDrawObject>(CADVPoint(318, 504));
        m->Build(m_Layout, m_Font, text, minimumTime, 0xFFFFFFFF, &m_Clip);
        return m;
    }
    // The frame of the message's clock each character shows from.
    std::vector<int> ShowFrames(SentStringDrawObject& m, int frames) {
        // Each text child starts at -1 and gets the first step index at which its alpha is full;
        // other children are skipped in both passes so the indexes line up.
        std::vector<int> shown;
        for (size_t i = 0; i < m.m_Children.size(); ++i)
            if (dynamic_cast<TextDrawObject*>(m.m_Children[i].get())) shown.push_back(-1);
        for (int f = 0; f < frames; ++f) {
            m.Step(false);
            size_t k = 0;
            for (auto& c : m.m_Children) {
                if (!dynamic_cast<TextDrawObject*>(c.get())) continue;
                if (shown[k] == -1 && (c->m_Colour >> 24) == 255) shown[k] = f;
                ++k;
            }
        }
        return shown;
    }

    stMessageLayout m_Layout;
    std::vector<stRecordedTalkDraw> m_Drawn;
    RecordingFont m_Font{m_Drawn};
    CADVRect m_Clip = zemzemADVDrawLayer::kMessageClip;
};

// The timer starts at 125 and reaches 0 after six steps; the 1000-step cap ends the loop should it
// never reach 0.
TEST_F(Message, LettersShowOneAFrameAndTheMessageCompletesOnTheSixthStep) {
    auto m = Make("abcde");
    EXPECT_EQ(m->GetTimer(), 125);
    int steps = 0;
    std::vector<int> shown;
    while (m->GetTimer() != 0 && steps < 1000) {
        m->Step(false);
        ++steps;
    }
    EXPECT_EQ(steps, 6);
    auto again = Make("abcde");
    EXPECT_EQ(ShowFrames(*again, 10), (std::vector<int>{1, 2, 3, 4, 5}));
}

// Expected: auto mode with no voice time holds 125 steps, auto mode with 215 holds 215, and 215
// without auto mode ends after 96.
TEST_F(Message, AutoModeAndAVoiceHoldTheMessage) {
    m_Layout.m_Auto = true;
    struct {
        int minimumTime;
        bool autoMode;
        int steps;
    } cases[] = {{0, true, 125}, {215, true, 215}, {215, false, 96}};
    for (const auto& c : cases) {
        m_Layout.m_Auto = c.autoMode;
        auto m = Make("abcde", c.minimumTime);
        int steps = 0;
        while (m->GetTimer() != 0 && steps < 1000) {
            m->Step(false);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.minimumTime << " " << c.autoMode;
    }
}

// Each three-byte sequence is one character; after the run's last member the next letter waits 12
// steps, 3 to 15, and likewise 2 to 14 after the second run.
TEST_F(Message, ARunOfPauseCharactersPausesAfterItsLastMember) {
    // Three pause characters: the first two wait a letter, the last the pause.
    auto m = Make("\xE3\x80\x81\xE3\x80\x81\xE3\x80\x81" "a");
    EXPECT_EQ(ShowFrames(*m, 30), (std::vector<int>{1, 2, 3, 15}));
    auto dots = Make("\xE2\x80\xA6\xE2\x80\xA6" "a");
    EXPECT_EQ(ShowFrames(*dots, 30), (std::vector<int>{1, 2, 14}));
}

// One ordinary step, then a jump: every letter is at full alpha, the timer is 0, and a later step
// leaves them so.
TEST_F(Message, AJumpShowsEveryLetterAndEndsTheTimer) {
    auto m = Make("abcdefgh");
    m->Step(false);
    m->Step(true);
    EXPECT_EQ(m->GetTimer(), 0);
    for (auto& c : m->m_Children) EXPECT_EQ(c->m_Colour >> 24, 255u);
    m->Step(false);
    for (auto& c : m->m_Children) EXPECT_EQ(c->m_Colour >> 24, 255u);
}

// Pictures go to a null layer since only text is recorded; the first letter's y of 516 is 12 below
// the message's 504.
TEST_F(Message, DrawsItsLettersInTheFontStateItsChangesSet) {
    m_Font.SetColor(0xFF123456);
    // Kept: a colour tag reads as a 32-bit signed number, so alpha stays below 0x80.
    auto m = Make("a<color:0x7F00FF00>b</color>c");
    m->Step(true);
    m->Draw(*std::make_shared<NullDrawPhysicalLayer>(), m_Font, m->m_Rect, 1, 0xFFFFFFFF, 0);
    ASSERT_EQ(m_Drawn.size(), 3u);
    EXPECT_EQ(m_Drawn[0].m_FontSize, 26);  // the game asks for 24, which falls back to 26
    EXPECT_EQ(m_Drawn[0].m_FontColour, 0xFFFFFFFFu);
    EXPECT_EQ(m_Drawn[1].m_FontColour, 0x7F00FF00u);
    EXPECT_EQ(m_Drawn[2].m_FontColour, 0xFFFFFFFFu);
    EXPECT_EQ(m_Drawn[1].m_Priority, 1);
    EXPECT_EQ(m_Drawn[0].m_Rect.x, 318);
    EXPECT_EQ(m_Drawn[0].m_Rect.y, 516);
    // The font state after the message's draw is what it was before the message was made.
    EXPECT_EQ(m_Font.GetColor(), 0xFF123456u);
}

// Two letters 13 wide give width 26 and put the second at 140 + 13 = 153; as with the message, y
// sits 12 below the position, 525 for 513.
TEST_F(Message, AStaticStringIsCompleteAtOnceAndMovesAsOne) {
    auto s = MakeADVShared<StringDrawObject>(CADVPoint(0, 0));
    s->Build(m_Layout, m_Font, "ab", nullptr);
    EXPECT_EQ(s->m_Size.m_W, 26);
    s->SetPosition(CADVPoint(140, 513));
    s->Step(false);
    s->Draw(*std::make_shared<NullDrawPhysicalLayer>(), m_Font, s->m_Rect, 0, 0xFFFFFFFF, 0);
    ASSERT_EQ(m_Drawn.size(), 2u);
    EXPECT_EQ(m_Drawn[0].m_Rect.x, 140);
    EXPECT_EQ(m_Drawn[0].m_Rect.y, 525);
    EXPECT_EQ(m_Drawn[1].m_Rect.x, 153);
    EXPECT_EQ(m_Drawn[1].m_Colour, 0xFFFFFFFFu);
}

}  // namespace draw_object_test
