// Steps the engine a frame at a time while long work goes on and keeps the
// longest frame and the last one: how long the screen stood still at worst,
// and what the frame that ended the work cost.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <type_traits>

#include "testing/EngineDriver.h"

struct FrameWatch {
    double longestMs = 0;
    double lastMs = 0;
    int frames = 0;

    // Steps frames while `running` holds (for at most maxSeconds); false when
    // it still held then.
    bool stepWhile(numiko::testing::EngineDriver& driver, const std::function<bool()>& running, double maxSeconds = 300)
    {
        const auto begin = std::chrono::steady_clock::now();
        while (running()) {
            if (std::chrono::steady_clock::now() - begin > std::chrono::duration<double>(maxSeconds)) return false;
            const auto start = std::chrono::steady_clock::now();
            driver.advance(1);
            lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longestMs = std::max(longestMs, lastMs);
            ++frames;
        }
        return true;
    }

    // Steps frames until a list's store has committed its reply, then until
    // the list shows it and has read all its rows; keeps the largest cost of
    // the frame that committed and of the list's first frame. False when
    // either never came.
    template <class List>
    bool stepUntilListed(numiko::testing::EngineDriver& driver, List* list, double& listFrameMs, double& commitFrameMs)
    {
        auto* store = list->getStore();
        using Store = std::remove_pointer_t<decltype(store)>;
        store->retain();
        bool stored = stepWhile(driver, [&] { return store->state() != Store::State::Stored; });
        store->release();
        FrameWatch shown;
        stored = stored && shown.stepWhile(driver, [&] { return list->getStore() != nullptr; });
        listFrameMs = std::max(listFrameMs, shown.frames ? shown.lastMs : lastMs);
        stored = stored && shown.stepWhile(driver, [&] { return !list->isListingRead(); });
        longestMs = std::max(longestMs, shown.longestMs);
        commitFrameMs = std::max(commitFrameMs, lastMs);
        return stored;
    }
};
