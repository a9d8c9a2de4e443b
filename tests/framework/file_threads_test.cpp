// OpenFile and the readers on several threads at once, as the kit's loader threads use them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/file/KitFileHooks.h"
#include "framework/file/Mount.h"
#include "framework/file/OpenFile.h"
#include "framework/file/SyncReadFile.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

using testsupport::PackBuilder;

namespace {

// Contents that differ at every byte position, so a reader that strayed into a
// neighbour's bytes or another thread's position would be seen.
std::string Content(const std::string& name, size_t size) {
    std::string s;
    // Appends "name:i;" pieces until the string reaches at least size, then cuts it to size; e.g.
    // name "a" and size 6 give "a:0;a:".
    for (size_t i = 0; s.size() < size; ++i) s += name + ":" + std::to_string(i) + ";";
    s.resize(size);
    return s;
}

}  // namespace

TEST(FileThreadsTest, ManyThreadsOpenAndReadAtOnce) {
    testsupport::TempDir dir;
    testsupport::FileRoot root(dir.Path());
    std::vector<std::pair<std::u16string, std::string>> files;
    PackBuilder ps4, data;
    // Images alternate between the packs: odd i goes to data_ps4.bin and even i to data.bin, with
    // sizes from 500 up to 500 + 97 * 59 = 6223 bytes.
    for (int i = 0; i < 60; ++i) {
        const std::string name = "img/p" + std::to_string(i) + ".png";
        const std::string bytes = Content(name, 500 + 97 * i);
        (i % 2 ? ps4 : data).Add(name, bytes);
        files.emplace_back(std::u16string(name.begin(), name.end()), bytes);
    }
    // The 20 sounds are loose files under data2/ rather than pack entries, so the threads read
    // from packs and from plain files alike.
    for (int i = 0; i < 20; ++i) {
        const std::string name = "se/s" + std::to_string(i) + ".wav";
        const std::string bytes = Content(name, 3000 + 11 * i);
        dir.WriteFile("data2/" + name, bytes);
        files.emplace_back(std::u16string(name.begin(), name.end()), bytes);
    }
    ps4.WriteTo(dir / "data_ps4.bin");
    data.WriteTo(dir / "data.bin");
    root.MountDefaultSlots();
    InstallKitFileHooks();

    constexpr int THREADS = 8;
    std::atomic<int> failures{0};
    // Each thread spins on go until all eight are started, so their reads begin together rather
    // than one after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int round = 0; round < 10; ++round) {
                for (size_t k = 0; k < files.size(); ++k) {
                    // There are 80 files, and 7 shares no factor with 80, so k visits every file
                    // once per round, from a starting point that differs by thread and round.
                    const auto& [path, want] = files[(k * 7 + t * 13 + round) % files.size()];
                    std::string got;
                    // The parity of k + t decides the reader, so on any file some threads use the
                    // piecewise reader while others use the whole-file one.
                    if ((k + t) % 2) {
                        Dorvik::File::SyncReadFile file(path);
                        // A negative size is taken as 0, which reads nothing and leaves got empty.
                        got.resize(static_cast<size_t>(std::max<int64_t>(file.GetSize(), 0)));
                        // Read in small pieces so the threads interleave within one file.
                        size_t at = 0;
                        while (at < got.size()) {
                            const uint32_t n = file.Read(got.data() + at, 257);
                            // A read of 0 ends the loop, so a file that gives fewer bytes than its
                            // size cannot spin forever.
                            if (n == 0) break;
                            at += n;
                        }
                        // Shrinking to what arrived makes a short read show up as a mismatch
                        // against want.
                        got.resize(at);
                    } else {
                        std::vector<uint8_t> bytes;
                        if (ReadWholeKitFile(path.c_str(), eWholeFileKind::Image, bytes))
                            got.assign(bytes.begin(), bytes.end());
                    }
                    // Mismatches are only counted inside the threads; the total is checked once
                    // every thread has joined.
                    if (got != want) ++failures;
                }
            }
        });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    SetFileAccessTable(nullptr);
    EXPECT_EQ(failures.load(), 0);
}
