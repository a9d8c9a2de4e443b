// The talk host's picture cache on its own: what a picture counts, which pictures are freed to
// make room and in what order, what is refused, and what holders keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/PictureCache.h"
#include "support/TalkFixture.h"

namespace picture_cache_test {

using testsupport::CountingPictures;

// A cache of four units on a loader that sizes each picture "N" at N units with its record.
class PictureCacheTest : public ::testing::Test {
protected:
    static constexpr int64_t kUnit = 1 << 20;

    PictureCacheTest() : m_Loader(std::make_shared<CountingPictures>()), m_Cache(m_Loader, 4 * kUnit) {}

    // Loads picture `name` of `units` units (pixels and record; its file none).
    TalkPictureCache::stLoad Load(const std::string& name, int64_t units = 1) {
        const std::string path = name + ".png";
        m_Loader->m_Bytes[path] = units * kUnit - kPictureRecordBytes;
        return m_Cache.Load(Key(name), std::u16string(path.begin(), path.end()), true);
    }
    static std::u16string Key(const std::string& name) { return std::u16string(name.begin(), name.end()); }
    std::vector<std::string> Freed() const { return m_Loader->m_Freed; }

    std::shared_ptr<CountingPictures> m_Loader;
    TalkPictureCache m_Cache;
};

TEST_F(PictureCacheTest, APictureCountsItsPixelsItsFileAndItsRecord) {
    m_Loader->m_Bytes["a.png"] = 1000;
    m_Loader->m_FileBytes["a.png"] = 300;
    const auto load = m_Cache.Load(u"a", u"a.png", true);
    EXPECT_EQ(load.m_Result, TalkPictureCache::eLoad::LOADED);
    EXPECT_EQ(load.m_Bytes, 1000 + 300 + kPictureRecordBytes);
    EXPECT_EQ(m_Cache.Bytes(), load.m_Bytes);
    EXPECT_EQ(load.m_Picture->m_Image, reinterpret_cast<TalkImage>(1));
    EXPECT_EQ(m_Cache.Find(u"a"), load.m_Picture);
}

// Pictures nothing holds make room, the one used longest ago first (a use is a load or a find);
// held ones stay whatever their age.
TEST_F(PictureCacheTest, PicturesNothingHoldsAreFreedUsedLongestAgoFirst) {
    for (const char* name : {"a", "b", "c", "d"}) ASSERT_EQ(Load(name).m_Result, TalkPictureCache::eLoad::LOADED);
    m_Cache.Find(u"a");
    const TalkPictureRef heldB = m_Cache.Find(u"b");
    ASSERT_EQ(Load("e").m_Result, TalkPictureCache::eLoad::LOADED);
    EXPECT_EQ(Freed(), (std::vector<std::string>{"c.png"}));
    ASSERT_EQ(Load("f", 2).m_Result, TalkPictureCache::eLoad::LOADED);
    EXPECT_EQ(Freed(), (std::vector<std::string>{"c.png", "d.png", "a.png"}));
    EXPECT_EQ(m_Cache.Find(u"a"), nullptr);
    EXPECT_EQ(heldB->m_Image, m_Cache.Find(u"b")->m_Image);
    EXPECT_EQ(m_Cache.Bytes(), 4 * kUnit);
}

// A picture that cannot fit beside the held ones is refused after being weighed, never loaded,
// and frees nothing; so is one larger than the bound itself.
TEST_F(PictureCacheTest, APictureThatCannotFitIsRefusedUnloadedAndFreesNothing) {
    const TalkPictureRef a = Load("a").m_Picture, b = Load("b").m_Picture, c = Load("c").m_Picture;
    Load("d");
    for (const auto& [name, units] : {std::pair{"e", 2}, std::pair{"huge", 5}}) {
        const auto load = Load(name, units);
        EXPECT_EQ(load.m_Result, TalkPictureCache::eLoad::REFUSED) << name;
        EXPECT_EQ(load.m_Picture, nullptr) << name;
        EXPECT_EQ(load.m_Bytes, units * kUnit) << name;
        EXPECT_EQ(m_Cache.Find(Key(name)), nullptr) << name;
    }
    EXPECT_EQ(m_Loader->m_Peeks, (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png", "e.png", "huge.png"}));
    EXPECT_EQ(m_Loader->m_Loads, (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"}));
    EXPECT_TRUE(Freed().empty());
    EXPECT_NE(m_Cache.Find(u"d"), nullptr);
}

// A file that cannot be loaded (here: its header is refused) is cached as a null picture that
// counts nothing, when asked, and is never freed to make room.
TEST_F(PictureCacheTest, FailedLoadsAreCachedAsNullPictures) {
    m_Loader->m_LoadsFail = true;
    const auto kept = m_Cache.Load(u"bad", u"bad.png", true);
    const auto dropped = m_Cache.Load(u"gone", u"gone.png", false);
    m_Loader->m_LoadsFail = false;
    EXPECT_EQ(kept.m_Result, TalkPictureCache::eLoad::FAILED);
    ASSERT_NE(kept.m_Picture, nullptr);
    EXPECT_EQ(kept.m_Picture->m_Image, nullptr);
    EXPECT_EQ(dropped.m_Picture, nullptr);
    EXPECT_EQ(m_Cache.Find(u"bad"), kept.m_Picture);
    EXPECT_EQ(m_Cache.Find(u"gone"), nullptr);
    EXPECT_TRUE(m_Loader->m_Loads.empty());
    for (const char* name : {"a", "b", "c", "d", "e"}) Load(name);
    EXPECT_EQ(m_Cache.Bytes(), 4 * kUnit);
    EXPECT_EQ(m_Cache.Find(u"bad"), kept.m_Picture);
}

// The engine's shutdown gives every picture back, held or not; a holder's share then holds
// null, so that it draws nothing rather than a freed picture.
TEST_F(PictureCacheTest, FreeAllGivesEveryPictureBackAndHoldersHoldNull) {
    const TalkPictureRef held = Load("a").m_Picture;
    Load("b");
    m_Cache.FreeAll();
    EXPECT_EQ(Freed(), (std::vector<std::string>{"b.png", "a.png"}));
    EXPECT_EQ(held->m_Image, nullptr);
    EXPECT_EQ(m_Cache.Size(), 0u);
    EXPECT_EQ(m_Cache.Bytes(), 0);
}

}  // namespace picture_cache_test
