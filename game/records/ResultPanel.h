#pragma once
// One row of a ranking list: its children "ScoreText" and "RankText" show a score
// and a rank ("ランク外" for none, -1); the player's own row is red.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class ResultPanel : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ResultPanel>& t);

    static constexpr const char* OUT_OF_RANK = "ランク外";

    void setScore(int rank, int point, bool isSelf);
};

}  // namespace game
