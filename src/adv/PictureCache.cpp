/*
 * Keeps decoded pictures under a byte bound. Each picture sits in a recency list, with the one
 * used last at the front, and in a key map that points into that list. Find moves a hit to the
 * front. Load reads the file's size from its header, calls MakeRoom to evict pictures from the
 * back whose only owner is the cache, then loads, counts and inserts the picture. Holders share
 * each stCachedPicture through shared_ptr, so a use count above one marks a picture as in use.
 * Free resets the shared record in place, and every holder then sees a null image.
 */
#include "adv/PictureCache.h"

namespace {

// The cache's own entry is one owner, so any further count means something outside the cache still
// keeps the picture.
bool Held(const TalkPictureRef& picture) { return picture.use_count() > 1; }

}  // namespace

// Counts zero bytes and belongs to no entry, so the cache never counts or frees it.
TalkPictureRef LoosePicture(TalkImage image) { return std::make_shared<stCachedPicture>(stCachedPicture{image, 0}); }

TalkPictureCache::TalkPictureCache(std::shared_ptr<IDrawPhysicalLayer> pictures, int64_t bound)
    : m_Pictures(std::move(pictures)), m_Bound(bound) {}

TalkPictureCache::~TalkPictureCache() { FreeAll(); }

TalkPictureRef TalkPictureCache::Find(const std::u16string& key) {
    auto it = m_ByKey.find(key);
    if (it == m_ByKey.end()) return nullptr;
    // splice relinks the node to the front without invalidating the iterator stored in m_ByKey.
    m_Order.splice(m_Order.begin(), m_Order, it->second);
    return it->second->m_Picture;
}

TalkPictureCache::stLoad TalkPictureCache::Load(const std::u16string& key, const std::u16string& path,
                                                bool cacheFailure) {
    stLoad load;
    stImageFile file;
    if (m_Pictures && m_Pictures->PeekImage(path, file)) {
        // Example: a 1280 x 720 picture with a 500000-byte file counts 3686400 + 500000 + 4096 =
        // 4190496 bytes. The int64_t cast keeps the product from overflowing int.
        load.m_Bytes = int64_t(file.m_Width) * file.m_Height * 4 + file.m_Bytes + kPictureRecordBytes;
        // A picture larger than the whole bound is refused without scanning the list, and a
        // refusal from MakeRoom has freed nothing.
        if (load.m_Bytes > m_Bound || !MakeRoom(load.m_Bytes)) {
            load.m_Result = eLoad::REFUSED;
            return load;
        }
        // If decoding fails after room was made, the evictions stand and control falls through to
        // the failure path.
        if (TalkImage image = m_Pictures->LoadImage(path)) {
            load.m_Picture = std::make_shared<stCachedPicture>(stCachedPicture{image, load.m_Bytes});
            load.m_Result = eLoad::LOADED;
            m_Bytes += load.m_Bytes;
            Insert(key, load.m_Picture);
            return load;
        }
    }
    // Reached with no back-end, an unreadable header or a failed decode; m_Result stays FAILED.
    load.m_Bytes = 0;
    if (cacheFailure) {
        // The empty record has a null image and counts zero bytes, so a later Find returns it
        // non-null and the file is not loaded again.
        load.m_Picture = std::make_shared<stCachedPicture>();
        Insert(key, load.m_Picture);
    }
    return load;
}

bool TalkPictureCache::MakeRoom(int64_t bytes) {
    if (bytes <= m_Bound - m_Bytes) return true;
    // Nothing is freed for a picture that would not fit all the same.
    int64_t freeable = 0;
    for (const stEntry& e : m_Order)
        if (!Held(e.m_Picture)) freeable += e.m_Picture->m_Bytes;
    if (bytes > m_Bound - m_Bytes + freeable) return false;
    // A held picture passed on the way is in use, and goes to the front as if just used, so that
    // the next search does not pass it again; so does a failed load's, which takes nothing.
    while (bytes > m_Bound - m_Bytes) {
        const auto last = std::prev(m_Order.end());
        if (Held(last->m_Picture) || !last->m_Picture->m_Image)
            m_Order.splice(m_Order.begin(), m_Order, last);
        else
            Free(last);
    }
    return true;
}

void TalkPictureCache::Insert(const std::u16string& key, TalkPictureRef picture) {
    m_Order.push_front({key, std::move(picture)});
    m_ByKey[key] = m_Order.begin();
}

void TalkPictureCache::Free(Order::iterator entry) {
    stCachedPicture& picture = *entry->m_Picture;
    if (picture.m_Image && m_Pictures) m_Pictures->FreeImage(picture.m_Image);
    m_Bytes -= picture.m_Bytes;
    // The reset goes through the shared record rather than the pointer, which is what makes
    // outside holders see a null image and zero bytes.
    picture = stCachedPicture{};
    m_ByKey.erase(entry->m_Key);
    m_Order.erase(entry);
}

void TalkPictureCache::FreeAll() {
    while (!m_Order.empty()) Free(m_Order.begin());
    // Free has already subtracted each picture's bytes; this sets the total to zero outright once
    // the list is empty.
    m_Bytes = 0;
}
