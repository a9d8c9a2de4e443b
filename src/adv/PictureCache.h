// The talk host's picture cache: one picture per file, loaded through the picture back-end,
// shared by whatever holds it (draw objects, the talk screen) and bounded for the whole session.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "adv/PhysicalLayer.h"

// A picture as its holders keep it: the back-end's record, or null for a file that could not
// be loaded, which draws nothing.
struct stCachedPicture {
    TalkImage m_Image = nullptr;
    int64_t m_Bytes = 0;  // what it counts against the cache's bound
};
// A holder's share of a picture: while any holder keeps one, the cache does not free it, and
// once the cache has freed it (the engine's shutdown) it holds null.
using TalkPictureRef = std::shared_ptr<stCachedPicture>;

// A picture of no cache (an icon the text layout resolves, a test's): its maker frees it.
TalkPictureRef LoosePicture(TalkImage image);

// The bytes the cached pictures may take at once, for the whole session, set-up included. A
// picture counts its pixels (4 bytes each), its file, which is in memory while it is read and
// decoded (and on the headless kit until it is drawn), and kPictureRecordBytes.
//
// Pictures nothing holds are freed to make room, least recently used first, so a long session
// keeps showing its pictures; only pictures held at once meet the bound. The talk screen holds
// its own (the window sheet, six backgrounds of 1280 x 720: some 30 MB) for the whole session, and
// a scene shows at most four characters (a body and a face sheet each) and a few pictures of the
// screen's size besides: some 60 MB more. The demo's talk pictures come to 46 MB, all of them.
// With 128 MB, a script that fills the bound with pictures on screen, with its 64 MB heap full
// besides, took the replay to 367 MB; with 160 MB, to 399 MB.
constexpr int64_t kTalkPictureBytes = int64_t(128) << 20;
// What one picture counts besides its pixels and its file: the engine's and the kit's records of
// it, counted generously, so that a flood of tiny files cannot pass the bound in records.
constexpr int64_t kPictureRecordBytes = 4096;

class TalkPictureCache {
public:
    explicit TalkPictureCache(std::shared_ptr<IDrawPhysicalLayer> pictures, int64_t bound = kTalkPictureBytes);
    ~TalkPictureCache();
    TalkPictureCache(const TalkPictureCache&) = delete;
    TalkPictureCache& operator=(const TalkPictureCache&) = delete;

    // The picture cached under the key (a failed load's too), now the one used last; null when
    // the key is not cached.
    TalkPictureRef Find(const std::u16string& key);

    enum class eLoad { LOADED, FAILED, REFUSED };
    struct stLoad {
        TalkPictureRef m_Picture;  // null when refused, and for a failed load not cached
        eLoad m_Result = eLoad::FAILED;
        int64_t m_Bytes = 0;  // what the picture counts (or would have)
    };
    // Loads the file at the path under the key. What the load takes is known from the file's
    // header and length before it is read: a picture that does not fit beside the others once
    // every picture nothing holds is freed is refused, unread and undecoded, and not cached. A
    // file that cannot be loaded is cached as a null picture when `cacheFailure`, so that it is
    // not tried again.
    stLoad Load(const std::u16string& key, const std::u16string& path, bool cacheFailure);

    // Gives every picture back to the back-end and empties the cache; the holders' shares
    // hold null from then on.
    void FreeAll();

    size_t Size() const { return m_ByKey.size(); }
    int64_t Bytes() const { return m_Bytes; }
    int64_t Bound() const { return m_Bound; }

private:
    struct stEntry {
        std::u16string m_Key;
        TalkPictureRef m_Picture;
    };
    using Order = std::list<stEntry>;

    // Frees pictures nothing holds, least recently used first, until `bytes` more fit; false
    // when they cannot.
    bool MakeRoom(int64_t bytes);
    void Insert(const std::u16string& key, TalkPictureRef picture);
    void Free(Order::iterator entry);

    std::shared_ptr<IDrawPhysicalLayer> m_Pictures;
    int64_t m_Bound;
    int64_t m_Bytes = 0;
    Order m_Order;  // the one used last first
    std::unordered_map<std::u16string, Order::iterator> m_ByKey;
};
