// Runs the SingleStepTests Z80 cases: JSON files of one instruction each, read
// at run time from outside the repository ($VELBOR_Z80_SINGLESTEP, else the
// build's VELBOR_Z80_SINGLESTEP folder, files in its v1 folder). A case gives
// the registers and a few bytes of memory, the same after one instruction, and
// the bus state of every T-state.
//
// Every case runs twice: with its memory plain (bytes in the RamPlane) and with
// every address handled (handlers over a flat array reached through the
// handler block's context). Each run executes one instruction (a budget of one
// T-state) and compares every register the core shows, the case's bytes (and
// that no other byte changed), the T-states run against the case's cycle count,
// and the handler calls against the case's bus cycles: in the handled run every
// memory read and write and the port accesses in order, in the plain run the
// port accesses alone. Cases that read a port run through EXECZ80WithPorts,
// whose port reader answers with the case's value; the others run through the
// board's EXECZ80. OUT reaches WriteHandler with the 8-bit port number.
//
// Not compared: the case's `p` (the instruction was LD A,I or LD A,R), which the
// core does not keep, and the bus state of the T-states without an access.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "z80/z80.h"
#include "z80/z80_test_bus.h"

namespace {

// ---------------------------------------------------------------------------
// A JSON reader for the cases' schema: objects (members kept in order), arrays,
// integers, strings and null. Anything else is an error with its offset.

namespace json {

struct Value {
    enum class Kind : std::uint8_t { Null, Integer, String, Array, Object };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    std::string text;
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;

    const Value* Find(std::string_view key) const {
        for (const auto& [name, value] : members) {
            if (name == key) return &value;
        }
        return nullptr;
    }
    Value* Find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
};

class ParseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The one value the text holds, with nothing but white space after it.
    Value Document() {
        Value document = ReadValue(0);
        SkipSpace();
        if (pos_ != text_.size()) Fail("text after the document");
        return document;
    }

  private:
    static constexpr int kMaxDepth = 32;

    [[noreturn]] void Fail(const std::string& what) const {
        throw ParseError(what + " at offset " + std::to_string(pos_));
    }
    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // The next character after white space, not consumed.
    char Peek() {
        SkipSpace();
        if (pos_ >= text_.size()) Fail("unexpected end of text");
        return text_[pos_];
    }

    Value ReadValue(int depth) {
        if (depth > kMaxDepth) Fail("nested too deeply");
        switch (Peek()) {
            case '[': return ReadArray(depth);
            case '{': return ReadObject(depth);
            case '"': {
                Value value;
                value.kind = Value::Kind::String;
                value.text = ReadString();
                return value;
            }
            case 'n':
                if (text_.substr(pos_, 4) != "null") Fail("unknown word");
                pos_ += 4;
                return Value{};
            default: return ReadInteger();
        }
    }

    Value ReadArray(int depth) {
        ++pos_;  // [
        Value array;
        array.kind = Value::Kind::Array;
        if (Peek() == ']') {
            ++pos_;
            return array;
        }
        for (;;) {
            array.items.push_back(ReadValue(depth + 1));
            const char next = Peek();
            ++pos_;
            if (next == ']') return array;
            if (next != ',') Fail("expected ',' or ']'");
        }
    }

    Value ReadObject(int depth) {
        ++pos_;  // {
        Value object;
        object.kind = Value::Kind::Object;
        if (Peek() == '}') {
            ++pos_;
            return object;
        }
        for (;;) {
            if (Peek() != '"') Fail("expected a member name");
            std::string name = ReadString();
            if (Peek() != ':') Fail("expected ':'");
            ++pos_;
            object.members.emplace_back(std::move(name), ReadValue(depth + 1));
            const char next = Peek();
            ++pos_;
            if (next == '}') return object;
            if (next != ',') Fail("expected ',' or '}'");
        }
    }

