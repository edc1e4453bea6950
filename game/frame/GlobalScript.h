#pragma once
// The run state: score points, enemies broken, experience, the game-over freeze flag
// and the face slot chosen for editing. It lives on the node "GlobalObject", which
// survives every scene change, and answers whether play is paused.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Node.h"
#include "game/frame/SingletonComponent.h"
#include "game/photo/PhotoData.h"

namespace game {

class GlobalScript : public SingletonComponent<GlobalScript> {
public:
    static void Describe(engine::TypeBuilder<GlobalScript>& t);

    void OnStart() override;

    // Zeroes points, breaks and experience and clears the freeze flag; the chosen
    // face slot stays.
    void GameInit();

    // True while the run is frozen, game time stands still, or the pause service
    // is paused.
    static bool isPause();
    // The node "GlobalObject" among the loaded scenes, or none.
    static engine::Node* getObject();

    int m_point = 0;
    int m_enemyBreak = 0;
    int m_exp = 0;
    bool m_pause = false;
    PhotoData::PHOTO_TYPE m_selectPhotoType = PhotoData::NOMAL;
};

}  // namespace game
