#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.hpp"
#include "support/scripted_device.hpp"

namespace obc::test {

// A console in colour mode on a scripted device.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { console.enterColourMode(); }

    const Cell& cell(int row, int column) const { return console.screen().at(row, column); }
    std::string row(int r, int from = 1, int to = Screen::kColumns) const {
        return console.screen().rowText(r).substr(static_cast<std::size_t>(from - 1),
                                                  static_cast<std::size_t>(to - from + 1));
    }

    ScriptedDevice device;
    Console console{device};
};

}  // namespace obc::test
