#pragma once
// A fault in shipped content (a scene, template or data file): it names the file and
// the place in it.
#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
