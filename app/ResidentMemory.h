#pragma once
// The process's resident memory, for the long-run reports. Desktop Linux reads it
// from /proc; elsewhere, or if that cannot be read, it is unknown.
#include <cstdint>
#include <optional>

namespace app {

std::optional<std::uint64_t> ResidentKilobytes();

}  // namespace app
