// The image handle table. One mutex guards the table and the state of every load; decoding
// runs outside it, on the caller's thread or the back-end's, and publishes under it.
//
// A synchronous load answers once the file is read and its structure checked: its pixels
// are decoded later, ahead on the back-end's threads where it has them, or else (or if that
// has not happened yet) by the first call that needs them. The program's start, which loads
// the talk engine's pictures and the fonts' pages this way, need not wait for them.
#include "platform/common/ImageStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/KitFile.h"
#include "platform/KitImage.h"
#include "platform/KitSystem.h"
#include "platform/common/Backend.h"
#include "platform/common/ImageDecode.h"
#include "platform/common/LoadWorkers.h"
#include "platform/common/Utf.h"

namespace kit {

namespace {

// The bytes of a synchronous load whose pixels are not decoded yet.
struct stDeferred {
    std::once_flag once;
    std::atomic<bool> decoded{false};
    std::u16string path;
    std::vector<uint8_t> bytes;  // dropped once decoded
};

// One decoded image, shared by its handle, its sub-images and the job that fills it.
struct stLoad {
    int state = 1;                                // 1 loading, 0 done, -1 failed; under the store's mutex
    int width = 0, height = 0;                    // set with state 0
    std::shared_ptr<const stImagePixels> pixels;  // under the store's mutex; once set, never changed
    std::atomic<bool> dropped{false};             // the handle went before the job started
    std::unique_ptr<stDeferred> deferred;         // set before the handle is handed out, then kept
};

struct stSlot {
    uint32_t gen = 1;  // 1..255, so a handle never equals a free slot's old handles until wrapped
    bool used = false;
    bool sub = false;
    int x = 0, y = 0, width = 0, height = 0;  // a sub-image's rectangle
    std::shared_ptr<stLoad> load;
};

constexpr int kIndexBits = 20;
constexpr int kMaxSlots = 1 << kIndexBits;

struct Store {
    std::mutex mutex;
    std::condition_variable finished;  // notified whenever a load ends
    std::vector<stSlot> slots;
    std::deque<int> freeSlots;  // oldest first, so a freed handle's number comes back late
};

// Made on the first image operation, before any job can exist, so it outlives the worker
// threads at exit.
Store& S() {
    static Store store;
    return store;
}

int MakeHandle(int index, uint32_t gen) {
    return (HANDLE_KIND_IMAGE << kHandleKindShift) | static_cast<int>((gen & 0xFF) << kIndexBits) | index;
}

stSlot* Lookup(Store& s, int handle) {
    if (HandleKind(handle) != HANDLE_KIND_IMAGE) return nullptr;
    const int index = handle & (kMaxSlots - 1);
    const uint32_t gen = (static_cast<uint32_t>(handle) >> kIndexBits) & 0xFF;
    if (index >= static_cast<int>(s.slots.size())) return nullptr;
    stSlot& slot = s.slots[static_cast<size_t>(index)];
    return slot.used && slot.gen == gen ? &slot : nullptr;
}

// -1 when the table is full.
int Allocate(Store& s, std::shared_ptr<stLoad> load) {
    int index;
    if (!s.freeSlots.empty()) {
        index = s.freeSlots.front();
        s.freeSlots.pop_front();
    } else if (s.slots.size() < static_cast<size_t>(kMaxSlots)) {
        index = static_cast<int>(s.slots.size());
        s.slots.emplace_back();
    } else {
        return -1;
    }
    stSlot& slot = s.slots[static_cast<size_t>(index)];
    slot.used = true;
    slot.sub = false;
    slot.load = std::move(load);
    return MakeHandle(index, slot.gen);
}

void Free(Store& s, stSlot& slot) {
    if (slot.load && slot.load->state == 1) slot.load->dropped = true;
    slot.load.reset();
    slot.used = false;
    slot.gen = slot.gen % 255 + 1;
    s.freeSlots.push_back(static_cast<int>(&slot - s.slots.data()));
}

// The rectangle a finished handle shows.
void Rect(const stSlot& slot, int& x, int& y, int& w, int& h) {
    if (slot.sub) {
        x = slot.x, y = slot.y, w = slot.width, h = slot.height;
    } else {
        x = 0, y = 0, w = slot.load->width, h = slot.load->height;
    }
}

// A rectangle of what a finished handle shows, on its decoded picture; false when it
// leaves the handle's own rectangle or is empty.
bool PartRect(const stSlot& slot, int x, int y, int width, int height, int& px, int& py) {
    int sx, sy, sw, sh;
    Rect(slot, sx, sy, sw, sh);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || int64_t(x) + width > sw || int64_t(y) + height > sh) return false;
    px = sx + x;
    py = sy + y;
    return true;
}

std::string LoadFailure(const std::u16string& path, const std::string& refusal) {
    return "image load failed: " + ToUtf8(path) + RefusalNote(refusal);
}

std::shared_ptr<const stImagePixels> ReadAndDecode(const std::u16string& path) {
    std::vector<uint8_t> bytes;
    std::string refusal;
    auto pixels = std::make_shared<stImagePixels>();
    if (!ReadWholeKitFile(path.c_str(), eWholeFileKind::Image, bytes, &refusal) ||
        !DecodeImage(bytes.data(), bytes.size(), *pixels)) {
        KitLogError(LoadFailure(path, refusal));
        return nullptr;
    }
    return pixels;
}

void Publish(stLoad& load, std::shared_ptr<const stImagePixels> pixels) {
    Store& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (pixels) load.width = pixels->width, load.height = pixels->height;
        load.pixels = std::move(pixels);
        load.state = load.pixels ? 0 : -1;
    }
    s.finished.notify_all();
}

