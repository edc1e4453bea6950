/*
 * Reads /proc/self/status word by word until the VmRSS label and returns the number after it, or
 * nothing if either is missing.
 */
#include "app/ResidentMemory.h"

#include <fstream>
#include <string>

namespace app {

std::optional<std::uint64_t> ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            std::uint64_t kilobytes = 0;
            if (status >> kilobytes) return kilobytes;
            return std::nullopt;
        }
        status.ignore(1 << 12, '\n');
    }
    return std::nullopt;
}

}  // namespace app
