#pragma once
// The game's sound asset names. Code, stage templates and scene objects refer to
// clips by these names; each is the file name of a clip in "Sound/BGM" or "Sound/SE".
namespace game {

struct SOUND_NAME {
    static constexpr const char* BGM_BGM_BOSSBATTLE01 = "bgm_bossbattle01";
    static constexpr const char* BGM_BGM_BOSSBATTLE02 = "bgm_bossbattle02";
    static constexpr const char* BGM_BGM_PHOTOSETUP = "bgm_photosetup";
    static constexpr const char* BGM_BGM_RESULT = "bgm_result";
    static constexpr const char* BGM_BGM_STAGE01 = "bgm_stage01";
    static constexpr const char* BGM_BGM_STAGE02 = "bgm_stage02";
    static constexpr const char* BGM_BGM_TITLE = "bgm_title";
    static constexpr const char* BGM_MENU_001 = "menu_001";
    static constexpr const char* SE_SE_01 = "se_01";
    static constexpr const char* SE_SE_BOM_M01 = "se_bom_m01";
    static constexpr const char* SE_SE_BOM_M02 = "se_bom_m02";
    static constexpr const char* SE_SE_BOM_S01 = "se_bom_s01";
    static constexpr const char* SE_SE_BOM_S02 = "se_bom_s02";
    static constexpr const char* SE_SE_BOM_S03 = "se_bom_s03";
    static constexpr const char* SE_SE_HIT = "se_hit";
    static constexpr const char* SE_SE_ITEMGET00 = "se_itemget00";
    static constexpr const char* SE_SE_MEKA_00 = "se_meka_00";
    static constexpr const char* SE_SE_MISSILE = "se_missile";
    static constexpr const char* SE_SE_RETURN = "se_return";
    static constexpr const char* SE_SE_SELECT = "se_select";
    static constexpr const char* SE_SE_WARNING = "se_warning";
};

}  // namespace game
