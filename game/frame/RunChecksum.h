#pragma once
// A checksum of what a run has become: the run state and every live node of the
// loaded scenes (name, tag, active flag, place, turn, scale, label text), walked in a stable order. Two runs
// with the same seed and input have the same checksum frame by frame; replays compare
// it to find the first frame where a run went another way.
#include <cstdint>

namespace game {

std::uint64_t RunChecksum();

}  // namespace game