    // A string at its opening quote; \uXXXX escapes become UTF-8 (surrogate
    // pairs are not needed for this schema and are refused).
    std::string ReadString() {
        ++pos_;  // "
        std::string out;
        for (;;) {
            if (pos_ >= text_.size()) Fail("unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) Fail("unterminated string");
            switch (text_[pos_++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': AppendUtf8(out, ReadHex4()); break;
                default: {
                    --pos_;
                    Fail("unknown escape");
                }
            }
        }
    }
    unsigned ReadHex4() {
        unsigned code = 0;
        for (int k = 0; k < 4; ++k) {
            if (pos_ >= text_.size()) Fail("short \\u escape");
            const char c = text_[pos_];
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                Fail("bad hex digit in a \\u escape");
            }
            code = code << 4 | digit;
            ++pos_;
        }
        if (code >= 0xD800 && code <= 0xDFFF) Fail("surrogate \\u escape");
        return code;
    }
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // An optional minus, then digits without a leading zero; fractions and
    // exponents are not integers and are refused.
    Value ReadInteger() {
        const bool negative = text_[pos_] == '-';
        if (negative) ++pos_;
        const std::size_t first = pos_;
        std::uint64_t magnitude = 0;
        const std::uint64_t limit =
            std::uint64_t{std::numeric_limits<std::int64_t>::max()} + (negative ? 1 : 0);
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            const auto digit = static_cast<std::uint64_t>(text_[pos_] - '0');
            if (magnitude > (limit - digit) / 10) Fail("integer out of range");
            magnitude = magnitude * 10 + digit;
            ++pos_;
        }
        if (pos_ == first) Fail("unexpected character");
        if (text_[first] == '0' && pos_ - first > 1) Fail("leading zero");
        if (pos_ < text_.size() &&
            (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
            Fail("not an integer");
        }
        Value value;
        value.kind = Value::Kind::Integer;
        value.integer = negative ? static_cast<std::int64_t>(0 - magnitude)
                                 : static_cast<std::int64_t>(magnitude);
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

Value Parse(std::string_view text) {
    return Reader(text).Document();
}

}  // namespace json

// ---------------------------------------------------------------------------
// A case as the core sees it.

class DataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RamByte {
    std::uint16_t address;
    std::uint8_t value;
};

// A handler call: ReadHandler, WriteHandler (memory writes and OUT) or the
// port reader.
struct BusEvent {
    enum class Kind : std::uint8_t { Read, Write, In };
    Kind kind;
    std::uint16_t address;
    std::uint8_t value;
    bool operator==(const BusEvent&) const = default;
};

struct PortValue {
    std::uint16_t port;
    std::uint8_t value;
    bool write;
};

struct StepCase {
    std::string name;
    Z80Registers initial{};
    Z80Registers expected{};  // in the core's HALT convention (see ToCase)
    std::vector<RamByte> initialRam, finalRam;
    int tstates = 0;
    std::optional<PortValue> port;
    std::vector<BusEvent> handledBus;  // every handler call of the handled run
    std::vector<BusEvent> plainBus;    // the port accesses alone
    bool ReadsPort() const { return port.has_value() && !port->write; }
};

const json::Value& Member(const json::Value& object, std::string_view key) {
    const json::Value* member =
        object.kind == json::Value::Kind::Object ? object.Find(key) : nullptr;
    if (member == nullptr) throw DataError("no \"" + std::string(key) + "\"");
    return *member;
}

unsigned Number(const json::Value& value, std::string_view what, unsigned max) {
    if (value.kind != json::Value::Kind::Integer || value.integer < 0 || value.integer > max) {
        throw DataError(std::string(what) + " is not an integer from 0 to " + std::to_string(max));
    }
    return static_cast<unsigned>(value.integer);
}
unsigned Field(const json::Value& side, std::string_view key, unsigned max) {
    return Number(Member(side, key), key, max);
}
std::uint8_t Byte(const json::Value& side, std::string_view key) {
    return static_cast<std::uint8_t>(Field(side, key, 0xFF));
}
std::uint16_t Word(const json::Value& side, std::string_view key) {
    return static_cast<std::uint16_t>(Field(side, key, 0xFFFF));
}
const std::vector<json::Value>& Items(const json::Value& value, std::string_view what,
                                      std::size_t size = 0) {
    if (value.kind != json::Value::Kind::Array || (size != 0 && value.items.size() != size)) {
        throw DataError(std::string(what) + " is not an array" +
                        (size != 0 ? " of " + std::to_string(size) : std::string()));
    }
    return value.items;
}

// The fields both sides of a case hold. `ei` (EI was the instruction before) is
// the core's EIPending: no interrupt before the next instruction.
Z80Registers ReadRegisters(const json::Value& side) {
    Z80Registers regs{};
    regs.AF = static_cast<std::uint16_t>(Byte(side, "a") << 8 | Byte(side, "f"));
    regs.BC = static_cast<std::uint16_t>(Byte(side, "b") << 8 | Byte(side, "c"));
    regs.DE = static_cast<std::uint16_t>(Byte(side, "d") << 8 | Byte(side, "e"));
    regs.HL = static_cast<std::uint16_t>(Byte(side, "h") << 8 | Byte(side, "l"));
    regs.AF2 = Word(side, "af_"), regs.BC2 = Word(side, "bc_");
    regs.DE2 = Word(side, "de_"), regs.HL2 = Word(side, "hl_");
    regs.IX = Word(side, "ix"), regs.IY = Word(side, "iy");
    regs.SP = Word(side, "sp"), regs.PC = Word(side, "pc"), regs.MEMPTR = Word(side, "wz");
    regs.I = Byte(side, "i"), regs.R = Byte(side, "r");
    regs.IFF1 = Field(side, "iff1", 1) & 1, regs.IFF2 = Field(side, "iff2", 1) & 1;
    regs.EIPending = Field(side, "ei", 1) & 1;
    regs.IM = static_cast<std::uint8_t>(Field(side, "im", 2));
    regs.Q = Byte(side, "q");
    return regs;
}

std::vector<RamByte> ReadRam(const json::Value& side) {
    std::vector<RamByte> ram;
    for (const auto& pair : Items(Member(side, "ram"), "ram")) {
        const auto& fields = Items(pair, "a ram entry", 2);
        ram.push_back({static_cast<std::uint16_t>(Number(fields[0], "a ram address", 0xFFFF)),
                       static_cast<std::uint8_t>(Number(fields[1], "a ram value", 0xFF))});
    }
    return ram;
}

// The opcode bytes of the name ("DD CB __ 46 0000": all but the index) are a
// HALT when they are 76 after nothing but DD and FD prefixes.
bool NamesHalt(const std::string& name) {
    std::vector<std::string> bytes;
    for (std::size_t start = 0; start < name.size();) {
        const std::size_t end = std::min(name.find(' ', start), name.size());
        bytes.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    if (bytes.size() < 2) throw DataError("name without an index");
    bytes.pop_back();
    for (std::size_t k = 0; k + 1 < bytes.size(); ++k) {
        if (bytes[k] != "DD" && bytes[k] != "FD") return false;
    }
    return bytes.back() == "76";
}

// The handler calls the cycles imply. Read data shows on the bus in the T-state
// after the one that raises RD; written data in the T-state that raises WR.
void ReadBus(const json::Value& cycles, StepCase& c) {
    const auto& entries = Items(cycles, "cycles");
    c.tstates = static_cast<int>(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const auto& fields = Items(entries[k], "a cycle", 3);
        const auto address =
            static_cast<std::uint16_t>(Number(fields[0], "a cycle address", 0xFFFF));
        const json::Value& pinsValue = fields[2];
        if (pinsValue.kind != json::Value::Kind::String) throw DataError("cycle pins not a string");
        const std::string& pins = pinsValue.text;
        if (pins == "----") continue;
        const bool reads = pins == "r-m-" || pins == "r--i";
        if (!reads && pins != "-wm-" && pins != "-w-i") throw DataError("unknown pins " + pins);
        if (reads && k + 1 == entries.size()) throw DataError("a read in the last cycle");
        const json::Value& data = reads ? Items(entries[k + 1], "a cycle", 3)[1] : fields[1];
        const auto value = static_cast<std::uint8_t>(Number(data, "the data of an access", 0xFF));
        if (pins == "r-m-") {
            c.handledBus.push_back({BusEvent::Kind::Read, address, value});
        } else if (pins == "-wm-") {
            c.handledBus.push_back({BusEvent::Kind::Write, address, value});
        } else {
            const BusEvent event =
                reads ? BusEvent{BusEvent::Kind::In, address, value}
                      : BusEvent{BusEvent::Kind::Write, static_cast<std::uint16_t>(address & 0xFF),
                                 value};
            c.handledBus.push_back(event);
            c.plainBus.push_back(event);
        }
    }
}

StepCase ToCase(const json::Value& entry) {
    StepCase c;
    const json::Value& name = Member(entry, "name");
    if (name.kind != json::Value::Kind::String) throw DataError("name not a string");
    c.name = name.text;
    try {
        const json::Value& initial = Member(entry, "initial");
        const json::Value& final = Member(entry, "final");
        c.initial = ReadRegisters(initial);
        c.expected = ReadRegisters(final);
        c.initialRam = ReadRam(initial);
        c.finalRam = ReadRam(final);
        // HALT: the cases leave PC on the byte after the HALT opcode; the core
        // keeps PC on the opcode with Halted set, and moves it past the opcode
        // when an interrupt ends the HALT. The expected state is put in the
        // core's convention: a HALT expects Halted and PC one back, any other
        // instruction expects Halted clear.
        if (NamesHalt(c.name)) {
            c.expected.Halted = 1;
            --c.expected.PC;
        }
        ReadBus(Member(entry, "cycles"), c);
        if (const json::Value* ports = entry.Find("ports")) {
            const auto& list = Items(*ports, "ports", 1);
            const auto& fields = Items(list[0], "a port entry", 3);
            if (fields[2].kind != json::Value::Kind::String ||
                (fields[2].text != "r" && fields[2].text != "w")) {
                throw DataError("port direction not \"r\" or \"w\"");
            }
            c.port = PortValue{static_cast<std::uint16_t>(Number(fields[0], "a port", 0xFFFF)),
                               static_cast<std::uint8_t>(Number(fields[1], "a port value", 0xFF)),
                               fields[2].text == "w"};
        }
    } catch (const DataError& error) {
        throw DataError(c.name + ": " + error.what());
    }
    return c;
}

// ---------------------------------------------------------------------------
// Running a case.

enum class Access { Plain, Handled };

const char* AccessName(Access access) {
    return access == Access::Plain ? "plain" : "handled";
}
void PrintTo(Access access, std::ostream* out) {
    *out << AccessName(access);
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

std::string Flags(unsigned f) {
    std::string bits = Hex(f, 2) + " (SZ5H3PNC ";
    for (int bit = 7; bit >= 0; --bit) bits += (f >> bit & 1) != 0 ? '1' : '0';
    return bits + ")";
}

std::string Describe(const BusEvent& event) {
    const char* kind = event.kind == BusEvent::Kind::Read    ? "read "
                       : event.kind == BusEvent::Kind::Write ? "write "
                                                             : "in ";
    return kind + Hex(event.address, 4) + "=" + Hex(event.value, 2);
}

// What the handlers serve, reached through the handler block's context.
struct HandlerContext {
    std::uint8_t* memory;  // the flat array of the handled run; none in the plain run
    const std::optional<PortValue>* port;
    std::vector<BusEvent> log;

    static std::uint8_t OnRead(void* context, std::uint16_t address) {
        auto& self = *static_cast<HandlerContext*>(context);
        const std::uint8_t value = self.memory != nullptr ? self.memory[address] : 0xFF;
        self.log.push_back({BusEvent::Kind::Read, address, value});
        return value;
    }
    static void OnWrite(void* context, std::uint16_t address, std::uint8_t value) {
        auto& self = *static_cast<HandlerContext*>(context);
        if (self.memory != nullptr) self.memory[address] = value;
        self.log.push_back({BusEvent::Kind::Write, address, value});
    }
    static std::uint8_t OnPort(void* context, std::uint16_t port) {
        auto& self = *static_cast<HandlerContext*>(context);
        const auto& answer = *self.port;
        const std::uint8_t value = answer.has_value() && !answer->write ? answer->value : 0xFF;
        self.log.push_back({BusEvent::Kind::In, port, value});
        return value;
    }
};

// The memory the cases run in, kept from case to case: a block with every
// address plain, one with every address handled and the flat array behind its
// handlers. Bytes outside a case hold a pattern, so that a stray access reads
// and leaves something recognisable.
class Bench {
  public:
    Bench() : plain_(kBlockSize, AccessPlain), handled_(kBlockSize, 0), flat_(0x10000) {
        std::fill(handled_.begin() + Z80AccessPlane, handled_.begin() + Z80AccessPlane + 0x10000,
                  AccessHandled);
        for (std::size_t a = 0; a < 0x10000; ++a) {
            flat_[a] = static_cast<std::uint8_t>(a * 17 + (a >> 8) * 31 + 0x5A);
        }
        pristine_ = flat_;
        std::copy(flat_.begin(), flat_.end(), plain_.begin() + Z80RamPlane);
    }

    // The fields of one run that disagree with the case, empty when none does.
    std::vector<std::string> Run(const StepCase& c, Access access) {
        const bool handled = access == Access::Handled;
        std::uint8_t* block = handled ? handled_.data() : plain_.data();
        std::uint8_t* ram = handled ? flat_.data() : plain_.data() + Z80RamPlane;
        for (const RamByte& byte : c.initialRam) ram[byte.address] = byte.value;

        Z80Registers regs = c.initial;
        HandlerContext context{handled ? ram : nullptr, &c.port, {}};
        const MemoryHandlers handlers{HandlerContext::OnRead, HandlerContext::OnWrite, &context};
        std::int32_t budget = 1;  // one T-state: the core runs one whole instruction
        std::uint32_t request = 0;
        if (c.ReadsPort()) {
            EXECZ80WithPorts(block, &regs, &handlers, &budget, &request, 0xFF,
                             HandlerContext::OnPort);
        } else {
            EXECZ80(block, &regs, &handlers, &budget, &request, 0xFF);
        }

        std::vector<std::string> mismatches;
        CompareRegisters(regs, c.expected, mismatches);
        const int tstates = 1 - budget;
        if (tstates != c.tstates) {
            mismatches.push_back("T-states: " + std::to_string(tstates) + ", expected " +
                                 std::to_string(c.tstates));
        }
        CompareBus(context.log, handled ? c.handledBus : c.plainBus, mismatches);
        CompareMemory(c, handled, ram, mismatches);
        return mismatches;
    }

  private:
    static constexpr std::size_t kBlockSize = 0x30001;  // three planes and the spare byte

    static void Compare(std::vector<std::string>& out, const char* field, unsigned got,
                        unsigned want, int digits) {
        if (got == want) return;
        out.push_back(std::string(field) + ": " + Hex(got, digits) + ", expected " +
                      Hex(want, digits));
    }
    static void CompareFlags(std::vector<std::string>& out, const char* field, unsigned got,
                             unsigned want) {
        if (got != want)
            out.push_back(std::string(field) + ": " + Flags(got) + ", expected " + Flags(want));
    }

    static void CompareRegisters(const Z80Registers& got, const Z80Registers& want,
                                 std::vector<std::string>& out) {
        Compare(out, "a", got.AF >> 8, want.AF >> 8, 2);
        CompareFlags(out, "f", got.AF & 0xFF, want.AF & 0xFF);
        Compare(out, "b", got.BC >> 8, want.BC >> 8, 2);
        Compare(out, "c", got.BC & 0xFF, want.BC & 0xFF, 2);
        Compare(out, "d", got.DE >> 8, want.DE >> 8, 2);
        Compare(out, "e", got.DE & 0xFF, want.DE & 0xFF, 2);
        Compare(out, "h", got.HL >> 8, want.HL >> 8, 2);
        Compare(out, "l", got.HL & 0xFF, want.HL & 0xFF, 2);
        Compare(out, "af_", got.AF2, want.AF2, 4);
        Compare(out, "bc_", got.BC2, want.BC2, 4);
        Compare(out, "de_", got.DE2, want.DE2, 4);
        Compare(out, "hl_", got.HL2, want.HL2, 4);
        Compare(out, "ix", got.IX, want.IX, 4);
        Compare(out, "iy", got.IY, want.IY, 4);
        Compare(out, "sp", got.SP, want.SP, 4);
        Compare(out, "pc", got.PC, want.PC, 4);
        Compare(out, "wz", got.MEMPTR, want.MEMPTR, 4);
        Compare(out, "i", got.I, want.I, 2);
        Compare(out, "r", got.R, want.R, 2);
        Compare(out, "iff1", got.IFF1, want.IFF1, 1);
        Compare(out, "iff2", got.IFF2, want.IFF2, 1);
        Compare(out, "im", got.IM, want.IM, 1);
        Compare(out, "ei", got.EIPending, want.EIPending, 1);
        CompareFlags(out, "q", got.Q, want.Q);
        Compare(out, "halted", got.Halted, want.Halted, 1);
    }

    static void CompareBus(const std::vector<BusEvent>& got, const std::vector<BusEvent>& want,
                           std::vector<std::string>& out) {
        const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
        if (g == got.end() && w == want.end()) return;
        const auto at = static_cast<std::size_t>(g - got.begin());
        out.push_back("bus: " + std::to_string(got.size()) + " handler calls, expected " +
                      std::to_string(want.size()) + "; call " + std::to_string(at) + " is " +
                      (g != got.end() ? Describe(*g) : std::string("missing")) + ", expected " +
                      (w != want.end() ? Describe(*w) : std::string("none")));
    }

    // The case's bytes, then every other byte against the pattern (which puts
    // the case's bytes back for the next case).
    void CompareMemory(const StepCase& c, bool handled, std::uint8_t* ram,
                       std::vector<std::string>& out) {
        std::vector<RamByte> want = c.finalRam;
        // In the handled run the OUT's call of WriteHandler writes the flat
        // array at the 8-bit port number like any handled write.
        if (handled && c.port.has_value() && c.port->write) {
            want.push_back({static_cast<std::uint16_t>(c.port->port & 0xFF), c.port->value});
        }
        for (std::size_t k = 0; k < want.size(); ++k) {
            const auto later =
                std::find_if(want.begin() + static_cast<std::ptrdiff_t>(k) + 1, want.end(),
                             [&](const RamByte& byte) { return byte.address == want[k].address; });
            if (later != want.end()) continue;  // the last value for the address counts
            const std::string field = "ram[" + Hex(want[k].address, 4) + "]";
            Compare(out, field.c_str(), ram[want[k].address], want[k].value, 2);
        }
        for (const RamByte& byte : c.initialRam) ram[byte.address] = pristine_[byte.address];
        for (const RamByte& byte : want) ram[byte.address] = pristine_[byte.address];
        if (std::memcmp(ram, pristine_.data(), 0x10000) == 0) return;
        int reported = 0;
        for (std::size_t a = 0; a < 0x10000; ++a) {
            if (ram[a] == pristine_[a]) continue;
            if (reported++ < 3) {
                out.push_back("ram[" + Hex(static_cast<unsigned>(a), 4) + "] (not in the case): " +
                              Hex(ram[a], 2) + ", was " + Hex(pristine_[a], 2));
            }
            ram[a] = pristine_[a];
        }
    }

    std::vector<std::uint8_t> plain_, handled_;
    std::vector<std::uint8_t> flat_, pristine_;
};

// ---------------------------------------------------------------------------
// The files.

std::filesystem::path DataFolder() {
    const char* fromEnv = std::getenv("VELBOR_Z80_SINGLESTEP");
    return fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : VELBOR_Z80_SINGLESTEP_DIR;
}

struct Group {
    const char* name;
    const char* prefix;  // of the file names: "" for the unprefixed opcodes
    std::size_t files;   // opcodes the set covers
};

// Test names carry the group's name, not the bytes of the struct.
void PrintTo(const Group& group, std::ostream* out) {
    *out << group.name;
}

// The group of a file name: "dd cb __ 06.json" is DD CB, "ed 40.json" is ED,
// "3e.json" is the unprefixed set.
std::string PrefixOf(const std::string& fileName) {
    const std::size_t last = fileName.rfind(' ');
    return last == std::string::npos ? std::string() : fileName.substr(0, last);
}

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder,
                                           const Group& group) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto& path = entry.path();
        if (path.extension() == ".json" && PrefixOf(path.filename().string()) == group.prefix) {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw DataError("cannot open " + path.string());
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw DataError("cannot read " + path.string());
    return text;
}

std::vector<StepCase> LoadCases(const std::filesystem::path& path) {
    const json::Value document = json::Parse(ReadText(path));
    std::vector<StepCase> cases;
    for (const json::Value& entry : Items(document, "the document")) cases.push_back(ToCase(entry));
    return cases;
}

struct FileResult {
    std::size_t cases = 0;
    std::size_t failed = 0;
    std::string report;  // the first few failing cases, field by field
};

FileResult RunCases(const std::vector<StepCase>& cases, Bench& bench) {
    constexpr std::size_t kCasesShown = 3, kFieldsShown = 6;
    FileResult result;
    result.cases = cases.size();
    for (const StepCase& c : cases) {
        bool failed = false;
        for (const Access access : {Access::Plain, Access::Handled}) {
            const std::vector<std::string> mismatches = bench.Run(c, access);
            if (mismatches.empty()) continue;
            if (!failed) ++result.failed;
            failed = true;
            if (result.failed > kCasesShown) continue;
            result.report += "  " + c.name + " [" + AccessName(access) + "]:";
            for (std::size_t k = 0; k < mismatches.size() && k < kFieldsShown; ++k) {
                result.report += (k == 0 ? " " : "; ") + mismatches[k];
            }
            if (mismatches.size() > kFieldsShown) {
                result.report +=
                    "; and " + std::to_string(mismatches.size() - kFieldsShown) + " more";
            }
            result.report += "\n";
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// The reader.

TEST(SingleStepJson, ReadsTheValuesOfTheSchema) {
    const json::Value doc = json::Parse(
        " [ {\"name\":\"DD CB __ 46 0000\", \"n\" : [0, -12, 65535, null, [3, \"r-m-\"]],"
        "\"empty\":{},\"none\":[]} ]\n");
    ASSERT_EQ(doc.kind, json::Value::Kind::Array);
    ASSERT_EQ(doc.items.size(), 1u);
    const json::Value& object = doc.items[0];
    ASSERT_EQ(object.kind, json::Value::Kind::Object);
    ASSERT_EQ(object.members.size(), 4u);
    EXPECT_EQ(object.members[0].first, "name");
    EXPECT_EQ(object.members[3].first, "none");
    EXPECT_EQ(Member(object, "name").text, "DD CB __ 46 0000");
    const auto& n = Member(object, "n").items;
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[0].integer, 0);
    EXPECT_EQ(n[1].integer, -12);
    EXPECT_EQ(n[2].integer, 65535);
    EXPECT_EQ(n[3].kind, json::Value::Kind::Null);
    ASSERT_EQ(n[4].items.size(), 2u);
    EXPECT_EQ(n[4].items[0].integer, 3);
    EXPECT_EQ(n[4].items[1].kind, json::Value::Kind::String);
    EXPECT_EQ(n[4].items[1].text, "r-m-");
    EXPECT_EQ(Member(object, "empty").kind, json::Value::Kind::Object);
    EXPECT_TRUE(Member(object, "empty").members.empty());
    EXPECT_EQ(Member(object, "none").kind, json::Value::Kind::Array);
    EXPECT_TRUE(Member(object, "none").items.empty());
    EXPECT_EQ(object.Find("absent"), nullptr);
    EXPECT_EQ(json::Parse("-9223372036854775808").integer,
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(json::Parse("9223372036854775807").integer, std::numeric_limits<std::int64_t>::max());
}

TEST(SingleStepJson, DecodesStringEscapes) {
    EXPECT_EQ(json::Parse(R"("a\"b\\c\/d\n\t\r\b\f")").text, "a\"b\\c/d\n\t\r\b\f");
    EXPECT_EQ(json::Parse(R"("\u0041\u00e9\u20AC")").text, "A\xC3\xA9\xE2\x82\xAC");
}

TEST(SingleStepJson, RefusesWhatIsNotTheSchema) {
    const char* const malformed[] = {
        "",
        "[1,",
        "[1 2]",
        "[1,]",
        "{\"a\" 1}",
        "{1:2}",
        "{\"a\":1,}",
        "01",
        "-",
        "1.5",
        "2e3",
        "\"abc",
        "[1]]",
        "nul",
        "true",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"a\nb\"",
        "9223372036854775808",
        "-9223372036854775809",
    };
    for (const char* text : malformed) {
        EXPECT_THROW(json::Parse(text), json::ParseError) << "text: " << text;
    }
    EXPECT_THROW(json::Parse(std::string(100, '[') + std::string(100, ']')), json::ParseError);
    EXPECT_NO_THROW(json::Parse(std::string(20, '[') + std::string(20, ']')));
}

// ---------------------------------------------------------------------------
// The comparison, on cases written here from the Z80's documented behaviour:
// each must pass as written and fail, naming the field, when one expected
// value is changed.

// NOP at 0x4000: R and PC move on, 4 T-states, one fetch.
constexpr const char* kNopCase = R"({"name":"00 0000",
  "initial":{"pc":16384,"sp":40000,"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"h":7,"l":8,"i":9,"r":10,
    "ei":1,"wz":11,"ix":12,"iy":13,"af_":14,"bc_":15,"de_":16,"hl_":17,"im":1,"p":0,"q":6,
    "iff1":1,"iff2":1,"ram":[[16384,0]]},
  "final":{"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"h":7,"l":8,"i":9,"r":11,"af_":14,"bc_":15,
    "de_":16,"hl_":17,"ix":12,"iy":13,"pc":16385,"sp":40000,"wz":11,"iff1":1,"iff2":1,"im":1,
    "ei":0,"p":0,"q":0,"ram":[[16384,0]]},
  "cycles":[[16384,null,"----"],[16384,null,"r-m-"],[2314,0,"----"],[2314,null,"----"]]})";

// OUT (0x34),A with A = 0x12 at 0x0100: port 0x1234, MEMPTR A:n+1, 11 T-states.
constexpr const char* kOutCase = R"({"name":"D3 0000",
  "initial":{"pc":256,"sp":0,"a":18,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":0,
    "ei":0,"wz":0,"ix":0,"iy":0,"af_":0,"bc_":0,"de_":0,"hl_":0,"im":0,"p":0,"q":0,
    "iff1":0,"iff2":0,"ram":[[256,211],[257,52]]},
  "final":{"a":18,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":1,"af_":0,"bc_":0,
    "de_":0,"hl_":0,"ix":0,"iy":0,"pc":258,"sp":0,"wz":4661,"iff1":0,"iff2":0,"im":0,
    "ei":0,"p":0,"q":0,"ram":[[256,211],[257,52]]},
  "cycles":[[256,null,"----"],[256,null,"r-m-"],[0,211,"----"],[0,null,"----"],
    [257,null,"----"],[257,null,"r-m-"],[257,52,"----"],
    [4660,null,"----"],[4660,18,"-w-i"],[4660,null,"----"],[4660,null,"----"]],
  "ports":[[4660,18,"w"]]})";

// IN A,(0x34) with A = 0x12: port 0x1234 answers 0x9C.
constexpr const char* kInCase = R"({"name":"DB 0000",
  "initial":{"pc":256,"sp":0,"a":18,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":0,
    "ei":0,"wz":0,"ix":0,"iy":0,"af_":0,"bc_":0,"de_":0,"hl_":0,"im":0,"p":0,"q":0,
    "iff1":0,"iff2":0,"ram":[[256,219],[257,52]]},
  "final":{"a":156,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":1,"af_":0,"bc_":0,
    "de_":0,"hl_":0,"ix":0,"iy":0,"pc":258,"sp":0,"wz":4661,"iff1":0,"iff2":0,"im":0,
    "ei":0,"p":0,"q":0,"ram":[[256,219],[257,52]]},
  "cycles":[[256,null,"----"],[256,null,"r-m-"],[0,219,"----"],[0,null,"----"],
    [257,null,"----"],[257,null,"r-m-"],[257,52,"----"],
    [4660,null,"----"],[4660,null,"----"],[4660,null,"r--i"],[4660,156,"----"]],
  "ports":[[4660,156,"r"]]})";

// LD (0x8000),A with A = 0x5A: one memory write, 13 T-states.
constexpr const char* kStoreCase = R"({"name":"32 0000",
  "initial":{"pc":0,"sp":0,"a":90,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":127,
    "ei":0,"wz":0,"ix":0,"iy":0,"af_":0,"bc_":0,"de_":0,"hl_":0,"im":0,"p":0,"q":0,
    "iff1":0,"iff2":0,"ram":[[0,50],[1,0],[2,128],[32768,0]]},
  "final":{"a":90,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":0,"af_":0,"bc_":0,
    "de_":0,"hl_":0,"ix":0,"iy":0,"pc":3,"sp":0,"wz":23041,"iff1":0,"iff2":0,"im":0,
    "ei":0,"p":0,"q":0,"ram":[[0,50],[1,0],[2,128],[32768,90]]},
  "cycles":[[0,null,"----"],[0,null,"r-m-"],[127,50,"----"],[127,null,"----"],
    [1,null,"----"],[1,null,"r-m-"],[1,0,"----"],
    [2,null,"----"],[2,null,"r-m-"],[2,128,"----"],
    [32768,null,"----"],[32768,90,"-wm-"],[32768,null,"----"]]})";

