#pragma once
// The ticker on the game's own font, emptied before and after each test, with the log file
// closed and the frame clock fixed at 16 ms.
#include <gtest/gtest.h>

#include <string>

#include "core/input_log.h"
#include "media/text_fixture.h"
#include "media/ticker.h"
#include "support/run_game.h"

class TickerFixture : public GameFontTest {
protected:
    void SetUp() override {
        GameFontTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ResetInputLogForTests();
        SetFixedFrameTime(16);
        ClearTicker();
        ClearTickerLogForTests();
    }
    void TearDown() override {
        CloseTickerLogFile();
        ClearTicker();
        ClearTickerLogForTests();
        ResetInputLogForTests();
        GameFontTest::TearDown();
    }
    // "word0 word1 ..." of n words.
    static std::string Words(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string("word") + std::to_string(i);
        return s;
    }
};
