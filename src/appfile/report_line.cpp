#include "appfile/report_line.hpp"

#include <algorithm>
#include <cstdint>

#include "appfile/line_end.hpp"

namespace obc {
namespace {

// Where each step fails, as shown after " at address ".
struct StepAddress {
    FileStep step;
    std::uint16_t segment;
    std::uint16_t offset;
};

constexpr StepAddress kStepAddresses[] = {
    {FileStep::drive, 0x0F2A, 0x0112},        {FileStep::name, 0x0F2A, 0x0134},
    {FileStep::allocate, 0x0F2A, 0x0166},     {FileStep::directory, 0x0F2A, 0x0181},
    {FileStep::openExisting, 0x0F2A, 0x01A0}, {FileStep::lock, 0x0F2A, 0x01C8},
    {FileStep::create, 0x0F2A, 0x01F3},       {FileStep::write, 0x0F2A, 0x0288},
    {FileStep::sync, 0x0F2A, 0x02D4},         {FileStep::close, 0x0F2A, 0x02F1},
    {FileStep::replace, 0x0F2A, 0x0316},      {FileStep::discard, 0x0F2A, 0x033B},
};

StepAddress addressOf(FileStep step) {
    const auto* found = std::find_if(std::begin(kStepAddresses), std::end(kStepAddresses),
                                     [step](const StepAddress& a) { return a.step == step; });
    return found != std::end(kStepAddresses) ? *found : kStepAddresses[0];
}

std::array<char, 4> hexWord(std::uint16_t value) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::array<char, 4> digits{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        digits[digits.size() - 1 - i] = kDigits[(static_cast<unsigned>(value) >> (4 * i)) & 0xFU];
    }
    return digits;
}

}  // namespace

ReportLine::ReportLine(const Failure& failure) {
    const StepAddress address = addressOf(failure.step);
    const auto segment = hexWord(address.segment);
    const auto offset = hexWord(address.offset);
    append(kLineEnd);
    append(failure.message);
    append(" in ");
    append("module ");
    append(kReportModule);
    append(" at address ");
    append({segment.data(), segment.size()});
    append(":");
    append({offset.data(), offset.size()});
    append(kLineEnd);
}

std::string_view ReportLine::body() const {
    std::string_view line = bytes();
    line.remove_prefix(kLineEnd.size());
    line.remove_suffix(kLineEnd.size());
    return line;
}

// The fixed messages are short; a longer one would be cut rather than overrun the line.
void ReportLine::append(std::string_view piece) {
    const std::size_t taken = std::min(piece.size(), text_.size() - size_);
    std::copy_n(piece.data(), taken, text_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += taken;
}

}  // namespace obc
