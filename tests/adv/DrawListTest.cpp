// The draw list: order by priority and insertion, the identity of a listed object, hidden
// bands, and deleted objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/DrawFunctionLayer.h"
#include "support/RecordingTalkBackEnds.h"

namespace draw_list_test {

using namespace testsupport;

// m_Drawn is declared before m_List, so it exists when the recording picture and font are built
// with a reference to it in m_List's initializer.
class DrawList : public ::testing::Test {
protected:
    DrawList()
        : m_List(std::make_shared<RecordingPictures>(m_Drawn), std::make_shared<RecordingFont>(m_Drawn)) {}

    // The handle is what the recorder reports, so tests tell pictures apart by it.
    std::shared_ptr<ImageDrawObject> Picture(uintptr_t handle) {
        return MakeADVShared<ImageDrawObject>(CADVPoint(0, 0), FakePicture(handle), CADVRect(0, 0, 8, 8), 0xFFFFFFFF,
                                              false);
    }
    // The handles drawn by one DrawAll, in order, as "handle@priority".
    std::vector<std::string> Drawn() {
        // Cleared first, so the result covers this DrawAll only.
        m_Drawn.clear();
        m_List.DrawAll();
        std::vector<std::string> out;
        for (const auto& d : m_Drawn) out.push_back(std::to_string(d.m_Image) + "@" + std::to_string(d.m_Priority));
        return out;
    }
    using V = std::vector<std::string>;

    std::vector<stRecordedTalkDraw> m_Drawn;
    DrawFunctionLayer m_List;
};

// Lower priorities draw first, -2 before 5; the two at 5 keep the order they were inserted in.
TEST_F(DrawList, DrawsByPriorityThenInsertionOrder) {
    auto a = Picture(1), b = Picture(2), c = Picture(3), d = Picture(4);
    m_List.Insert(5, a);
    m_List.Insert(-2, b);
    m_List.Insert(5, c);
    m_List.Insert(12, d);
    EXPECT_EQ(Drawn(), (V{"2@-2", "1@5", "3@5", "4@12"}));
    // Stepped in the same order.
    std::vector<const IDrawObject*> order;
    for (const auto& e : m_List.InOrder()) order.push_back(e.m_Object.get());
    EXPECT_EQ(order, (std::vector<const IDrawObject*>{b.get(), a.get(), c.get(), d.get()}));
}

// A second Insert of a listed object changes nothing, even with another priority; InsertOrMove to
// 7 can leave a where it is because it still precedes b, also at 7.
TEST_F(DrawList, InsertKeepsAListedObjectWhereItIsInsertOrMoveMovesIt) {
    auto a = Picture(1), b = Picture(2), c = Picture(3);
    m_List.Insert(5, a);
    m_List.Insert(7, b);
    m_List.Insert(5, a);
    m_List.Insert(7, a);
    EXPECT_EQ(Drawn(), (V{"1@5", "2@7"}));
    m_List.InsertOrMove(7, a);
    EXPECT_EQ(Drawn(), (V{"1@7", "2@7"}));  // its place is still in order
    m_List.Insert(7, c);
    m_List.InsertOrMove(7, b);  // its current priority: its place stays
    EXPECT_EQ(Drawn(), (V{"1@7", "2@7", "3@7"}));
    m_List.InsertOrMove(3, Picture(9));  // not listed: inserted
    EXPECT_EQ(m_List.Size(), 4u);
    int p = 0;
    // FindPriority succeeds for a listed object and writes its priority into p.
    ASSERT_TRUE(m_List.FindPriority(a.get(), p));
    EXPECT_EQ(p, 7);
}

TEST_F(DrawList, MovingStaysInPlaceWhileStillInOrder) {
    auto a = Picture(1), b = Picture(2), c = Picture(3);
    m_List.Insert(2, a);
    m_List.Insert(4, b);
    m_List.Insert(6, c);
    m_List.InsertOrMove(5, b);
    EXPECT_EQ(Drawn(), (V{"1@2", "2@5", "3@6"}));
    // At 6, a can no longer precede b at 5, so it goes after c, the last object already at 6.
    m_List.InsertOrMove(6, a);
    EXPECT_EQ(Drawn(), (V{"2@5", "3@6", "1@6"}));
}

TEST_F(DrawList, RemoveAndRemovePriority) {
    auto a = Picture(1), b = Picture(2), c = Picture(3);
    m_List.Insert(1, a);
    m_List.Insert(1, b);
    m_List.Insert(2, c);
    m_List.RemovePriority(9);  // nothing there: nothing happens
    EXPECT_EQ(m_List.Size(), 3u);
    // Removing c a second time finds nothing and leaves the list as it was.
    m_List.Remove(c.get());
    m_List.Remove(c.get());
    EXPECT_EQ(Drawn(), (V{"1@1", "2@1"}));
    m_List.RemovePriority(1);
    EXPECT_EQ(m_List.Size(), 0u);
    // The list lets go of its handle; the holder keeps the object.
    EXPECT_EQ(a.use_count(), 1);
}

TEST_F(DrawList, ADeletedObjectIsNotDrawnAndIsErasedByTheNextStep) {
    auto a = Picture(1), b = Picture(2);
    m_List.Insert(0, a);
    m_List.Insert(0, b);
    // One step first; a is then flagged, drawn no more, yet still counted until the next StepAll
    // erases it without stepping it, while b reaches count 2.
    m_List.StepAll(false);
    a->SetDelete(0);
    EXPECT_EQ(Drawn(), (V{"2@0"}));
    EXPECT_EQ(m_List.Size(), 2u);
    const uint32_t before = a->GetCount();
    m_List.StepAll(false);
    EXPECT_EQ(m_List.Size(), 1u);
    EXPECT_EQ(a->GetCount(), before);  // not stepped
    EXPECT_EQ(b->GetCount(), 2u);
}

TEST_F(DrawList, AHiddenPriorityIsNotDrawnButKeepsItsObjectsAndClocks) {
    auto a = Picture(1), b = Picture(2);
    m_List.Insert(3, a);
    m_List.Insert(5, b);
    // Hiding skips a band only when drawing: a keeps being stepped, and showing it again draws it
    // in its place.
    m_List.HidePriority(3);
    m_List.StepAll(false);
    m_List.StepAll(false);
    EXPECT_EQ(Drawn(), (V{"2@5"}));
    EXPECT_EQ(a->GetCount(), 2u);
    m_List.ShowPriority(3);
    EXPECT_EQ(Drawn(), (V{"1@3", "2@5"}));
}

TEST_F(DrawList, StepPassesTheJump) {
    auto a = Picture(1);
    DrawEffect e;
    e.Move(0, 100, 50, 0, 0);
    a->SetDrawEffect(e);
    m_List.Insert(0, a);
    // A jump step shows the effect's end at once: 0 + 50.
    m_List.StepAll(true);
    EXPECT_EQ(a->m_Rect.x, 50);
}

}  // namespace draw_list_test
