/*
 * Fills one ranking row, looking its two texts up by name on every call. A missing child is logged
 * and skipped, so the other one is still filled.
 */
#include "game/records/ResultPanel.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/records/ReplaceAll.h"

namespace game {

using namespace engine;

namespace {
Text* ChildText(const Node& row, const char* name) {
    Node* child = row.Find(name);
    Text* text = child ? child->GetComponent<Text>() : nullptr;
    if (!text) Log::Error("ResultPanel: " + row.Name() + " has no text child \"" + name + "\"");
    return text;
}
}  // namespace

void ResultPanel::setScore(int rank, int point, bool isSelf) {
    Text* score = ChildText(*GetNode(), "ScoreText");
    Text* rankText = ChildText(*GetNode(), "RankText");
    if (score) score->SetText(std::to_string(point));
    // The authored text is the pattern and is overwritten by the result: "No. %num" with rank 3
    // becomes "No. 3". The placeholder is then gone, so a row takes its rank once.
    if (rankText) rankText->SetText(rank == -1 ? OUT_OF_RANK : ReplaceAll(rankText->GetText(), "%num", std::to_string(rank)));
    if (isSelf) {
        for (Text* text : {score, rankText})
            if (text) text->m_color = Color{1, 0, 0, 1};
    }
}

void ResultPanel::Describe(TypeBuilder<ResultPanel>& t) {}

}  // namespace game
