#include "process/tz_rule.hpp"

#include <cctype>

#include "process/civil_time.hpp"

namespace obc {
namespace {

constexpr std::int32_t kHour = 3600;

// Reads a TZ rule from the front, one part at a time; every reader gives nothing on a fault.
class RuleReader {
public:
    explicit RuleReader(std::string_view text) : rest_(text) {}

    bool atEnd() const { return rest_.empty(); }
    bool take(char c) {
        if (rest_.empty() || rest_.front() != c) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }
    bool startsName() const {
        return !rest_.empty() && (rest_.front() == '<' || std::isalpha(uc(rest_.front())));
    }

    // A zone's name, which says nothing the offsets do not: only checked.
    bool name() {
        const bool quoted = take('<');
        std::size_t length = 0;
        while (length < rest_.size() && nameChar(rest_[length], quoted)) {
            ++length;
        }
        rest_.remove_prefix(length);
        return length >= 3 && (!quoted || take('>'));
    }

    // [+-]hh[:mm[:ss]], hours up to `maxHours`; seconds, negative for a leading '-'.
    std::optional<std::int32_t> clock(int maxHours) {
        const bool negative = take('-');
        if (!negative) {
            take('+');
        }
        auto seconds = number(maxHours > 99 ? 3 : 2, maxHours);
        if (!seconds) {
            return std::nullopt;
        }
        *seconds *= kHour;
        for (const int unit : {60, 1}) {
            if (!take(':')) {
                break;
            }
            const auto part = number(2, 59);
            if (!part) {
                return std::nullopt;
            }
            *seconds += *part * unit;
        }
        return negative ? -*seconds : *seconds;
    }

    // Jn, n or Mm.w.d, then an optional "/time".
    std::optional<RuleDay> day() {
        RuleDay day;
        if (take('J')) {
            day.kind = RuleDay::Kind::julian;
            const auto n = number(3, 365);
            if (!n || *n < 1) {
                return std::nullopt;
            }
            day.number = *n;
        } else if (take('M')) {
            const std::int32_t month = number(2, 12).value_or(0);
            const std::int32_t week = take('.') ? number(1, 5).value_or(0) : 0;
            const std::int32_t weekday = take('.') ? number(1, 6).value_or(-1) : -1;
            if (month < 1 || week < 1 || weekday < 0) {
                return std::nullopt;
            }
            day = {RuleDay::Kind::weekday, 0, month, week, weekday};
        } else {
            const auto n = number(3, 365);
            if (!n) {
                return std::nullopt;
            }
            day = {RuleDay::Kind::zeroBased, *n};
        }
        if (take('/')) {
            const auto time = clock(167);
            if (!time) {
                return std::nullopt;
            }
            day.time = *time;
        }
        return day;
    }

private:
    static unsigned char uc(char c) { return static_cast<unsigned char>(c); }
    static bool nameChar(char c, bool quoted) {
        return std::isalpha(uc(c)) || (quoted && (std::isdigit(uc(c)) || c == '+' || c == '-'));
    }

    // A decimal number of 1 to `digits` digits, at most `largest`.
    std::optional<std::int32_t> number(std::size_t digits, std::int32_t largest) {
        std::size_t length = 0;
        std::int32_t value = 0;
        while (length < digits && length < rest_.size() && std::isdigit(uc(rest_[length]))) {
            value = value * 10 + (rest_[length] - '0');
            ++length;
        }
        rest_.remove_prefix(length);
        if (length == 0 || value > largest) {
            return std::nullopt;
        }
        return value;
    }