// HALT at 0x4000: the case's PC is the byte after the opcode.
constexpr const char* kHaltCase = R"({"name":"76 0000",
  "initial":{"pc":16384,"sp":0,"a":0,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":0,
    "ei":0,"wz":0,"ix":0,"iy":0,"af_":0,"bc_":0,"de_":0,"hl_":0,"im":0,"p":0,"q":0,
    "iff1":0,"iff2":0,"ram":[[16384,118]]},
  "final":{"a":0,"b":0,"c":0,"d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":1,"af_":0,"bc_":0,
    "de_":0,"hl_":0,"ix":0,"iy":0,"pc":16385,"sp":0,"wz":0,"iff1":0,"iff2":0,"im":0,
    "ei":0,"p":0,"q":0,"ram":[[16384,118]]},
  "cycles":[[16384,null,"----"],[16384,null,"r-m-"],[0,118,"----"],[0,null,"----"]]})";

// The member of a parsed case a test changes.
json::Value& Edit(json::Value& object, std::string_view key) {
    json::Value* member = object.Find(key);
    if (member == nullptr) throw DataError("no \"" + std::string(key) + "\"");
    return *member;
}

std::vector<std::string> RunText(Bench& bench, const json::Value& doc, Access access) {
    return bench.Run(ToCase(doc), access);
}

