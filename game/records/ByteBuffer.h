#pragma once
// The in-memory buffer a save or load goes through: a growable byte array with one
// read/write position. Reads never go past the end; they report how much they got.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace game {

class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // Writes at the position, growing the array as needed.
    void Write(std::span<const std::uint8_t> bytes) {
        const std::size_t end = m_position + bytes.size();
        if (end > m_bytes.size()) m_bytes.resize(end);
        if (!bytes.empty()) std::memcpy(m_bytes.data() + m_position, bytes.data(), bytes.size());
        m_position = end;
    }

    // Copies up to out.size() bytes from the position; returns how many were copied.
    std::size_t Read(std::span<std::uint8_t> out) {
        const std::size_t count = std::min(out.size(), Remaining());
        if (count > 0) std::memcpy(out.data(), m_bytes.data() + m_position, count);
        m_position += count;
        return count;
    }

    std::size_t Remaining() const { return m_bytes.size() - m_position; }
    std::size_t Length() const { return m_bytes.size(); }
    std::size_t Position() const { return m_position; }
    void SetPosition(std::size_t position) { m_position = std::min(position, m_bytes.size()); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

}  // namespace game