    std::string_view rest_;
};

// The offsets in the text are west of universal time; the rule keeps them east.
std::optional<std::int32_t> offsetEast(RuleReader& reader) {
    const auto west = reader.clock(24);
    return west ? std::optional(-*west) : std::nullopt;
}

// The clocks' changes when a summer time is named without them.
constexpr RuleDay kDefaultStart{RuleDay::Kind::weekday, 0, 3, 2, 0};
constexpr RuleDay kDefaultEnd{RuleDay::Kind::weekday, 0, 11, 1, 0};

std::optional<SummerTime> summerTime(RuleReader& reader, std::int32_t standard) {
    if (!reader.name()) {
        return std::nullopt;
    }
    SummerTime summer{standard + kHour, kDefaultStart, kDefaultEnd};
    if (reader.atEnd()) {
        return summer;
    }
    if (!reader.take(',')) {
        const auto offset = offsetEast(reader);
        if (!offset) {
            return std::nullopt;
        }
        summer.offset = *offset;
        if (reader.atEnd()) {
            return summer;
        }
        if (!reader.take(',')) {
            return std::nullopt;
        }
    }
    const auto start = reader.day();
    const auto end = start && reader.take(',') ? reader.day() : std::nullopt;
    if (!end || !reader.atEnd()) {
        return std::nullopt;
    }
    summer.start = *start;
    summer.end = *end;
    return summer;
}

// Days from 1970-01-01 to the day the rule names in `year`.
std::int64_t dayOf(const RuleDay& day, std::int64_t year) {
    const std::int64_t january = daysToMonth(year, 1);
    switch (day.kind) {
        case RuleDay::Kind::julian:
            return january + day.number - 1 + (isLeapYear(year) && day.number >= 60 ? 1 : 0);
        case RuleDay::Kind::zeroBased:
            return january + day.number;
        case RuleDay::Kind::weekday:
            break;
    }
    const std::int64_t first = daysToMonth(year, day.month);
    const std::int64_t nextMonth =
        day.month == 12 ? daysToMonth(year + 1, 1) : daysToMonth(year, day.month + 1);
    std::int64_t found = first + (day.weekday - weekdayOf(first) + 7) % 7 + (day.week - 1) * 7;
    while (found >= nextMonth) {  // week 5 of a month with four of that weekday: the last
        found -= 7;
    }
    return found;
}

// The instant, in universal time, of the change on `day` of `year` from a time `offset` east.
std::int64_t changeAt(const RuleDay& day, std::int64_t year, std::int32_t offset) {
    return dayOf(day, year) * kSecondsPerDay + day.time - offset;
}

}  // namespace

std::optional<TzRule> parseTzRule(std::string_view text) {
    RuleReader reader(text);
    TzRule rule;
    const auto standard = reader.name() ? offsetEast(reader) : std::nullopt;
    if (!standard) {
        return std::nullopt;
    }
    rule.standard = *standard;
    if (reader.atEnd()) {
        return rule;
    }
    if (!reader.startsName()) {
        return std::nullopt;
    }
    rule.summer = summerTime(reader, rule.standard);
    return rule.summer ? std::optional(rule) : std::nullopt;
}

// The last change at or before `utc` decides, looked for among the changes of the year around
// it and its neighbours (a rule time of up to a week either way moves a change across a new
// year). Where a summer time ends at the instant the next one starts, it goes on all year.
std::int32_t ruleOffsetAt(const TzRule& rule, std::int64_t utc) {
    if (!rule.summer) {
        return rule.standard;
    }
    const SummerTime& summer = *rule.summer;
    const std::int64_t year = civilTimeOf(utc + rule.standard).year;
    std::optional<std::int64_t> latest;
    bool inSummer = false;
    for (std::int64_t y = year - 1; y <= year + 1; ++y) {
        const std::int64_t end = changeAt(summer.end, y, summer.offset);
        const std::int64_t start = changeAt(summer.start, y, rule.standard);
        if (end <= utc && (!latest || end > *latest)) {
            latest = end;
            inSummer = false;
        }
        if (start <= utc && (!latest || start >= *latest)) {
            latest = start;
            inSummer = true;
        }
    }
    return inSummer ? summer.offset : rule.standard;
}

}  // namespace obc
