// The window: start-up with its caption and size, settings applied while running, and the
// ways the program is told to end.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WindowedTest.h"
#include "platform/os/Os.h"

namespace {

struct WindowSize {
    int width, height;
};
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class KitWindowSizes : public WindowedTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(KitWindowSizes, OpensAWindowOfTheBackBufferSizeWithItsCaption) {
    const auto size = GetParam();
    SetWindowCaption(u"PIMOLETA GALES2 -ver1.01- \u3074\u3082\u308C\u305F");
    SetBackBufferMode(size.width, size.height, 32, 60);
    ASSERT_EQ(StartupKit(), 0);
    stTestWindowState state;
    ASSERT_EQ(GetTestWindowState(state), 0);
    EXPECT_EQ(state.title, "PIMOLETA GALES2 -ver1.01- \xE3\x81\xB4\xE3\x82\x82\xE3\x82\x8C\xE3\x81\x9F");
    EXPECT_EQ(state.width, size.width);
    EXPECT_EQ(state.height, size.height);
    EXPECT_FALSE(state.fullScreen);
}

INSTANTIATE_TEST_SUITE_P(StoredScreenModes, KitWindowSizes,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1024, 576}, WindowSize{960, 540}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// An X display that no server can answer, whatever else runs on the machine, while this lives.
// A display such as ":898" is answered by any server that happens to run as 898 (another test
// run, another user's session); 127.0.0.1:N names one TCP port alone, 6000 + N, and this holds
// that port: bound, so no server can bind it (without SO_REUSEADDR: were it set on both sides, a
// server's bind could share the port), and not listening, so a connection is refused at once
// rather than left waiting for a server's reply. (tests/windowed/unanswered_display.py does the
// same for the scripts.)
class cUnansweredDisplay {
public:
    cUnansweredDisplay() {
        // The kernel's choice, unless the machine's ephemeral ports lie below X's: then one
        // above the displays servers use.
        if (Bind(0)) return;
        for (int port = kXTcpPort + 1000; port < 65536 && m_Port == 0; ++port) Bind(port);
    }
    ~cUnansweredDisplay() {
        if (m_Socket >= 0) close(m_Socket);
    }
    cUnansweredDisplay(const cUnansweredDisplay&) = delete;
    cUnansweredDisplay& operator=(const cUnansweredDisplay&) = delete;

    // "127.0.0.1:N", or empty when no port could be held.
    std::string Name() const { return m_Port ? "127.0.0.1:" + std::to_string(m_Port - kXTcpPort) : ""; }

private:
    static constexpr int kXTcpPort = 6000;  // display N listens on 6000 + N

    // Holds the port (0: the kernel's choice) when it is one of X's; true then.
    bool Bind(int port) {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        socklen_t length = sizeof address;
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0 && ntohs(address.sin_port) >= kXTcpPort) {
            m_Socket = s;
            m_Port = ntohs(address.sin_port);
            return true;
        }
        close(s);
        return false;
    }

    int m_Socket = -1;
    int m_Port = 0;
};

// A start that cannot open a window fails, leaves the kit down, ready to try again, and says why
// (KitStartupFailure and the kit's log). Without a display the game never runs windowless: SDL's
// windowless drivers are used only when SDL_VIDEODRIVER names them.
struct stStartFailure {
    const char* name;
    bool display;         // DISPLAY names one that no server answers (cUnansweredDisplay); else none
    const char* driver;   // SDL_VIDEODRIVER, or null for none
    const char* why;      // the start of the reason ("<display>" for the display's name), or null
                          // when the start works
};

void PrintTo(const stStartFailure& c, std::ostream* os) { *os << c.name; }

