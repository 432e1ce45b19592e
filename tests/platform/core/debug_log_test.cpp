// The log's memory stays bounded over a long run, while watched counts stay exact.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/DebugLog.h"

namespace sl {
namespace {

TEST(DebugLog, MemoryKeepsABoundedWindowOfTheLatestLines) {
    DebugLog log;
    for (int i = 0; i < 100000; ++i) log.write("line " + std::to_string(i));
    EXPECT_GE(log.lines().size(), DebugLog::kDefaultWindow);
    EXPECT_LE(log.lines().size(), 2 * DebugLog::kDefaultWindow);
    EXPECT_EQ(log.lines().back(), "line 99999");
    // Oldest first, with no gap inside the window.
    const size_t n = log.lines().size();
    EXPECT_EQ(log.lines().front(), "line " + std::to_string(100000 - n));
}

TEST(DebugLog, WatchedTextsAreCountedExactlyBeyondTheWindow) {
    DebugLog log;
    log.setWindow(8);
    log.write("stop now");
    log.write("ruk jao");
    log.watch("stop now", true);  // starts from what memory holds
    log.watch("o", false);
    log.watch("o", false);  // once is enough
    for (int i = 0; i < 1000; ++i) {
        log.write("stop now");
        log.write("chalta reh");
    }
    EXPECT_LE(log.lines().size(), 16u);
    EXPECT_EQ(log.count("stop now"), 1001u);
    EXPECT_EQ(log.countContaining("o"), 1002u);
    // An unwatched text is looked up in the window only.
    EXPECT_LE(log.count("chalta reh"), 8u);
    EXPECT_EQ(log.countContaining("ruk"), 0u);

    log.clearMemory();
    EXPECT_EQ(log.count("stop now"), 0u);
    log.write("stop now");
    EXPECT_EQ(log.count("stop now"), 1u);
    EXPECT_EQ(log.countContaining("o"), 1u);
}

TEST(DebugLog, WatchesCountEvenWhenMemoryIsOff) {
    DebugLog log;
    log.setKeepInMemory(false);
    log.watch("x", true);
    log.write("x");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(log.count("x"), 1u);
}

}  // namespace
}  // namespace sl
