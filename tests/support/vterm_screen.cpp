#include "support/vterm_screen.hpp"

#include <vterm.h>

#include <stdexcept>

#include "console/cp437.hpp"

namespace obc::test {
namespace {

Rgb8 rgbOf(const VTermScreen* screen, VTermColor colour) {
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

TerminalCursorShape cursorShapeOf(int value) {
    switch (value) {
        case VTERM_PROP_CURSORSHAPE_UNDERLINE:
            return TerminalCursorShape::underline;
        case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
            return TerminalCursorShape::bar;
        default:
            return TerminalCursorShape::block;
    }
}

}  // namespace

// libvterm reports terminal properties, bells and answers only through callbacks.
struct VtermScreen::Callbacks {
    static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto& self = *static_cast<VtermScreen*>(user);
        switch (prop) {
            case VTERM_PROP_CURSORVISIBLE:
                self.cursorVisible_ = value->boolean != 0;
                break;
            case VTERM_PROP_CURSORBLINK:
                self.cursorBlink_ = value->boolean != 0;
                break;
            case VTERM_PROP_CURSORSHAPE:
                self.cursorShape_ = cursorShapeOf(value->number);
                break;
            case VTERM_PROP_ALTSCREEN:
                self.altScreen_ = value->boolean != 0;
                break;
            default:
                break;
        }
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<VtermScreen*>(user)->bells_;
        return 1;
    }
    static void output(const char* bytes, std::size_t length, void* user) {
        static_cast<VtermScreen*>(user)->replies_.append(bytes, length);
    }
};

VtermScreen::VtermScreen(int rows, int columns, Wrap wrap)
    : rows_(rows), columns_(columns), wrap_(wrap) {
    vterm_ = vterm_new(rows, columns);
    if (vterm_ == nullptr) {
        throw std::runtime_error("libvterm could not make a terminal");
    }
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &Callbacks::output, this);
    screen_ = vterm_obtain_screen(vterm_);
    state_ = vterm_obtain_state(vterm_);
    static const VTermScreenCallbacks kCallbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = &Callbacks::setTermProp,
        .bell = &Callbacks::bell,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
    vterm_free(vterm_);
}

void VtermScreen::feed(std::string_view bytes) {
    if (wrap_ == Wrap::immediate) {
        feedImmediate(bytes);
    } else {
        write(bytes);
    }
    vterm_screen_flush_damage(screen_);
}

void VtermScreen::write(std::string_view bytes) {
    if (!bytes.empty()) {
        vterm_input_write(vterm_, bytes.data(), bytes.size());
    }
}

void VtermScreen::feedImmediate(std::string_view bytes) {
    std::size_t pending = 0;  // the start of what is not yet written
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (scan_ != Scan::ground) {
            scanSequence(byte);
            continue;
        }
        if (byte == 0x1b) {
            scan_ = Scan::escape;
            continue;
        }
        if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte < 0xc0)) {
            continue;  // a control, or the rest of a UTF-8 character
        }
        std::size_t end = i + 1;  // the glyph's UTF-8 bytes
        while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xc0) == 0x80) {
            ++end;
        }
        write(bytes.substr(pending, i - pending));
        const TerminalPosition before = cursor();
        write(bytes.substr(i, end - i));
        if (autowrap_ && before.column == columns_ - 1) {
            lastCellScrolls_ += before.row == rows_ - 1 ? 1 : 0;
            write("\r\n");
        }
        pending = end;
        i = end - 1;
    }
    write(bytes.substr(pending));
}

void VtermScreen::scanSequence(unsigned char byte) {
    switch (scan_) {
        case Scan::escape:
            if (byte == '[') {
                scan_ = Scan::csi;
                csi_.clear();
            } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
                scan_ = Scan::string;
            } else if (byte >= 0x30) {
                scan_ = Scan::ground;
            }
            return;
        case Scan::csi:
            if (byte >= 0x40) {
                if (csi_ == "?7" && (byte == 'h' || byte == 'l')) {
                    autowrap_ = byte == 'h';
                }
                scan_ = Scan::ground;
            } else {
                csi_.push_back(static_cast<char>(byte));
            }
            return;
        case Scan::string:
            scan_ = byte == 0x1b ? Scan::stringEscape : byte == 0x07 ? Scan::ground : Scan::string;
            return;
        case Scan::stringEscape:
            scan_ = byte == '\\' ? Scan::ground : Scan::string;
            return;
        case Scan::ground:
            return;
    }
}

void VtermScreen::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
    vterm_screen_flush_damage(screen_);
}

void VtermScreen::setBoldIsBright(bool on) {
    vterm_state_set_bold_highbright(state_, on ? 1 : 0);
}

TerminalCell VtermScreen::cell(int row, int column) const {
    VTermScreenCell raw{};
    TerminalCell cell;
    if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw)) {
        return cell;
    }
    if (raw.chars[0] != 0 && raw.chars[0] != static_cast<uint32_t>(-1)) {
        cell.glyph = static_cast<char32_t>(raw.chars[0]);
    }
    cell.width = raw.width;
    cell.bold = raw.attrs.bold != 0;
    cell.foregroundIndexed = VTERM_COLOR_IS_INDEXED(&raw.fg);
    cell.foregroundIndex = cell.foregroundIndexed ? raw.fg.indexed.idx : -1;
    cell.foregroundDefault = VTERM_COLOR_IS_DEFAULT_FG(&raw.fg);
    cell.backgroundIndexed = VTERM_COLOR_IS_INDEXED(&raw.bg);
    cell.backgroundIndex = cell.backgroundIndexed ? raw.bg.indexed.idx : -1;
    cell.backgroundDefault = VTERM_COLOR_IS_DEFAULT_BG(&raw.bg);
    cell.foreground = rgbOf(screen_, raw.fg);
    cell.background = rgbOf(screen_, raw.bg);
    return cell;
}

std::string VtermScreen::text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length && c < columns_; ++c) {
        appendUtf8(out, cell(row, c).glyph);
    }
    return out;
}

std::string VtermScreen::rowText(int row) const {
    int end = columns_;
    while (end > 0 && cell(row, end - 1).glyph == U' ') {
        --end;
    }
    return text(row, 0, end);
}

TerminalPosition VtermScreen::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(state_, &pos);
    return {pos.row, pos.col};
}

TerminalPen VtermScreen::pen() const {
    auto value = [this](VTermAttr attr) {
        VTermValue v{};
        vterm_state_get_penattr(state_, attr, &v);
        return v;
    };
    TerminalPen pen;
    pen.bold = value(VTERM_ATTR_BOLD).boolean != 0;
    pen.underline = value(VTERM_ATTR_UNDERLINE).number;
    pen.italic = value(VTERM_ATTR_ITALIC).boolean != 0;
    pen.blink = value(VTERM_ATTR_BLINK).boolean != 0;
    pen.reverse = value(VTERM_ATTR_REVERSE).boolean != 0;
    pen.strike = value(VTERM_ATTR_STRIKE).boolean != 0;
    VTermColor fg = value(VTERM_ATTR_FOREGROUND).color;
    VTermColor bg = value(VTERM_ATTR_BACKGROUND).color;
    pen.foregroundDefault = VTERM_COLOR_IS_DEFAULT_FG(&fg);
    pen.backgroundDefault = VTERM_COLOR_IS_DEFAULT_BG(&bg);
    return pen;
}

std::string VtermScreen::takeReplies() {
    std::string replies;
    replies.swap(replies_);
    return replies;
}

}  // namespace obc::test
