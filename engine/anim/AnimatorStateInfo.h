#pragma once
// What an animator tells about the state it is playing.
#include <string>

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    // Time in the state divided by its clip's length: 0 on entry, 1 when the clip
    // has played once; it keeps growing (loops count whole numbers).
    float normalizedTime = 0;
    float length = 0;  // seconds
    float speed = 1;   // the state's own speed
    bool loop = false;

    bool IsName(const std::string& stateName) const { return name == stateName; }
};

}  // namespace engine