bool Names(const std::vector<std::string>& mismatches, const std::string& field) {
    return std::any_of(mismatches.begin(), mismatches.end(), [&](const std::string& line) {
        return line.compare(0, field.size() + 1, field + ":") == 0 ||
               line.compare(0, field.size() + 1, field + " ") == 0;
    });
}

class SingleStepComparison : public testing::TestWithParam<Access> {
  protected:
    Bench bench;
};

TEST_P(SingleStepComparison, PassesHandWrittenCases) {
    for (const char* text : {kNopCase, kOutCase, kInCase, kStoreCase, kHaltCase}) {
        const json::Value doc = json::Parse(text);
        const auto mismatches = RunText(bench, doc, GetParam());
        EXPECT_TRUE(mismatches.empty())
            << Member(doc, "name").text << ": " << testing::PrintToString(mismatches);
    }
}

TEST_P(SingleStepComparison, NamesEveryRegisterThatDisagrees) {
    const json::Value nop = json::Parse(kNopCase);
    for (const char* field :
         {"a",   "f",   "b",  "c",  "d",  "e",  "h",  "l",    "i",    "r",  "af_", "bc_",
          "de_", "hl_", "ix", "iy", "pc", "sp", "wz", "iff1", "iff2", "im", "ei",  "q"}) {
        json::Value changed = nop;
        Edit(Edit(changed, "final"), field).integer ^= 1;
        const auto mismatches = RunText(bench, changed, GetParam());
        EXPECT_TRUE(Names(mismatches, field))
            << field << ": " << testing::PrintToString(mismatches);
        EXPECT_EQ(mismatches.size(), 1u) << field << ": " << testing::PrintToString(mismatches);
    }
}

