// Pictures of parts of a text page and checks on what the toolkit stored,
// for the frame, region and list selector tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/emulated/cp437.h"
#include "platform/services.h"
#include "platform/sim/sim_pc.h"

namespace z7test {

constexpr uint32_t kPageBytes = 80 * 25 * 2;

// Every cell of the 80 x 25 page: one character and one attribute, written
// past the record so that only the routine under test shows in it.
inline void FillPage(platform::sim::SimPc& pc, uint8_t page, uint8_t character, uint8_t attribute) {
    uint8_t* cells = pc.machine().VideoPage(page);
    for (uint32_t i = 0; i < kPageBytes; i += 2) {
        cells[i] = character;
        cells[i + 1] = attribute;
    }
}

// Rows `top` to `bottom`, columns `left` to `right` (from 1), one text line a
// row.
inline std::string Excerpt(platform::sim::SimPc& pc, int top, int left, int bottom, int right,
                           uint8_t page = 0) {
    std::string s;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column)
            s += platform::emulated::Utf8(platform::emulated::kCp437[pc.CharAt(row, column, page)]);
        s += '\n';
    }
    return s;
}

// The same rectangle's attributes, two hexadecimal digits a cell.
inline std::string AttributeExcerpt(platform::sim::SimPc& pc, int top, int left, int bottom,
                                    int right, uint8_t page = 0) {
    std::string s;
    char hex[4];
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            std::snprintf(hex, sizeof hex, "%02X", pc.AttrAt(row, column, page));
            s += hex;
        }
        s += '\n';
    }
    return s;
}

// Mouse driver calls of one function among the recorded calls.
inline int MouseCalls(platform::sim::SimPc& pc, uint16_t function) {
    int n = 0;
    for (const auto& call : pc.machine().calls)
        n += call.number == platform::kMouseDriver && call.in.ax == function;
    return n;
}

// Each recorded store was its own synchronised store: since the store
// before it, port 3DAh was seen out of retrace with interrupts enabled and
// last seen in retrace with interrupts disabled, and the store itself was
// made with interrupts disabled.
inline void ExpectEachStoreSynchronised(platform::sim::SimPc& pc) {
    const auto& stores = pc.machine().stores;
    ASSERT_FALSE(stores.empty());
    for (size_t i = 0; i < stores.size(); ++i) {
        SCOPED_TRACE("store " + std::to_string(i));
        bool sawClear = false;
        const platform::sim::PortRead* last = nullptr;
        for (const auto& read : pc.portReads) {
            if (read.storesBefore != i || read.port != platform::kColourStatusPort)
                continue;
            if (!(read.value & 1) && read.interruptsEnabled)
                sawClear = true;
            last = &read;
        }
        EXPECT_TRUE(sawClear) << "no wait for the end of a retrace";
        ASSERT_NE(last, nullptr) << "no wait before the store";
        EXPECT_EQ(last->value & 1, 1) << "stored outside a retrace";
        EXPECT_FALSE(last->interruptsEnabled);
        EXPECT_FALSE(stores[i].interruptsEnabled);
    }
}

} // namespace z7test
