#pragma once
// A plain object made on first use and kept for the life of the app.

namespace game {

template <class T>
class Singleton {
public:
    static T* Instance() {
        if (!instance) instance = new T();
        return instance;
    }

protected:
    Singleton() = default;

private:
    inline static T* instance = nullptr;
};

}  // namespace game