bool Undecoded(const stLoad& load) { return load.deferred && !load.deferred->decoded.load(std::memory_order_acquire); }

// Decodes a synchronous load's pixels, once, whoever asks first; the others wait for it. A
// file that passed its check but does not decode (damaged compressed data) keeps its handle
// and size and shows nothing.
void DecodeDeferred(stLoad& load) {
    stDeferred& d = *load.deferred;
    std::call_once(d.once, [&] {
        auto pixels = std::make_shared<stImagePixels>();
        if (!DecodeImage(d.bytes.data(), d.bytes.size(), *pixels) || pixels->width != load.width ||
            pixels->height != load.height) {
            KitLogError("image load failed: " + ToUtf8(d.path));
            pixels.reset();
        }
        std::vector<uint8_t>().swap(d.bytes);
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            load.pixels = std::move(pixels);
        }
        d.decoded.store(true, std::memory_order_release);
    });
}

// Runs `use` (the slot) under the store's lock when the handle is loaded and its pixels are
// there, decoding a synchronous load's pixels first (outside the lock) when they are not yet.
template <class Use>
bool WithPixels(int handle, Use use) {
    kit_backend::RunDueLoadJobs();
    Store& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    stSlot* slot = Lookup(s, handle);
    if (slot && Undecoded(*slot->load)) {
        const std::shared_ptr<stLoad> load = slot->load;
        lock.unlock();
        DecodeDeferred(*load);
        lock.lock();
        slot = Lookup(s, handle);  // it may have gone meanwhile
    }
    if (!slot || slot->load->state != 0 || !slot->load->pixels) return false;
    use(*slot);
    return true;
}

}  // namespace

int ImageLoadState(int handle) {
    kit_backend::RunDueLoadJobs();
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    stSlot* slot = Lookup(s, handle);
    return slot ? slot->load->state : -1;
}

void ShutdownImages() {
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto& slot : s.slots)
        if (slot.used) Free(s, slot);
}

int LiveImageCount() {
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    int n = 0;
    for (const auto& slot : s.slots) n += slot.used ? 1 : 0;
    return n;
}

bool GetImagePixels(int handle, stImageView& view) {
    return WithPixels(handle, [&](const stSlot& slot) {
        view.pixels = slot.load->pixels;
        Rect(slot, view.x, view.y, view.width, view.height);
    });
}

namespace {

// Runs `fill` (the picture, the part's place on it) under the store's lock when the handle
// is loaded and the part lies within it.
template <class Fill>
bool WithPart(int handle, int x, int y, int width, int height, Fill fill) {
    bool inside = false;
    return WithPixels(handle, [&](const stSlot& slot) {
        int px, py;
        inside = PartRect(slot, x, y, width, height, px, py);
        if (inside) fill(slot.load->pixels, px, py);
    }) && inside;
}

}  // namespace

bool GetImagePartPixels(int handle, int x, int y, int width, int height, stImageView& view) {
    return WithPart(handle, x, y, width, height, [&](const auto& pixels, int px, int py) {
        view = {pixels, px, py, width, height};
    });
}

bool PeekImagePart(int handle, int x, int y, int width, int height, stImagePartView& view) {
    return WithPart(handle, x, y, width, height, [&](const auto& pixels, int px, int py) {
        view = {pixels.get(), px, py, width, height};
    });
}

}  // namespace kit

using kit::S;

