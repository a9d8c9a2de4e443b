// The background build of a font sheet: a step loader reads the file over the kit's handle
// during the frames, and its last step builds the glyphs and queues the pages on the list.
#include <vector>

#include "framework/font/FontSheet.h"
#include "framework/resource/AsyncLoader.h"
#include "framework/resource/LoadList.h"
#include "platform/KitFile.h"
#include "platform/common/Utf.h"

namespace Dorvik {

namespace {

using Dorvik::Resource::ASYNC_LOAD_NEXT;
using Dorvik::Resource::ASYNC_LOAD_WAIT;
using Dorvik::Resource::eAsyncLoadReturnCode;

struct stFontFileRead {
    std::vector<uint8_t> bytes;
};

}  // namespace

bool CBaseFontSheet::AsyncCreateSheetTableFromFile(Dorvik::Resource::AsyncLoadResourceList* list,
                                                   const char16_t* path, const char16_t* extension) {
    const std::u16string pathCopy = path ? path : u"";
    const bool hasExtension = extension != nullptr;
    const std::u16string extensionCopy = extension ? extension : u"";
    const intptr_t handle = OpenKitFile(pathCopy.c_str());

    auto loader = CreateAsyncLoader<stFontFileRead>(handle);
    // The step loader keeps running in the frame loop even when its list or this sheet has
    // gone meanwhile; the last step then builds nothing and touches neither.
    auto listAlive = std::make_shared<bool>(true);
    std::weak_ptr<CBaseFontSheet> self = m_WeakSelf.Get();

    // One step a frame, in the order the loader always took: to the end, back, read, build.
    loader->Then([](intptr_t h, stFontFileRead&) -> eAsyncLoadReturnCode {
        SeekKitFile(h, 0, 2);
        return ASYNC_LOAD_WAIT;
    });
    loader->Then([](intptr_t h, stFontFileRead&) -> eAsyncLoadReturnCode {
        SeekKitFile(h, 0, 0);
        return ASYNC_LOAD_WAIT;
    });
    loader->Then([pathCopy](intptr_t h, stFontFileRead& read) -> eAsyncLoadReturnCode {
        // Mended: the buffer took whatever size the file told, before anything weighed it. A
        // short read keeps only what was read, rather than building from zero bytes.
        ReadWholeKitHandle(h, eWholeFileKind::FontTable, kit::ToUtf8(pathCopy), read.bytes);
        return ASYNC_LOAD_WAIT;
    });
    loader->Then([=](intptr_t h, stFontFileRead& read) -> eAsyncLoadReturnCode {
        CloseKitFile(h);
        auto sheet = self.lock();
        if (sheet && *listAlive)
            sheet->CreateSheetTable(pathCopy.c_str(), read.bytes.data(), read.bytes.size(),
                                       hasExtension ? extensionCopy.c_str() : nullptr, list);
        read.bytes.clear();
        read.bytes.shrink_to_fit();
        return ASYNC_LOAD_NEXT;
    });

    if (list) list->AddLoader(loader, nullptr, [listAlive](bool) { *listAlive = false; });
    return true;
}

}  // namespace Dorvik
