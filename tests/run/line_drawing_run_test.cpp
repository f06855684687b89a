#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/terminal/output/renderer.hpp"
#include "run/run_driver.hpp"
#include "support/scratch_run.hpp"
#include "support/scripted_device.hpp"

namespace obc::test {
namespace {

// xterm's line drawing (its terminfo entry's acsc).
constexpr std::string_view kXtermLines = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// A terminal that keeps, for each cell, the byte last written there and whether the
// line-drawing set (G0 switched by ESC ( 0, back by ESC ( B) was in use when it was written.
// It knows the few sequences a renderer sends: cursor moves (CUP, CHA, CUF, CR), the erase,
// and every other CSI or OSC as nothing that writes.
class CharacterSetTerminal {
public:
    struct Written {
        std::uint8_t byte = ' ';
        bool lineDrawing = false;
    };

    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes[i]);
            if (byte == 0x1b) {
                i = escape(bytes, i);
            } else if (byte == '\r') {
                column_ = 0;
            } else if (byte >= 0x20 && byte != 0x7f) {
                write(byte);
            }
        }
    }
    const Written& at(int row, int column) const {
        return cells_[static_cast<std::size_t>(row * 80 + column)];
    }
    bool lineDrawing() const { return lineDrawing_; }

private:
    std::size_t escape(std::string_view bytes, std::size_t i) {
        const char kind = bytes.at(i + 1);
        if (kind == '(') {
            lineDrawing_ = bytes.at(i + 2) == '0';
            return i + 2;
        }
        if (kind == ']') {
            return bytes.find("\x1b\\", i) + 1;
        }
        std::size_t end = i + 2;
        while (static_cast<std::uint8_t>(bytes.at(end)) < 0x40) {
            ++end;
        }
        csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
        return end;
    }
    void csi(std::string_view parameters, char final) {
        std::array<int, 2> numbers{0, 0};
        std::size_t n = 0;
        for (char c : parameters) {
            if (c == ';') {
                n = std::min<std::size_t>(n + 1, 1);
            } else if (c >= '0' && c <= '9') {
                numbers[n] = numbers[n] * 10 + (c - '0');
            }
        }
        const int first = std::max(1, numbers[0]);
        switch (final) {
            case 'H':
                row_ = first - 1;
                column_ = std::max(1, numbers[1]) - 1;
                break;
            case 'G':
                column_ = first - 1;
                break;
            case 'C':
                column_ += first;
                break;
            case 'J':
                cells_.fill(Written{' ', lineDrawing_});
                break;
            default:
                break;
        }
    }
    void write(std::uint8_t byte) {
        cells_.at(static_cast<std::size_t>(row_ * 80 + column_)) = {byte, lineDrawing_};
        column_ = std::min(column_ + 1, 79);
    }

    std::array<Written, 30 * 80> cells_{};
    int row_ = 0;
    int column_ = 0;
    bool lineDrawing_ = false;
};

// The box and block glyphs of code page 437 (179 to 223): the ones drawn with lines.
bool isLineGlyph(std::uint8_t glyph) {
    return glyph >= 0xB0 && glyph <= 0xDF;
}

// Whether a cell landed as intended: a line glyph in the line-drawing set as one of that set's
// own characters, any other glyph in ASCII, a glyph of ASCII as itself.
::testing::AssertionResult landed(const CharacterSetTerminal::Written& written, const Cell& cell) {
    const std::uint8_t glyph = cell.isBlank() ? ' ' : cell.glyph;
    if (isLineGlyph(glyph)) {
        if (!written.lineDrawing || written.byte < 0x5f || written.byte > 0x7e) {
            return ::testing::AssertionFailure()
                   << "line glyph " << int{glyph} << " came as '" << char(written.byte) << "'"
                   << (written.lineDrawing ? " in line drawing" : " in ASCII");
        }
        return ::testing::AssertionSuccess();
    }
    if (written.lineDrawing) {
        return ::testing::AssertionFailure()
               << "glyph " << int{glyph} << " ('" << char(written.byte) << "') in line drawing";
    }
    if (glyph >= 0x20 && glyph < 0x7f && written.byte != glyph) {
        return ::testing::AssertionFailure()
               << "'" << char(glyph) << "' came as '" << char(written.byte) << "'";
    }
    return ::testing::AssertionSuccess();
}

class LineDrawingRun : public ::testing::TestWithParam<CharacterSet> {
protected:
    // Every picture of the run, rendered in turn as the terminal device sends them, each checked
    // cell by cell once it is sent.
    void expectEveryPictureLandsAsIntended() {
        TerminalProfile profile = colourProfile(ColourModel::colours16, true);
        profile.characters = GetParam();
        profile.lineDrawing = kXtermLines;
        Renderer renderer(profile);
        renderer.invalidate(Placement::centred(30, 80));
        CharacterSetTerminal terminal;
        std::size_t failures = 0;
        for (const auto& picture : device.pictures()) {
            std::string out;
            renderer.render(picture.screen, picture.cursor, out);
            terminal.feed(out);
            ASSERT_FALSE(terminal.lineDrawing()) << "a picture leaves the terminal in line drawing";
            for (int row = 1; row <= 30 && failures < 5; ++row) {
                for (int column = 1; column <= 80 && failures < 5; ++column) {
                    const auto result =
                        landed(terminal.at(row - 1, column - 1), picture.screen.at(row, column));
                    if (!result) {
                        ADD_FAILURE() << result.message() << " at row " << row << ", column "
                                      << column << " of " << picture.screen.rowText(row);
                        ++failures;
                    }
                }
            }
        }
    }

    ScratchRun scratch;  // first: the run's directory outlives the device and console
    ScriptedDevice device;
    Console console{device};
    StandardStreams& streams = scratch.streams;
};

// The title, the selector, each kind's form (the first attempt with no initials, so the restart
// notice too) and the closing screen.
TEST_P(LineDrawingRun, EveryScreenOfEveryKindSwitchesTheSetExactly) {
    struct Kind {
        std::vector<KeyResult> selectorKeys;
        int fields;
    };
    const Kind kinds[] = {
        {{key::kEnter}, 12}, {{key::kDown, key::kEnter}, 11}, {{key::kUp, key::kEnter}, 10}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.fields);
        device.clearRecords();
        for (const std::string_view initials : {"", "jd"}) {
            for (const auto& k : kind.selectorKeys) {
                device.key(k);
            }
            for (int field = 0; field < (initials.empty() ? 3 : kind.fields); ++field) {
                device.text(field == 2 ? initials : "Answer " + std::to_string(field + 1));
                device.key(key::kEnter);
            }
        }
        ASSERT_EQ(runApplication(console, streams), 0);
        expectEveryPictureLandsAsIntended();
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, LineDrawingRun,
                         ::testing::Values(CharacterSet::ascii, CharacterSet::latin1),
                         [](const ::testing::TestParamInfo<CharacterSet>& p) {
                             return p.param == CharacterSet::ascii ? std::string("CLocale")
                                                                   : std::string("Latin1");
                         });

}  // namespace
}  // namespace obc::test