int LoadImageFile(const char16_t* path, int) {
    if (!path) return -1;
    std::u16string file(path);
    kit::Store& s = S();
    if (!IsAsyncLoadingEnabled()) {
        auto load = std::make_shared<kit::stLoad>();
        std::vector<uint8_t> bytes;
        std::string refusal;
        if (!ReadWholeKitFile(path, eWholeFileKind::Image, bytes, &refusal)) {
            KitLogError(kit::LoadFailure(file, refusal));
            return -1;
        }
        load->state = 0;
        const bool checked = kit::InspectImage(bytes.data(), bytes.size(), load->width, load->height);
        if (checked) {
            load->deferred = std::make_unique<kit::stDeferred>();
            load->deferred->path = std::move(file);
            load->deferred->bytes = std::move(bytes);
        } else {
            // A file the check refuses is decoded at once, as it always was: some that the
            // check cannot tell from damaged ones (image data after the compressed stream's
            // end, which the decoder never reads) still decode.
            auto pixels = std::make_shared<kit::stImagePixels>();
            if (!kit::DecodeImage(bytes.data(), bytes.size(), *pixels)) {
                KitLogError("image load failed: " + kit::ToUtf8(file));
                return -1;
            }
            load->width = pixels->width;
            load->height = pixels->height;
            load->pixels = std::move(pixels);
        }
        int handle;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            handle = kit::Allocate(s, load);
        }
        if (handle < 0 || !checked) return handle;
        kit_backend::DecodeAhead([load](bool run) {
            // Not for a picture whose handles have all gone: the job's is the last reference.
            if (run && load.use_count() > 1) kit::DecodeDeferred(*load);
        });
        return handle;
    }
    auto load = std::make_shared<kit::stLoad>();
    int handle;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        handle = kit::Allocate(s, load);
    }
    if (handle < 0) return -1;
    kit_backend::QueueLoadJob([load, file](bool run) {
        // A handle deleted before its job started costs no reading or decoding.
        kit::Publish(*load, run && !load->dropped ? kit::ReadAndDecode(file) : nullptr);
    });
    return handle;
}

int PeekImageFile(const char16_t* path, int* width, int* height, int64_t* fileBytes) {
    const intptr_t h = path ? OpenKitFile(path) : 0;
    if (!h) return -1;
    uint8_t header[kit::kImageHeaderBytes];
    const int64_t size = GetKitFileSize(h);
    const size_t got = ReadKitFile(header, sizeof header, h);
    CloseKitFile(h);
    int w = 0, ht = 0;
    if (size < 0 || !kit::ReadImageHeader(header, got, w, ht)) return -1;
    if (width) *width = w;
    if (height) *height = ht;
    if (fileBytes) *fileBytes = size;
    return 0;
}

int CreateRenderTarget(int width, int height, int alpha) {
    // Wider or higher than any texture a driver gives; also keeps the byte count in range.
    constexpr int kMaxSide = 16384;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return -1;
    auto pixels = std::make_shared<kit::stImagePixels>();
    pixels->width = width;
    pixels->height = height;
    pixels->rgba.assign(size_t(width) * size_t(height) * 4, 0);
    if (!alpha)
        for (size_t i = 3; i < pixels->rgba.size(); i += 4) pixels->rgba[i] = 255;
    auto load = std::make_shared<kit::stLoad>();
    load->state = 0;
    load->width = width;
    load->height = height;
    load->pixels = std::move(pixels);
    kit::Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return kit::Allocate(s, std::move(load));
}

int CreateSubImage(int x, int y, int width, int height, int source) {
    kit_backend::RunDueLoadJobs();
    kit::Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    kit::stSlot* slot = kit::Lookup(s, source);
    if (!slot || slot->load->state != 0) return -1;
    int px, py;
    if (!kit::PartRect(*slot, x, y, width, height, px, py)) return -1;
    int handle = kit::Allocate(s, slot->load);  // may move the table: slot is not used after this
    if (handle < 0) return -1;
    kit::stSlot& sub = s.slots[static_cast<size_t>(handle & (kit::kMaxSlots - 1))];
    sub.sub = true;
    sub.x = px;
    sub.y = py;
    sub.width = width;
    sub.height = height;
    return handle;
}

int DeleteImage(int handle, int) {
    kit::Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    kit::stSlot* slot = kit::Lookup(s, handle);
    if (!slot) return -1;
    kit::Free(s, *slot);
    return 0;
}

int GetImageSize(int handle, int* width, int* height) {
    kit_backend::RunDueLoadJobs();
    kit::Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    kit::stSlot* slot = kit::Lookup(s, handle);
    if (!slot || slot->load->state != 0) return -1;
    int x, y, w, h;
    kit::Rect(*slot, x, y, w, h);
    if (width) *width = w;
    if (height) *height = h;
    return 0;
}

int WaitAsyncLoad(int handle, int timeoutMs) {
    kit::Store& s = S();
    std::shared_ptr<kit::stLoad> load;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        kit::stSlot* slot = kit::Lookup(s, handle);
        if (!slot) return -1;
        load = slot->load;
        if (load->state != 1) return load->state;
    }
    const bool canFinish = kit_backend::HurryLoadJobs();
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        auto done = [&] { return load->state != 1; };
        if (!done() && canFinish) {
            if (timeoutMs < 0)
                s.finished.wait(lock, done);
            else
                s.finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
        }
    }
    return kit::ImageLoadState(handle);
}
