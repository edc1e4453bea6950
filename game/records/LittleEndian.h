#pragma once
// Little-endian values laid on a ByteBuffer, the byte order of every save file
// whatever the machine's own. A read past the end fails and leaves the value alone.
#include <cstdint>

#include "game/records/ByteBuffer.h"

namespace game {

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(ByteBuffer& buffer) : m_buffer(buffer) {}

    void WriteInt32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                       static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
        m_buffer.Write(bytes);
    }
    void WriteByte(std::uint8_t value) { m_buffer.Write({&value, 1}); }

private:
    ByteBuffer& m_buffer;
};

class LittleEndianReader {
public:
    explicit LittleEndianReader(ByteBuffer& buffer) : m_buffer(buffer) {}

    // False, with the position unchanged, when fewer than four bytes remain.
    bool ReadInt32(std::int32_t& value) {
        if (m_buffer.Remaining() < 4) return false;
        std::uint8_t bytes[4];
        m_buffer.Read(bytes);
        const std::uint32_t bits = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                   std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
        value = static_cast<std::int32_t>(bits);
        return true;
    }
    std::size_t Remaining() const { return m_buffer.Remaining(); }
    ByteBuffer& Buffer() { return m_buffer; }

private:
    ByteBuffer& m_buffer;
};

}  // namespace game