class KitStartFailures : public WindowedTest, public ::testing::WithParamInterface<stStartFailure> {
protected:
    void SetUp() override {
        WindowedTest::SetUp();
        if (IsSkipped()) return;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
            const char* value = std::getenv(name);
            m_Saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    void TearDown() override {
        WindowedTest::TearDown();
        for (const auto& [name, value] : m_Saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

TEST_P(KitStartFailures, FailWithTheReasonOrStartWhenTheDriverIsNamed) {
    const stStartFailure& c = GetParam();
    char folder[] = "/tmp/kaliso-kit-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string log = std::string(folder) + "/Log.txt";
    const std::string folderText(folder);
    SetKitLogFolder(std::u16string(folderText.begin(), folderText.end()).c_str());
    EnableKitLogFile(1);
    const std::string display = std::getenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const cUnansweredDisplay unanswered;
    if (c.display) {
        ASSERT_NE(unanswered.Name(), "") << "no port to hold";
        setenv("DISPLAY", unanswered.Name().c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    if (c.driver) setenv("SDL_VIDEODRIVER", c.driver, 1);
    else unsetenv("SDL_VIDEODRIVER");
    const int started = StartupKit();
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.why) {
        std::string why = c.why;
        if (const size_t at = why.find("<display>"); at != std::string::npos)
            why.replace(at, std::strlen("<display>"), unanswered.Name());
        EXPECT_EQ(started, -1);
        EXPECT_FALSE(GetKitSettings().started);
        EXPECT_EQ(PresentBackBuffer(), -1);
        EXPECT_EQ(KitStartupFailure().rfind(why, 0), 0u) << KitStartupFailure();
        EXPECT_NE(text.find("error: kit start-up failed: " + KitStartupFailure()), std::string::npos) << text;
    } else {
        EXPECT_EQ(started, 0) << KitStartupFailure();
        EXPECT_EQ(KitStartupFailure(), "");
        EXPECT_EQ(PresentBackBuffer(), 0);
        ShutdownKit();
    }

    // Back on the display, the next start works.
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(StartupKit(), 0);
    EXPECT_EQ(KitStartupFailure(), "");
    std::remove(log.c_str());
    rmdir(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KitStartFailures,
    ::testing::Values(
        stStartFailure{"NoDisplay", false, nullptr,
                       "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        stStartFailure{"DisplayWithoutServer", true, nullptr,
                       "no display to open the window on (DISPLAY=<display>)"},
        stStartFailure{"NamedDriverThatCannotStart", true, "x11",
                       "the video driver could not start: x11 not available (DISPLAY=<display>)"},
        stStartFailure{"UnknownDriver", false, "nosuchdriver", "the video driver could not start: nosuchdriver"},
        // SDL's dummy video driver has no OpenGL.
        stStartFailure{"NoOpenGL", false, "dummy", "the window could not be made (video driver dummy): "},
        stStartFailure{"NamedWindowlessDriver", false, "offscreen", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowedTest, CaptionChangesWhileRunning) {
    Start();
    SetWindowCaption(u"PIMOLETA GALES2 -ver1.01- FPS[60]");
    stTestWindowState state;
    ASSERT_EQ(GetTestWindowState(state), 0);
    EXPECT_EQ(state.title, "PIMOLETA GALES2 -ver1.01- FPS[60]");
}

TEST_F(WindowedTest, BackBufferSizeChangeResizesWindowAndFrame) {
    Start(1280, 720);
    SetBackBufferMode(960, 540, 32, 60);
    stTestWindowState state;
    ASSERT_EQ(GetTestWindowState(state), 0);
    EXPECT_EQ(state.width, 960);
    EXPECT_EQ(state.height, 540);
    SetClearColor(0, 0, 255);
    ClearDrawTarget(nullptr);
    DrawRectangle(950, 530, 960, 540, 0xFFFF0000u, 1);
    auto f = PresentAndRead();
    ASSERT_EQ(f.w, 960);
    ASSERT_EQ(f.h, 540);
    EXPECT_EQ(f.At(959, 539), 0xFFFF0000u);  // the new frame reaches the new corner
    EXPECT_EQ(f.At(0, 0), 0xFF0000FFu);
}

// Full screen asks for the whole display. (A bare X server has no window manager to honour
// that, so where the frame lands in the display is checked with FitFrame below.)
TEST_F(WindowedTest, FullScreenAndBackToAWindow) {
    ChangeWindowMode(0);
    Start(1280, 720);
    stTestWindowState state;
    ASSERT_EQ(GetTestWindowState(state), 0);
    EXPECT_TRUE(state.fullScreen);
    ClearDrawTarget(nullptr);
    EXPECT_EQ(PresentBackBuffer(), 0);

    ChangeWindowMode(1);
    PumpMessages();
    ASSERT_EQ(GetTestWindowState(state), 0);
    EXPECT_FALSE(state.fullScreen);
    EXPECT_EQ(state.width, 1280);
    EXPECT_EQ(state.height, 720);
}

// A window whose drawable is not the frame's size shows the frame scaled into it, keeping
// its shape between black bars; back at the frame's size it shows the frame one to one.
TEST_F(WindowedTest, AWindowOfAnotherSizeShowsTheFrameScaledBetweenBars) {
    Start(320, 180);
    struct Case {
        int w, h;
        int x, y, fw, fh;  // where the frame lands, from the top left
    };
    const Case cases[] = {
        {640, 360, 0, 0, 640, 360},
        {320, 280, 0, 50, 320, 180},
        {480, 180, 80, 0, 320, 180},
        {320, 180, 0, 0, 320, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ASSERT_EQ(SetTestWindowSize(c.w, c.h), 0);
        PumpMessages();
        PresentBackBuffer();  // the GL driver takes a window's new size at a swap
        SetClearColor(0, 0, 255);
        ClearDrawTarget(nullptr);
        DrawRectangle(0, 0, 160, 90, 0xFFFF0000u, 1);  // the frame's top left quarter
        const stFrame f = PresentAndRead();
        ASSERT_EQ(f.w, c.w);
        ASSERT_EQ(f.h, c.h);
        EXPECT_EQ(f.At(c.x + c.fw / 4, c.y + c.fh / 4), 0xFFFF0000u);
        EXPECT_EQ(f.At(c.x + c.fw * 3 / 4, c.y + c.fh * 3 / 4), 0xFF0000FFu);
        EXPECT_EQ(f.At(c.x + c.fw - 1, c.y + c.fh - 1), 0xFF0000FFu);
        if (c.y > 0) {
            EXPECT_EQ(f.At(c.w / 2, c.y / 2), 0xFF000000u);
        }
        if (c.x > 0) {
            EXPECT_EQ(f.At(c.x / 2, c.h / 2), 0xFF000000u);
        }
    }
}

TEST(SdlPresent, FrameKeepsItsShapeInTheDrawable) {
    struct Case {
        int fw, fh, dw, dh;
        int x, y, w, h;
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, 0, 0, 1280, 720},     // windowed: one to one
        {1280, 720, 1920, 1080, 0, 0, 1920, 1080},   // same shape, scaled
        {1280, 720, 1920, 1200, 0, 60, 1920, 1080},  // 16:10 display: bars above and below
        {1280, 720, 1280, 1024, 0, 152, 1280, 720},
        {1280, 720, 2560, 1080, 320, 0, 1920, 1080}, // wide display: bars at the sides
        {960, 540, 1366, 768, 0, 0, 1365, 768},      // 1366 x 768 is not quite 16:9
        {1280, 720, 0, 0, 0, 0, 0, 0},               // minimised
    };
    for (const auto& c : cases) {
        int x, y, w, h;
        FitFrameForTest(c.fw, c.fh, c.dw, c.dh, x, y, w, h);
        EXPECT_EQ((std::array{x, y, w, h}), (std::array{c.x, c.y, c.w, c.h})) << c.dw << "x" << c.dh;
    }
}

TEST_F(WindowedTest, PumpMessagesGoesOnUntilTheWindowIsClosed) {
    Start();
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(PumpMessages(), 0);
    ASSERT_EQ(PushTestWindowClose(), 0);
    EXPECT_NE(PumpMessages(), 0);
    EXPECT_NE(PumpMessages(), 0);  // and stays ended
}

TEST_F(WindowedTest, QuitEventEndsTheProgram) {
    Start();
    ASSERT_EQ(PushTestQuit(), 0);
    EXPECT_NE(PumpMessages(), 0);
}

// The end signals let the program run its own shutdown instead of killing it.
class KitEndSignals : public WindowedTest, public ::testing::WithParamInterface<int> {};

TEST_P(KitEndSignals, SignalIsReportedByPumpMessagesAndTheOldHandlerComesBack) {
    Start();
    EXPECT_EQ(PumpMessages(), 0);
    ASSERT_EQ(std::raise(GetParam()), 0);  // the process must survive this
    EXPECT_NE(PumpMessages(), 0);
    ShutdownKit();
    struct sigaction now {};
    sigaction(GetParam(), nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(TermIntAndHup, KitEndSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string("SIG") + sigabbrev_np(info.param); });

// A program that catches the end signals from its start (before any window) keeps an end noted
// then: the window's start does not forget it, and its shutdown leaves the program's handlers.
TEST_F(WindowedTest, AnEndSignalCaughtBeforeTheWindowStillEndsTheProgram) {
    os::CatchEndSignals();
    ASSERT_EQ(std::raise(SIGHUP), 0);
    Start();
    EXPECT_NE(IsEndRequested(), 0);
    EXPECT_NE(PumpMessages(), 0);
    ShutdownKit();
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    os::ReleaseEndSignals();
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(WindowedTest, StartsAgainAfterShutdown) {
    Start();
    ASSERT_EQ(ShutdownKit(), 0);
    Start(960, 540);
    ClearDrawTarget(nullptr);
    auto f = PresentAndRead();
    EXPECT_EQ(f.w, 960);
    EXPECT_EQ(PumpMessages(), 0);
}

TEST_F(WindowedTest, ClockCountsMicrosecondsAndWaits) {
    Start();
    const int64_t t0 = GetTimeUs(0);
    const int m0 = GetTimeMs();
    EXPECT_EQ(WaitMilliseconds(30), 0);
    const int64_t t1 = GetTimeUs(0);
    const int m1 = GetTimeMs();
    EXPECT_GE(t1 - t0, 30000);
    EXPECT_GE(m1 - m0, 29);
    EXPECT_GE(m1, 0);
    // The millisecond clock is the microsecond one, cut to 31 bits.
    EXPECT_LE(std::abs(static_cast<int64_t>(m1) - ((t1 / 1000) & 0x7FFFFFFF)), 5);
    EXPECT_EQ(WaitMilliseconds(0), 0);
    EXPECT_EQ(WaitMilliseconds(-5), 0);
}

TEST(SdlClock, CounterConvertsWithoutOverflow) {
    struct Case {
        uint64_t counter, frequency;
        int64_t us;
    };
    const Case cases[] = {
        {0, 1000000000, 0},
        {1000000000, 1000000000, 1000000},
        {1500, 1000, 1500000},
        {1999, 1000000000, 1},
        // 100 days of a 3.579545 MHz counter: counter x 10^6 alone would overflow.
        {100ull * 86400 * 3579545, 3579545, 100ll * 86400 * 1000000},
        // The largest counter of a nanosecond clock.
        {UINT64_MAX, 1000000000, 18446744073709551},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CounterToMicrosecondsForTest(c.counter, c.frequency), c.us) << c.counter << " at " << c.frequency;
    }
}

}  // namespace

// Start-up asks IsEndRequested between its load steps: it sees every way to end without a
// frame, and leaves the other events (a key) to the next frame's pump.
struct stEndWay {
    const char* name;
    int (*request)();
};

class KitEndRequest : public WindowedTest, public ::testing::WithParamInterface<stEndWay> {};

TEST_P(KitEndRequest, SeenBetweenFramesWithoutTakingTheFramesEvents) {
    Start();
    EXPECT_EQ(IsEndRequested(), 0);
    ASSERT_EQ(PushTestKeyEvent("Z", 1), 0);
    ASSERT_EQ(GetParam().request(), 0);
    EXPECT_NE(IsEndRequested(), 0);
    EXPECT_NE(IsEndRequested(), 0);  // and stays so
    EXPECT_NE(PumpMessages(), 0);
    uint8_t keys[256] = {};
    ReadAllKeys(keys);
    EXPECT_NE(keys[44], 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, KitEndRequest,
                         ::testing::Values(stEndWay{"WindowClose", PushTestWindowClose}, stEndWay{"Quit", PushTestQuit},
                                           stEndWay{"SIGTERM", [] { return std::raise(SIGTERM); }},
                                           stEndWay{"SIGINT", [] { return std::raise(SIGINT); }},
                                           stEndWay{"SIGHUP", [] { return std::raise(SIGHUP); }}),
                         [](const auto& info) { return std::string(info.param.name); });