TEST_P(SingleStepComparison, NamesMemoryTStatesAndBusThatDisagree) {
    {  // the byte LD (nn),A writes
        json::Value store = json::Parse(kStoreCase);
        Edit(Edit(store, "final"), "ram").items[3].items[1].integer = 91;
        EXPECT_TRUE(Names(RunText(bench, store, GetParam()), "ram[0x8000]"));
    }
    {  // a byte the case does not list: a write elsewhere is reported
        json::Value store = json::Parse(kStoreCase);
        Edit(Edit(store, "initial"), "ram").items[2].items[1].integer = 129;
        Edit(Edit(store, "final"), "ram").items[2].items[1].integer = 129;
        // The expected write still names 0x8000; the core now writes 0x8100.
        const auto mismatches = RunText(bench, store, GetParam());
        EXPECT_TRUE(Names(mismatches, "ram[0x8000]")) << testing::PrintToString(mismatches);
        EXPECT_TRUE(Names(mismatches, "ram[0x8100]")) << testing::PrintToString(mismatches);
    }
    {  // one T-state more
        json::Value nop = json::Parse(kNopCase);
        auto& cycles = Edit(nop, "cycles");
        cycles.items.push_back(cycles.items.back());
        EXPECT_TRUE(Names(RunText(bench, nop, GetParam()), "T-states"));
    }
    {  // the OUT's value and the IN's port
        json::Value out = json::Parse(kOutCase);
        Edit(out, "cycles").items[8].items[1].integer = 19;
        EXPECT_TRUE(Names(RunText(bench, out, GetParam()), "bus"));
        json::Value in = json::Parse(kInCase);
        Edit(in, "cycles").items[9].items[0].integer = 4661;
        EXPECT_TRUE(Names(RunText(bench, in, GetParam()), "bus"));
    }
    if (GetParam() == Access::Handled) {  // a fetch the case does not make
        json::Value nop = json::Parse(kNopCase);
        auto& cycles = Edit(nop, "cycles");
        cycles.items[1].items[0].integer = 16385;
        EXPECT_TRUE(Names(RunText(bench, nop, GetParam()), "bus"));
    }
}

