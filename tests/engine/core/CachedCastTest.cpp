/*
 * Compares CachedCast with dynamic_cast on first and repeated calls, since a remembered answer
 * must equal a computed one. The small class family covers casts that fail, a cast that moves the
 * pointer, and more distinct types than the memo has entries.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/CachedCast.h"

using namespace engine;

namespace {

struct Base {
    virtual ~Base() = default;
};
struct Plain : Base {
    int value = 1;
};
struct Extra {
    virtual ~Extra() = default;
    int extra = 2;
};
// Extra sits after Plain's part: a cast to it moves the pointer.
struct Mixed : Plain, Extra {};
// Each N gives a distinct dynamic type, and so a separate question to the memo.
template <int N>
struct Many : Base {};

template <int... N>
std::vector<Base*> MakeMany(std::integer_sequence<int, N...>) {
    return {new Many<N>()...};
}

}  // namespace

TEST(CachedCast, GivesWhatDynamicCastGivesTheFirstTimeAndEveryTimeAfter) {
    Plain plain;
    Mixed mixed;
    Base* objects[] = {&plain, &mixed, &plain, &mixed};
    for (Base* object : objects) {
        SCOPED_TRACE(typeid(*object).name());
        // The second pass repeats the casts, so remembered failures are checked as well as
        // remembered hits.
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(CachedCast<Extra>(object), dynamic_cast<Extra*>(object));
            EXPECT_EQ(CachedCast<Plain>(object), dynamic_cast<Plain*>(object));
            EXPECT_EQ(CachedCast<const Mixed>(static_cast<const Base*>(object)), dynamic_cast<const Mixed*>(object));
        }
    }
    // Compared as void*, because comparing an Extra* with a Mixed* would convert one of them and
    // hide the offset.
    EXPECT_NE(static_cast<void*>(CachedCast<Extra>(objects[1])), static_cast<void*>(&mixed));
    EXPECT_EQ(CachedCast<Extra>(objects[1])->extra, 2);
    EXPECT_EQ(CachedCast<Extra>(static_cast<Base*>(nullptr)), nullptr);
}

TEST(CachedCast, TypesSharingAMemoEntryTakeTurnsWithoutWrongAnswers) {
    // More types than the memo has entries, in turn: every entry is taken over often.
    std::vector<Base*> objects = MakeMany(std::make_integer_sequence<int, 40>());
    Mixed mixed;
    objects.push_back(&mixed);
    for (int round = 0; round < 3; ++round)
        for (Base* object : objects) {
            EXPECT_EQ(CachedCast<Many<7>>(object), dynamic_cast<Many<7>*>(object));
            EXPECT_EQ(CachedCast<Extra>(object), dynamic_cast<Extra*>(object));
        }
    // mixed lives on the stack and must leave the list before the rest are deleted.
    objects.pop_back();
    for (Base* object : objects) delete object;
}
