#include "platform/printable.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

constexpr std::string_view Ellipsis = "...";

// The length of the valid UTF-8 sequence that starts text, or 0 when it does
// not start with one (an overlong form, a surrogate, a value past U+10FFFF, a
// stray or missing continuation byte).
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

void AppendEscape(std::string& out, std::uint8_t byte) {
    constexpr char Digits[] = "0123456789abcdef";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0x0F];
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxLength) {
    std::string out;
    std::size_t fitting = 0;  // the longest prefix so far that leaves room for the mark
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        std::size_t length = byte < 0x80 ? 1 : Utf8Length(text.substr(at));
        const bool c1Control =
            length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(text[at + 1]) < 0xA0;
        std::string piece;
        if (byte >= 0x20 && byte < 0x7F) {
            piece = static_cast<char>(byte);
        } else if (length == 0 || byte < 0x80) {
            length = 1;
            AppendEscape(piece, byte);
        } else if (c1Control) {
            AppendEscape(piece, byte);
            AppendEscape(piece, static_cast<std::uint8_t>(text[at + 1]));
        } else {
            piece = text.substr(at, length);
        }
        if (out.size() + piece.size() > maxLength) {
            out.resize(fitting);
            return out + std::string(Ellipsis);
        }
        out += piece;
        if (out.size() + Ellipsis.size() <= maxLength) fitting = out.size();
        at += length;
    }
    return out;
}

}  // namespace platform