TEST_P(SingleStepComparison, TakesTheCasesHaltConvention) {
    json::Value halt = json::Parse(kHaltCase);
    EXPECT_TRUE(RunText(bench, halt, GetParam()).empty());
    // A HALT that expected PC to stay on the opcode disagrees.
    Edit(Edit(halt, "final"), "pc").integer = 16384;
    EXPECT_TRUE(Names(RunText(bench, halt, GetParam()), "pc"));
    // Another instruction expects Halted clear: a NOP named as a HALT fails.
    json::Value nop = json::Parse(kNopCase);
    Edit(nop, "name").text = "76 0000";
    EXPECT_TRUE(Names(RunText(bench, nop, GetParam()), "halted"));
}

INSTANTIATE_TEST_SUITE_P(Runs, SingleStepComparison,
                         testing::Values(Access::Plain, Access::Handled),
                         [](const testing::TestParamInfo<Access>& param) {
                             return param.param == Access::Plain ? "Plain" : "Handled";
                         });

// ---------------------------------------------------------------------------
// The SingleStepTests files, one test per opcode group.

class SingleStep : public testing::TestWithParam<Group> {};

TEST_P(SingleStep, MatchesEveryCase) {
    const std::filesystem::path folder = DataFolder() / "v1";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no SingleStepTests cases in " << folder << " (set VELBOR_Z80_SINGLESTEP)";
    }
    const Group& group = GetParam();
    const auto files = FilesOf(folder, group);
    EXPECT_EQ(files.size(), group.files) << "files of the " << group.name << " group in " << folder;

    Bench bench;
    std::size_t cases = 0, failed = 0, failedFiles = 0;
    for (const auto& path : files) {
        const std::string file = path.filename().string();
        std::vector<StepCase> loaded;
        try {
            loaded = LoadCases(path);
        } catch (const std::exception& error) {
            ADD_FAILURE() << file << ": " << error.what();
            continue;
        }
        EXPECT_FALSE(loaded.empty()) << file << " holds no case";
        const FileResult result = RunCases(loaded, bench);
        cases += result.cases;
        failed += result.failed;
        if (result.failed != 0) {
            ++failedFiles;
            ADD_FAILURE() << file << ": " << result.failed << " of " << result.cases
                          << " cases disagree\n"
                          << result.report;
        }
    }
    std::printf(
        "[ cases    ] %s: %zu files, %zu cases, %zu pass both runs, %zu fail (in %zu files)\n",
        group.name, files.size(), cases, cases - failed, failed, failedFiles);
}

INSTANTIATE_TEST_SUITE_P(Groups, SingleStep,
                         testing::Values(Group{"Base", "", 252}, Group{"CB", "cb", 256},
                                         Group{"DD", "dd", 252}, Group{"FD", "fd", 252},
                                         Group{"DDCB", "dd cb __", 256},
                                         Group{"FDCB", "fd cb __", 256}, Group{"ED", "ed", 80}),
                         [](const testing::TestParamInfo<Group>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
